/*
 * Tests the update progress window wAutoUpdate and the cAutoUpdate download that feeds it. The
 * fixture gives each test a parent main window and a wAutoUpdateWindows manager that counts
 * refreshes. startDownload runs a real download from a LoopbackServer into a temporary folder and
 * records each install callback. Tests drive the window through its state calls, then check the
 * texts, what each way of closing removes or refreshes, that only one window exists, and that the
 * widest progress line fits.
 */
#include "LoopbackServer.h"
#include "TestSupport.h"
#include "cAutoUpdate.h"
#include "wAutoUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Each test gets a fresh temporary folder, a listening loopback server, a shown 600 by 300 parent
// window and a window manager tied to it.
class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(600, 300);
        mainWindow->show();
        // The callback counts refreshes; tests expect one only when OK or the close control ends a
        // finished update.
        windows = std::make_unique<wAutoUpdateWindows>(mainWindow.get(), [this] { ++refreshes; });
    }
    void TearDown() override
    {
        // The manager goes before the main window it was given, then settle runs the pending
        // deleteLater calls so no window outlives the test.
        windows.reset();
        mainWindow.reset();
        settle();
    }

    // Runs pending deferred deletions, which is how a closed window and its connection are
    // actually freed.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // open makes or reuses the single window, and window() returns it.
    wAutoUpdate &window()
    {
        windows->open();
        return *windows->window();
    }

    // A download through a real connection into the window; the server answers `answer`.
    cAutoUpdate *startDownload(const Answer &answer)
    {
        server.route(QStringLiteral("/Lumora.pkg"), answer);
        cAutoUpdate::Settings settings;
        // Short retry delays keep a failing transfer from stretching the test's waits.
        settings.retry.firstDelay = std::chrono::milliseconds(5);
        settings.retry.longestDelay = std::chrono::milliseconds(10);
        auto *connection
            = new cAutoUpdate(*windows, [this](bool isSelf) { installs.push_back(isSelf); }, settings);
        connection->UpdateName = QStringLiteral("Lumora");
        connection->UpdateVersion = QStringLiteral("2.1.0");
        connection->UpdateURL = server.url(QStringLiteral("/Lumora.pkg"));
        // Update starts the download into package(), the file the cancel tests look for
        // afterwards.
        connection->Update(package());
        return connection;
    }
    QString package() const { return folder.filePath(QStringLiteral("Lumora.pkg")); }

    QTemporaryDir folder;
    LoopbackServer server;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<wAutoUpdateWindows> windows;
    int refreshes = 0;
    std::vector<bool> installs;
};

// Finds a child widget by object name; the result is null when no child has that name and type.
template <typename W> W *child(QWidget &window, const char *name)
{
    return window.findChild<W *>(QLatin1String(name));
}

} // namespace

// The window has a fixed 400 by 121 size, with equal minimum and maximum and no maximise or
// full-screen control. It is a non-modal window parented to the main one, with each control at its
// designed place.
TEST_F(ProgressWindowTest, LayoutAsDesigned)
{
    wAutoUpdate &w = window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(400, 121));
    EXPECT_EQ(w.minimumSize(), QSize(400, 121));
    EXPECT_EQ(w.maximumSize(), QSize(400, 121)); // cannot be resized
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);
    // In front of the main window, without blocking it.
    EXPECT_EQ(w.parentWidget(), mainWindow.get());
    EXPECT_TRUE(w.isWindow());
    EXPECT_FALSE(w.isModal());

    const struct {
        const char *name;
        QRect geometry;
    } controls[] = {
        { "stTitle", { 20, 17, 360, 20 } },
        { "pbDownload", { 20, 49, 360, 20 } },
        { "stProgress", { 20, 70, 253, 20 } },
        { "btnCancel", { 300, 81, 80, 20 } },
    };
    for (const auto &control : controls) {
        QWidget *widget = child<QWidget>(w, control.name);
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
        EXPECT_NE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), QLatin1String(control.name))
            << "a screen reader hears visible texts, not internal names";
    }
    EXPECT_TRUE(w.stTitle->font().bold());
    EXPECT_FALSE(w.stProgress->font().bold());
    EXPECT_TRUE(w.stTitle->text().isEmpty());
    EXPECT_TRUE(w.stProgress->text().isEmpty());
    EXPECT_EQ(w.pbDownload->maximum(), 100);
    EXPECT_EQ(w.pbDownload->value(), 0);
    EXPECT_EQ(w.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(w.btnCancel->isDefault());
    EXPECT_EQ(w.objectName(), QStringLiteral("wAutoUpdate"));
    // The keyboard starts on the button; Tab also reaches the bar, which a screen reader then reads.
    EXPECT_EQ(w.focusWidget(), w.btnCancel);
    // TabFocus lets Tab reach the bar, while a click does not take the keyboard away from the
    // button.
    EXPECT_EQ(w.pbDownload->focusPolicy(), Qt::TabFocus);
}

