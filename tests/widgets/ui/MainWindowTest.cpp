/*
 * Google Test cases build an frmMain through a WindowHarness and check its designed state. They
 * cover its size limits, window flags, centring and timers, then its control texts, colours,
 * headings, menu, settings shortcut, accessible names, tab order and control rectangles at the
 * design, minimum and wider sizes. Where the menu bar is not native, its hinted height is added to
 * every design height and y coordinate. The Arabic and language-table tests install translators
 * into the application. Afterwards they delete every QTranslator child of the application, so
 * later tests again see left-to-right English.
 */
#include "PictureCanvas.h"
#include "TestSupport.h"
#include "Texts.h"
#include "WindowHarness.h"

#include <QAccessible>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using kestrin::test::WindowHarness;

namespace {

// The next widget that Tab moves to from `from`: the focus chain without the widgets that take no
// tab focus and without `from`'s own parts.
QWidget *nextTabStop(QWidget *from)
{
    // The focus chain is circular, so the loop stops once it comes back to `from`. The ancestor
    // check skips children of `from`, such as a view's inner widgets. When no other widget takes
    // tab focus, the result is nullptr.
    for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && !from->isAncestorOf(next))
            return next;
    return nullptr;
}

void showAt(frmMain &window, QSize size)
{
    window.resize(size);
    window.show();
    // Processing events lets the pending layout and resize events run, so the geometry read
    // afterwards belongs to the new size.
    QCoreApplication::processEvents();
}

} // namespace

TEST(MainWindow, IsCreatedHiddenWithItsDesignedSettings)
{
    WindowHarness harness;
    frmMain &window = harness.make(true);
    EXPECT_EQ(window.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrin"));
    EXPECT_FALSE(window.isVisible());
    // The design size below the menu bar, where the platform has none of its own.
    const int menu = window.KestrinMenu->isNativeMenuBar() ? 0 : window.KestrinMenu->sizeHint().height();
    // With a non-native menu bar, say 24 pixels high, the expected size is 816 by 297.
    EXPECT_EQ(window.size(), QSize(816, 273 + menu));
    EXPECT_EQ(window.minimumSize(), QSize(700, 273 + menu));
    EXPECT_EQ(window.maximumSize(), QSize(1500, 1500));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowFullscreenButtonHint));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's centre must lie within 2 pixels, measured as the sum of both axes, of the
    // centre of the primary screen's available area.
    EXPECT_LE((window.geometry().center() - available.center()).manhattanLength(), 2);

    // The opening handler armed the launch timer; the evaluation timer waits for the launch.
    EXPECT_TRUE(window.tmrLaunch->isActive());
    EXPECT_FALSE(window.tmrLoadXML->isActive());
    for (const QTimer *timer : {window.tmrLaunch, window.tmrLoadXML}) {
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), 200);
    }
    EXPECT_EQ(window.tmrLaunch->objectName(), QStringLiteral("tmrLaunch"));
    EXPECT_EQ(window.tmrLoadXML->objectName(), QStringLiteral("tmrLoadXML"));
    // The launch timer is stopped here so that its handler does not fire while the window closes
    // and the event loop settles.
    window.tmrLaunch->stop();

    // Closing it ends it: the window is deleted from the event loop.
    window.close();
    // Settling runs the event loop, so the window's deferred deletion has happened before
    // `destroyed` is read.
    harness.settle();
    EXPECT_TRUE(harness.destroyed);
}

