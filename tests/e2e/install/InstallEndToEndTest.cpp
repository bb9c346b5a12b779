// An update from the user's press to the system installer, through the program's own window run
// (WindowRun: the main window, the progress window and the hand-off wired as the program wires
// them) on the offscreen platform: a debug catalogue next to the "application", real bundles, a
// loopback server for the packages, the pkgutil and xdg-open stand-ins on PATH recording how they
// were called, and real processes playing the running product.
#include "App.h"
#include "Globals.h"
#include "Installation.h"
#include "LoopbackServer.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "Processes.h"
#include "ProductList.h"
#include "SingleRun.h"
#include "Standins.h"
#include "TestSupport.h"
#include "WindowRun.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;
using namespace std::chrono_literals;

namespace {

// The real process routines; each call is noted in one sequence, with the packages the installer's
// opener had been handed by then, so the order of opening and ending can be read afterwards.
class NotedProcesses : public ProcessControl {
public:
    explicit NotedProcesses(std::function<QList<QStringList>()> opened)
        : m_opened(std::move(opened))
    {
    }
    bool IsAppRunning(const QString &bundlePath) const override
    {
        for (const QStringList &call : m_opened())
            steps << QStringLiteral("opened ") + call.join(QLatin1Char(' '));
        const bool running = ProcessControl::IsAppRunning(bundlePath);
        steps << QStringLiteral("running? ") + (running ? QStringLiteral("yes") : QStringLiteral("no"));
        return running;
    }
    void KillRunningApp(const QString &bundlePath) const override
    {
        steps << QStringLiteral("kill ") + bundlePath;
        ProcessControl::KillRunningApp(bundlePath);
    }

    mutable QStringList steps;

private:
    std::function<QList<QStringList>()> m_opened;
};

class NoMessages : public MessagePresenter {
public:
    void present(QWidget *, const QString &message, const QString &, const QString &) override
    {
        shown << message;
    }
    bool ask(QWidget *, const QString &message, const QString &, const QString &accept, const QString &decline) override
    {
        shown << message + QStringLiteral(" [") + accept + QLatin1Char('|') + decline + QLatin1Char(']');
        return accepts;
    }
    QStringList shown;
    bool accepts = false; // "Try Again"
};

struct Product {
    QString name;
    QString installed;
    QString offered;
    QString url;
    bool isFree = true;
};

// A copy of sleep as the executable of a bundle, so that it runs from there under the product's
// name; started by startCopy.
struct RunningCopy {
    QString executable;
    QProcess process;
    ~RunningCopy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

class InstallEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(server.listen());
        appFolder = root.filePath(QStringLiteral("app"));
        tmp = root.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(appFolder) && QDir().mkpath(tmp));
        log = root.filePath(QStringLiteral("standins.log"));
        report = root.filePath(QStringLiteral("report.txt"));
        QFile::copy(fixturePath(QStringLiteral("pkgutil/notarized-orvala.txt")), report);

        setEnv("PATH", pathWithStandins());
        setEnv("KESTRIN_STANDIN_LOG", log);
        setEnv("TMPDIR", tmp);
        // The user's own run folder, where the run's folder and its hand-offs go: here the
        // temporary folder, made the user's alone.
        ASSERT_TRUE(QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        setEnv("XDG_RUNTIME_DIR", tmp);
        // The user's state folder (the record of hand-offs) is the test's own.
        setEnv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")));
        setEnv("KESTRIN_STANDIN_PKGUTIL_REPORT", report);
        setEnv("KESTRIN_STANDIN_PKGUTIL_EXIT", QString());

        savedAppFolder = GlobalMod::appFolder;
        savedAppID = GlobalMod::appID;
        GlobalMod::appFolder = appFolder;
        GlobalMod::appID = QStringLiteral("com.orvala.kestrin");
        app().isSilent = false;
        app().isDebugMode = false;
        app().updatingSelf = false;

        lumora = bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        kestrin = bundle(QStringLiteral("Kestrin"), QStringLiteral("12.0.0"));
        orbit = bundle(QStringLiteral("Orbit"), QStringLiteral("3.0.0"));

        writeCatalogue({ { QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
                             server.url(QStringLiteral("/mac/Lumora-2.0.0.pkg")) },
            { QStringLiteral("Kestrin"), kestrin, QStringLiteral("12.1.0"),
                server.url(QStringLiteral("/mac/Kestrin-12.1.0.pkg")) },
            { QStringLiteral("Orbit"), orbit, QStringLiteral("3.0.0"),
                server.url(QStringLiteral("/mac/Orbit.pkg")) } });
    }

