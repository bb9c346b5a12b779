/*
 * Runs frmMain's launch sequence through WindowHarness::make(true) inside a private test folder
 * and checks what the launch decides. It covers debug mode from a KestrinDEBUG.xml entry,
 * hand-over to an installed copy in the support folder, preparation of the run's folder under
 * XDG_RUNTIME_DIR, and how the run ends when the launch or the first catalogue fails. The fixture
 * points TMPDIR, XDG_RUNTIME_DIR and GlobalMod's application folder and id at its own folders and
 * restores them afterwards. launch() stops at the armed evaluation timer and waitForEvaluation()
 * carries the run through the first evaluation. The final TempFolder tests call the folder helpers
 * directly.
 */
#include "ErrorReport.h"
#include "PictureCanvas.h"
#include "SingleRun.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QDeadlineTimer>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::RetrievalOutcome;
using kestrin::test::WindowHarness;
using kestrin::test::writeFile;

namespace {

// A private temporary-files folder (TMPDIR), a runtime folder (XDG_RUNTIME_DIR, where the run's
// folder and claim go), an application folder and a support folder, all inside one test folder;
// the real temporary and runtime folders are never touched.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        tmp = root.filePath(QStringLiteral("tmp"));
        app = root.filePath(QStringLiteral("app"));
        support = root.filePath(QStringLiteral("support"));
        runtime = root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(tmp) && QDir().mkpath(app) && QDir().mkpath(support));
        // The runtime folder is created with owner-only permissions.
        ASSERT_TRUE(QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        savedTmp = qgetenv("TMPDIR");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        GlobalMod::appFolder = app;
        GlobalMod::appID = QStringLiteral("com.orvala.kestrin.test");
        // The run's folder is expected at the runtime folder plus the application id. Tests that
        // change the id also change this path.
        folder = runtime + QStringLiteral("/com.orvala.kestrin.test");
        harness.supportFolder = support;
        // An empty catalogue, so an evaluation finds nothing to update and shows the "no updates"
        // message.
        harness.catalogue.obtain(kestrin::test::catalogueXml({}));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", savedTmp);
        // XDG_RUNTIME_DIR is removed again when it had not been set before the test.
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        GlobalMod::appFolder.clear();
        GlobalMod::appID.clear();
    }

    // The presence of the file turns on debug mode. A folder with the same name counts too, as the
    // test at 847 shows.
    void putDebugCatalogue() { ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), "<c/>")); }

    // Creates the window and lets the launch sequence run to the armed evaluation timer (or to
    // the end of the launch when it does not get that far).
    frmMain &launch()
    {
        // make(true) lets the launch sequence run, unlike the plain make() used in
        // ClosingBeforeTheFolderWasFormedReportsIt.
        frmMain &window = harness.make(true);
        // Waits up to 3 s for the launch timer to stop or the window to go. The processEvents and
        // settle calls then flush any work the launch posted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return harness.destroyed || !harness.window->tmrLaunch->isActive(); }, 3000));
        QCoreApplication::processEvents();
        harness.settle();
        return window;
    }
    // The evaluation is armed when tmrLoadXML is running. A destroyed window counts as not armed.
    bool evaluationArmed() const { return harness.window && harness.window->tmrLoadXML->isActive(); }
    void waitForEvaluation()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return harness.destroyed || !harness.window->tmrLoadXML->isActive(); }, 3000));
        QCoreApplication::processEvents();
        harness.settle();
    }

    QTemporaryDir root;
    QString tmp, runtime, app, support, folder;
    QByteArray savedTmp, savedRuntime;
    WindowHarness harness;
};

} // namespace

