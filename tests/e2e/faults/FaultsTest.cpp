// Faults and concurrent runs, with real processes: the window run killed (SIGKILL, as a crash or a
// power cut would end it) at each stage, during the catalogue request, the download and the
// signature check, and then started again; and two runs at the same time on one temporary folder.
// The killed runs are the window driver (the window as the program wires it, with a person's press,
// see tests/e2e/hostile/WindowDriver.cpp), the runs after them the real program.
#include "E2eSupport.h"
#include "LoopbackServer.h"
#include "SingleRun.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>
#include <utime.h>

using namespace kestrin;
using namespace kestrin::e2e;
using namespace std::chrono_literals;

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

qint64 lockHolder(const QString &lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine(32).trimmed().toLongLong();
}

class Faults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.valid());
        ASSERT_TRUE(server.listen());
        lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        skarvo = sandbox.bundle(QStringLiteral("Skarvo Notes"), QStringLiteral("2.0.0"));
        // The user's own things, which no run may touch.
        test::writeFile(sandbox.home() + QStringLiteral("/Documents/report.pkg"), "the user's own package\n");
        test::writeFile(
            sandbox.tmp() + QStringLiteral("/download-in-progress.pkg"), "another program's file\n");
        before = sandbox.snapshot();
        environment = sandbox.environment();
        environment.insert(QStringLiteral("KESTRIN_STANDIN_PKGUTIL_REPORT"),
            test::fixturePath(QStringLiteral("pkgutil/notarized-orvala.txt")));
    }

    QByteArray upToDate() const
    {
        return catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("1.0.0")) });
    }
    // Lumora 2.0.0 on offer, its package at `path` on the test's server.
    QByteArray offer(const QString &path = QStringLiteral("/p/Lumora-2.0.0.pkg")) const
    {
        return catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
                               "<url isFree=\"yes\">" + server.url(path).toUtf8() + "</url>"),
            product(QStringLiteral("Skarvo Notes"), skarvo, QStringLiteral("2.0.0")) });
    }

    QString lockFile() const { return sandbox.runFolder() + QStringLiteral(".lock"); }
    QString socketFile() const { return sandbox.runFolder() + QStringLiteral(".socket"); }

    // The run after a killed one starts clean and loses nothing: the program, started by a person,
    // takes over the killed run's claim and recreates its folder empty (the stale package gone); a
    // silent check after it ends by itself and leaves nothing behind but what was there before.
    void expectNextRunStartsClean()
    {
        sandbox.writeDebugCatalogue(offer());
        Running next(sandbox.program(), {}, environment);
        ASSERT_TRUE(next.started());
        const bool clean = next.waitUntil(
            [&] {
                return lockHolder(lockFile()) == next.pid() && QFileInfo(sandbox.runFolder()).isDir()
                    && entries(sandbox.runFolder()).isEmpty();
            },
            20s);
        EXPECT_TRUE(clean) << "holder " << lockHolder(lockFile()) << " of " << next.pid() << ", folder holds "
                           << entries(sandbox.runFolder()).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(next.isRunning()) << "the window stays open";
        const Outcome killed = next.kill();
        EXPECT_EQ(sanitizerReport(killed.err), QString()) << killed.err.toStdString();

        sandbox.writeDebugCatalogue(upToDate());
        const Outcome last = runProgram(sandbox.program(), { QStringLiteral("-silent") }, environment, 30s);
        EXPECT_TRUE(last.endedInTime);
        EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
        EXPECT_EQ(sanitizerReport(last.err), QString()) << last.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder()));
        EXPECT_FALSE(QFileInfo::exists(lockFile()));
        EXPECT_FALSE(QFileInfo::exists(socketFile()));
        EXPECT_EQ(sandbox.canaries().damaged(), QStringList());
        QStringList lost;
        const QStringList after = sandbox.snapshot();
        for (const QString &item : before)
            if (!after.contains(item) && !item.startsWith(QLatin1String("app/KestrinDEBUG.xml")))
                lost << item;
        EXPECT_EQ(lost, QStringList()) << "the user's files and the installed bundles stay";
    }

    // The window run with a press on the update, which then waits in a signature check that takes
    // its time; the check says where it runs, so that the test can end it afterwards.
    std::unique_ptr<Running> startUntilTheSignatureCheck()
    {
        server.route(QStringLiteral("/p/Lumora-2.0.0.pkg"), { .status = 200, .bodySize = 256 * 1024 });
        sandbox.writeDebugCatalogue(offer());
        sandbox.addProgram(QStringLiteral("pkgutil"),
            "echo $$ >\"" + checker().toUtf8()
                + "\"\n"
                  "exec sleep 60\n");
        QProcessEnvironment driven = environment;
        driven.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("update:0"));
        return std::make_unique<Running>(sandbox.driver(), QStringList(), driven);
    }
    QString checker() const { return sandbox.path(QStringLiteral("pkgutil.pid")); }
    bool checkRuns() const { return QFileInfo(checker()).size() > 0; }
    // Ends the check that a run left behind; whether there was one.
    bool endTheCheck() const
    {
        QFile pidFile(checker());
        const pid_t check = pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toLongLong()) : 0;
        return check > 0 && ::kill(check, SIGKILL) == 0;
    }

    Sandbox sandbox;
    test::LoopbackServer server;
    QString lumora, skarvo;
    QStringList before;
    QProcessEnvironment environment;
};

} // namespace

