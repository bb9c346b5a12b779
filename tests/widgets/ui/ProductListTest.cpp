#include "Pictures.h"
#include "TestSupport.h"
#include "Texts.h"
#include "WindowHarness.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTranslator>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::ProductList;
using kestrin::test::Entry;
using kestrin::test::WindowHarness;

namespace {

// Four rows, one of each status, shown in name order:
//   0 Alpha  Update available          release notes
//   1 Beta   Up-to-date                release notes
//   2 Delta  Update requires macOS 99  release notes
//   3 Gamma  Update available to buy   none
class ProductListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalMod::rowColourEven = 0xFFFFFF;
        GlobalMod::rowColourOdd = 0xF4F5F5;
        const auto entry = [this](const QString &name, const QString &installed, Entry e) {
            e.name = name;
            e.path = QStringLiteral("/Applications/%1.app").arg(name);
            harness.install(e.path, installed);
            return e;
        };
        harness.catalogue.obtain(kestrin::test::catalogueXml({
            entry(QStringLiteral("Gamma"), QStringLiteral("1.0.0"), {.isFree = false}),
            entry(QStringLiteral("Beta"), QStringLiteral("2.0.0"), {.releaseNotesURL = QStringLiteral("https://notes.test/beta")}),
            entry(QStringLiteral("Alpha"), QStringLiteral("1.5.0"), {.releaseNotesURL = QStringLiteral("https://notes.test/alpha")}),
            entry(QStringLiteral("Delta"), QStringLiteral("1.0.0"),
                  {.osMin = QStringLiteral("99"), .releaseNotesURL = QStringLiteral("https://notes.test/delta")}),
        }));
        window = &harness.make();
        window->OSVersionNumber = 12.0;
        window->LoadXMLData(0);
        window->resize(816, 273);
        QCoreApplication::processEvents();
        list = window->lstMain;
        ASSERT_TRUE(window->isVisible());
        ASSERT_EQ(list->rowCount(), 4);
        ASSERT_EQ(list->selectedRow(), 0);
    }

    // A point in the status cell of `row`, `x` points from its left edge.
    QPoint inStatusCell(int row, int x) const
    {
        return list->cellRect(row, ProductList::statusColumn).topLeft() + QPoint(x, 4);
    }
    void press(QPoint at) { QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at); }
    void click(QPoint at) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); }
    // A double click as the platform delivers it: press, release, double click, release.
    void doubleClick(QPoint at)
    {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &dbl);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    QString updatedName(int i) const { return harness.updates.at(i)->name; }

    WindowHarness harness;
    frmMain *window = nullptr;
    ProductList *list = nullptr;
};

} // namespace

