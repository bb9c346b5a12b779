// The moments when a handler of the main window lets the event loop run (the pause before a
// message, the open message, the catalogue request) and what a person or the system may do then:
// close the window, or start the same handler again. Real dialogs after a short pause; the ASan
// build runs these too, which is where a window freed under its own handler shows.
#include "LoopbackServer.h"
#include "NetworkCatalogueSource.h"
#include "TestSupport.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using kestrin::RetrievalOutcome;
using kestrin::RetrievalResult;
using kestrin::test::Entry;

namespace {

// A catalogue request that takes its time with the event loop running, as the network's does.
class SlowCatalogue : public kestrin::CatalogueSource {
public:
    RetrievalResult retrieve(bool, const QString &) override
    {
        ++calls;
        QEventLoop loop;
        QTimer::singleShot(150ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return {RetrievalOutcome::Obtained, text, 0, {}};
    }
    QByteArray text;
    int calls = 0;
};

const QString lumora = QStringLiteral("/Applications/Lumora.app");

class Interruptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath(QStringLiteral("run"));
        ASSERT_TRUE(kestrin::test::writeFile(folder + QStringLiteral("/Lumora-2.0.0.pkg"), "a package"));
        installations.versions.insert(lumora, QStringLiteral("1.0.0"));
    }
    void TearDown() override
    {
        watcher.stop();
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Lumora installed at 1.0.0 and offered at `offered`.
    void offer(const QString &offered)
    {
        catalogue.text = kestrin::test::catalogueXml({Entry{.name = QStringLiteral("Lumora"),
                                                            .path = lumora,
                                                            .newVersion = offered,
                                                            .minVersion = QStringLiteral("1.0.0")}});
    }

    frmMain &make() { return make(catalogue); }
    frmMain &make(kestrin::CatalogueSource &source)
    {
        kestrin::MainWindowServices services{.catalogue = source,
                                             .installations = installations,
                                             .launcher = launcher,
                                             .messages = dialogs,
                                             .isAdminAccount = [this] { return administrator; },
                                             .supportFolder = QStringLiteral("/nonexistent-support-folder"),
                                             .hiddenRunStaysAlive = false};
        window = new frmMain(modes, services);
        window->tmrLaunch->stop();
        window->tempDir = folder;
        QObject::connect(window.data(), &frmMain::hiddenRunEnded, [this](int status) { exitStatuses << status; });
        return *window;
    }

    // Every few milliseconds: notes each message box that comes up (its text), then lets `step`
    // act (it runs inside whatever event loop is running, as a person's click or a close would).
    void watch(std::function<void(QMessageBox *box)> step)
    {
        QObject::connect(&watcher, &QTimer::timeout, &watcher, [this, step] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && !seenBoxes.contains(box)) {
                seenBoxes << box;
                messages << box->text();
            }
            // A message left over a window that is gone would hold the test for ever.
            if (box && window.isNull()) {
                box->defaultButton()->click();
                return;
            }
            step(box);
        });
        watcher.start(5);
    }

    // Starts the first evaluation as the launch does, from its timer.
    void evaluateFromTheTimer() { window->tmrLoadXML->start(); }

    bool windowGoneWithin(std::chrono::milliseconds bound)
    {
        return QTest::qWaitFor([&] { return window.isNull(); }, int(bound.count()));
    }

    static bool anyMessageBoxLeft()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; });
    }

    // For each message case: the first evaluation with `closer` watching; then the run has ended
    // as a close ends it (after `settle`, for anything still to come), `shown` messages seen.
    void closeAtEachMessage(
        const std::function<void(QMessageBox *)> &closer, std::chrono::milliseconds settle, qsizetype shown);

    QTemporaryDir root;
    QString folder;
    SlowCatalogue catalogue;
    kestrin::test::FakeInstallations installations;
    kestrin::ProcessRunner runner;
    kestrin::test::RecordingLauncher launcher{runner};
    kestrin::DialogMessagePresenter dialogs{100ms};
    RunModes modes;
    bool administrator = true;
    QPointer<frmMain> window;
    QList<int> exitStatuses;
    QTimer watcher;
    QList<QPointer<QMessageBox>> seenBoxes;
    QStringList messages;
};

// Which message comes after the first evaluation: "No updates" (nothing offered) and the
// administrator warning (an update offered to a user who is no administrator) take one path.
struct MessageCase {
    const char *name;
    QString offered;
    bool administrator;
};
const MessageCase messageCases[] = {{"no updates", QStringLiteral("1.0.0"), true},
                                    {"administrator warning", QStringLiteral("2.0.0"), false}};

