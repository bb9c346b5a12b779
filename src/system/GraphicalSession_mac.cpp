#include "GraphicalSession.h"

#include <Security/AuthSession.h>

namespace kestrin {

QString missingGraphicalSession()
{
    SecuritySessionId session = 0;
    SessionAttributeBits attributes = 0;
    // A session the system cannot describe is taken as graphical: the LaunchAgent that starts the
    // scheduled run is loaded only in the login window's sessions (Aqua) anyway.
    if (SessionGetInfo(callerSecuritySession, &session, &attributes) != errSessionSuccess)
        return {};
    if ((attributes & sessionHasGraphicAccess) == 0)
        return QStringLiteral("no graphical session: this login session has no access to the window server");
    return {};
}

} // namespace kestrin
