/*
 * Feeds three environment variables to the rule in missingGraphicalSessionFrom.
 */
#include "GraphicalSession.h"

namespace kestrin {

QString missingGraphicalSession()
{
    return missingGraphicalSessionFrom(qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("QT_QPA_PLATFORM"));
}

} // namespace kestrin
