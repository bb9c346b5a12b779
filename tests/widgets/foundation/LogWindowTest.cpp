/*
 * Drives the log window frmLogging and the helpers around it. makeWindow builds a shown window
 * whose clock is fixed at kNoon, so saved file names are predictable. The tests then call Log,
 * click or key its buttons, and read the list, the clipboard and the saved files. Saving writes to
 * the Desktop folder under HOME, named from GlobalMod::appTitle and the clock. LogWindowSink is
 * checked to open a window on demand and a new one after the old one deleted itself, and
 * AnchorLayout::place to move rectangles along their anchored edges.
 */
#include "AnchorLayout.h"
#include "Globals.h"
#include "TestSupport.h"
#include "frmLogging.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// A fixed time handed to the window in place of the real clock; the save test expects a file name
// built from it.
const QDateTime kNoon(QDate(2023, 5, 1), QTime(14, 3, 22));

std::unique_ptr<frmLogging> makeWindow()
{
    auto window = std::make_unique<frmLogging>([] { return kNoon; });
    // Keeps the window alive when a test closes it, since the unique_ptr owns and deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    return window;
}
} // namespace

// The window's bottom-right corner must sit on the available screen's: a screen area whose right()
// is 1919 gives x = 1919 + 1 - 600 = 1320.
TEST(LogWindow, HasTheDesignedLayoutAndOpensBottomRight)
{
    auto window = makeWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(window->size(), QSize(600, 400));
    EXPECT_EQ(window->lstLogs->geometry(), QRect(0, 0, 600, 356));
    EXPECT_EQ(window->btnSave->geometry(), QRect(115, 368, 134, 20));
    EXPECT_EQ(window->btnCopy->geometry(), QRect(280, 368, 134, 20));
    EXPECT_EQ(window->btnClear->geometry(), QRect(446, 368, 134, 20));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->pos(), QPoint(available.right() + 1 - 600, available.bottom() + 1 - 400));

    // The buttons keep to the bottom-right corner; the list grows.
    window->resize(800, 500);
    // Lets the resize reach the layout before the geometry is read.
    QCoreApplication::processEvents();
    // Growing by 200 by 100 grows the list by the same amount (600 to 800, 356 to 456). Clear
    // moves right and down with it (446 to 646, 368 to 468) and keeps its size.
    EXPECT_EQ(window->lstLogs->geometry(), QRect(0, 0, 800, 456));
    EXPECT_EQ(window->btnClear->geometry(), QRect(646, 468, 134, 20));
}

// Two hundred lines are more than the list shows, so the last one is visible only if Log scrolled
// to it.
TEST(LogWindow, LogAppendsAndScrollsToTheNewestLine)
{
    auto window = makeWindow();
    for (int i = 0; i < 200; ++i)
        window->Log(QStringLiteral("line %1").arg(i));
    ASSERT_EQ(window->lstLogs->count(), 200);
    EXPECT_EQ(window->lstLogs->item(199)->text(), QStringLiteral("line 199"));
    QCoreApplication::processEvents();
    const QRect viewport = window->lstLogs->viewport()->rect();
    EXPECT_TRUE(viewport.intersects(window->lstLogs->visualItemRect(window->lstLogs->item(199))));
}

// HOME points at a temporary folder with a Desktop, so the saved file lands where the test can
// find it.
TEST(LogWindow, ClearCopyAllAndSaveToDesktop)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
    GlobalMod::appTitle = QStringLiteral("Kestrin");
    auto window = makeWindow();

    // Empty: an empty clipboard text and an empty file.
    QTest::mouseClick(window->btnCopy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    // The name is the app title plus the fixed clock, with dots in the time.
    QFile empty(home.filePath(QStringLiteral("Desktop/Kestrin 2023-05-01 14.03.22.txt")));
    ASSERT_TRUE(empty.exists());
    EXPECT_EQ(empty.size(), 0);

    window->Log(QStringLiteral("a"));
    window->Log(QStringLiteral("b ü"));
    QTest::mouseClick(window->btnCopy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\nb ü\n"));
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    // The same name is written again because the clock does not move, so the second save replaces
    // the empty content with the UTF-8 text.
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), QStringLiteral("a\nb ü\n").toUtf8());

    QTest::mouseClick(window->btnClear, Qt::LeftButton);
    EXPECT_EQ(window->lstLogs->count(), 0);
    window->Log(QStringLiteral("c"));
    EXPECT_EQ(window->lstLogs->item(0)->text(), QStringLiteral("c"));
}