TEST_F(Faults, KilledDuringTheCatalogueRequest)
{
    // The catalogue server accepts the request and never answers.
    QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
    server.route(QStringLiteral("/Kestrin.xml"),
        { .status = 200, .bodySize = 100, .sendOnly = 0, .then = test::Answer::Then::Stall });
    QProcessEnvironment driven = environment;
    driven.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"), server.url(QStringLiteral("/Kestrin.xml")));
    Running run(sandbox.driver(), {}, driven);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitUntil([&] { return server.requests.contains(QStringLiteral("/Kestrin.xml")); }, 20s));
    run.kill();
    // What the killed run leaves: its folder and its claim.
    EXPECT_TRUE(QFileInfo(sandbox.runFolder()).isDir());
    EXPECT_TRUE(QFileInfo::exists(lockFile()));

    expectNextRunStartsClean();
}

namespace {
// The package being written: a hidden temporary file beside its name until it is complete (-1:
// none there).
qint64 partialSize(const QString &folder)
{
    const QFileInfoList parts = QDir(folder).entryInfoList({ QStringLiteral(".*.part") }, QDir::Files | QDir::Hidden);
    return parts.isEmpty() ? -1 : parts.first().size();
}
} // namespace

TEST_F(Faults, KilledDuringTheDownload)
{
    server.route(QStringLiteral("/p/Lumora-2.0.0.pkg"),
        { .status = 200, .bodySize = 4 << 20, .sendOnly = 1 << 20, .then = test::Answer::Then::Stall });
    sandbox.writeDebugCatalogue(offer());
    QProcessEnvironment driven = environment;
    driven.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("update:0"));
    Running run(sandbox.driver(), {}, driven);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitUntil([&] { return partialSize(sandbox.runFolder()) == (1 << 20); }, 20s));
    run.kill();
    EXPECT_EQ(partialSize(sandbox.runFolder()), 1 << 20) << "the killed run's partial package is left";
    EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder() + QStringLiteral("/Lumora-2.0.0.pkg")))
        << "never under the package's name";

    expectNextRunStartsClean();
    EXPECT_EQ(sandbox.calls(), QList<QStringList>()) << "nothing was validated or opened";
}