TEST_F(ProductListTest, RowsCarryTheirTextsTagsAndIconDescriptions)
{
    EXPECT_EQ(list->cellText(0, 0), QStringLiteral("Alpha"));
    EXPECT_EQ(list->cellText(0, 1), QStringLiteral("1.5.0"));
    EXPECT_EQ(list->cellText(0, 2), QStringLiteral("2.0.0"));
    EXPECT_EQ(list->cellText(0, 3), QStringLiteral("Update available"));
    EXPECT_EQ(list->cellText(1, 3), QStringLiteral("Up-to-date"));
    EXPECT_EQ(list->cellText(2, 3), QStringLiteral("Update requires macOS 99 or later"));
    EXPECT_EQ(list->cellText(3, 3), QStringLiteral("Update available to buy"));
    ASSERT_TRUE(list->rowTag(2));
    EXPECT_EQ(list->rowTag(2)->name, QStringLiteral("Delta"));
    EXPECT_EQ(list->rowTag(2)->releaseNotesURL, QStringLiteral("https://notes.test/delta"));

    // What a screen reader says where the selection lands (the row's first cell): the whole row in
    // one line, with what Return does there. The other cells show their texts but do not repeat
    // them when the reader reads the row; the status cell says its icons in words.
    const auto heard = [&](int row, int column, int role) { return list->topLevelItem(row)->data(column, role).toString(); };
    const QString readings[] = {
        QStringLiteral("Alpha, Installed version 1.5.0, Available version 2.0.0, Update available, "
                       "Return starts the update"),
        QStringLiteral("Beta, Installed version 2.0.0, Available version 2.0.0, Up-to-date, "
                       "Return opens the release notes"),
        QStringLiteral("Delta, Installed version 1.0.0, Available version 2.0.0, Update requires macOS 99 or later, "
                       "Return opens the release notes"),
        QStringLiteral("Gamma, Installed version 1.0.0, Available version 2.0.0, Update available to buy, "
                       "Return opens the shop page"),
    };
    const QString icons[] = {
        QStringLiteral("update available; release notes available"),
        QStringLiteral("up to date; release notes available"),
        QStringLiteral("release notes available"), // no status icon, but the notes open all the same
        QStringLiteral("update available"),
    };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(heard(row, 0, Qt::AccessibleTextRole), readings[row]) << row;
        EXPECT_EQ(heard(row, 0, Qt::AccessibleDescriptionRole), QString()) << row;
        EXPECT_EQ(heard(row, ProductList::statusColumn, Qt::AccessibleDescriptionRole), icons[row]) << row;
        for (int column = 1; column < ProductList::columns; ++column)
            EXPECT_EQ(heard(row, column, Qt::DisplayRole), QString()) << row << " " << column;
    }
    EXPECT_EQ(heard(0, 0, Qt::DisplayRole), QStringLiteral("Alpha")); // typing a name finds its row
}

// A critical release is marked beside its status where it is offered, and heard with it; the status
// text stays the one the handlers compare.
TEST(ProductListMarks, ACriticalUpdateIsMarkedAsImportantWhereItIsOffered)
{
    WindowHarness harness;
    harness.install(QStringLiteral("/Applications/Fix.app"), QStringLiteral("1.0.0"));
    harness.install(QStringLiteral("/Applications/Done.app"), QStringLiteral("2.0.0"));
    harness.catalogue.obtain(kestrin::test::catalogueXml({
        {.name = QStringLiteral("Fix"), .path = QStringLiteral("/Applications/Fix.app"), .critical = true},
        {.name = QStringLiteral("Done"), .path = QStringLiteral("/Applications/Done.app"), .critical = true},
    }));
    frmMain &window = harness.make();
    window.OSVersionNumber = 12.0;
    window.LoadXMLData(0);
    ProductList *list = window.lstMain;
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cellText(1, ProductList::statusColumn), QStringLiteral("Update available"));
    EXPECT_EQ(list->statusMark(1), QStringLiteral("important update"));
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::AccessibleTextRole).toString(),
              QStringLiteral("Fix, Installed version 1.0.0, Available version 2.0.0, Update available (important update), "
                             "Return starts the update"));
    EXPECT_EQ(list->statusMark(0), QString()) << "nothing to mark where nothing is offered";
    EXPECT_TRUE(list->isBoldCell(1, ProductList::statusColumn));
}

