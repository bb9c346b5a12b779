#pragma once

#include <QList>
#include <QString>

namespace kestrin {

class ProcessRunner;

// Whether the group list printed by "id -G" (group numbers separated by blanks) holds one of
// `administratorGroups` as a whole number: with group 80, "20 12 61 80 33" does, "180 801" does not.
bool isAdministratorGroupList(const QString &idOutput, const QList<qint64> &administratorGroups);

// The groups whose members administer this machine: on macOS the group admin (80); on Linux the
// groups sudo, wheel and admin, those of them that exist here.
QList<qint64> administratorGroupIds();

// Whether the program runs with the super-user's rights, which on Linux makes it an administrator
// whatever its groups. Always false on macOS, where the group list alone decides.
bool runsAsSuperUser();

} // namespace kestrin

namespace GlobalMod {

// Whether the current user is an administrator: a member of an administrators' group by the group
// list of "id -G". A failing "id" gives False without a log line.
bool IsAdminAccount();
bool IsAdminAccount(const kestrin::ProcessRunner &runner);

} // namespace GlobalMod