TEST_F(Faults, KilledDuringTheSignatureCheck)
{
    const std::unique_ptr<Running> run = startUntilTheSignatureCheck();
    ASSERT_TRUE(run->started());
    ASSERT_TRUE(run->waitUntil([&] { return checkRuns(); }, 20s));
    run->kill();
    ASSERT_TRUE(endTheCheck());
    EXPECT_TRUE(QFileInfo::exists(sandbox.runFolder() + QStringLiteral("/Lumora-2.0.0.pkg")));
    // Beside the folder, the updater's own packages that earlier runs handed to the installer: one
    // from two days ago, and one an installer may still be reading.
    const QString stale = sandbox.runFolder() + QStringLiteral(".handoff-Old123");
    const QString fresh = sandbox.runFolder() + QStringLiteral(".handoff-New456");
    ASSERT_TRUE(test::writeFile(stale + QStringLiteral("/Kestrin-12.0.0.pkg"), "old"));
    ASSERT_TRUE(test::writeFile(fresh + QStringLiteral("/Kestrin-12.1.0.pkg"), "new"));
    const qint64 twoDaysAgo = QDateTime::currentDateTime().addDays(-2).toSecsSinceEpoch();
    const utimbuf old { twoDaysAgo, twoDaysAgo };
    ASSERT_EQ(::utime(QFile::encodeName(stale).constData(), &old), 0);

    expectNextRunStartsClean();
    EXPECT_FALSE(QFileInfo::exists(stale)) << "a stale hand-off is cleared";
    EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/Kestrin-12.1.0.pkg"))) << "a recent one is kept";
}

TEST_F(Faults, ASilentCheckWhileTheWindowDownloadsLeavesTheDownloadAlone)
{
    // The window's download is held half-way until both later runs are over.
    server.route(QStringLiteral("/p/Lumora-2.0.0.pkg"),
        { .status = 200, .bodySize = 640 * 1024, .sendOnly = 320 * 1024, .then = test::Answer::Then::Hold });
    sandbox.writeDebugCatalogue(offer());
    QProcessEnvironment driven = environment;
    driven.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("update:0"));
    Running window(sandbox.driver(), {}, driven);
    ASSERT_TRUE(window.started());
    const QString package = sandbox.runFolder() + QStringLiteral("/Lumora-2.0.0.pkg");
    ASSERT_TRUE(window.waitUntil([&] { return partialSize(sandbox.runFolder()) > 0; }, 20s));

    // A silent check and a person starting the program again, while the download runs.
    const Outcome silent = runProgram(sandbox.program(), { QStringLiteral("-silent") }, environment, 20s);
    EXPECT_TRUE(silent.endedInTime);
    EXPECT_EQ(silent.exitCode, 0) << silent.err.toStdString();
    EXPECT_EQ(sanitizerReport(silent.err), QString()) << silent.err.toStdString();
    EXPECT_TRUE(partialSize(sandbox.runFolder()) > 0 || QFileInfo::exists(package))
        << "the silent check left the download alone";
    const Outcome again = runProgram(sandbox.program(), {}, environment, 20s);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(sanitizerReport(again.err), QString()) << again.err.toStdString();
    EXPECT_TRUE(window.isRunning()) << "the download was still under way";

    // The window's download runs to its end, and the package goes to the installer.
    server.release(QStringLiteral("/p/Lumora-2.0.0.pkg"));
    const Outcome first = window.finish(30s);
    EXPECT_TRUE(first.endedInTime);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("progress: state=4 title=Download complete")))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("claim: window wanted"))) << first.out.toStdString();
    // Validated where it arrived, opened from the hand-off folder beside the temporary folder.
    const QList<QStringList> calls = sandbox.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], (QStringList { QStringLiteral("pkgutil"), QStringLiteral("--check-signature"), package }));
    EXPECT_EQ(calls[1].value(0), QStringLiteral("xdg-open"));
    EXPECT_TRUE(calls[1].value(1).startsWith(sandbox.runFolder() + QStringLiteral(".handoff-")))
        << calls[1].value(1).toStdString();
    EXPECT_TRUE(calls[1].value(1).endsWith(QStringLiteral("/Lumora-2.0.0.pkg")));
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    EXPECT_FALSE(QFileInfo::exists(socketFile()));
}