TEST_F(ProductListTest, TheRowMenuOffersWhatTheIconsOfferByKeyboardAndRightClick)
{
    // Per row: what the menu offers, in its order (the same rules as the icon presses), and below a
    // separator what a person can say about an update they are offered.
    const QString skip = QStringLiteral("Skip This Version"), remind = QStringLiteral("Remind Me Tomorrow");
    const QStringList offered[] = {
        {QStringLiteral("Update"), QStringLiteral("Release Notes"), QString(), skip, remind}, // Alpha
        {QStringLiteral("Release Notes")},                            // Beta, up to date
        {QStringLiteral("Update"), QStringLiteral("Release Notes")}, // Delta, as a double click would
        {QStringLiteral("Update"), QString(), skip, remind},          // Gamma, no notes
    };
    const auto openMenu = [&](int row, bool byMouse) -> QMenu * {
        for (QMenu *old : window->findChildren<QMenu *>(QStringLiteral("lstMainMenu")))
            delete old;
        if (byMouse) {
            const QPoint at = list->cellRect(row, 0).center();
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &event);
        } else {
            list->selectRow(row);
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        }
        return window->findChild<QMenu *>(QStringLiteral("lstMainMenu"));
    };
    const auto texts = [](QMenu *menu) {
        QStringList found;
        for (QAction *action : menu->actions())
            found << action->text();
        return found;
    };
    for (int row = 0; row < 4; ++row) {
        for (bool byMouse : {false, true}) {
            QMenu *menu = openMenu(row, byMouse);
            ASSERT_NE(menu, nullptr) << row;
            EXPECT_EQ(texts(menu), offered[row]) << row << " by mouse: " << byMouse;
            EXPECT_EQ(list->selectedRow(), row);
            menu->close();
        }
    }

    // The items do what the icons do.
    openMenu(2, false)->findChild<QAction *>(QStringLiteral("actReleaseNotes"))->trigger();
    EXPECT_EQ(harness.launcher.urls, QStringList{QStringLiteral("https://notes.test/delta")});
    openMenu(0, false)->findChild<QAction *>(QStringLiteral("actUpdate"))->trigger();
    ASSERT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(updatedName(0), QStringLiteral("Alpha"));
}

TEST_F(ProductListTest, AScreenReaderFindsTheRowMenuInsideTheList)
{
    // Inside the list, as toolkits place a context menu: when the menu closes, a screen reader sees
    // the keyboard come back within the list and reads the row, not the window around it anew.
    list->selectRow(0);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("lstMainMenu"));
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::PopupMenu);
    ASSERT_NE(access->parent(), nullptr);
    EXPECT_EQ(access->parent()->object(), list);

    // Its items as the menu shows them; the active one is where the menu reports the focus. (Then a
    // separator, "Skip This Version" and "Remind Me Tomorrow".)
    ASSERT_EQ(access->childCount(), 5);
    const QStringList names{QStringLiteral("Update"), QStringLiteral("Release Notes")};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface *item = access->child(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), names[i]);
        EXPECT_EQ(item->parent(), access);
        EXPECT_EQ(access->indexOfChild(item), i);
        EXPECT_EQ(item->state().focused, i == 0) << i;
        EXPECT_EQ(access->child(i), item) << "one interface per item";
    }
    QAccessibleEvent focus(menu, QAccessible::Focus);
    focus.setChild(0);
    EXPECT_EQ(focus.accessibleInterface(), access->child(0));
    EXPECT_EQ(access->focusChild(), access->child(0));

    // Pressing an item from the screen reader does what choosing it does.
    QAccessibleActionInterface *press = access->child(0)->actionInterface();
    ASSERT_NE(press, nullptr);
    ASSERT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(menu->isVisible());
    ASSERT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(updatedName(0), QStringLiteral("Alpha"));
}

TEST_F(ProductListTest, TheRowMenuHasGermanWords)
{
    ASSERT_TRUE(kestrin::installTranslations({ QStringLiteral("de-DE") }));
    list->selectRow(0);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("lstMainMenu"));
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Aktualisieren"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Versionshinweise"));
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("Diese Version überspringen"));
    EXPECT_EQ(menu->actions().at(4)->text(), QStringLiteral("Morgen erinnern"));
}

TEST_F(ProductListTest, OnlyStatusCellsWithAnUpdateAreBold)
{
    EXPECT_TRUE(list->isBoldCell(0, 3));  // Update available
    EXPECT_FALSE(list->isBoldCell(1, 3)); // Up-to-date
    EXPECT_FALSE(list->isBoldCell(2, 3)); // requires a newer macOS
    EXPECT_TRUE(list->isBoldCell(3, 3));  // to buy
    EXPECT_FALSE(list->isBoldCell(0, 0));
    EXPECT_FALSE(list->isBoldCell(4, 3));
}