void Interruptions::closeAtEachMessage(
    const std::function<void(QMessageBox *)> &closer, std::chrono::milliseconds settle, qsizetype shown)
{
    for (const MessageCase &c : messageCases) {
        SCOPED_TRACE(c.name);
        offer(c.offered);
        administrator = c.administrator;
        make();
        messages.clear();
        watch(closer);
        evaluateFromTheTimer();
        EXPECT_TRUE(windowGoneWithin(3s));
        QTest::qWait(int(settle.count()));
        watcher.stop();
        watcher.disconnect();
        EXPECT_EQ(messages.size(), shown);
        EXPECT_FALSE(anyMessageBoxLeft());
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(exitStatuses, QList<int>());
        ASSERT_TRUE(kestrin::test::writeFile(folder + QStringLiteral("/Lumora-2.0.0.pkg"), "a package"));
    }
}

} // namespace

TEST_F(Interruptions, ClosingDuringThePauseBeforeAMessageEndsTheRunWithoutTheMessage)
{
    // The window comes up just before the pause; the person closes it at once. The wait is long
    // enough for a message that would still come after the pause.
    closeAtEachMessage(
        [this](QMessageBox *) {
            if (window && window->isVisible())
                window->close();
        },
        300ms, 0);
}

TEST_F(Interruptions, ClosingWhileTheMessageIsOpenEndsTheRunAndTakesTheMessageAway)
{
    closeAtEachMessage(
        [this](QMessageBox *box) {
            if (box && window)
                window->close();
        },
        50ms, 1);
}

TEST_F(Interruptions, ClosingDuringTheCatalogueRequestEndsTheRunQuietly)
{
    offer(QStringLiteral("1.0.0"));
    make();
    watch([this](QMessageBox *) {
        if (catalogue.calls == 1 && window)
            window->close();
    });
    evaluateFromTheTimer();
    EXPECT_TRUE(windowGoneWithin(3s));
    QTest::qWait(300);
    EXPECT_EQ(messages, QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder));
    // A window closed by the person is no hidden run that failed.
    EXPECT_EQ(exitStatuses, QList<int>());
}

TEST_F(Interruptions, ClosingDuringTheNetworkRequestStopsTheRequestAtOnce)
{
    // A server that takes the request and holds its answer.
    kestrin::test::LoopbackServer server;
    ASSERT_TRUE(server.listen());
    server.route(QStringLiteral("/Kestrin.xml"),
                 {.bodySize = 100, .sendOnly = 0, .then = kestrin::test::Answer::Then::Hold});
    struct Recorded : kestrin::CatalogueSource {
        explicit Recorded(const QUrl &address) : network(address, [] { return true; }, std::nullopt, {}) {}
        RetrievalResult retrieve(bool debugMode, const QString &appFolder) override
        {
            result = network.retrieve(debugMode, appFolder);
            returned = true;
            return result;
        }
        void abort() override { network.abort(); }
        kestrin::NetworkCatalogueSource network;
        RetrievalResult result;
        bool returned = false;
    } source(QUrl(server.url(QStringLiteral("/Kestrin.xml"))));

    make(source);
    watch([&](QMessageBox *) {
        if (server.requests.size() == 1 && window)
            window->close();
    });
    evaluateFromTheTimer();
    EXPECT_TRUE(windowGoneWithin(10s));
    ASSERT_TRUE(source.returned);
    EXPECT_EQ(source.result.outcome, RetrievalOutcome::Failed);
    // Stopped by the close, not left to run into its time-out.
    EXPECT_EQ(source.result.errorNumber, QNetworkReply::OperationCanceledError) << source.result.errorMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(exitStatuses, QList<int>());
}

TEST_F(Interruptions, AnEvaluationStartedAgainDuringThePauseRunsAfterTheFirstAndBothTell)
{
    offer(QStringLiteral("1.0.0"));
    frmMain &w = make();
    bool again = false;
    watch([&](QMessageBox *box) {
        if (!again && w.isVisible()) {
            again = true;
            // As the progress window's OK does, from inside the first one's pause (from a timer
            // of its own: this one has to go on pressing the messages' buttons).
            QTimer::singleShot(0, &w, [&w] { w.LoadXMLData(0); });
        }
        if (box)
            box->defaultButton()->click();
    });
    evaluateFromTheTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2 && !anyMessageBoxLeft(); }, 5000));
    EXPECT_TRUE(again);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lstMain->rowCount(), 1);
    EXPECT_TRUE(w.xmlLoaded);
    EXPECT_TRUE(QFileInfo::exists(folder));
}
