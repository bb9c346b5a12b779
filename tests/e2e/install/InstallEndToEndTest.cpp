// An update from the user's press to the system installer, through the real main window and the
// real progress window on the offscreen platform: a debug catalogue next to the "application", real
// bundles, a loopback server for the packages, the pkgutil and xdg-open stand-ins on PATH recording
// how they were called, and a real process playing the running product.
#include "Globals.h"
#include "Installation.h"
#include "Installations.h"
#include "Launcher.h"
#include "LoopbackServer.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "ProcessRunner.h"
#include "Processes.h"
#include "ProductList.h"
#include "RunModes.h"
#include "Standins.h"
#include "TestSupport.h"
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

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;
using namespace std::chrono_literals;

namespace {

// The real launcher and process routines; each call is also noted in one shared sequence, so the
// order of opening and ending can be read afterwards.
struct Sequence {
    QStringList steps;
};

class NotedLauncher : public Launcher {
public:
    NotedLauncher(const ProcessRunner &runner, Sequence &sequence)
        : Launcher(runner)
        , m_sequence(sequence)
    {
    }
    bool openFile(const QString &path) const override
    {
        m_sequence.steps << QStringLiteral("open ") + path;
        return Launcher::openFile(path);
    }
    bool openURL(const QString &url) const override
    {
        m_sequence.steps << QStringLiteral("browser ") + url;
        return Launcher::openURL(url);
    }

private:
    Sequence &m_sequence;
};

class NotedProcesses : public ProcessControl {
public:
    explicit NotedProcesses(Sequence &sequence)
        : m_sequence(sequence)
    {
    }
    bool IsAppRunning(const QString &bundlePath) const override
    {
        const bool running = ProcessControl::IsAppRunning(bundlePath);
        m_sequence.steps << QStringLiteral("running? ")
                + (running ? QStringLiteral("yes") : QStringLiteral("no"));
        return running;
    }
    void KillProcessWithName(const QString &processName) const override
    {
        m_sequence.steps << QStringLiteral("kill ") + processName;
        ProcessControl::KillProcessWithName(processName);
    }

private:
    Sequence &m_sequence;
};

class NoMessages : public MessagePresenter {
public:
    void present(QWidget *, const QString &message, const QString &, const QString &) override
    {
        shown << message;
    }
    QStringList shown;
};

struct Product {
    QString name;
    QString installed;
    QString offered;
    QString url;
    bool isFree = true;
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
        setEnv("KESTRIN_STANDIN_PKGUTIL_REPORT", report);
        setEnv("KESTRIN_STANDIN_PKGUTIL_EXIT", QString());

        savedAppFolder = GlobalMod::appFolder;
        savedAppID = GlobalMod::appID;
        GlobalMod::appFolder = appFolder;
        GlobalMod::appID = QStringLiteral("com.orvala.kestrin");

        lumora = bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        kestrin = bundle(QStringLiteral("Kestrin"), QStringLiteral("12.0.0"));
        orbit = bundle(QStringLiteral("Orbit"), QStringLiteral("3.0.0"));
        // The product's executable: a copy of sleep, so that it runs under the product's name.
        lumoraExecutable = lumora + QStringLiteral("/Contents/MacOS/Lumora");
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), lumoraExecutable));
        QFile::setPermissions(lumoraExecutable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        writeCatalogue({ { QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
                             server.url(QStringLiteral("/mac/Lumora-2.0.0.pkg")) },
            { QStringLiteral("Kestrin"), kestrin, QStringLiteral("12.1.0"),
                server.url(QStringLiteral("/mac/Kestrin-12.1.0.pkg")) },
            { QStringLiteral("Orbit"), orbit, QStringLiteral("3.0.0"),
                server.url(QStringLiteral("/mac/Orbit.pkg")) } });
    }

    void TearDown() override
    {
        installation.reset();
        if (window)
            delete window;
        settle();
        if (product.state() != QProcess::NotRunning) {
            product.kill();
            product.waitForFinished();
        }
        GlobalMod::appFolder = savedAppFolder;
        GlobalMod::appID = savedAppID;
    }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString bundle(const QString &name, const QString &version)
    {
        return makeBundle(root.filePath(QStringLiteral("Applications/") + name + QStringLiteral(".app")),
            { .version = version });
    }

    void writeCatalogue(const QList<Product> &products)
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
        ASSERT_TRUE(writeFile(appFolder + QStringLiteral("/KestrinDEBUG.xml"), xml.toUtf8()));
    }

    // The program's main window and its installation, wired as the program wires them.
    void launch()
    {
        window = new frmMain(modes,
            { .catalogue = catalogue,
                .installations = installations,
                .launcher = launcher,
                .messages = messages,
                .isAdminAccount = [] { return true; } });
        cAutoUpdate::Settings download;
        download.lowSpeedTime = 1500ms;
        download.retry.firstDelay = 10ms;
        download.retry.longestDelay = 20ms;
        download.partialsFolder = tmp + QStringLiteral("/partials");
        installation = std::make_unique<Installation>(
            InstallationHost { .mainWindow = window,
                .selectedProduct = window->selectedProduct,
                .tempDir = window->tempDir,
                .downloadedFile = window->downloadedFile,
                .modes = modes,
                .refreshList = [this] { window->LoadXMLData(window->lstMain->selectedRow()); },
                .closeMainWindow = [this] { window->close(); },
                .installProduct = [this](bool isSelf) { window->InstallProduct(isSelf); } },
            launcher, runner, InstallationSeams { .processes = &processes, .download = download });
        window->setUpdateProgram([this](const ProductRef &p) { installation->UpdateProgram(p); });
        window->setInstallProduct([this](bool isSelf) { installation->InstallProduct(isSelf); });
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->isVisible() && window->lstMain->rowCount() == 3; }, 15'000));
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

    wAutoUpdate *progress() { return installation ? installation->progressWindows().window() : nullptr; }

    bool waitForState(ProgressState state, int ms = 15'000)
    {
        return QTest::qWaitFor([&] { return progress() && progress()->state() == state; }, ms);
    }

    void startProduct()
    {
        product.start(lumoraExecutable, { QStringLiteral("600") });
        ASSERT_TRUE(product.waitForStarted(10'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return GlobalMod::IsAppRunning(lumora); }, 5'000));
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
    QString lumora, kestrin, orbit, lumoraExecutable;
    QString savedAppFolder, savedAppID;
    // The stand-ins on PATH, what they read, and the temporary-files folder; restored afterwards.
    std::vector<std::unique_ptr<ScopedEnv>> environment;
    void setEnv(const char *name, const QString &value)
    {
        environment.push_back(std::make_unique<ScopedEnv>(name, value));
    }

    Sequence sequence;
    ProcessRunner runner;
    NotedLauncher launcher { runner, sequence };
    NotedProcesses processes { sequence };
    NetworkCatalogueSource catalogue { QUrl(QStringLiteral("https://127.0.0.1:9/none.xml")),
        [] { return true; } };
    FileInstallationLookup installations { runner };
    NoMessages messages;
    RunModes modes;
    QPointer<frmMain> window;
    std::unique_ptr<Installation> installation;
    QProcess product;
};

} // namespace