TEST_F(ProductListTest, PaintsIconsRowColoursAndStripesBelowTheRows)
{
    // No current row: the platform's focus frame would tint the row it is on.
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
    const QImage image = list->grab().toImage();
    const QPoint viewport = list->viewport()->mapTo(list, QPoint(0, 0));
    const kestrin::StatusCellGeometry geometry = list->statusGeometry();
    const int cellWidth = list->cellRect(0, 3).width();
    EXPECT_EQ(geometry.statusIconX, cellWidth - 16 - 16 - 16);
    EXPECT_EQ(geometry.infoIconX, cellWidth - 16 - 8);

    // The colour 3 points into an icon, 5 down: the disc of the icon drawn there, clear of its glyph.
    const auto iconColour = [&](int row, int x) {
        return QColor(image.pixel(viewport + list->cellRect(row, 3).topLeft() + QPoint(x + 3, 5)));
    };
    const QColor download(0x1f6fd6), ok(0x2e9b47), info(0x5f6f86);
    const QColor even(0xFFFFFF), odd(0xF4F5F5);
    EXPECT_EQ(iconColour(0, geometry.statusIconX), download);
    EXPECT_EQ(iconColour(0, geometry.infoIconX), info);
    EXPECT_EQ(iconColour(1, geometry.statusIconX), ok);
    EXPECT_EQ(iconColour(1, geometry.infoIconX), info);
    EXPECT_EQ(iconColour(2, geometry.statusIconX), even); // no icon for the macOS requirement
    EXPECT_EQ(iconColour(2, geometry.infoIconX), even);   // nor its release notes
    EXPECT_EQ(iconColour(3, geometry.statusIconX), download);
    EXPECT_EQ(iconColour(3, geometry.infoIconX), odd); // no release-notes address

    // Row backgrounds, taken at the right end of the available-version cell, where no text is.
    const auto background = [&](int row) {
        const QRect cell = list->cellRect(row, 2);
        return QColor(image.pixel(viewport + QPoint(cell.right() - 2, cell.center().y())));
    };
    EXPECT_EQ(background(0), even);
    EXPECT_EQ(background(1), odd);
    EXPECT_EQ(background(2), even);
    EXPECT_EQ(background(3), odd);
    // Below the last row the stripes go on: row 4 even, row 5 odd.
    const int below = list->cellRect(3, 0).bottom() + 1;
    const int x = list->viewport()->width() / 2;
    EXPECT_EQ(QColor(image.pixel(viewport + QPoint(x, below + list->rowHeight() / 2))), even);
    EXPECT_EQ(QColor(image.pixel(viewport + QPoint(x, below + list->rowHeight() * 3 / 2))), odd);

    // The selected row is left to the platform's highlight, with the icons on top of it.
    list->selectionModel()->select(list->model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    const QImage selected = list->grab().toImage();
    const QRect cell = list->cellRect(1, 2);
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor painted(selected.pixel(viewport + QPoint(cell.right() - 2, cell.center().y())));
    EXPECT_NE(painted, odd);
    EXPECT_NEAR(painted.hueF(), highlight.hueF(), 0.05);
    EXPECT_EQ(QColor(selected.pixel(viewport + list->cellRect(1, 3).topLeft() + QPoint(geometry.statusIconX + 3, 5))), ok);
}

TEST_F(ProductListTest, PressingTheStatusIconStartsAnUpdateUnlessUpToDate)
{
    const kestrin::StatusCellGeometry geometry = list->statusGeometry();

    click(inStatusCell(3, geometry.statusIconX + 1)); // to buy
    ASSERT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(updatedName(0), QStringLiteral("Gamma"));
    EXPECT_EQ(window->selectedProduct, list->rowTag(3));
    EXPECT_EQ(list->selectedRow(), 3); // the press still selects the row

    click(inStatusCell(1, geometry.statusIconX + 1)); // up to date: nothing
    EXPECT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(list->selectedRow(), 1);

    click(inStatusCell(2, geometry.infoIconX - 1)); // macOS requirement: no icon, but the area counts
    ASSERT_EQ(harness.updates.size(), 2);
    EXPECT_EQ(updatedName(1), QStringLiteral("Delta"));

    click(inStatusCell(0, geometry.statusIconX)); // exactly on the lower bound: nothing
    click(inStatusCell(0, 4));                     // the status text: nothing
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(0, 2).center());
    EXPECT_EQ(harness.updates.size(), 2);
    EXPECT_TRUE(harness.launcher.urls.isEmpty());
}

