/*
 * These tests cover CheckKestrin, which gets the folder this run started from, the support folder
 * and a launcher, and returns whether this run carries on or hands over to the copy installed
 * under the support folder. Each test builds a Machine inside one temporary folder and lays out
 * bundles with makeBundle. It then reads both the return value and the progress lines that
 * LogCapture collects. RecordingLauncher only notes the paths it is asked to start, so the
 * decision can be checked without starting anything. The last two tests run off macOS only and use
 * the real Launcher, with a shell script as the bundle's program.
 */
#include "TestSupport.h"
#include "Launcher.h"
#include "ProcessRunner.h"
#include "SelfLocation.h"
#include "Standins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {
// Records which applications it was asked to start instead of starting them.
class RecordingLauncher : public Launcher {
public:
    // Only startApplication is overridden; the runner goes straight to the base Launcher.
    explicit RecordingLauncher(const ProcessRunner &runner) : Launcher(runner) {}
    // The path is recorded and the preset answer returned, so a test chooses whether the start
    // succeeds. started is mutable because the override is const.
    bool startApplication(const QString &bundlePath) const override
    {
        started << bundlePath;
        return answer;
    }
    // Every bundle path that CheckKestrin asked to start, in order.
    mutable QStringList started;
    // Set to false to make a start fail.
    bool answer = true;
};

// A machine with a support folder and places to run from, all inside one temporary folder.
struct Machine {
    // Members are initialized in declaration order, so root must come before the paths built from
    // root.path(). Everything under root goes when the Machine is destroyed.
    QTemporaryDir root;
    QString support = root.path() + QStringLiteral("/Library/Application Support");
    QString makerFolder = support + QStringLiteral("/Orvala Software");
    // This is the path CheckKestrin logs as appSupportPath and asks the launcher to start.
    QString installed = makerFolder + QStringLiteral("/Kestrin.app");
    QString downloads = root.path() + QStringLiteral("/Downloads");

    // Only the support folder is made. The maker's folder and the bundles are left to each test,
    // so that their absence can be tested.
    Machine() { QDir().mkpath(support); }
};
} // namespace

// Without the maker's folder only myPath is logged, and without an installed bundle appSupportPath
// is logged as well. When a copy is installed, a third line says whether this run is that copy.
// Only the "running elsewhere" row hands over, returning false.
TEST(CheckKestrin, FollowsTheDecisionTable)
{
    enum class Layout { NoMakerFolder, NoInstalledCopy, Installed };
    const struct {
        const char *name;
        Layout layout;
        bool runFromInstalled; // appFolder is the maker's folder rather than Downloads
        bool carryOn;
        QStringList progress;
    } table[] = {
        {"no maker's folder", Layout::NoMakerFolder, false, true, {QStringLiteral("myPath = ")}},
        {"no installed copy", Layout::NoInstalledCopy, false, true,
         {QStringLiteral("myPath = "), QStringLiteral("appSupportPath = ")}},
        {"running elsewhere", Layout::Installed, false, false,
         {QStringLiteral("myPath = "), QStringLiteral("appSupportPath = "), QStringLiteral("Not running in app support")}},
        {"running the installed copy", Layout::Installed, true, true,
         {QStringLiteral("myPath = "), QStringLiteral("appSupportPath = "), QStringLiteral("Running in app support")}},
    };
    ProcessRunner runner;
    for (const auto &row : table) {
        // A fresh Machine for each row keeps one row's folders and bundles away from the next.
        Machine machine;
        if (row.layout != Layout::NoMakerFolder)
            QDir().mkpath(machine.makerFolder);
        if (row.layout == Layout::Installed)
            makeBundle(machine.installed);
        // A bundle always exists in Downloads, so the rows differ only in what is installed.
        makeBundle(machine.downloads + QStringLiteral("/Kestrin.app"));
        // Running from the maker's folder makes myPath equal to the installed bundle's path.
        const QString appFolder = row.runFromInstalled ? machine.makerFolder : machine.downloads;
        RecordingLauncher launcher(runner);
        LogCapture log;

        EXPECT_EQ(CheckKestrin(appFolder, machine.support, launcher), row.carryOn) << row.name;

        // A handover must ask for exactly one start, and only of the installed copy. Carrying on
        // must ask for none.
        EXPECT_EQ(launcher.started, row.carryOn ? QStringList() : QStringList{machine.installed}) << row.name;
        // The count is asserted first so that the indexing below stays in range.
        ASSERT_EQ(log.lines().size(), row.progress.size()) << row.name;
        for (qsizetype i = 0; i < row.progress.size(); ++i)
            EXPECT_TRUE(log.lines()[i].startsWith(row.progress[i])) << row.name << ": " << log.lines()[i].toStdString();
        // myPath is the folder given plus "/Kestrin.app", not the folder itself.
        EXPECT_EQ(log.lines().first(), QStringLiteral("myPath = ") + appFolder + QStringLiteral("/Kestrin.app"));
        // Every row except the one with no maker's folder logs a second line.
        if (log.lines().size() > 1) {
            EXPECT_EQ(log.lines()[1], QStringLiteral("appSupportPath = ") + machine.installed);
        }
    }
}