TEST_F(InstallEndToEnd, AcceptedPackageIsOpenedBeforeTheRunningProductIsEndedAndOkRefreshes)
{
    const qint64 size = 3 * 1048576 / 2;
    // In pieces, so the window can be seen while the package arrives.
    server.route(QStringLiteral("/mac/Lumora-2.0.0.pkg"),
        { .bodySize = size, .pieceDelayMs = 30, .pieceSize = 128 * 1024 });
    launch();
    startProduct();
    EXPECT_EQ(window->lstMain->cellText(row(QStringLiteral("Lumora")), 1), QStringLiteral("1.0.0"));

    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_NE(progress(), nullptr);
    EXPECT_EQ(progress()->stTitle->text(), QStringLiteral("Downloading Lumora 2.0.0"));
    EXPECT_EQ(progress()->windowTitle(), QStringLiteral("Untitled"));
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
    EXPECT_FALSE(modes.updatingSelf);
    EXPECT_EQ(calls(QStringLiteral("pkgutil")),
        QList<QStringList> { (QStringList { QStringLiteral("--check-signature"), downloaded }) });
    ASSERT_TRUE(waitForFile(log));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls(QStringLiteral("xdg-open")).isEmpty(); }, 10'000));
    EXPECT_EQ(calls(QStringLiteral("xdg-open")), QList<QStringList> { QStringList { package } });
    EXPECT_EQ(sequence.steps,
        (QStringList { QStringLiteral("open ") + package, QStringLiteral("running? yes"),
            QStringLiteral("kill Lumora") }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return product.state() == QProcess::NotRunning; }, 10'000));
    EXPECT_EQ(product.exitStatus(), QProcess::CrashExit); // ended by a signal, not by itself

    // The installer has done its work; "OK" evaluates again with the same row selected.
    makeBundle(lumora, { .version = QStringLiteral("2.0.0") });
    const int selected = window->lstMain->selectedRow();
    QTest::mouseClick(progress()->btnCancel, Qt::LeftButton);
    EXPECT_EQ(installation->progressWindows().window(), nullptr);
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
    startProduct();

    pressUpdate(QStringLiteral("Lumora"));
    ASSERT_TRUE(waitForState(ProgressState::Finished));
    EXPECT_EQ(progress()->stTitle->text(), QStringLiteral("Error (The installer is not correctly signed)"));
    EXPECT_EQ(progress()->btnCancel->text(), QStringLiteral("OK"));
    EXPECT_FALSE(QFile::exists(window->downloadedFile));
    EXPECT_EQ(calls(QStringLiteral("pkgutil")).size(), 1);
    EXPECT_TRUE(sequence.steps.isEmpty()); // nothing opened, nothing ended
    QTest::qWait(100);
    EXPECT_EQ(product.state(), QProcess::Running);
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
    EXPECT_TRUE(sequence.steps.isEmpty());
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
    EXPECT_TRUE(modes.updatingSelf);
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