TEST_F(ProductListTest, PressingRightOfTheReleaseNotesBoundaryOpensTheNotes)
{
    const kestrin::StatusCellGeometry geometry = list->statusGeometry();

    click(inStatusCell(0, geometry.infoIconX)); // exactly C - I - 8: nothing at all
    EXPECT_TRUE(harness.launcher.urls.isEmpty());
    EXPECT_TRUE(harness.updates.isEmpty());

    click(inStatusCell(0, geometry.infoIconX + 1));
    EXPECT_EQ(harness.launcher.urls, QStringList{QStringLiteral("https://notes.test/alpha")});

    click(inStatusCell(2, list->cellRect(2, 3).width() - 2)); // no icon drawn, the address is there
    click(inStatusCell(3, geometry.infoIconX + 4));            // no address: nothing
    EXPECT_EQ(harness.launcher.urls,
              (QStringList{QStringLiteral("https://notes.test/alpha"), QStringLiteral("https://notes.test/delta")}));
    EXPECT_TRUE(harness.updates.isEmpty());
}

TEST_F(ProductListTest, RightToLeftMirrorsTheColumnsTheIconsAndWherePressesLand)
{
    window->setLayoutDirection(Qt::RightToLeft);
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
    const QPoint viewport = list->viewport()->mapTo(list, QPoint(0, 0));
    // The name column at the right, the status column at the left.
    EXPECT_GT(list->cellRect(0, 0).left(), list->cellRect(0, 3).left());
    EXPECT_EQ(list->cellRect(0, 3).left(), 0);

    // Each icon keeps its distance from the cell's leading (now right) edge.
    const kestrin::StatusCellGeometry geometry = list->statusGeometry();
    const QImage image = list->grab().toImage();
    const auto mirrored = [&](int row, int x) { // x points from the cell's right edge, as the design measures it
        const QRect cell = list->cellRect(row, 3);
        return QPoint(cell.right() - x, cell.top() + 5);
    };
    // 3 points into the (unmirrored, 16 points wide) picture, 5 down: its disc, clear of its glyph.
    const auto colour = [&](int row, int x) {
        const QRect cell = list->cellRect(row, 3);
        return QColor(image.pixel(viewport + QPoint(cell.left() + cell.width() - x - 16 + 3, cell.top() + 5)));
    };
    const QColor download(0x1f6fd6), ok(0x2e9b47), info(0x5f6f86);
    EXPECT_EQ(colour(0, geometry.statusIconX), download);
    EXPECT_EQ(colour(0, geometry.infoIconX), info);
    EXPECT_EQ(colour(1, geometry.statusIconX), ok);
    EXPECT_EQ(colour(3, geometry.infoIconX), QColor(0xF4F5F5)); // no release-notes address

    // Pressed where they are drawn, they do what they do in a left-to-right list.
    click(mirrored(3, geometry.statusIconX + 1));
    ASSERT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(updatedName(0), QStringLiteral("Gamma"));
    click(mirrored(0, geometry.infoIconX + 1));
    EXPECT_EQ(harness.launcher.urls, QStringList{QStringLiteral("https://notes.test/alpha")});
    click(inStatusCell(0, geometry.infoIconX + 1)); // where the icon would be left to right: the text
    EXPECT_EQ(harness.launcher.urls.size(), 1);
    window->setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ProductListTest, DoubleClickStartsOneUpdateForEveryRowThatIsNotUpToDate)
{
    doubleClick(list->cellRect(3, 0).center()); // to buy
    ASSERT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(updatedName(0), QStringLiteral("Gamma"));

    doubleClick(list->cellRect(1, 0).center()); // up to date
    EXPECT_EQ(harness.updates.size(), 1);

    doubleClick(list->cellRect(2, 1).center()); // macOS requirement
    ASSERT_EQ(harness.updates.size(), 2);
    EXPECT_EQ(updatedName(1), QStringLiteral("Delta"));

    // On the status icon the press starts the update; the double click that follows adds nothing.
    const kestrin::StatusCellGeometry geometry = list->statusGeometry();
    doubleClick(inStatusCell(0, geometry.statusIconX + 2));
    ASSERT_EQ(harness.updates.size(), 3);
    EXPECT_EQ(updatedName(2), QStringLiteral("Alpha"));

    // A later double click on the same row, away from the icon, is an action of its own.
    doubleClick(list->cellRect(0, 0).center());
    ASSERT_EQ(harness.updates.size(), 4);
    EXPECT_EQ(updatedName(3), QStringLiteral("Alpha"));

    // Below the last row there is nothing to double-click.
    doubleClick(QPoint(10, list->cellRect(3, 0).bottom() + 10));
    EXPECT_EQ(harness.updates.size(), 4);
}

