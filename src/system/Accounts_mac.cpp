#include "Accounts.h"

namespace kestrin {

QList<qint64> administratorGroupIds()
{
    return {80}; // admin
}

bool runsAsSuperUser()
{
    // root is a member of admin on macOS; the group list decides, as for everybody else.
    return false;
}

} // namespace kestrin