    void TearDown() override
    {
        run.reset();
        settle();
        singleRun.reset();
        GlobalMod::appFolder = savedAppFolder;
        GlobalMod::appID = savedAppID;
    }

    static App &app() { return *App::instance(); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString bundle(const QString &name, const QString &version)
    {
        return makeBundle(root.filePath(QStringLiteral("Applications/") + name + QStringLiteral(".app")),
            { .version = version });
    }

    static QByteArray catalogueText(const QList<Product> &products)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n");
        for (const Product &p : products)
            xml += QStringLiteral(
                "<product name=\"%1\" language=\"*\"><productCode>%1</productCode><path>%2</path>"
                "<newVersion>%3</newVersion><minVersion>1.0.0</minVersion>"
                "<url isFree=\"%4\">%5</url></product>\n")
                       .arg(p.name, p.installed.toHtmlEscaped(), p.offered,
                           p.isFree ? QStringLiteral("yes") : QStringLiteral("no"), p.url.toHtmlEscaped());
        xml += QStringLiteral("</catalogue>\n");
        return xml.toUtf8();
    }
    void writeCatalogue(const QList<Product> &products)
    {
        ASSERT_TRUE(writeFile(appFolder + QStringLiteral("/KestrinDEBUG.xml"), catalogueText(products)));
    }

    // The program's window run, as its entry starts it: the run claimed first, then the window
    // with everything wired around it. `untilListed`: waits for the window with its three rows.
    void launch(bool untilListed = true) { launchWith(catalogue, untilListed ? 3 : -1); }
    void launchWith(CatalogueSource &source, int rows)
    {
        singleRun = std::make_unique<SingleRun>(singleRunPlace(tmp, GlobalMod::appID));
        ASSERT_EQ(singleRun->claim(true), SingleRun::Claim::First);
        cAutoUpdate::Settings download;
        download.lowSpeedTime = 1500ms;
        download.retry.firstDelay = 10ms;
        download.retry.longestDelay = 20ms;
        download.partialsFolder = tmp + QStringLiteral("/partials");
        run = std::make_unique<WindowRun>(app(), *singleRun, source, messages,
            InstallationSeams { .processes = &processes, .download = download });
        window = run->window();
        if (rows >= 0) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return window->isVisible() && window->lstMain->rowCount() == rows; }, 15'000));
        }
    }

    int row(const QString &name) const
    {
        for (int r = 0; r < window->lstMain->rowCount(); ++r)
            if (window->lstMain->cellText(r, 0) == name)
                return r;
        return -1;
    }

    // Selects the product's row and presses Update, as the user does.
    void pressUpdate(const QString &name)
    {
        window->lstMain->selectRow(row(name));
        ASSERT_TRUE(window->btnUpdate->isEnabled()) << name.toStdString();
        QTest::mouseClick(window->btnUpdate, Qt::LeftButton);
    }

    wAutoUpdate *progress() { return run ? run->installation().progressWindows().window() : nullptr; }

    bool waitForState(ProgressState state, int ms = 15'000)
    {
        return QTest::qWaitFor([&] { return progress() && progress()->state() == state; }, ms);
    }

    // The product running from `bundlePath`, under its name.
    void startCopy(RunningCopy &copy, const QString &bundlePath)
    {
        copy.executable = bundlePath + QStringLiteral("/Contents/MacOS/Lumora");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy.executable).absolutePath()));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy.executable));
        QFile::setPermissions(copy.executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copy.process.start(copy.executable, { QStringLiteral("600") });
        ASSERT_TRUE(copy.process.waitForStarted(10'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return GlobalMod::IsAppRunning(bundlePath); }, 5'000));
    }

    QList<QStringList> calls(const QString &program) const
    {
        QList<QStringList> found;
        for (const QStringList &call : standinCalls(log))
            if (call.value(0) == program)
                found << call.mid(1);
        return found;
    }

    QTemporaryDir root;
    LoopbackServer server;
    QString appFolder, tmp, log, report;
    QString lumora, kestrin, orbit;
    QString savedAppFolder, savedAppID;
    // The stand-ins on PATH, what they read, and the temporary-files folder; restored afterwards.
    std::vector<std::unique_ptr<ScopedEnv>> environment;
    void setEnv(const char *name, const QString &value)
    {
        environment.push_back(std::make_unique<ScopedEnv>(name, value));
    }

    NotedProcesses processes { [this] { return calls(QStringLiteral("xdg-open")); } };
    NetworkCatalogueSource catalogue { QUrl(QStringLiteral("https://127.0.0.1:9/none.xml")),
        [] { return true; } };
    NoMessages messages;
    std::unique_ptr<SingleRun> singleRun;
    std::unique_ptr<WindowRun> run;
    QPointer<frmMain> window;
    RunningCopy product;
};

} // namespace