TEST_F(LaunchTest, WithTheDebugFileTheTitleSaysDebugAndTheEvaluationFollows)
{
    putDebugCatalogue();
    frmMain &window = launch();
    EXPECT_TRUE(harness.modes.isDebugMode);
    // Debug mode shows in the title. The version label and the plain logo are checked alongside
    // it.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrin: DEBUG"));
    EXPECT_EQ(window.lblVersion->text(), QStringLiteral("12.0.0"));
    EXPECT_EQ(window.cnvLogo->backdrop(), QStringLiteral("logo"));
    EXPECT_EQ(window.tempDir, folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(evaluationArmed());
    // The launch prepares the folder and arms the evaluation, but the window stays hidden until
    // that evaluation runs.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(harness.launcher.applications.isEmpty()); // no self-location check

    waitForEvaluation();
    EXPECT_EQ(harness.catalogue.calls, 1);
    EXPECT_TRUE(harness.catalogue.lastDebugMode);
    // The empty catalogue leaves nothing to update, so the evaluation shows the window with its
    // one message.
    EXPECT_TRUE(window.isVisible()); // nothing to update: shown with the message
    EXPECT_EQ(harness.messages.shown.size(), 1);
}

TEST_F(LaunchTest, AFolderOfTheDebugFilesNameCountsToo)
{
    // Here the debug name is a folder rather than a file.
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/KestrinDEBUG.xml")));
    frmMain &window = launch();
    EXPECT_TRUE(harness.modes.isDebugMode);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrin: DEBUG"));
}

TEST_F(LaunchTest, WithoutTheDebugFileTheSelfLocationCheckDecides)
{
    frmMain &window = launch();
    EXPECT_FALSE(harness.modes.isDebugMode);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrin"));
    EXPECT_EQ(window.lblVersion->text(), QStringLiteral("12.0.0"));
    // No installed copy exists in the support folder, so nothing is started and this run goes on
    // to its evaluation.
    EXPECT_TRUE(harness.launcher.applications.isEmpty());
    EXPECT_TRUE(evaluationArmed());
    waitForEvaluation();
    EXPECT_FALSE(harness.catalogue.lastDebugMode);
}

TEST_F(LaunchTest, AnInstalledCopyElsewhereTakesOverAndThisRunEnds)
{
    // An installed copy in the support folder takes over from this run.
    const QString installed = kestrin::test::makeBundle(support + QStringLiteral("/Orvala Software/Kestrin.app"));
    // The folder is the installed copy's once it takes over (it may be downloading there already):
    // this run neither empties nor removes it, and reports nothing for it.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Lumora-2.0.0.pkg"), "the installed copy's download"));
    kestrin::test::LogCapture log;
    launch();
    ASSERT_EQ(harness.launcher.applications.size(), 1);
    // Paths are compared in canonical form, so a different spelling of the same bundle path still
    // matches.
    EXPECT_EQ(QFileInfo(harness.launcher.applications[0]).canonicalFilePath(), QFileInfo(installed).canonicalFilePath());
    EXPECT_TRUE(harness.destroyed);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Lumora-2.0.0.pkg")));
    // The hand-over logs no error, sets no exit status and never fetches the catalogue.
    EXPECT_TRUE(log.matching(QStringLiteral(" Error (")).isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(harness.exitStatuses.isEmpty());
    EXPECT_EQ(harness.catalogue.calls, 0);
}

// The installed copy, started by the hand-over, claims the run as it starts. The start may wait (on
// macOS for `open`) longer than a new copy waits for an answer from a run that holds the claim: this
// run gives the claim up first, so the installed copy goes on and the user has an updater.
TEST_F(LaunchTest, TheInstalledCopyFindsTheClaimFreeWhileItIsStarted)
{
    // The application id is the real program's, so the copy started below uses the same claim and
    // folder.
    GlobalMod::appID = QStringLiteral("com.orvala.kestrin"); // the real program's, without a bundle
    folder = runtime + QStringLiteral("/com.orvala.kestrin");
    kestrin::test::makeBundle(support + QStringLiteral("/Orvala Software/Kestrin.app"));
    // This test process takes the claim first, standing for this run's own claim. The harness
    // hooks release it and take it back through the same object.
    kestrin::SingleRun claim(kestrin::singleRunPlace(runtime, GlobalMod::appID));
    ASSERT_EQ(claim.claim(true), kestrin::SingleRun::Claim::First);
    // claimAgain succeeds unless another process already holds the claim.
    harness.claim = {.release = [&] { claim.release(); },
                     .claimAgain = [&] { return claim.claim(true) != kestrin::SingleRun::Claim::Second; }};

    // The installed copy: the real program, in a folder of its own with a catalogue that keeps it
    // open (no updates, a message), started the way `open` starts it: waited for until it has
    // taken the claim or has ended, this run's event loop standing still meanwhile.
    const QString installedFolder = root.filePath(QStringLiteral("installed"));
    // KESTRIN_BUILD_DIR, when set, takes the place of the compiled-in executable path.
    const QString buildDir = qEnvironmentVariable("KESTRIN_BUILD_DIR");
    ASSERT_TRUE(QDir().mkpath(installedFolder));
    ASSERT_TRUE(QFile::copy(buildDir.isEmpty() ? QStringLiteral(KESTRIN_EXECUTABLE) : buildDir + QStringLiteral("/kestrin"),
                            installedFolder + QStringLiteral("/kestrin")));
    ASSERT_TRUE(writeFile(installedFolder + QStringLiteral("/KestrinDEBUG.xml"), "<catalogue/>"));
    QProcess installedCopy;
    // The copy gets the same temporary and runtime folders, so it sees the same claim and folder.
    // It also gets the offscreen platform and a home folder of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    installedCopy.setProcessEnvironment(environment);
    const QString lockFile = kestrin::singleRunPlace(runtime, GlobalMod::appID).lockFile;
    // Reads the process id recorded at the start of the lock file, or returns -1 when the file
    // cannot be opened.
    const auto holder = [&] {
        QFile file(lockFile);
        return file.open(QIODevice::ReadOnly) ? file.readLine(32).trimmed().toLongLong() : -1;
    };
    // Blocks the way `open` does. It polls every 20 ms until the copy holds the claim, the copy
    // has ended, or 20 s have passed, and it always reports a successful start.
    harness.launcher.onStartApplication = [&] {
        installedCopy.start(installedFolder + QStringLiteral("/kestrin"), {});
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!deadline.hasExpired() && holder() != installedCopy.processId() &&
               !installedCopy.waitForFinished(20)) {
        }
        return true;
    };

    launch();
    EXPECT_EQ(harness.launcher.applications.size(), 1);
    EXPECT_TRUE(harness.destroyed) << "this run ends";
    EXPECT_EQ(installedCopy.state(), QProcess::Running) << "the installed copy goes on";
    // The copy is still running and holds the claim, which shows this run released it before the
    // start.
    EXPECT_EQ(holder(), installedCopy.processId());

    // Once it has launched, its folder is there; SIGTERM ends it in order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(folder).isDir(); }, 20'000));
    // Ending the copy with terminate must be a normal exit, and its folder must be removed on the
    // way out.
    installedCopy.terminate();
    ASSERT_TRUE(installedCopy.waitForFinished(20'000));
    EXPECT_EQ(installedCopy.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(LaunchTest, AStartThatFailsTakesTheClaimBackAndTheRunGoesOn)
{
    kestrin::test::makeBundle(support + QStringLiteral("/Orvala Software/Kestrin.app"));
    QStringList steps;
    harness.claim = {.release = [&] { steps << QStringLiteral("release"); },
                     .claimAgain =
                         [&] {
                             steps << QStringLiteral("claim");
                             return true;
                         }};
    harness.launcher.onStartApplication = [&] {
        steps << QStringLiteral("start");
        return false;
    };
    kestrin::test::LogCapture log;
    launch();
    // The claim is released before the start and taken back after the start fails, in that order.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("release"), QStringLiteral("start"), QStringLiteral("claim")}));
    EXPECT_FALSE(harness.destroyed);
    EXPECT_TRUE(evaluationArmed());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The failed start is logged once and the run carries on: the evaluation is armed and the
    // folder exists.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.CheckKestrin Error (")).size(), 1);

    // When another run has taken the claim meanwhile, that one goes on and this one ends.
    harness.window->close();
    harness.settle();
    steps.clear();
    // The same harness is reused for a second launch, so its destroyed flag is reset first.
    harness.destroyed = false;
    harness.claim.claimAgain = [&] {
        steps << QStringLiteral("claim");
        return false;
    };
    launch();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("release"), QStringLiteral("start"), QStringLiteral("claim")}));
    // This time another run holds the claim after the failed start, so this run ends without
    // fetching.
    EXPECT_TRUE(harness.destroyed);
    EXPECT_EQ(harness.catalogue.calls, 0);
}

TEST_F(LaunchTest, ALeftoverFolderIsEmptiedWithoutFollowingLinksAndClosingRemovesIt)
{
    putDebugCatalogue();
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/old.pkg"), "old download"));
    // The leftover folder holds an old download and a link to a folder outside it.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));

    frmMain &window = launch();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Every entry, hidden and system ones included, is gone. The linked folder's file survives, so
    // the link was removed without being followed.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
    // Neither the group nor others may read the prepared folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    ASSERT_TRUE(writeFile(folder + QStringLiteral("/download.pkg"), "package"));
    window.close();
    harness.settle();
    EXPECT_TRUE(harness.destroyed);
    // A file written during the run is removed with the folder on close. The runtime folder around
    // it stays.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(runtime).isDir());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

TEST_F(LaunchTest, AFolderThatIsALinkIsReplacedAndItsTargetLeftAlone)
{
    putDebugCatalogue();
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    // Here the run's folder itself is a link to the outside folder.
    ASSERT_TRUE(QFile::link(outside, folder));

    launch();
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

TEST_F(LaunchTest, TheSharedTemporaryFolderIsNeverTheOneEmptied)
{
    putDebugCatalogue();
    ASSERT_TRUE(writeFile(runtime + QStringLiteral("/someone-elses.txt"), "keep"));
    kestrin::test::LogCapture log;
    // With the id "..", the run's folder would be the runtime folder itself. temporaryFolderPath
    // rejects this name (see the TempFolder test below), so the launch fails.
    GlobalMod::appID = QStringLiteral("..");
    launch();
    EXPECT_TRUE(QFile::exists(runtime + QStringLiteral("/someone-elses.txt")));
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.LaunchMethod Error (")).size(), 1);
    // The launch failed before the evaluation: on Linux the run ends, with status 1, and the
    // closing handler has no folder to remove.
    EXPECT_EQ(harness.exitStatuses, QList<int>{kestrin::ExitStatus::launchFailed});
    EXPECT_TRUE(harness.destroyed);
    // With no folder formed, the closing handler logs one error.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.Closing Error (")).size(), 1);
}

TEST_F(LaunchTest, WhereHiddenRunsStayAliveAFailedLaunchLeavesTheWindowHidden)
{
    putDebugCatalogue();
    harness.hiddenRunStaysAlive = true;
    // An empty id makes the launch fail. Because hidden runs stay alive here, the window stays,
    // hidden and unarmed, with no exit status.
    GlobalMod::appID.clear();
    frmMain &window = launch();
    EXPECT_FALSE(harness.destroyed);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(evaluationArmed());
    EXPECT_TRUE(harness.exitStatuses.isEmpty());
}

TEST_F(LaunchTest, APictureThatCannotBeLoadedIsReportedAndTheRunGoesOn)
{
    // No picture loads: the logo fails at the opening and again at the launch.
    harness.pictures = [](const QString &) { return QByteArray(); };
    putDebugCatalogue();
    kestrin::test::LogCapture log;
    frmMain &window = launch();
    EXPECT_TRUE(evaluationArmed());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    waitForEvaluation();
    EXPECT_EQ(harness.catalogue.calls, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.Opening Error (")).size(), 1);
    // Each picture failure is logged once, at the opening and at the launch, yet the folder is
    // prepared and the evaluation runs and shows the window.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.LaunchMethod Error (")).size(), 1);
}

TEST_F(LaunchTest, OnLinuxAFirstEvaluationWithoutACatalogueEndsTheRun)
{
    // A failed fetch and an unreachable host both map to catalogueNotObtained. A truncated text
    // maps to catalogueNotReadable.
    const struct {
        kestrin::RetrievalResult result;
        int status;
    } cases[] = {
        {{RetrievalOutcome::Failed, {}, 21, QStringLiteral("Is a directory")}, kestrin::ExitStatus::catalogueNotObtained},
        {{RetrievalOutcome::HostUnreachable, {}, 0, {}}, kestrin::ExitStatus::catalogueNotObtained},
        {{RetrievalOutcome::Obtained, "<catalogue><product", 0, {}}, kestrin::ExitStatus::catalogueNotReadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        for (bool staysAlive : {false, true}) {
            WindowHarness each;
            each.supportFolder = support;
            each.hiddenRunStaysAlive = staysAlive;
            each.catalogue.result = c.result;
            frmMain &window = each.make(true);
            // Waits for the first fetch. The flush that follows lets the run's end happen before
            // it is checked.
            EXPECT_TRUE(QTest::qWaitFor([&] { return each.catalogue.calls > 0; }, 3000));
            QCoreApplication::processEvents();
            each.settle();
            // Where hidden runs stay alive, the failure leaves the window hidden with no status.
            // Otherwise the run ends with the case's status and its folder is removed.
            if (staysAlive) {
                EXPECT_FALSE(each.destroyed);
                EXPECT_FALSE(window.isVisible());
                EXPECT_TRUE(each.exitStatuses.isEmpty());
            } else {
                EXPECT_EQ(each.exitStatuses, QList<int>{c.status});
                EXPECT_TRUE(each.destroyed);
                EXPECT_FALSE(QFileInfo::exists(folder));
            }
        }
    }
}

TEST_F(LaunchTest, AScheduledRunThatGetsNoCatalogueEndsQuietlyOnEverySystem)
{
    const kestrin::RetrievalResult results[] = {
        {RetrievalOutcome::Failed, {}, 110, QStringLiteral("Connection timed out")},
        {RetrievalOutcome::HostUnreachable, {}, 0, {}},
        {RetrievalOutcome::Obtained, "<catalogue><product", 0, {}},
    };
    for (const kestrin::RetrievalResult &result : results) {
        SCOPED_TRACE(int(result.outcome));
        for (bool staysAlive : {false, true}) {
            WindowHarness each;
            each.supportFolder = support;
            each.hiddenRunStaysAlive = staysAlive;
            each.modes.isSilent = true;
            each.modes.isScheduled = true;
            each.catalogue.result = result;
            each.make(true);
            // Every failure ends a scheduled run, whether or not hidden runs stay alive.
            EXPECT_TRUE(QTest::qWaitFor([&] { return each.destroyed; }, 3000)) << "staysAlive " << staysAlive;
            // The run ends with no status, no message and no completed check, and its folder is
            // removed.
            EXPECT_TRUE(each.exitStatuses.isEmpty()) << "no failure status: the run's end is its status 0";
            EXPECT_TRUE(each.messages.shown.isEmpty());
            EXPECT_EQ(each.checksCompleted, 0);
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
    }
}

TEST_F(LaunchTest, AScheduledRunWhoseLaunchFailsEndsEvenWhereHiddenRunsStay)
{
    putDebugCatalogue();
    // Neither staying alive nor a debug catalogue keeps a scheduled run whose launch failed: it
    // ends with launchFailed.
    harness.hiddenRunStaysAlive = true;
    harness.modes.isScheduled = true;
    GlobalMod::appID.clear();
    launch();
    EXPECT_TRUE(harness.destroyed);
    EXPECT_EQ(harness.exitStatuses, QList<int>{kestrin::ExitStatus::launchFailed});
}

TEST_F(LaunchTest, TheLogoFollowsTheAppearanceAtLaunch)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // A dark window colour with white text gives the dark appearance.
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    frmMain &window = launch();
    EXPECT_EQ(window.cnvLogo->backdrop(), QStringLiteral("logo_dm"));
    // The light palette is put back so that later tests see the default appearance.
    QApplication::setPalette(light);
}

TEST_F(LaunchTest, ClosingBeforeTheFolderWasFormedReportsIt)
{
    kestrin::test::LogCapture log;
    // A plain make() starts no launch, so no folder is ever formed before the close.
    frmMain &window = harness.make();
    window.close();
    harness.settle();
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.Closing Error (")).size(), 1);
}

TEST(TempFolder, OnlyAFolderOfItsOwnInsideTheTemporaryFolder)
{
    QTemporaryDir root;
    const QString tmp = root.path();
    EXPECT_EQ(kestrin::temporaryFolderPath(tmp, QStringLiteral("com.orvala.kestrin")),
              QDir::cleanPath(tmp + QStringLiteral("/com.orvala.kestrin")));
    // An empty id, ".", "..", any separator, "../x" and an embedded NUL are all refused. So is an
    // empty temporary folder.
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                              QStringLiteral("../x"), QStringLiteral("a") + QChar(0)})
        EXPECT_THROW(kestrin::temporaryFolderPath(tmp, id), kestrin::Error) << id.toStdString();
    EXPECT_THROW(kestrin::temporaryFolderPath(QString(), QStringLiteral("x")), kestrin::Error);

    // A link of that name that leads back to the temporary folder itself.
    ASSERT_TRUE(QFile::link(tmp, tmp + QStringLiteral("/loop")));
    // A name whose link resolves back to the temporary folder itself is refused too.
    EXPECT_THROW(kestrin::temporaryFolderPath(tmp, QStringLiteral("loop")), kestrin::Error);
}

TEST(TempFolder, RecreatingFailsWhenSomethingElseStaysInItsPlace)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("f"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/x"), "x"));
    // A removal that leaves it standing.
    EXPECT_THROW(kestrin::recreateFolder(folder, [](const QString &) {}), kestrin::Error);
    // A removal that works.
    kestrin::recreateFolder(folder, [](const QString &path) { QDir(path).removeRecursively(); });
    EXPECT_TRUE(QDir(folder).isEmpty());
}