// Walks the window through the states of one update in order; each call sets the title, the
// progress text, the bar and the button.
TEST_F(ProgressWindowTest, TextsFollowTheStates)
{
    wAutoUpdate &w = window();
    // The window is titled by the product; a screen reader names it so and reads the bar by what
    // it measures, with the megabytes.
    const auto heard = [](QWidget *widget, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(widget)->text(text);
    };
    w.Downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Updating Lumora"));
    EXPECT_EQ(heard(&w, QAccessible::Name), QStringLiteral("Updating Lumora"));
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Downloading Lumora 2.1.0"));

    // 786 432 bytes is 0.75 MB and 2 359 296 bytes is 2.25 MB, shown as 1 MB and 2 MB, so the text
    // rounds to whole megabytes.
    w.ReceivingProgressed(786'432, 2'359'296);
    EXPECT_EQ(w.stProgress->text(), QStringLiteral("1 MB / 2 MB"));
    EXPECT_EQ(w.pbDownload->maximum(), 2'359'296); // in bytes
    EXPECT_EQ(w.pbDownload->value(), 786'432);
    EXPECT_EQ(heard(w.pbDownload, QAccessible::Name), QStringLiteral("Downloaded"));
    EXPECT_EQ(heard(w.pbDownload, QAccessible::Description), QStringLiteral("1 of 2 MB"));

    // More than an int holds: the bar keeps its proportion.
    const qint64 gib = 1024LL * 1024 * 1024;
    // 3 GiB of 5 GiB is more than an int bar holds, so the bar's range is scaled and only the 0.6
    // ratio is checked, while the text still shows 3072 and 5120 MB.
    w.ReceivingProgressed(3 * gib, 5 * gib);
    EXPECT_EQ(w.stProgress->text(), QStringLiteral("3072 MB / 5120 MB"));
    EXPECT_LE(w.pbDownload->maximum(), INT_MAX);
    EXPECT_NEAR(double(w.pbDownload->value()) / w.pbDownload->maximum(), 0.6, 1e-6);

    // Installing changes only the title; the last progress text and the bar stay.
    w.Installing();
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Installing..."));
    EXPECT_EQ(w.stProgress->text(), QStringLiteral("3072 MB / 5120 MB"));
    EXPECT_TRUE(w.pbDownload->isVisible());

    // An empty message means success: the progress line and the bar go, and the button becomes a
    // default OK.
    w.UpdateComplete(QString());
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Download complete"));
    EXPECT_TRUE(w.stProgress->text().isEmpty());
    EXPECT_FALSE(w.pbDownload->isVisible());
    EXPECT_EQ(w.btnCancel->text(), QStringLiteral("OK"));
    EXPECT_TRUE(w.btnCancel->isDefault());
    // The window title set by Downloading survives the outcome.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Updating Lumora"));
}

// A transfer failure puts its message in brackets in the title but keeps the progress and leaves
// Cancel as it was. A later UpdateComplete with a message shows its error the same way.
TEST_F(ProgressWindowTest, FailureKeepsTheBarAndTheCancelCaption)
{
    wAutoUpdate &w = window();
    w.Downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    w.ReceivingProgressed(5 * 1048576, 10 * 1048576);
    w.TransferFailed(QStringLiteral("the server could not be reached"));
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Error (the server could not be reached)"));
    EXPECT_EQ(w.stProgress->text(), QStringLiteral("5 MB / 10 MB"));
    EXPECT_EQ(w.pbDownload->value(), 5 * 1048576);
    EXPECT_EQ(w.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(w.btnCancel->isDefault());

    w.UpdateComplete(QStringLiteral("The installer is not correctly signed"));
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Error (The installer is not correctly signed)"));
}

// The server sends 300 000 bytes of 4 MB and then stalls, so the download is still running when
// Cancel is pressed.
TEST_F(ProgressWindowTest, CancelWhileDownloadingStopsAndLeavesNothing)
{
    cAutoUpdate *connection
        = startDownload({ .bodySize = 4 * 1048576, .sendOnly = 300'000, .then = Answer::Then::Stall });
    wAutoUpdate &w = *windows->window();
    EXPECT_EQ(w.Updater(), connection);
    EXPECT_EQ(connection->parent(), &w); // the window holds the connection
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pbDownload->value() >= 300'000; }, 10'000));
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Downloading Lumora 2.1.0"));

    // Spied before the click, because the window is only deleted later, by settle.
    QSignalSpy destroyed(&w, &QObject::destroyed);
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // Cancel must remove the partial package, hidden files included, from the download folder.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(windows->current(), nullptr);
    settle();
    EXPECT_EQ(destroyed.size(), 1); // and the connection with it
    // Cancelling must also drop the connection, which is checked from the server's side.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5'000));
    EXPECT_TRUE(installs.empty());
}

// The server closes the connection after 200 000 bytes. The transfer ends in TransferFailed with
// the interrupted message, and the partial file is already gone before the user does anything.
TEST_F(ProgressWindowTest, AFailedTransferLeavesNothingAndCancelCloses)
{
    startDownload({ .bodySize = 4 * 1048576, .sendOnly = 200'000, .then = Answer::Then::Close });
    wAutoUpdate &w = *windows->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.state() == ProgressState::TransferFailed; }, 10'000));
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Error (the connection was interrupted)"));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Cancel after a failure only closes the window and does not refresh.
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(ProgressWindowTest, CancelWhileInstallingRemovesThePackage)
{
    // An installation that stopped at the installing title (the package could not be opened).
    startDownload({ .bodySize = 10'000 });
    wAutoUpdate &w = *windows->window();
    // The install callback marks the finished download; the window stays at Installing because
    // nothing reports an outcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !installs.empty(); }, 10'000));
    EXPECT_EQ(w.state(), ProgressState::Installing);
    EXPECT_EQ(w.stTitle->text(), QStringLiteral("Installing..."));
    ASSERT_TRUE(QFile::exists(package()));
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    // Cancel while installing deletes the downloaded package.
    EXPECT_FALSE(QFile::exists(package()));
    EXPECT_EQ(refreshes, 0);
}

// Once UpdateComplete has shown an outcome the button reads OK: pressing it closes the window,
// refreshes once and leaves the package in place.
TEST_F(ProgressWindowTest, OkAfterTheOutcomeRefreshesAndRemovesNothing)
{
    startDownload({ .bodySize = 10'000 });
    wAutoUpdate &w = *windows->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !installs.empty(); }, 10'000));
    w.UpdateComplete(QStringLiteral("The installer is not correctly signed"));
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(QFile::exists(package()));
}

// With no connection attached, Cancel has nothing to remove and does not refresh.
TEST_F(ProgressWindowTest, CancelBeforeAnythingStartedJustCloses)
{
    wAutoUpdate &w = window();
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(refreshes, 0);
}

// Three fresh windows in turn: Escape acts as Cancel and removes the partial package, the close
// control after an outcome refreshes, and Return presses the default OK.
TEST_F(ProgressWindowTest, EscapeAndTheCloseControlDoWhatTheButtonDoes)
{
    {
        wAutoUpdate &w = window();
        w.Downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
        ASSERT_TRUE(writeFile(package(), "partial"));
        // What Update would have set: the partial package's place.
        auto *connection = new cAutoUpdate(*windows, {});
        connection->localPath = package();
        // Associate attaches the connection, so the window's cancel step finds localPath and
        // removes the file.
        w.Associate(connection);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(QFile::exists(package()));
        // Frees the closed window before the next block opens a new one.
        settle();
    }
    {
        wAutoUpdate &w = window();
        w.UpdateComplete(QString());
        EXPECT_TRUE(w.close()); // the window's close control
        // The refresh count keeps rising across blocks: 1 here, 2 after Return.
        EXPECT_EQ(refreshes, 1);
        settle();
    }
    {
        // Return presses "OK", the default button once the outcome is shown.
        wAutoUpdate &w = window();
        w.UpdateComplete(QString());
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(refreshes, 2);
    }
}

TEST_F(ProgressWindowTest, ReturnAndSpacePressTheFocusedButtonOnly)
{
    // Cancel is no default button during a download: Return presses it where it has the keyboard,
    // as Space does, and does nothing on the bar.
    const struct {
        bool onBar;
        Qt::Key key;
        bool closes;
    } cases[] = {
        { false, Qt::Key_Return, true },
        { false, Qt::Key_Enter, true },
        { false, Qt::Key_Space, true },
        { true, Qt::Key_Return, false },
        { true, Qt::Key_Space, false },
    };
    for (const auto &c : cases) {
        wAutoUpdate &w = window();
        w.Downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // static_cast gives both branches of ?: the same QWidget pointer type.
        QWidget *target = c.onBar ? static_cast<QWidget *>(w.pbDownload) : w.btnCancel;
        target->setFocus(Qt::TabFocusReason);
        // Keypad Enter is sent with KeypadModifier, as a real keypad sends it.
        QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(!w.isVisible(), c.closes) << c.onBar << " " << c.key;
        // When the key did nothing, the window is closed from code, which does none of the
        // button's work, so the next case gets a fresh window.
        if (w.isVisible())
            w.Close();
        settle();
    }
    // No key refreshes, because none of them acted on a finished update.
    EXPECT_EQ(refreshes, 0);
}

// The bar has focus when the outcome or the failure arrives; either one must move the keyboard to
// the button, so Return then closes the window.
TEST_F(ProgressWindowTest, TheKeyboardEndsOnTheButtonThatCloses)
{
    // Wherever the keyboard was (the bar), the end brings it to the button: OK after the outcome,
    // Cancel after a failed transfer.
    for (const bool transferFails : { false, true }) {
        wAutoUpdate &w = window();
        w.Downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
        w.ReceivingProgressed(1'048'576, 2'097'152);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.pbDownload->setFocus(Qt::TabFocusReason);
        if (transferFails)
            w.TransferFailed(QStringLiteral("Connection refused"));
        else
            w.UpdateComplete(QString());
        EXPECT_TRUE(w.btnCancel->hasFocus()) << transferFails;
        QTest::keyClick(w.btnCancel, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible()) << transferFails;
        settle();
    }
    EXPECT_EQ(refreshes, 1) << "OK refreshes the list, Cancel does not";
}

// open returns the same window while one exists, and the main window holds a single wAutoUpdate
// child.
TEST_F(ProgressWindowTest, OneWindowAtATime)
{
    ProgressWindow &first = windows->open();
    EXPECT_EQ(&windows->open(), &first);
    EXPECT_EQ(windows->current(), &first);
    EXPECT_EQ(mainWindow->findChildren<wAutoUpdate *>().size(), 1);

    mainWindow->raise();
    // BringToFront after the main window was raised keeps the progress window shown.
    first.BringToFront();
    EXPECT_TRUE(windows->window()->isVisible());

    // A window closed from the code (the updater's own package) does none of the button's work.
    first.Close();
    EXPECT_EQ(windows->current(), nullptr);
    EXPECT_EQ(refreshes, 0);
    // Once the closed window is freed, open makes a new one and current points to it.
    settle();
    ProgressWindow &second = windows->open();
    EXPECT_NE(windows->window(), nullptr);
    EXPECT_EQ(windows->current(), &second);
}

// For each language, builds the progress line from the widest megabyte pair, speed and time left,
// and compares its pixel width with what progressLineWidth allows at widestWidth.
TEST_F(ProgressWindowTest, TheLongestProgressTextFitsBesideTheButton)
{
    // Megabytes, speed and time left at their widest, in either language: nothing is cut off once
    // the window has widened for it as far as it may.
    wAutoUpdate &w = window();
    const QFontMetrics metrics(w.stProgress->font());
    for (const char *language : { "en-GB", "de-DE" }) {
        const ProgressWords words = progressWords(QString::fromLatin1(language));
        // Each part gets the value the test treats as its widest, and the parts are joined by a
        // spaced middle dot.
        const QString longest = megabyteText(4999LL * 1048576, 5120LL * 1048576) + QStringLiteral(" \u00b7 ")
            + speedText(999 * 1024.0, words.timeLeft.locale) + QStringLiteral(" \u00b7 ")
            + timeLeftText(23 * 3600 + 58 * 60, words.timeLeft);
        EXPECT_LE(metrics.horizontalAdvance(longest), wAutoUpdate::progressLineWidth(wAutoUpdate::widestWidth()))
            << language << ": " << longest.toStdString() << " is " << metrics.horizontalAdvance(longest) << " wide";
    }
}