// The moments when a run lets the event loop run inside a handler, and the person closing the
// window or the system quitting the application (the Dock's Quit, a logout) right then: the run
// ends cleanly, with no message after it, its folder and claim gone, and status 0. The hidden run
// quit during its catalogue request is the one Qt's quit alone would leave its folder behind.
TEST_F(Faults, ClosedOrQuitWhileTheRunWaitsItEndsCleanly)
{
    server.route(QStringLiteral("/Kestrin.xml"),
        { .status = 200, .bodySize = 100, .sendOnly = 0, .then = test::Answer::Then::Stall });
    const struct {
        const char *interrupt;
        bool silent;
        int dialogs; // that came up before the interruption
    } cases[] = {
        { "quit:catalogue", true, 0 },
        { "close:catalogue", false, 0 },
        { "quit:pause", false, 0 },
        { "close:pause", false, 0 },
        { "quit:message", false, 1 },
        { "close:message", false, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interrupt);
        const bool duringRequest = QByteArray(c.interrupt).endsWith("catalogue");
        QProcessEnvironment driven = environment;
        driven.insert(QStringLiteral("KESTRIN_DRIVER_INTERRUPT"), QString::fromLatin1(c.interrupt));
        if (duringRequest) {
            QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
            driven.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"), server.url(QStringLiteral("/Kestrin.xml")));
        } else {
            // Nothing to update: the window comes up, and "No updates" after the pause.
            sandbox.writeDebugCatalogue(upToDate());
        }
        const Outcome run = runProgram(sandbox.driver(),
            c.silent ? QStringList { QStringLiteral("-silent") } : QStringList(), driven, 30s);
        EXPECT_TRUE(run.endedInTime);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(sanitizerReport(run.err), QString()) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String("ended: interrupted"))) << run.out.toStdString();
        EXPECT_EQ(run.out.count(QLatin1String("dialog: ")), c.dialogs) << run.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder()));
        EXPECT_FALSE(QFileInfo::exists(lockFile()));
        EXPECT_FALSE(QFileInfo::exists(socketFile()));
    }
}

// A logout, `kill` or a closed terminal: SIGTERM, SIGINT and SIGHUP end the run as its Quit does,
// whether it sits idle with its list, downloads, or shows a message. Nothing of the run is left:
// no folder, no claim, no socket, no package.
TEST_F(Faults, EachSignalEndsTheRunInOrderAndLeavesNothingBehind)
{
    server.route(QStringLiteral("/p/Lumora-2.0.0.pkg"),
        { .status = 200, .bodySize = 4 << 20, .sendOnly = 1 << 20, .then = test::Answer::Then::Hold });
    const QStringList tmpBefore = entries(sandbox.tmp());
    const struct {
        const char *name;
        int number;
    } signalsSent[] = { { "SIGTERM", SIGTERM }, { "SIGINT", SIGINT }, { "SIGHUP", SIGHUP } };
    const char *moments[] = { "idle", "download", "message" };
    for (const auto &sent : signalsSent) {
        for (const char *moment : moments) {
            SCOPED_TRACE(std::string(sent.name) + " " + moment);
            QProcessEnvironment driven = environment;
            const QByteArray at(moment);
            if (at == "idle") {
                sandbox.writeDebugCatalogue(offer());
                driven.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("none"));
            } else if (at == "download") {
                sandbox.writeDebugCatalogue(offer());
                driven.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("update:0"));
                // The person waits for the held download longer than the test waits for the end.
                driven.insert(QStringLiteral("KESTRIN_DRIVER_BOUND_MS"), QStringLiteral("600000"));
            } else {
                // Nothing to update: "No updates" in a real dialog.
                sandbox.writeDebugCatalogue(upToDate());
                driven.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("none"));
                driven.insert(QStringLiteral("KESTRIN_DRIVER_INTERRUPT"), QStringLiteral("wait:message"));
            }
            Running run(sandbox.driver(), {}, driven);
            ASSERT_TRUE(run.started());
            const bool reached = at == "download"
                ? run.waitUntil([&] { return partialSize(sandbox.runFolder()) > 0; }, 20s)
                : run.waitForOutput(at == "idle" ? QStringLiteral("moment: evaluated") : QStringLiteral("moment: message"), 20s);
            ASSERT_TRUE(reached);
            ASSERT_TRUE(QFileInfo::exists(lockFile()));

            run.signal(sent.number);
            const Outcome outcome = run.finish(20s);
            EXPECT_TRUE(outcome.endedInTime);
            EXPECT_FALSE(outcome.crashed);
            EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
            EXPECT_EQ(sanitizerReport(outcome.err), QString()) << outcome.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder()));
            EXPECT_FALSE(QFileInfo::exists(lockFile()));
            EXPECT_FALSE(QFileInfo::exists(socketFile()));
            EXPECT_EQ(entries(sandbox.tmp()), tmpBefore) << "nothing in the shared temporary folder";
            EXPECT_EQ(entries(sandbox.runRoot()).filter(appID()), QStringList()) << "no package, hand-off or claim left";
        }
    }
}