TEST(MainWindow, ControlsStartWithTheirDesignedContent)
{
    WindowHarness harness;
    frmMain &window = harness.make();

    EXPECT_EQ(window.lblTitle->text(), AppTexts::strAvailableOrvalaUpdates());
    EXPECT_EQ(window.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(window.lblVersion->text(), QStringLiteral("11.0.0"));
    EXPECT_EQ(window.lblVersion->palette().color(QPalette::WindowText), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(window.lblVersion->font().pointSize(), 11);
    EXPECT_EQ(window.btnUpdate->text(), AppTexts::strUpdate());
    EXPECT_TRUE(window.btnUpdate->isDefault());
    EXPECT_FALSE(window.btnUpdate->isEnabled());
    EXPECT_EQ(window.cnvLogo->backdrop(), QStringLiteral("logo"));

    // The heading row, and no data rows before the catalogue has been evaluated.
    const QTreeWidgetItem *headings = window.lstMain->headerItem();
    ASSERT_EQ(window.lstMain->columnCount(), 4);
    EXPECT_EQ(headings->text(0), QStringLiteral("Name"));
    EXPECT_EQ(headings->text(1), QStringLiteral("Installed version"));
    EXPECT_EQ(headings->text(2), QStringLiteral("Available version"));
    EXPECT_EQ(headings->text(3), QStringLiteral("Status"));
    EXPECT_FALSE(window.lstMain->header()->isHidden());
    EXPECT_EQ(window.lstMain->rowCount(), 0);
    EXPECT_EQ(window.lstMain->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(window.lstMain->isSortingEnabled());
    // The heading cannot be clicked and the first column keeps a fixed width. With the horizontal
    // scroll bar always off, the columns must fit the viewport, which the minimum-size test
    // checks.
    EXPECT_FALSE(window.lstMain->header()->sectionsClickable());
    EXPECT_EQ(window.lstMain->header()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(window.lstMain->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // One menu, "Kestrin": "Settings…" (Ctrl+comma, the system's place for settings on macOS) and
    // "Quit". Without a platform menu bar it stands above the controls.
    ASSERT_NE(window.KestrinMenu, nullptr);
    EXPECT_EQ(window.KestrinMenu->objectName(), QStringLiteral("KestrinMenu"));
    // The bar carries a single action, and the Kestrin menu hangs from it.
    ASSERT_EQ(window.KestrinMenu->actions().size(), 1);
    QMenu *menu = window.KestrinMenu->actions().first()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Kestrin"));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Settings…"));
    EXPECT_EQ(menu->actions().at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Qt uses the preferences and quit roles to move these items into the application menu on
    // macOS.
    EXPECT_EQ(menu->actions().at(0)->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Quit"));
    EXPECT_EQ(menu->actions().at(1)->menuRole(), QAction::QuitRole);
    // A native menu bar is not a widget inside the window, so its visibility is only checked
    // otherwise.
    if (!window.KestrinMenu->isNativeMenuBar()) {
        EXPECT_FALSE(window.KestrinMenu->isHidden());
    }
}

TEST(MainWindow, CtrlCommaOpensTheSettingsWindowOnceAndEscapeClosesIt)
{
    WindowHarness harness;
    frmMain &window = harness.make();
    window.show();
    window.activateWindow();
    // Key clicks reach the active window, so the test waits for activation before pressing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The second press must not open a second dialog: exactly one child named frmSettings is
    // expected.
    for (int press = 0; press < 2; ++press)
        QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    const QList<QDialog *> open = window.findChildren<QDialog *>(QStringLiteral("frmSettings"));
    ASSERT_EQ(open.size(), 1);
    // A QPointer turns null when the dialog is deleted, so deletion can be observed without a
    // dangling pointer.
    QPointer<QDialog> settings = open.first();
    EXPECT_TRUE(settings->isVisible());
    QTest::keyClick(settings.data(), Qt::Key_Escape);
    // Delivering the posted deferred deletions now means the dialog must be deleted on close, not
    // merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settings.isNull());
}

TEST(MainWindow, ControlsAreFoundByObjectNameAndHeardByTheirVisibleTexts)
{
    WindowHarness harness;
    frmMain &window = harness.make();
    window.setWindowTitle(QStringLiteral("Kestrin"));
    const auto heard = [](QObject *object, QAccessible::Text text = QAccessible::Name) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(text) : QStringLiteral("<none>");
    };
    const auto role = [](QObject *object) { return QAccessible::queryAccessibleInterface(object)->role(); };
    const struct {
        QWidget *control;
        const char *objectName;
        QString heard;
    } controls[] = {
        {&window, "frmMain", QStringLiteral("Kestrin")},
        {window.lblTitle, "lblTitle", QStringLiteral("Available app updates:")},
        {window.lstMain, "lstMain", QStringLiteral("Available app updates")},
        {window.btnUpdate, "btnUpdate", QStringLiteral("Update")},
        {window.lblVersion, "lblVersion", window.lblVersion->text()},
        {window.cnvLogo, "cnvLogo", QStringLiteral("Orvala logo")},
    };
    for (const auto &control : controls) {
        EXPECT_EQ(control.control->objectName(), QLatin1String(control.objectName));
        EXPECT_EQ(heard(control.control), control.heard) << control.objectName;
        // findChild searches only the window's descendants, so the window itself is skipped.
        if (control.control != &window) {
            EXPECT_EQ(window.findChild<QWidget *>(QLatin1String(control.objectName)), control.control);
        }
    }
    EXPECT_EQ(role(window.cnvLogo), QAccessible::Graphic) << "the logo is a picture, not an unnamed panel";
    EXPECT_EQ(role(window.btnUpdate), QAccessible::Button);

    // Tab moves between the list and the button alone, in both directions.
    EXPECT_EQ(nextTabStop(window.lstMain), window.btnUpdate);
    EXPECT_EQ(nextTabStop(window.btnUpdate), window.lstMain);
    // The casts give the initializer list a single element type.
    for (QWidget *passive : {static_cast<QWidget *>(window.lblTitle), static_cast<QWidget *>(window.lblVersion),
                             static_cast<QWidget *>(window.cnvLogo)})
        EXPECT_EQ(passive->focusPolicy(), Qt::NoFocus) << passive->objectName().toStdString();
}

TEST(MainWindow, ControlsSitAtTheirDesignRectanglesAtTheDesignSize)
{
    WindowHarness harness;
    frmMain &window = harness.make();
    // The menu bar stands above the controls; their places are below it.
    const int menu = window.KestrinMenu->isNativeMenuBar() ? 0 : window.KestrinMenu->sizeHint().height();
    showAt(window, {816, 273 + menu});
    // Each rectangle is x, y, width and height at the design size, pushed down by the menu height.
    // The title ends at 732, five pixels before the logo at 737.
    EXPECT_EQ(window.lblTitle->geometry(), QRect(20, 10, 712, 34).translated(0, menu));
    EXPECT_EQ(window.lstMain->geometry(), QRect(20, 52, 776, 163).translated(0, menu));
    EXPECT_EQ(window.btnUpdate->geometry(), QRect(656, 233, 140, 20).translated(0, menu));
    EXPECT_EQ(window.lblVersion->geometry(), QRect(20, 237, 78, 16).translated(0, menu));
    EXPECT_EQ(window.cnvLogo->geometry(), QRect(737, 11, 59, 32).translated(0, menu));
}

TEST(MainWindow, InArabicTheWindowIsTheMirrorImageOfTheDesign)
{
    // Installing Arabic must switch the application's layout direction to right-to-left, which the
    // next line checks.
    ASSERT_TRUE(kestrin::installTranslations({QStringLiteral("ar")}));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    {
        // The harness lives in this block, so the window is gone before the translators are
        // removed.
        WindowHarness harness;
        frmMain &window = harness.make();
        const int menu = window.KestrinMenu->isNativeMenuBar() ? 0 : window.KestrinMenu->sizeHint().height();
        showAt(window, {816, 273 + menu});
        // A mirrored x is the window width minus the margin minus the width: 816 − 20 − 712 = 84.
        EXPECT_EQ(window.lblTitle->geometry(), QRect(816 - 20 - 712, 10, 712, 34).translated(0, menu));
        // The list spans the full width, so its rectangle is the same in both directions.
        EXPECT_EQ(window.lstMain->geometry(), QRect(20, 52, 776, 163).translated(0, menu));
        EXPECT_EQ(window.btnUpdate->geometry(), QRect(20, 233, 140, 20).translated(0, menu)); // bottom-left
        EXPECT_EQ(window.lblVersion->geometry(), QRect(816 - 20 - 78, 237, 78, 16).translated(0, menu)); // bottom-right
        EXPECT_EQ(window.cnvLogo->geometry(), QRect(20, 11, 59, 32).translated(0, menu)); // top-left
        EXPECT_TRUE(window.lstMain->isRightToLeft());
        // Wider, the anchors follow the mirrored edges.
        showAt(window, {1000, 400});
        // The button is anchored to the bottom, so y = 400 − 20 − 20 = 360 with no menu term.
        EXPECT_EQ(window.btnUpdate->geometry(), QRect(20, 360, 140, 20));
        EXPECT_EQ(window.lblVersion->geometry(), QRect(1000 - 20 - 78, 364, 78, 16));
    }
    // Every translator child of the application is removed and deleted, after which the direction
    // must return to left-to-right.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST(MainWindow, AtTheMinimumSizeTheAnchorsHoldAndTheColumnsKeepTheirShares)
{
    WindowHarness harness;
    frmMain &window = harness.make();
    // The menu bar stands above the controls; their places are below it.
    const int menu = window.KestrinMenu->isNativeMenuBar() ? 0 : window.KestrinMenu->sizeHint().height();
    showAt(window, {700, 273 + menu});
    ASSERT_EQ(window.size(), QSize(700, 273 + menu));

    const QRect button = window.btnUpdate->geometry();
    // The button keeps 20-pixel margins on the right and at the bottom.
    EXPECT_EQ(window.width() - (button.x() + button.width()), 20);
    EXPECT_EQ(window.height() - (button.y() + button.height()), 20);
    EXPECT_EQ(button.size(), QSize(140, 20));
    EXPECT_EQ(window.lblVersion->geometry(), QRect(20, 237, 78, 16).translated(0, menu)); // bottom-left
    const QRect logo = window.cnvLogo->geometry();
    // The logo stays top-right: 700 − 20 − 59 = 621.
    EXPECT_EQ(logo.topLeft(), QPoint(700 - 20 - 59, 11 + menu)); // top-right
    EXPECT_EQ(logo.size(), QSize(59, 32));
    // The list keeps 20-pixel side margins, 700 − 40 = 660 wide. The title keeps a 64-pixel gap on
    // the list's width: 660 − 64 = 596, as 776 − 64 = 712 at the design size.
    EXPECT_EQ(window.lstMain->geometry(), QRect(20, 52, 660, 163).translated(0, menu));
    EXPECT_EQ(window.lblTitle->geometry(), QRect(20, 10, 596, 34).translated(0, menu));

    // The shares are measured against the viewport inside the list's frame, not against the list's
    // outer width.
    const int listWidth = window.lstMain->viewport()->width();
    const QHeaderView *header = window.lstMain->header();
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        const double share = double(header->sectionSize(column)) / listWidth;
        // Name, installed and available each take a fifth and Status takes two fifths, with a
        // tolerance of 0.005 for pixel rounding.
        EXPECT_NEAR(share, column == 3 ? 0.4 : 0.2, 0.005) << column;
        total += header->sectionSize(column);
    }
    // The column widths add up exactly to the viewport, so nothing spills past it with the
    // horizontal scroll bar off.
    EXPECT_EQ(total, listWidth);

    // Lower than 273 it does not go; wider, the list and the anchored controls follow.
    window.resize(700, 100);
    // A resize below the minimum height is clamped to the minimum.
    EXPECT_EQ(window.height(), 273 + menu);
    showAt(window, {1000, 400 + menu});
    // The list's bottom margin stays 273 − 215 = 58, so at height 400 it is 400 − 52 − 58 = 290
    // high and 1000 − 40 = 960 wide.
    EXPECT_EQ(window.lstMain->geometry(), QRect(20, 52, 960, 290).translated(0, menu));
    // The button sits at 1000 − 20 − 140 = 840 across and 400 − 40 = 360 down, before the menu
    // shift.
    EXPECT_EQ(window.btnUpdate->geometry(), QRect(840, 360, 140, 20).translated(0, menu));
    EXPECT_EQ(window.lblVersion->geometry(), QRect(20, 364, 78, 16).translated(0, menu));
    // The logo sits at 1000 − 20 − 59 = 921.
    EXPECT_EQ(window.cnvLogo->geometry(), QRect(921, 11, 59, 32).translated(0, menu));
    EXPECT_NEAR(double(header->sectionSize(3)) / window.lstMain->viewport()->width(), 0.4, 0.005);
}

TEST(MainWindow, TheFirstPreferredLanguageWeSpeakLabelsTheWindow)
{
    // Each row gives the preferred languages, the expected title, button text and column-1
    // heading, and the language GlobalMod::strLanguage must report. In these rows en-US yields
    // en-GB, fi before de yields German, and fi alone falls back to English.
    const struct {
        QStringList preferred; // the user's languages, most preferred first
        const char *title;
        const char *update;
        const char *installed;
        const char *language;
    } table[] = {
        {{"en-GB", "de"}, "Available app updates:", "Update", "Installed version", "en-GB"},
        {{"en-US", "de-DE"}, "Available app updates:", "Update", "Installed version", "en-GB"},
        {{"de", "en"}, "Verfügbare App-Updates:", "Aktualisieren", "Installierte Version", "de-DE"},
        {{"fi", "de"}, "Verfügbare App-Updates:", "Aktualisieren", "Installierte Version", "de-DE"},
        {{"fi"}, "Available app updates:", "Update", "Installed version", "en-GB"},
        {{"fr", "de"}, "Mises à jour d’apps disponibles\u00a0:", "Mettre à jour", "Version installée", "fr-FR"},
        {{"ja-JP"}, "利用可能なアプリのアップデート：", "アップデート", "インストール済みのバージョン", "ja-JP"},
        {{"ar"}, "تحديثات التطبيقات المتوفرة:", "تحديث", "الإصدار المثبت", "ar-SA"},
    };
    const auto removeTranslations = [] {
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    };
    for (const auto &row : table) {
        // The preferred list joined with colons labels each failure with its row.
        const std::string list = row.preferred.join(u':').toStdString();
        // The previous row's translators are removed first so that its language cannot leak into
        // this row.
        removeTranslations();
        kestrin::installTranslations(row.preferred);
        WindowHarness harness;
        frmMain &window = harness.make();
        EXPECT_EQ(window.lblTitle->text(), QString::fromUtf8(row.title)) << list;
        EXPECT_EQ(window.btnUpdate->text(), QString::fromUtf8(row.update)) << list;
        EXPECT_EQ(window.lstMain->headerItem()->text(1), QString::fromUtf8(row.installed)) << list;
        EXPECT_EQ(GlobalMod::strLanguage(), QLatin1String(row.language)) << list;
    }
    // The last row's translators are removed so that the tests after this one start untranslated.
    removeTranslations();
}
