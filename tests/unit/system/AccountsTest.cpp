/*
 * Tests administrator detection. isAdministratorGroupList reads the whitespace-separated group
 * numbers that "id -G" prints and reports whether any of them is one of the given administrator
 * group ids. GlobalMod::IsAdminAccount runs /usr/bin/id -G through a ProcessRunner; CannedRunner
 * stands in for that runner with a fixed ProcessResult and records each call. The remaining tests
 * use the machine's real groups, relying on a rerun as an unprivileged user that only root can
 * start.
 */
#include "TestSupport.h"
#include "Accounts.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrin;
using kestrin::test::LogCapture;

namespace {
// Answers every program with the result the test sets, and notes what it was asked to run.
class CannedRunner : public ProcessRunner {
public:
    // The timeout is ignored. The program and its arguments are recorded as one list.
    ProcessResult run(const QString &program, const QStringList &arguments, std::chrono::milliseconds) const override
    {
        calls << (QStringList{program} + arguments);
        return result;
    }
    ProcessResult result;
    // Mutable because run is const.
    mutable QList<QStringList> calls;
};

// Builds a result that started and exited with the given code and output; every other field keeps
// its default, so crashed is not set here.
ProcessResult exited(int code, const QByteArray &output)
{
    ProcessResult result;
    result.started = true;
    result.exitCode = code;
    result.standardOutput = output;
    return result;
}
} // namespace

TEST(AdministratorGroupList, MembershipIsOfTheWholeGroupNumber)
{
    // Membership is by whole tokens only: "180 801", "8 0" and "0800" all fail, while tabs, extra
    // spaces and a trailing CR around "80" are tolerated.
    const QList<qint64> admin{80};
    const struct {
        const char *idOutput;
        bool administrator;
    } table[] = {
        {"20 12 61 79 80 81 98 701 33 100 204 250 395 398 399\n", true},
        {"20 12 61 80 33", true},
        {"80", true},
        {"80\n", true},
        {"\t80  \r\n", true},
        {"180 801", false},
        {"20 180", false},
        {"801", false},
        {"8 0", false},
        {"0800", false},
        {"", false},
        {"20 12 61", false},
    };
    for (const auto &row : table)
        EXPECT_EQ(isAdministratorGroupList(QString::fromLatin1(row.idOutput), admin), row.administrator) << row.idOutput;

    // Several administrators' groups, as on Linux (sudo, wheel, admin): any one of them will do.
    EXPECT_TRUE(isAdministratorGroupList(QStringLiteral("1000 10"), {27, 10, 4}));
    EXPECT_FALSE(isAdministratorGroupList(QStringLiteral("1000 100 270"), {27, 10, 4}));
    // An empty list of administrator groups matches nothing.
    EXPECT_FALSE(isAdministratorGroupList(QStringLiteral("27"), {}));
}

TEST(IsAdminAccount, AFailingIdGivesFalseWithoutALogLine)
{
    CannedRunner runner;
    ProcessResult notStarted;
    ProcessResult crashed = exited(0, "80");
    crashed.crashed = true;
    LogCapture log;
    // Output that would match is still rejected when id exits with a non-zero code, never starts,
    // or crashes after exiting with 0, and none of these cases logs a line.
    for (const ProcessResult &result : {exited(1, "80\n"), notStarted, crashed}) {
        runner.result = result;
        EXPECT_FALSE(GlobalMod::IsAdminAccount(runner));
    }
    EXPECT_TRUE(log.lines().isEmpty());
    ASSERT_FALSE(runner.calls.isEmpty());
    // id is started by its full path with the single argument -G.
    EXPECT_EQ(runner.calls.first(), (QStringList{QStringLiteral("/usr/bin/id"), QStringLiteral("-G")}));
}

TEST(IsAdminAccount, ReadsTheGroupListThatIdPrints)
{
    // As root every answer would be "administrator"; an unprivileged user meets the group list.
    if (test::rerunWithoutRoot())
        return;
    // As root the account counts as an administrator whatever id prints, so the table would prove
    // nothing.
    if (runsAsSuperUser())
        GTEST_SKIP() << "the super-user is an administrator whatever id prints";
    const QList<qint64> groups = administratorGroupIds();
    ASSERT_FALSE(groups.isEmpty()) << "no sudo, wheel or admin group on this machine";
    const QByteArray admin = QByteArray::number(groups.first());
    CannedRunner runner;
    // The third row puts the group's digits inside other numbers; for group 27 it would read "270
    // 127" and must not match.
    const struct {
        QByteArray idOutput;
        bool administrator;
    } table[] = {
        {"1000 " + admin + " 24\n", true},
        {admin + "\n", true},
        {admin + "0 1" + admin + "\n", false},
        {"1000 24\n", false},
        {"", false},
    };
    for (const auto &row : table) {
        runner.result = exited(0, row.idOutput);
        EXPECT_EQ(GlobalMod::IsAdminAccount(runner), row.administrator) << row.idOutput.constData();
    }
}

TEST(IsAdminAccount, TheSuperUserIsAnAdministrator)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "not run as root";
    EXPECT_TRUE(runsAsSuperUser());
    EXPECT_TRUE(GlobalMod::IsAdminAccount());
}

// The real "id -G" for users whose groups the test chooses: only root can start them, so a
// developer's own account skips these; CI, which runs as root, runs them.
TEST(IsAdminAccount, AUserOutsideTheAdministratorsGroupsIsNone)
{
    // Only the rerun child, started without administrator groups, runs the checks; any other
    // non-root run skips.
    if (test::rerunWithoutRoot())
        return;
    if (!test::isRerunChild())
        GTEST_SKIP() << "only root can start a user without groups";
    EXPECT_FALSE(runsAsSuperUser());
    EXPECT_FALSE(GlobalMod::IsAdminAccount());
}

TEST(IsAdminAccount, AMemberOfAnAdministratorsGroupIsOne)
{
    const QList<qint64> groups = administratorGroupIds();
    ASSERT_FALSE(groups.isEmpty()) << "no sudo, wheel or admin group on this machine";
    // The child is started in the machine's last administrator group, so it is not root but must
    // still count as an administrator.
    if (test::rerunWithoutRoot({groups.last()}))
        return;
    if (!test::isRerunChild())
        GTEST_SKIP() << "only root can start a user in a chosen group";
    EXPECT_FALSE(runsAsSuperUser());
    EXPECT_TRUE(GlobalMod::IsAdminAccount());
}