TEST_F(InstallEndToEnd, AcceptedPackageIsOpenedBeforeTheCopyBeingReplacedIsEndedAndOkRefreshes)
{
    const qint64 size = 3 * 1048576 / 2;
    // In pieces, so the window can be seen while the package arrives.
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"),
        { .bodySize = size, .pieceDelayMs = 30, .pieceSize = 128 * 1024 });
    launch();
    // Two copies of the product at two paths, the other one started first: only the copy in the
    // bundle being replaced may end.
    RunningCopy elsewhere;
    startCopy(elsewhere, root.filePath(QStringLiteral("Downloads/Lumora.app")));
    startCopy(product, lumora);
    EXPECT_EQ(window->lstMain->cellText(row(QStringLiteral("Lumora")), 1), QStringLiteral("1.0.0"));

    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_NE(progress(), nullptr);
    EXPECT_EQ(progress()->stTitle->text(), QStringLiteral("Downloading Lumora 2.0.0"));
    EXPECT_EQ(progress()->windowTitle(), QStringLiteral("Updating Lumora"));
    EXPECT_EQ(progress()->parentWidget(), window.data()); // in front of the main window
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress()->stProgress->text().isEmpty(); }, 10'000));
    EXPECT_TRUE(progress()->stProgress->text().endsWith(QStringLiteral(" MB / 2 MB")))
        << progress()->stProgress->text().toStdString();

    ASSERT_TRUE(waitForState(ProgressState::Finished));
    EXPECT_EQ(progress()->stTitle->text(), QStringLiteral("Download complete"));
    EXPECT_TRUE(progress()->stProgress->text().isEmpty());
    EXPECT_FALSE(progress()->pbDownload->isVisible());
    EXPECT_EQ(progress()->btnCancel->text(), QStringLiteral("OK"));
    EXPECT_TRUE(progress()->btnCancel->isDefault());

    // Validated where it arrived, then moved to a hand-off folder beside the temporary folder (which
    // the window's closing removes), opened from there, then the product ended.
    const QString downloaded = tmp + QStringLiteral("/com.orvala.kestrin/Lumora-2.0.0.pkg");
    const QString package = window->downloadedFile;
    EXPECT_TRUE(package.startsWith(tmp + QStringLiteral("/com.orvala.kestrin.handoff-"))) << package.toStdString();
    EXPECT_TRUE(package.endsWith(QStringLiteral("/Lumora-2.0.0.pkg"))) << package.toStdString();
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_FALSE(QFile::exists(downloaded));
    EXPECT_FALSE(app().updatingSelf);
    EXPECT_EQ(calls(QStringLiteral("pkgutil")),
        QList<QStringList> { (QStringList { QStringLiteral("--check-signature"), downloaded }) });
    ASSERT_TRUE(waitForFile(log));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls(QStringLiteral("xdg-open")).isEmpty(); }, 10'000));
    EXPECT_EQ(calls(QStringLiteral("xdg-open")), QList<QStringList> { QStringList { package } });
    EXPECT_EQ(processes.steps,
        (QStringList { QStringLiteral("opened ") + package, QStringLiteral("running? yes"),
            QStringLiteral("kill ") + lumora }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return product.process.state() == QProcess::NotRunning; }, 10'000));
    EXPECT_EQ(product.process.exitStatus(), QProcess::CrashExit); // ended by a signal, not by itself
    EXPECT_EQ(elsewhere.process.state(), QProcess::Running) << "the other copy keeps its work";
    // On record for a later run, which tells when the product is still at the old version.
    const QByteArray handOffs = readAll(root.filePath(QStringLiteral("data/Orvala Software/Kestrin/hand-offs.json")));
    EXPECT_TRUE(handOffs.contains("{\"at\":") && handOffs.contains("\"name\":\"Lumora\"")
        && handOffs.contains("\"version\":\"2.0.0\"")) << handOffs.constData();

    // The installer has done its work; "OK" evaluates again with the same row selected.
    makeBundle(lumora, { .version = QStringLiteral("2.0.0") });
    const int selected = window->lstMain->selectedRow();
    QTest::mouseClick(progress()->btnCancel, Qt::LeftButton);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_EQ(window->lstMain->selectedRow(), selected);
    EXPECT_EQ(window->lstMain->cellText(row(QStringLiteral("Lumora")), 1), QStringLiteral("2.0.0"));
    EXPECT_EQ(window->lstMain->cellText(selected, 0), QStringLiteral("Lumora"));
    EXPECT_TRUE(QFile::exists(package)); // "OK" removes nothing
}