TEST_F(ProductListTest, TheUpdateButtonFollowsTheSelection)
{
    const struct {
        int row;
        bool enabled;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {-1, false}};
    for (const auto &c : cases) {
        list->selectRow(c.row);
        EXPECT_EQ(window->btnUpdate->isEnabled(), c.enabled) << c.row;
    }

    list->selectRow(3);
    QTest::mouseClick(window->btnUpdate, Qt::LeftButton);
    ASSERT_EQ(harness.updates.size(), 1);
    EXPECT_EQ(updatedName(0), QStringLiteral("Gamma"));
    EXPECT_EQ(window->selectedProduct, list->rowTag(3));

    // Return presses the default button while it is enabled, also with the list focused: the
    // button goes down at once and the click follows when its animation ends.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(window->btnUpdate->isDown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.updates.size() == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->btnUpdate->isDown(); }, 5000));
    // On a row without an update Return opens the release notes, where there are some.
    list->selectRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(window->btnUpdate->isDown()) << "a disabled button is not pressed at all";
    EXPECT_EQ(harness.updates.size(), 2);
    EXPECT_EQ(harness.launcher.urls, QStringList{QStringLiteral("https://notes.test/beta")});

    // Pressed without a selected row (the list emptied under it): nothing.
    list->selectRow(-1);
    QMetaObject::invokeMethod(window->btnUpdate, "clicked", Q_ARG(bool, false));
    EXPECT_EQ(harness.updates.size(), 2);
}

TEST_F(ProductListTest, ARowTagOrPictureMissingIsReportedAndTheTextStillDrawn)
{
    kestrin::test::LogCapture log;
    list->addRow({QStringLiteral("Zeta"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0"),
                  QStringLiteral("Update available")},
                 nullptr);
    list->grab();
    EXPECT_FALSE(log.matching(QStringLiteral("frmMain.lstMain.PaintCellText Error (")).isEmpty());

    click(inStatusCell(4, list->statusGeometry().statusIconX + 1));
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.lstMain.CellPressed Error (")).size(), 1);
    EXPECT_TRUE(harness.updates.isEmpty());
    EXPECT_EQ(list->selectedRow(), 4); // the press still selected the row
}
