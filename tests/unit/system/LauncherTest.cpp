#include "TestSupport.h"
#include "Launcher.h"
#include "ProcessRunner.h"
#include "Standins.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {
// Records what it was asked to open instead of opening it.
class RecordingLauncher : public Launcher {
public:
    explicit RecordingLauncher(const ProcessRunner &runner) : Launcher(runner) {}
    // Records the address and returns answer, so a browser that fails to start can be simulated.
    bool openURL(const QString &url) const override
    {
        urls << url;
        return answer;
    }
    mutable QStringList urls;
    bool answer = true;
};
} // namespace

TEST(GotoURL, HandsOnlyWebAddressesToTheBrowser)
{
    const struct {
        const char *given;
        const char *handedOn; // empty: refused
    } table[] = {
        {"https://www.example.com/lumora/notes.html", "https://www.example.com/lumora/notes.html"},
        {"http://example.com/buy?product=lumora&edition=pro", "http://example.com/buy?product=lumora&edition=pro"},
        {"HTTPS://Example.com/Notes", "https://example.com/Notes"},
        {"HtTp://example.com", "http://example.com"},
        {"  https://example.com/release notes.html\n", "https://example.com/release%20notes.html"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/x.pkg", ""},
        {"mailto:support@example.com", ""},
        {"/usr/bin/xterm", ""},
        {"notes.html", ""},
        {"-e xterm", ""},
        {"--help", ""},
        {"https://", ""},
        {"https:///no-host", ""},
        {"", ""},
    };
    ProcessRunner runner;
    for (const auto &row : table) {
        // A new launcher and a new capture for each row keep the recorded addresses and log lines
        // to that row alone.
        RecordingLauncher launcher(runner);
        LogCapture log;
        // Any non-empty expected address means the row must be accepted.
        const bool accepted = *row.handedOn != '\0';
        EXPECT_EQ(launcher.GotoURL(QString::fromUtf8(row.given)), accepted) << row.given;
        if (accepted) {
            EXPECT_EQ(launcher.urls, QStringList{QString::fromUtf8(row.handedOn)}) << row.given;
            EXPECT_TRUE(log.lines().isEmpty()) << row.given;
        } else {
            EXPECT_TRUE(launcher.urls.isEmpty()) << row.given;
            // A refusal logs exactly one line and hands nothing on.
            ASSERT_EQ(log.lines().size(), 1) << row.given;
            EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("System.GotoURL Error ("))) << row.given;
        }
    }
}

TEST(GotoURL, ABrowserThatCannotBeStartedIsReported)
{
    ProcessRunner runner;
    RecordingLauncher launcher(runner);
    // A valid address still fails when openURL answers false, and the failure is logged once.
    launcher.answer = false;
    LogCapture log;
    EXPECT_FALSE(launcher.GotoURL(QStringLiteral("https://example.com/")));
    EXPECT_EQ(log.matching(QStringLiteral("System.GotoURL Error (")).size(), 1);
}

#ifndef Q_OS_MACOS
TEST(Launcher, OpensAddressesAndFilesThroughXdgOpenWithOneUnchangedArgument)
{
    QTemporaryDir root;
    const QString record = root.path() + QStringLiteral("/calls");
    ScopedEnv path("PATH", pathWithStandins());
    ScopedEnv logFile("KESTRIN_STANDIN_LOG", record);
    ProcessRunner runner;
    Launcher launcher(runner);

    ASSERT_TRUE(launcher.GotoURL(QStringLiteral("https://example.com/notes?a=1&b=$(x)")));
    // The record is read only once it exists, because the opener may finish after GotoURL returns.
    ASSERT_TRUE(waitForFile(record));
    EXPECT_EQ(standinCalls(record),
              (QList<QStringList>{{QStringLiteral("xdg-open"), QStringLiteral("https://example.com/notes?a=1&b=$(x)")}}));
    const QString package = root.path() + QStringLiteral("/Lumora 12 \"$(rm -rf ~)\" 'x'.pkg");
    writeFile(package, "xar!");
    // Clearing the record means the next check sees only the openFile call.
    QFile::remove(record);
    ASSERT_TRUE(launcher.openFile(package));
    ASSERT_TRUE(waitForFile(record));

    EXPECT_EQ(standinCalls(record), (QList<QStringList>{{QStringLiteral("xdg-open"), package}}));
}