// Return, keypad Enter and Space on the focused Clear button press it, while Control+Return does
// not. The second half checks that the same keys in the list never empty it.
TEST(LogWindow, TheKeyboardPressesTheFocusedButton)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool pressed;
    };
    for (const Case &c : { Case{ Qt::Key_Return, Qt::NoModifier, true }, Case{ Qt::Key_Enter, Qt::KeypadModifier, true },
             Case{ Qt::Key_Space, Qt::NoModifier, true }, Case{ Qt::Key_Return, Qt::ControlModifier, false } }) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        auto window = makeWindow();
        window->Log(QStringLiteral("a"));
        window->btnClear->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->btnClear, c.key, c.modifiers);
        EXPECT_EQ(window->lstLogs->count(), c.pressed ? 0 : 1);
        // Return in the list is the list's own.
        window->Log(QStringLiteral("b"));
        window->lstLogs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->lstLogs, c.key, c.modifiers);
        // At least one line remains, because keys in the list must not trigger Clear.
        EXPECT_GE(window->lstLogs->count(), 1);
    }
}

// Without a Desktop folder the save fails: exactly one error line is logged, and no dialog joins
// the log window.
TEST(LogWindow, ASaveThatCannotBeWrittenIsReportedAndShowsNothing)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8()); // no Desktop folder in it
    kestrin::test::LogCapture log(3);
    auto window = makeWindow();
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("frmLogging.btnSave.Pressed Error (")));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1) << "no dialog";
}

// The sink creates its window on the first write and calls the given function for each window it
// opens. Once the user closes the window and the deferred delete runs, window() is null, and the
// next write starts a fresh list.
TEST(LogWindowSink, OpensAFreshWindowAfterTheUserClosedIt)
{
    int opened = 0;
    kestrin::LogWindowSink sink([&](QWidget *) { ++opened; });
    sink.write(QStringLiteral("first"));
    ASSERT_NE(sink.window(), nullptr);
    EXPECT_TRUE(sink.window()->isVisible());
    sink.write(QStringLiteral("second"));
    EXPECT_EQ(sink.window()->lstLogs->count(), 2);
    sink.window()->close(); // deletes itself
    // Runs the pending deleteLater so the window is really gone before window() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sink.window(), nullptr);
    sink.write(QStringLiteral("third"));
    ASSERT_NE(sink.window(), nullptr);
    EXPECT_EQ(sink.window()->lstLogs->count(), 1);
    EXPECT_EQ(sink.window()->lstLogs->item(0)->text(), QStringLiteral("third"));
    EXPECT_EQ(opened, 2);
    // The last window is deleted by hand, since nothing closes it.
    delete sink.window();
}

// place moves each edge anchored right or bottom by the change in size. With the design 816 wide
// and the target 700, a right-anchored edge shifts by -116, so x 656 becomes 540, and a width
// anchored left and right shrinks from 776 to 660. With the height going from 273 to 400, a
// bottom-anchored y of 237 becomes 364.
TEST(AnchorLayout, KeepsAnchoredEdgesAtTheirDesignDistance)
{
    using kestrin::AnchorLayout;
    const QSize design(816, 273);
    const QSize smaller(700, 273);
    EXPECT_EQ(AnchorLayout::place({656, 233, 140, 20}, Qt::RightEdge | Qt::BottomEdge, design, smaller), QRect(540, 233, 140, 20));
    EXPECT_EQ(AnchorLayout::place({20, 52, 776, 163}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, design, smaller),
              QRect(20, 52, 660, 163));
    EXPECT_EQ(AnchorLayout::place({20, 237, 78, 16}, Qt::LeftEdge | Qt::BottomEdge, design, QSize(900, 400)), QRect(20, 364, 78, 16));
}