// A run that cannot end in order (its one thread waits for the package utility) is not held by the
// first signal for ever: the second of the same kind ends it at once.
TEST_F(Faults, ASecondSignalEndsARunThatCannotEndInOrder)
{
    const std::unique_ptr<Running> run = startUntilTheSignatureCheck();
    ASSERT_TRUE(run->started());
    ASSERT_TRUE(run->waitUntil([&] { return checkRuns(); }, 20s));

    run->signal(SIGTERM);
    EXPECT_FALSE(run->waitUntil([&] { return !run->isRunning(); }, 500ms)) << "busy: the first signal waits";
    run->signal(SIGTERM);
    const Outcome outcome = run->finish(10s);
    EXPECT_TRUE(outcome.endedInTime);
    EXPECT_TRUE(outcome.crashed) << "ended by the signal itself";
    EXPECT_TRUE(endTheCheck());
}

TEST_F(Faults, TheSecondRunAsksTheFirstToComeForwardOnlyWhenAPersonStartedIt)
{
    sandbox.writeDebugCatalogue(upToDate());
    // This test process is the first run, on the temporary folder of the program's runs.
    SingleRun first(singleRunPlace(sandbox.runRoot(), appID()));
    ASSERT_EQ(first.claim(true), SingleRun::Claim::First);
    ASSERT_TRUE(QDir().mkpath(sandbox.runFolder()));
    ASSERT_TRUE(test::writeFile(sandbox.runFolder() + QStringLiteral("/Lumora-2.0.0.pkg"), "half a package"));
    QSignalSpy wanted(&first, &SingleRun::windowWanted);

    const Outcome silent = runProgram(sandbox.program(), { QStringLiteral("-silent") }, environment, 20s);
    EXPECT_EQ(silent.exitCode, 0) << silent.err.toStdString();
    EXPECT_EQ(wanted.count(), 0) << "a silent check does not call the window forward";

    const Outcome person = runProgram(sandbox.program(), {}, environment, 20s);
    EXPECT_EQ(person.exitCode, 0) << person.err.toStdString();
    EXPECT_EQ(wanted.count(), 1);
    EXPECT_EQ(entries(sandbox.runFolder()), QStringList { QStringLiteral("Lumora-2.0.0.pkg") });

    // Once the first run is over, the next one is a run of its own again.
    first.release();
    ASSERT_TRUE(QDir(sandbox.runFolder()).removeRecursively());
    const Outcome alone = runProgram(sandbox.program(), { QStringLiteral("-silent") }, environment, 20s);
    EXPECT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

TEST_F(Faults, ARunTooBusyToTakeTheCallAnswersItBeforeItWouldClose)
{
    sandbox.writeDebugCatalogue(upToDate());
    // This test process is a silent check, busy: no event loop runs here, only the answer that
    // the check gives just before it would close.
    SingleRun first(singleRunPlace(sandbox.runRoot(), appID()));
    ASSERT_EQ(first.claim(false), SingleRun::Claim::First);
    QSignalSpy wanted(&first, &SingleRun::windowWanted);
    Running person(sandbox.program(), {}, environment);
    ASSERT_TRUE(person.started());
    QElapsedTimer clock;
    clock.start();
    while (wanted.count() == 0 && clock.elapsed() < 20000) {
        QThread::msleep(50);
        first.answerWaiting();
    }
    EXPECT_EQ(wanted.count(), 1);
    const Outcome outcome = person.finish(20s);
    EXPECT_TRUE(outcome.endedInTime);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(sanitizerReport(outcome.err), QString()) << outcome.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder())) << "the person's run left the folder to this one";
}