// An upper-case spelling, a trailing slash and a support folder reached through a symbolic link
// must each be taken for the installed copy. In each case this run carries on, nothing is started
// and no error line is logged.
TEST(CheckKestrin, ComparesThePathsWithoutRegardToLetterCaseOrLinks)
{
    Machine machine;
    makeBundle(machine.installed);
    ProcessRunner runner;
    RecordingLauncher launcher(runner);
    LogCapture log;

    // The running copy named in other letters: the same place on a case-insensitive volume.
    EXPECT_TRUE(CheckKestrin(machine.makerFolder.toUpper(), machine.support, launcher));
    EXPECT_TRUE(CheckKestrin(machine.makerFolder + QStringLiteral("/"), machine.support, launcher));
    // The support folder reached through a link is still the installed copy: starting it again
    // would have each copy start the other for ever.
    const QString linkedSupport = machine.root.path() + QStringLiteral("/linked support");
    // The link is asserted because the last check means nothing without it.
    ASSERT_TRUE(QFile::link(machine.support, linkedSupport));
    EXPECT_TRUE(CheckKestrin(machine.makerFolder, linkedSupport, launcher));
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(log.matching(QStringLiteral(" Error (")).isEmpty());
}

// When starting the installed copy fails, the attempt is still recorded, exactly one error line is
// logged and CheckKestrin returns true, so this run goes on.
TEST(CheckKestrin, AnInstalledCopyThatCannotBeStartedIsReportedAndThisRunCarriesOn)
{
    Machine machine;
    makeBundle(machine.installed);
    ProcessRunner runner;
    RecordingLauncher launcher(runner);
    launcher.answer = false;
    LogCapture log;

    EXPECT_TRUE(CheckKestrin(machine.downloads, machine.support, launcher));
    EXPECT_EQ(launcher.started, QStringList{machine.installed});
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.CheckKestrin Error (0): ")).size(), 1);
}

#ifndef Q_OS_MACOS
TEST(CheckKestrin, AnInstalledCopyWhoseProgramCannotRunKeepsThisRun)
{
    // A bundle laid out right whose program is not executable: the system cannot start it, and
    // this run must not end with no updater running at all.
    Machine machine;
    makeBundle(machine.installed);
    const QString executable = machine.installed + QStringLiteral("/Contents/MacOS/Kestrin");
    writeFile(executable, "#!/bin/sh\n");
    // The owner may read and write the script but not execute it, so the real Launcher cannot
    // start it.
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner);
    ProcessRunner runner;
    Launcher launcher(runner);
    LogCapture log;
    EXPECT_TRUE(CheckKestrin(machine.downloads, machine.support, launcher));
    // The failure must be logged once with this exact message while the run carries on.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.CheckKestrin Error (0): the installed copy could not be started")).size(), 1);
}

// The script writes its argument count and its parent's process id to a .part file and then
// renames it, so waitForFile never sees a half-written marker. An argument count of "0" shows no
// arguments were passed. A parent id other than this test's process shows the copy was not started
// as this process's child.
TEST(CheckKestrin, StartsTheInstalledCopyDetachedWithNoArguments)
{
    Machine machine;
    makeBundle(machine.installed);
    const QString marker = machine.root.path() + QStringLiteral("/installed copy ran");
    const QString executable = machine.installed + QStringLiteral("/Contents/MacOS/Kestrin");
    writeFile(executable, "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$PPID\" > \"$KESTRIN_TEST_MARKER.part\"\n"
                          "mv \"$KESTRIN_TEST_MARKER.part\" \"$KESTRIN_TEST_MARKER\"\n");
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The marker path reaches the script through the environment.
    ScopedEnv markerFile("KESTRIN_TEST_MARKER", marker);
    ProcessRunner runner;
    Launcher launcher(runner);

    // A successful handover returns false: this run should end.
    EXPECT_FALSE(CheckKestrin(machine.downloads, machine.support, launcher));

    ASSERT_TRUE(waitForFile(marker));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0], "0");
    EXPECT_NE(fields[1].toLongLong(), QCoreApplication::applicationPid());
}
#endif
