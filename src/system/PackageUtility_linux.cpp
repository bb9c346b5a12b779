#include "PackageUtility.h"

namespace kestrin {

QString packageUtilityProgram()
{
    return QStringLiteral("pkgutil"); // looked up on PATH by the process runner
}

} // namespace kestrin
