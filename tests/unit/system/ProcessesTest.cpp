#include "TestSupport.h"
#include "ErrorReport.h"
#include "Processes.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// A copy of the system's sleep program laid out as the executable of <folder>/<name>.app, started
// as a real process that the test owns.
class RunningBundle {
public:
    RunningBundle(const QString &folder, const QString &name)
        : bundlePath(folder + QLatin1Char('/') + name + QStringLiteral(".app"))
    {
        const QString executable = bundlePath + QStringLiteral("/Contents/MacOS/") + name;
        QDir().mkpath(QFileInfo(executable).absolutePath());
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        if (sleep.isEmpty() || !QFile::copy(sleep, executable))
            return;
        QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.start(executable, {QStringLiteral("300")});
        process.waitForStarted();
    }
    ~RunningBundle()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    RunningBundle(const RunningBundle &) = delete;
    RunningBundle &operator=(const RunningBundle &) = delete;

    bool running() const { return process.state() == QProcess::Running; }

    QString bundlePath;
    QProcess process;
};

// A process list as the test states it; records which processes it was asked to end.
class FakeTable : public ProcessTable {
public:
    QList<ProcessEntry> processes() const override
    {
        if (failing)
            throw Error(5, QStringLiteral("the list is gone"));
        return list;
    }
    bool kill(qint64 pid) const override
    {
        killed << pid;
        return true;
    }

    QList<ProcessEntry> list;
    bool failing = false;
    mutable QList<qint64> killed;
};

// Names no other test program on the machine uses, so parallel runs cannot end each other's
// processes. Longer than the 15 characters of the kernel's command name on purpose.
QString uniqueName(const char *stem)
{
    return QString::fromLatin1(stem) + QString::number(QCoreApplication::applicationPid());
}

} // namespace

TEST(FolderThreeLevelsUp, IsTheBundleOfAnApplicationsExecutable)
{
    const struct {
        const char *executable;
        const char *folder;
    } table[] = {
        {"/Applications/Lumora.app/Contents/MacOS/Lumora", "/Applications/Lumora.app"},
        {"/a/b/c/exe", "/a"},
        {"/a/b/exe", "/"},
        {"/b/exe", ""}, // fewer than three folders above it
        {"/exe", ""},
        {"", ""},
        {"/x//Lumora.app/Contents/MacOS/./Lumora", "/x/Lumora.app"},
    };
    for (const auto &row : table)
        EXPECT_EQ(folderThreeLevelsUp(QString::fromUtf8(row.executable)), QString::fromUtf8(row.folder)) << row.executable;
}

