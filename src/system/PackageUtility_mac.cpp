#include "PackageUtility.h"

namespace kestrin {

QString packageUtilityProgram()
{
    // By full path: a pkgutil earlier on the user's PATH must not answer for the system.
    return QStringLiteral("/usr/sbin/pkgutil");
}

} // namespace kestrin
