/*
 * Decides whether the current user administers the machine by running "id -G" through a
 * ProcessRunner and looking for one of the platform's administrator group numbers in its output.
 * On Linux an effective super-user also counts. The overload without arguments builds a default
 * ProcessRunner for the other one.
 */
#include "Accounts.h"

#include "ErrorReport.h"
#include "ProcessRunner.h"

#include <QRegularExpression>

namespace kestrin {

bool isAdministratorGroupList(const QString &idOutput, const QList<qint64> &administratorGroups)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Splitting on runs of blanks and skipping empty parts copes with a trailing line feed, so "20
    // 80\n" gives "20" and "80".
    const QStringList numbers = idOutput.split(blanks, Qt::SkipEmptyParts);
    for (const qint64 group : administratorGroups) {
        // Compared as text: "080" is no group number that id prints.
        if (numbers.contains(QString::number(group)))
            return true;
    }
    return false;
}

} // namespace kestrin

namespace GlobalMod {

bool IsAdminAccount()
{
    return IsAdminAccount(kestrin::ProcessRunner());
}

bool IsAdminAccount(const kestrin::ProcessRunner &runner)
{
    return kestrin::guarded("GlobalMod.IsAdminAccount", false, [&] {
        const kestrin::ProcessResult result =
            runner.run(QStringLiteral("/usr/bin/id"), {QStringLiteral("-G")}, std::chrono::seconds(30));
        // The super-user test runs only after id succeeded, so a failing id gives false even for
        // root.
        if (!result.exitedWith(0))
            return false;
        return kestrin::runsAsSuperUser()
            || kestrin::isAdministratorGroupList(QString::fromLocal8Bit(result.standardOutput),
                                                 kestrin::administratorGroupIds());
    });
}

} // namespace GlobalMod