TEST_F(Faults, ARunThatCannotAnswerKeepsItsFolderAndAnOldClaimStaysValid)
{
    sandbox.writeDebugCatalogue(upToDate());
    // A first run that holds the claim but cannot answer (its event loop is busy, as during a long
    // signature check): the lock without a listening socket, and hours old.
    QLockFile busy(lockFile());
    busy.setStaleLockTime(0ms);
    ASSERT_TRUE(busy.tryLock(0ms));
    const QDateTime hoursAgo = QDateTime::currentDateTime().addSecs(-3 * 3600);
    const utimbuf times { hoursAgo.toSecsSinceEpoch(), hoursAgo.toSecsSinceEpoch() };
    ASSERT_EQ(::utime(QFile::encodeName(lockFile()).constData(), &times), 0);
    ASSERT_TRUE(QDir().mkpath(sandbox.runFolder()));
    ASSERT_TRUE(test::writeFile(sandbox.runFolder() + QStringLiteral("/Lumora-2.0.0.pkg"), "being checked"));

    const Outcome second = runProgram(sandbox.program(), {}, environment, 20s);
    EXPECT_TRUE(second.endedInTime);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(entries(sandbox.runFolder()), QStringList { QStringLiteral("Lumora-2.0.0.pkg") });
    EXPECT_EQ(lockHolder(lockFile()), QCoreApplication::applicationPid());
}

TEST_F(Faults, TheHeadlessListNeedsNoClaim)
{
    SingleRun first(singleRunPlace(sandbox.runRoot(), appID()));
    ASSERT_EQ(first.claim(true), SingleRun::Claim::First);
    test::writeFile(sandbox.path(QStringLiteral("catalogue.xml")), upToDate());
    const Outcome list = runProgram(sandbox.program(),
        { QStringLiteral("--list"), QStringLiteral("--catalogue"),
            sandbox.path(QStringLiteral("catalogue.xml")) },
        environment, 20s);
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("Lumora\t1.0.0\t1.0.0\tUp-to-date\n"));
}

TEST_F(Faults, AClaimIsPlacedBesideTheFolderItGuards)
{
    const SingleRunPlace place
        = singleRunPlace(QStringLiteral("/run/user/1000/x/../"), QStringLiteral("com.orvala.kestrin"));
    EXPECT_EQ(place.lockFile, QStringLiteral("/run/user/1000/com.orvala.kestrin.lock"));
    EXPECT_EQ(place.serverName, QStringLiteral("/run/user/1000/com.orvala.kestrin.socket"));
    // No folder of the user's own: no place, and a claim on it guards nothing.
    SingleRun nowhere(singleRunPlace(QString(), appID()));
    EXPECT_EQ(nowhere.claim(false), SingleRun::Claim::Unguarded);
}