TEST(Launcher, WithoutXdgOpenNothingOpensAndGotoURLReports)
{
    QTemporaryDir empty;
    // With PATH naming only an empty folder, no xdg-open can be found. Only GotoURL's failure is
    // counted in the log.
    ScopedEnv path("PATH", empty.path());
    ProcessRunner runner;
    Launcher launcher(runner);
    LogCapture log;
    EXPECT_FALSE(launcher.openFile(QStringLiteral("/tmp/x.pkg")));
    EXPECT_FALSE(launcher.GotoURL(QStringLiteral("https://example.com/")));
    EXPECT_EQ(log.matching(QStringLiteral("System.GotoURL Error (")).size(), 1);
}

TEST(Launcher, AFileCountsAsOpenedOnlyWhenTheOpenerSaysSo)
{
    QTemporaryDir root;
    const QString package = root.path() + QStringLiteral("/Lumora.pkg");
    writeFile(package, "xar!");
    ProcessRunner runner;
    {
        ScopedEnv path("PATH", pathWithStandins());
        // Each block restores the environment when it ends. Exit status 4 must give false and 0
        // must give true.
        ScopedEnv status("KESTRIN_STANDIN_XDG_OPEN_EXIT", QStringLiteral("4")); // xdg-open: no handler found
        EXPECT_FALSE(Launcher(runner).openFile(package));
    }
    {
        ScopedEnv path("PATH", pathWithStandins());
        ScopedEnv status("KESTRIN_STANDIN_XDG_OPEN_EXIT", QStringLiteral("0"));
        EXPECT_TRUE(Launcher(runner).openFile(package));
    }
    // An opener that never comes back is given up at the bound, and counts as failed.
    const QString bin = root.path() + QStringLiteral("/bin");
    // This opener never exits on its own. With a 500 ms bound, openFile must give up, return
    // false, and do so well within 10 seconds.
    writeFile(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    // The script's folder comes first, and /usr/bin and /bin follow so that sleep can be found.
    ScopedEnv path("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Launcher(runner, std::chrono::milliseconds(500)).openFile(package));
    EXPECT_LT(clock.elapsed(), 10'000);
}

// The script writes its argument count and parent pid to a ".part" file and then renames it. The
// rename means waitForFile never sees a half-written marker. "0" shows that no arguments were
// passed, and a parent other than this test shows a detached start.
TEST(Launcher, StartsAnApplicationBundlesExecutableDetachedWithoutArguments)
{
    QTemporaryDir root;
    const QString bundle = makeBundle(root.path() + QStringLiteral("/My Product.app"));
    const QString marker = root.path() + QStringLiteral("/started");
    // The executable notes how many arguments it got and who its parent is.
    writeFile(bundle + QStringLiteral("/Contents/MacOS/My Product"),
              "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$PPID\" > \"$KESTRIN_TEST_MARKER.part\"\n"
              "mv \"$KESTRIN_TEST_MARKER.part\" \"$KESTRIN_TEST_MARKER\"\n");
    QFile::setPermissions(bundle + QStringLiteral("/Contents/MacOS/My Product"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedEnv markerFile("KESTRIN_TEST_MARKER", marker);
    ProcessRunner runner;

    ASSERT_TRUE(Launcher(runner).startApplication(bundle));
    ASSERT_TRUE(waitForFile(marker));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0], "0");
    EXPECT_NE(fields[1].toLongLong(), QCoreApplication::applicationPid()); // not our child: detached

    // A bundle that does not exist cannot be started.
    EXPECT_FALSE(Launcher(runner).startApplication(root.path() + QStringLiteral("/Absent.app")));
}
#endif
