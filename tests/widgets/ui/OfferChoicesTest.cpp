// "Skip This Version" and "Remind Me Tomorrow" from the row menu, by keyboard, and what quiet runs
// then offer.
#include "TestSupport.h"
#include "WindowHarness.h"

#include <QAccessible>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::ProductList;
using kestrin::test::Entry;
using kestrin::test::WindowHarness;

namespace {

// Builds a catalogue entry whose path is /Applications/<name>.app, the same path the tests pass to
// harness.install.
Entry entry(const QString &name, const QString &version, bool critical = false)
{
    Entry e;
    e.name = name;
    e.path = QStringLiteral("/Applications/%1.app").arg(name);
    e.newVersion = version;
    e.critical = critical;
    return e;
}

// Action texts in menu order; a separator appears as an empty string.
QStringList texts(const QMenu *menu)
{
    QStringList found;
    for (const QAction *action : menu->actions())
        found << action->text();
    return found;
}

// The row's menu opened from the keyboard (Shift+F10 on the selected row).
QMenu *openMenu(frmMain &window, int row)
{
    // Menus left over from an earlier opening share the object name and are deleted, so the lookup
    // below finds only the new one.
    for (QMenu *old : window.findChildren<QMenu *>(QStringLiteral("lstMainMenu")))
        delete old;
    window.lstMain->setFocus();
    window.lstMain->selectRow(row);
    QTest::keyClick(window.lstMain, Qt::Key_F10, Qt::ShiftModifier);
    // Null if no menu opened; `choose` asserts on that.
    return window.findChild<QMenu *>(QStringLiteral("lstMainMenu"));
}

// Walks down the menu with the arrow key to the item `text` and presses Return there.
void choose(QMenu *menu, const QString &text)
{
    ASSERT_NE(menu, nullptr);
    // At most one Down press per action, so the walk stops even if the text is never reached.
    for (int step = 0; step < menu->actions().size() && menu->activeAction()->text() != text; ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    // On failure, prints the menu's items joined by "|".
    ASSERT_EQ(menu->activeAction()->text(), text) << texts(menu).join(QLatin1Char('|')).toStdString();
    QTest::keyClick(menu, Qt::Key_Return);
    // Lets the effects of the chosen action run before the checks.
    QCoreApplication::processEvents();
}

} // namespace

TEST(OfferChoices, SkipOfferAgainAndRemindByKeyboardFromTheRowMenu)
{
    WindowHarness harness;
    // Alpha 1.5.0 is offered 2.0.0 as a normal update, Corvid 1.0.0 is offered 3.0.0 as a critical
    // one; they land in rows 0 and 1.
    harness.install(QStringLiteral("/Applications/Alpha.app"), QStringLiteral("1.5.0"));
    harness.install(QStringLiteral("/Applications/Corvid.app"), QStringLiteral("1.0.0"));
    harness.catalogue.obtain(kestrin::test::catalogueXml(
        {entry(QStringLiteral("Alpha"), QStringLiteral("2.0.0")), entry(QStringLiteral("Corvid"), QStringLiteral("3.0.0"), true)}));
    frmMain &window = harness.make();
    window.OSVersionNumber = 12.0;
    window.LoadXMLData(0);
    ProductList *list = window.lstMain;
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(list->rowCount(), 2);
    // %1 is filled with the spoken status, which gains " (skipped)" while the version is skipped.
    const QString reading = QStringLiteral("Alpha, Installed version 1.5.0, Available version 2.0.0, %1, "
                                           "Return starts the update");

    // Skipped: kept, marked beside the status on screen and in the row's reading; the status itself
    // and what a person can do with the row stay.
    choose(openMenu(window, 0), QStringLiteral("Skip This Version"));
    // A skip is stored as name to skipped version.
    EXPECT_EQ(harness.choices.skippedVersions, (QMap<QString, QString>{{QStringLiteral("Alpha"), QStringLiteral("2.0.0")}}));
    EXPECT_EQ(list->statusMark(0), QStringLiteral("skipped"));
    EXPECT_EQ(list->cellText(0, ProductList::statusColumn), QStringLiteral("Update available"));
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(),
              reading.arg(QStringLiteral("Update available (skipped)")));
    EXPECT_TRUE(window.btnUpdate->isEnabled());

