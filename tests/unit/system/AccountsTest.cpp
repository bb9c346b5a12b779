#include "TestSupport.h"
#include "Accounts.h"
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

using namespace kestrin;
using kestrin::test::LogCapture;

namespace {
// Answers every program with the result the test sets, and notes what it was asked to run.
class CannedRunner : public ProcessRunner {
public:
    ProcessResult run(const QString &program, const QStringList &arguments, std::chrono::milliseconds) const override
    {
        calls << (QStringList{program} + arguments);
        return result;
    }
    ProcessResult result;
    mutable QList<QStringList> calls;
};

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
    EXPECT_FALSE(isAdministratorGroupList(QStringLiteral("27"), {}));
}

TEST(IsAdminAccount, AFailingIdGivesFalseWithoutALogLine)
{
    CannedRunner runner;
    ProcessResult notStarted;
    ProcessResult crashed = exited(0, "80");
    crashed.crashed = true;
    LogCapture log;
    for (const ProcessResult &result : {exited(1, "80\n"), notStarted, crashed}) {
        runner.result = result;
        EXPECT_FALSE(GlobalMod::IsAdminAccount(runner));
    }
    EXPECT_TRUE(log.lines().isEmpty());
    ASSERT_FALSE(runner.calls.isEmpty());
    EXPECT_EQ(runner.calls.first(), (QStringList{QStringLiteral("/usr/bin/id"), QStringLiteral("-G")}));
}

TEST(IsAdminAccount, ReadsTheGroupListThatIdPrints)
{
    CannedRunner runner;
    const QList<qint64> groups = administratorGroupIds();
    if (!groups.isEmpty()) {
        runner.result = exited(0, "1000 " + QByteArray::number(groups.first()) + " 24\n");
        EXPECT_TRUE(GlobalMod::IsAdminAccount(runner));
        runner.result = exited(0, QByteArray::number(groups.first()) + "0 1" + QByteArray::number(groups.first()) + "\n");
        EXPECT_EQ(GlobalMod::IsAdminAccount(runner), runsAsSuperUser());
    }
    runner.result = exited(0, "");
    EXPECT_EQ(GlobalMod::IsAdminAccount(runner), runsAsSuperUser());
}

TEST(IsAdminAccount, AnswersForTheUserRunningTheTest)
{
    // What the system itself says about this process's groups.
    bool expected = runsAsSuperUser();
    QList<gid_t> own(::getgroups(0, nullptr) + 1);
    own.resize(::getgroups(int(own.size() - 1), own.data()));
    own << ::getegid() << ::getgid();
    for (const qint64 group : administratorGroupIds())
        expected = expected || own.contains(gid_t(group));
    EXPECT_EQ(GlobalMod::IsAdminAccount(), expected);
}