TEST(IsAppRunning, RecognisesARunningBundleByWhereItWasStartedFrom)
{
    QTemporaryDir root;
    RunningBundle lumora(root.path() + QStringLiteral("/Applications"), QStringLiteral("Lumora"));
    ASSERT_TRUE(lumora.running());
    LogCapture log;

    EXPECT_TRUE(GlobalMod::IsAppRunning(lumora.bundlePath));
    EXPECT_TRUE(GlobalMod::IsAppRunning(lumora.bundlePath + QLatin1Char('/')));
    // The same place in other letters: a case-insensitive volume on macOS would call it the same.
    EXPECT_TRUE(GlobalMod::IsAppRunning(root.path() + QStringLiteral("/APPLICATIONS/lumora.APP")));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(IsAppRunning, IgnoresACopyStartedFromAnotherFolder)
{
    QTemporaryDir root;
    RunningBundle elsewhere(root.path() + QStringLiteral("/Downloads"), QStringLiteral("Lumora"));
    ASSERT_TRUE(elsewhere.running());
    makeBundle(root.path() + QStringLiteral("/Applications/Lumora.app"));
    LogCapture log;

    EXPECT_FALSE(GlobalMod::IsAppRunning(root.path() + QStringLiteral("/Applications/Lumora.app")));
    EXPECT_FALSE(GlobalMod::IsAppRunning(root.path() + QStringLiteral("/Absent.app")));
    EXPECT_FALSE(GlobalMod::IsAppRunning(root.path() + QStringLiteral("/Downloads"))); // not three levels
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(IsAppRunning, SkipsProcessesWithoutAReadableLocationAndGoesOn)
{
    // Kernel threads and other users' processes have no location to read; they come before ours in
    // the list and must not end the walk.
    FakeTable table;
    table.list = {
        {1, QStringLiteral("init"), QString()},
        {2, QStringLiteral("tini"), QStringLiteral("/tini")},
        {7, QStringLiteral("x"), QStringLiteral("/b/x")},
        {40, QStringLiteral("Lumora"), QStringLiteral("/Applications/Lumora.app/Contents/MacOS/Lumora")},
    };
    LogCapture log;
    EXPECT_TRUE(GlobalMod::IsAppRunning(QStringLiteral("/Applications/Lumora.app"), table));
    EXPECT_FALSE(GlobalMod::IsAppRunning(QStringLiteral("/Applications/Other.app"), table));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(IsAppRunning, AnUnreadableProcessListIsReportedAndAnswersFalse)
{
    FakeTable table;
    table.failing = true;
    LogCapture log;
    EXPECT_FALSE(GlobalMod::IsAppRunning(QStringLiteral("/Applications/Lumora.app"), table));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("GlobalMod.IsAppRunning Error (5): the list is gone")});

    GlobalMod::KillRunningApp(QStringLiteral("/Applications/Lumora.app"), table);
    EXPECT_EQ(log.matching(QStringLiteral("GlobalMod.KillRunningApp Error (5): ")).size(), 1);
}

TEST(KillRunningApp, EndsTheCopyInTheBundleAndNotTheSameApplicationElsewhere)
{
    QTemporaryDir root;
    const QString name = uniqueName("LumoraKillTest");
    // Started first, so a walk by name would meet it before the copy being replaced.
    RunningBundle elsewhere(root.path() + QStringLiteral("/Downloads"), name);
    RunningBundle product(root.path() + QStringLiteral("/Some Folder"), name);
    ASSERT_TRUE(elsewhere.running() && product.running());
    LogCapture log;

    GlobalMod::KillRunningApp(product.bundlePath);

    ASSERT_TRUE(product.process.waitForFinished(10'000));
    EXPECT_EQ(product.process.exitStatus(), QProcess::CrashExit); // ended by a signal, not asked to quit
    EXPECT_TRUE(elsewhere.running());
    EXPECT_FALSE(elsewhere.process.waitForFinished(300));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(KillRunningApp, ABundleNothingRunsFromChangesNothingAndLogsNothing)
{
    QTemporaryDir root;
    const QString name = uniqueName("LumoraSpareTest");
    RunningBundle product(root.path(), name);
    ASSERT_TRUE(product.running());
    LogCapture log;

    GlobalMod::KillRunningApp(root.path() + QLatin1Char('/') + name + QStringLiteral("X.app"));
    GlobalMod::KillRunningApp(root.path()); // the folder that holds the bundle is no bundle
    GlobalMod::KillRunningApp(QString());

    EXPECT_FALSE(product.process.waitForFinished(300));
    EXPECT_TRUE(product.running());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(KillRunningApp, EndsEveryProcessOfThatBundleAndNoOtherOfTheName)
{
    FakeTable table;
    table.list = {
        {10, QStringLiteral("Lumora"), QStringLiteral("/Users/x/Lumora.app/Contents/MacOS/Lumora")},
        {20, QStringLiteral("Finder"), QStringLiteral("/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder")},
        {30, QStringLiteral("Lumora"), QStringLiteral("/Applications/Lumora.app/Contents/MacOS/Lumora")},
        {40, QStringLiteral("LumoraHelper"), QStringLiteral("/Applications/Lumora.app/Contents/MacOS/LumoraHelper")},
        {50, QStringLiteral("Lumora"), QStringLiteral("/Applications/Lumora.app/Contents/Lumora")},
    };
    GlobalMod::KillRunningApp(QStringLiteral("/APPLICATIONS/lumora.app"), table);
    EXPECT_EQ(table.killed, (QList<qint64>{30, 40}));
}

TEST(ProcessTable, ListsThisVeryProcessWithItsExecutable)
{
    const auto processes = ProcessTable().processes();
    const auto self = std::find_if(processes.cbegin(), processes.cend(), [](const ProcessEntry &process) {
        return process.pid == QCoreApplication::applicationPid();
    });
    ASSERT_NE(self, processes.cend());
    EXPECT_EQ(self->executablePath, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(self->name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