    // The skip undone from the same place.
    QMenu *menu = openMenu(window, 0);
    ASSERT_NE(menu, nullptr);
    // With the skip in place, the menu offers "Offer This Version Again" where "Skip This Version"
    // was; there is no "Release Notes" item because the entry has no notes address.
    EXPECT_EQ(texts(menu), (QStringList{QStringLiteral("Update"), QString(), QStringLiteral("Offer This Version Again"),
                                        QStringLiteral("Remind Me Tomorrow")}));
    choose(menu, QStringLiteral("Offer This Version Again"));
    EXPECT_TRUE(harness.choices.skippedVersions.isEmpty());
    EXPECT_EQ(list->statusMark(0), QString());
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(), reading.arg(QStringLiteral("Update available")));

    // A critical entry cannot be skipped, only reminded: a day from now.
    menu = openMenu(window, 1);
    ASSERT_NE(menu, nullptr);
    // The critical row has no skip item at all.
    EXPECT_EQ(texts(menu), (QStringList{QStringLiteral("Update"), QString(), QStringLiteral("Remind Me Tomorrow")}));
    choose(menu, QStringLiteral("Remind Me Tomorrow"));
    // The reminder is set to the harness's fixed `now` plus one day.
    EXPECT_EQ(harness.choices.remindAfter.value(QStringLiteral("Corvid")), harness.now.addDays(1));
    EXPECT_EQ(list->statusMark(1), QStringLiteral("important update")) << "a reminder is no mark; critical is";

    // A choice that cannot be kept changes nothing on screen either.
    harness.keepFailure = QStringLiteral("the folder cannot be written");
    choose(openMenu(window, 0), QStringLiteral("Skip This Version"));
    EXPECT_TRUE(harness.choices.skippedVersions.isEmpty());
    EXPECT_EQ(list->statusMark(0), QString());
}

TEST(OfferChoices, AQuietRunOffersNothingSkippedOrRemindedUntilANewerVersionOrTheNextDay)
{
    // Taken from a throwaway harness, so each case's times are relative to the same `now`; a
    // reminder at exactly `now` counts as over, one 60 seconds later still holds.
    const QDateTime now = WindowHarness().now;
    // `silent` marks a quiet run, and `shown` says whether the window should end up visible.
    struct Case {
        const char *what;
        kestrin::UserChoices choices;
        QString version;
        bool critical;
        bool silent;
        bool shown;
    };
    const QMap<QString, QString> skipped{{QStringLiteral("Alpha"), QStringLiteral("2.0.0")}};
    const Case cases[] = {
        {"skipped", {skipped, {}}, QStringLiteral("2.0.0"), false, true, false},
        {"a newer version lifts the skip", {skipped, {}}, QStringLiteral("2.1.0"), false, true, true},
        {"critical is offered though skipped", {skipped, {}}, QStringLiteral("2.0.0"), true, true, true},
        {"reminded", {{}, {{QStringLiteral("Alpha"), now.addSecs(60)}}}, QStringLiteral("2.0.0"), false, true, false},
        {"the reminder is over", {{}, {{QStringLiteral("Alpha"), now}}}, QStringLiteral("2.0.0"), false, true, true},
        {"a person asked", {skipped, {}}, QStringLiteral("2.0.0"), false, false, true},
    };
    for (const Case &c : cases) {
        // A fresh harness per case keeps one case's choices from reaching the next.
        WindowHarness harness;
        harness.modes.isSilent = c.silent;
        harness.choices = c.choices;
        harness.install(QStringLiteral("/Applications/Alpha.app"), QStringLiteral("1.5.0"));
        harness.catalogue.obtain(kestrin::test::catalogueXml({entry(QStringLiteral("Alpha"), c.version, c.critical)}));
        frmMain &window = harness.make();
        window.OSVersionNumber = 12.0;
        window.LoadXMLData(0);
        harness.settle();
        // In a quiet run with nothing to offer the window may be gone, which counts as not shown.
        EXPECT_EQ(!harness.window.isNull() && harness.window->isVisible(), c.shown) << c.what;
        // In no case does a message dialog appear.
        EXPECT_TRUE(harness.messages.shown.isEmpty()) << c.what;
        // What a person's window lists of a skipped version: the row, with its mark.
        if (c.shown && harness.window) {
            // A critical mark wins over a skip. Otherwise the row shows "skipped" only when the
            // skipped version equals the one offered: in "a person asked", 2.0.0 equals 2.0.0 and
            // gives "skipped"; in "a newer version lifts the skip", 2.0.0 against 2.1.0 gives no
            // mark.
            EXPECT_EQ(harness.window->lstMain->statusMark(0),
                      c.critical ? QStringLiteral("important update")
                      : c.choices.skippedVersions.value(QStringLiteral("Alpha")) == c.version ? QStringLiteral("skipped")
                                                                                              : QString())
                << c.what;
        }
    }
}