TEST_F(InstallEndToEnd, RejectedPackageIsRemovedAndTheProductLeftRunning)
{
    QFile::remove(report);
    QFile::copy(fixturePath(QStringLiteral("pkgutil/identity-only-in-file-name.txt")), report);
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"), { .bodySize = 50'000 });
    launch();
    startCopy(product, lumora);

    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_TRUE(waitForState(ProgressState::Finished));
    EXPECT_EQ(progress()->stTitle->text(), QStringLiteral("Error (The installer is not correctly signed)"));
    EXPECT_EQ(progress()->btnCancel->text(), QStringLiteral("OK"));
    EXPECT_FALSE(QFile::exists(window->downloadedFile));
    EXPECT_EQ(calls(QStringLiteral("pkgutil")).size(), 1);
    EXPECT_TRUE(processes.steps.isEmpty()); // nothing opened, nothing ended
    EXPECT_FALSE(product.process.waitForFinished(100));
    EXPECT_EQ(product.process.state(), QProcess::Running);
    EXPECT_TRUE(calls(QStringLiteral("xdg-open")).isEmpty());
}

TEST_F(InstallEndToEnd, EveryServerAnswerEndsInAStateTheUserCanLeave)
{
    // What pkgutil says of a body that is no package at all.
    setEnv("KESTRIN_STANDIN_PKGUTIL_EXIT", QStringLiteral("1"));
    QFile::remove(report);
    QFile::copy(fixturePath(QStringLiteral("pkgutil/unsigned.txt")), report);
    launch();

    const QString notSigned = QStringLiteral("Error (The installer is not correctly signed)");
    const struct {
        const char *what;
        Answer answer;
        ProgressState end;
        QString title;
    } table[] = {
        { "full body", { .bodySize = 200'000 }, ProgressState::Finished, notSigned },
        { "no length", { .bodySize = 200'000, .announceLength = false }, ProgressState::Finished, notSigned },
        // An error page is no package: it never reaches the signature check.
        { "404", { .status = 404, .bodySize = 900 }, ProgressState::TransferFailed,
            QStringLiteral("Error (the server answered 404 Not Found)") },
        { "500", { .status = 500, .bodySize = 900 }, ProgressState::TransferFailed,
            QStringLiteral("Error (the server answered 500 Internal Server Error)") },
        { "short body", { .bodySize = 900'000, .sendOnly = 100'000, .then = Answer::Then::Close },
            ProgressState::TransferFailed, QStringLiteral("Error (the connection was interrupted)") },
        { "closed mid-transfer", { .bodySize = 900'000, .sendOnly = 300'000, .then = Answer::Then::Reset },
            ProgressState::TransferFailed, QStringLiteral("Error (the connection was interrupted)") },
        { "stall", { .bodySize = 900'000, .sendOnly = 100'000, .then = Answer::Then::Stall },
            ProgressState::TransferFailed, QStringLiteral("Error (the server stopped sending)") },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"), row.answer);
        pressUpdate(QStringLiteral("Lumora"));
        ASSERT_TRUE(waitForState(row.end));
        wAutoUpdate *w = progress();
        EXPECT_EQ(w->stTitle->text(), row.title);
        if (row.end == ProgressState::TransferFailed) {
            // The bar stays, the button still cancels; nothing is left where the installer looks.
            EXPECT_TRUE(w->pbDownload->isVisible());
            EXPECT_EQ(w->btnCancel->text(), QStringLiteral("Cancel"));
        }
        EXPECT_FALSE(QFile::exists(window->downloadedFile)); // rejected and removed, or never written
        EXPECT_TRUE(QDir(window->tempDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QTest::mouseClick(w->btnCancel, Qt::LeftButton);
        EXPECT_EQ(progress(), nullptr);
        EXPECT_FALSE(QFile::exists(window->downloadedFile));
        settle();
    }
    EXPECT_TRUE(processes.steps.isEmpty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(InstallEndToEnd, SecondRequestWhileDownloadingBringsTheWindowToTheFront)
{
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"),
        { .bodySize = 900'000, .sendOnly = 10'000, .then = Answer::Then::Stall });
    launch();
    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 10'000));
    wAutoUpdate *first = progress();
    const ProductRef downloading = window->selectedProduct;

    pressUpdate(QStringLiteral("Kestrin"));
    QTest::qWait(200);
    EXPECT_EQ(progress(), first);
    EXPECT_EQ(window->findChildren<wAutoUpdate *>().size(), 1);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(window->selectedProduct, downloading);
    EXPECT_EQ(first->stTitle->text(), QStringLiteral("Downloading Lumora 2.0.0"));

    QTest::mouseClick(first->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(window->downloadedFile));
}

TEST_F(InstallEndToEnd, TheUpdatersOwnPackageClosesBothWindowsAndOutlivesTheTemporaryFolder)
{
    server.route(QStringLiteral("/mac/Kestrin-12.1.0.pkg"), { .bodySize = 300'000 });
    launch();
    const QString tempDir = window->tempDir;
    ASSERT_TRUE(QFileInfo(tempDir).isDir());

    pressUpdate(QStringLiteral("Kestrin"));
    QPointer<wAutoUpdate> w = progress();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 15'000));
    settle();
    EXPECT_TRUE(w.isNull()); // the progress window closed
    EXPECT_TRUE(window.isNull()); // and the main window: the run ends
    EXPECT_TRUE(app().updatingSelf);
    EXPECT_FALSE(QFileInfo::exists(tempDir)); // its closing removed the temporary folder...

    // ...but not the package, which waits beside it for the installer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls(QStringLiteral("xdg-open")).isEmpty(); }, 10'000));
    const QStringList opened = calls(QStringLiteral("xdg-open")).first();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(tmp + QStringLiteral("/com.orvala.kestrin.handoff-")));
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/Kestrin-12.1.0.pkg")));
    QFile kept(opened[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bodyBytes(0, 300'000));
    EXPECT_EQ(calls(QStringLiteral("pkgutil")).size(), 1);
}

TEST_F(InstallEndToEnd, ClosingTheMainWindowDuringADownloadStopsTheTransferBeforeTheFolderGoes)
{
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"),
        { .bodySize = 900'000, .sendOnly = 100'000, .then = Answer::Then::Hold });
    launch();
    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress()->stProgress->text().isEmpty(); }, 10'000));
    const QString tempDir = window->tempDir;
    ASSERT_TRUE(progress()->Updater()->isTransferring());

    // What the close has done by the time the window reports it closed (the folder removed).
    bool transferring = true;
    bool folderThere = true;
    QObject::connect(window, &frmMain::closed, window, [&] {
        transferring = progress() && progress()->Updater() && progress()->Updater()->isTransferring();
        folderThere = QFileInfo::exists(tempDir);
    });
    window->close();
    EXPECT_FALSE(folderThere);
    EXPECT_FALSE(transferring) << "the transfer stopped before its folder went";

    // The rest of the body goes to nobody: nothing comes back into the removed folder.
    server.release(QStringLiteral("/mac/Lumora-2.0.0.pkg"));
    settle();
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(tempDir));
}

TEST_F(InstallEndToEnd, AQuitWithTheFinishedProgressWindowOpenEndsWithoutAMessage)
{
    // One product: once it is updated, a refresh would find nothing to update and say so.
    writeCatalogue({ { QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
        server.url(QStringLiteral("/mac/Lumora-2.0.0.pkg")) } });
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"), { .bodySize = 50'000 });
    launchWith(catalogue, 1);
    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_TRUE(waitForState(ProgressState::Finished));
    makeBundle(lumora, { .version = QStringLiteral("2.0.0") });
    const QString tempDir = window->tempDir;
    messages.shown.clear();

    // The application's Quit (the Dock's, a logout) with the outcome still on screen: every window
    // closes, the main window first, and nothing holds the quit at a message.
    QTimer::singleShot(0, &app(), [] { QCoreApplication::quit(); });
    EXPECT_EQ(run->exec(), 0);
    EXPECT_EQ(messages.shown, QStringList());
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(QFileInfo::exists(tempDir));
}

TEST_F(InstallEndToEnd, APersonAskingForTheWindowWhileTheListIsFetchedGetsItWithTheList)
{
    // A silent check whose catalogue request the server holds.
    QFile::remove(appFolder + QStringLiteral("/KestrinDEBUG.xml"));
    server.route(QStringLiteral("/Kestrin.xml"),
        { .content = catalogueText({ { QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
              server.url(QStringLiteral("/mac/Lumora-2.0.0.pkg")) } }),
            .sendOnly = 0,
            .then = Answer::Then::Hold });
    NetworkCatalogueSource held(QUrl(server.url(QStringLiteral("/Kestrin.xml"))), [] { return true; });
    app().isSilent = true;

    // A person starts the program while the request waits (inside the request's own loop): the run
    // is theirs now, but there is no list to show yet. Then the catalogue arrives.
    struct {
        bool evaluating = false;
        bool visible = true;
        bool silent = true;
    } meanwhile;
    QTimer person;
    person.setInterval(10);
    QObject::connect(&person, &QTimer::timeout, &person, [&] {
        if (!window || !server.requests.contains(QStringLiteral("/Kestrin.xml")))
            return;
        person.stop();
        emit singleRun->windowWanted();
        meanwhile = { window->isEvaluating(), window->isVisible(), app().isSilent };
        server.release(QStringLiteral("/Kestrin.xml"));
    });
    person.start();
    launchWith(held, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window || window->isVisible(); }, 15'000));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(meanwhile.evaluating);
    EXPECT_FALSE(meanwhile.silent);
    EXPECT_FALSE(meanwhile.visible) << "no empty window while the catalogue is fetched";
    EXPECT_EQ(window->lstMain->rowCount(), 1);
}

TEST_F(InstallEndToEnd, AProgressWindowThatOutlivesTheMainWindowRefreshesNothing)
{
    launch();
    delete window.data();
    settle();
    ASSERT_TRUE(window.isNull());

    // The installation opens its window before no main window now; its "OK" has no list to refresh.
    run->installation().progressWindows().open().UpdateComplete(QString());
    ASSERT_NE(progress(), nullptr);
    EXPECT_EQ(progress()->btnCancel->text(), QStringLiteral("OK"));
    QTest::mouseClick(progress()->btnCancel, Qt::LeftButton);
    EXPECT_EQ(progress(), nullptr);
    settle();
}

TEST_F(InstallEndToEnd, AnUpdateThatDidNotCompleteIsToldOnceByALaterRunAndTryAgainFetchesIt)
{
    // An earlier run handed Lumora 2.0.0 to the installer an hour ago; Lumora is still at 1.0.0.
    const QString record = root.filePath(QStringLiteral("data/Orvala Software/Kestrin/hand-offs.json"));
    ASSERT_TRUE(writeFile(record,
        "{\"handOffs\":[{\"name\":\"Lumora\",\"version\":\"2.0.0\",\"at\":\""
            + QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate).toLatin1() + "\",\"told\":false}]}\n"));
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"), { .bodySize = 1048576 });
    messages.accepts = true;
    launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown.isEmpty(); }, 10'000));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("The update of Lumora to 2.0.0 started on ")))
        << messages.shown[0].toStdString();
    EXPECT_TRUE(messages.shown[0].endsWith(QStringLiteral(" did not complete. [Try Again|Not Now]")))
        << messages.shown[0].toStdString();
    // "Try Again": the download of that row, as a press on its Update would start it.
    ASSERT_NE(progress(), nullptr);
    EXPECT_EQ(window->lstMain->cellText(window->lstMain->selectedRow(), 0), QStringLiteral("Lumora"));
    EXPECT_TRUE(readAll(record).contains("\"told\":true")) << "said once";
}
