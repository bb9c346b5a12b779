/*
 * Drives frmMain::LoadXMLData through a WindowHarness and checks what the window does after each
 * evaluation. The harness supplies a canned catalogue, fake installed versions, run modes and an
 * administrator answer, and it records admin checks, presented messages, destruction, exit
 * statuses and completed checks. Each test builds a fresh harness and fills its catalogue with
 * catalogueXml from product entries. It then makes the window and calls LoadXMLData with the row
 * to select. harness.settle() lets deferred work such as a close run before the records are
 * compared with what each case expects.
 */
#include "PictureCanvas.h"
#include "TestSupport.h"
#include "Texts.h"
#include "Versions.h"
#include "WindowHarness.h"

#include <QPushButton>

#include <utility>

#include <gtest/gtest.h>

using kestrin::RetrievalOutcome;
using kestrin::test::Entry;
using kestrin::test::WindowHarness;

namespace {

// Sets both sides of the version comparison in one call: the entry offers `offered` at
// /Applications/<name>.app, and the harness records `installed` for that same path. For example,
// ("Lumora", "1.0.0", "2.0.0") gives an offer newer than what is installed, while equal strings
// give nothing to update.
Entry product(WindowHarness &harness, const QString &name, const QString &installed, const QString &offered)
{
    Entry entry;
    entry.name = name;
    entry.path = QStringLiteral("/Applications/%1.app").arg(name);
    entry.newVersion = offered;
    harness.install(entry.path, installed);
    return entry;
}

} // namespace

// What follows an evaluation, by update offered (U), silent mode (S) and whether an evaluation had
// run to its end before (L), for an administrator and for anybody else.
TEST(MainWindowEvaluation, TheDecisionIsCarriedOutInItsOrder)
{
    // The one message a case expects after the evaluation, or None when no message may appear at
    // all.
    enum Message { None, AdminWarning, NoUpdates };
    const struct {
        // The first four fields are the inputs (U, S, L and the administrator answer);
        // adminChecked, shown, closed and message are the outcomes expected for them.
        bool update, silent, loaded, administrator;
        bool adminChecked, shown, closed;
        Message message;
    } cases[] = {
        {true, true, false, true, true, true, false, None},
        {true, true, true, true, true, true, false, None},
        {true, true, false, false, true, false, true, None},
        {true, false, false, true, true, true, false, None},
        {true, false, false, false, true, true, false, AdminWarning},
        {true, false, true, false, false, false, false, None},
        {false, true, false, true, false, false, true, None},
        {false, true, true, false, false, false, true, None},
        {false, false, false, false, false, true, false, NoUpdates},
        {false, false, true, true, false, false, false, NoUpdates},
    };
    // Tracing the third row {U, S, not L, no administrator}: the administrator is asked once, the
    // window closes and no message appears. In the sixth row {U, not S, L, no administrator},
    // nobody is asked, the window stays hidden and it stays quiet.
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "U=" << c.update << " S=" << c.silent << " L=" << c.loaded
                                          << " admin=" << c.administrator);
        WindowHarness harness;
        // U picks the offered version: "2.0.0" against an installed "1.0.0" is an update, while
        // "1.0.0" on both sides leaves nothing to update.
        harness.catalogue.obtain(kestrin::test::catalogueXml(
            {product(harness, QStringLiteral("Lumora"), QStringLiteral("1.0.0"),
                     c.update ? QStringLiteral("2.0.0") : QStringLiteral("1.0.0"))}));
        harness.modes.isSilent = c.silent;
        harness.administrator = c.administrator;
        frmMain &window = harness.make();
        // Setting xmlLoaded by hand stands for an earlier evaluation that ran to its end (L).
        window.xmlLoaded = c.loaded;

        window.LoadXMLData(0);
        // Lets deferred work, such as a close posted by the evaluation, happen before destruction
        // and visibility are checked.
        harness.settle();

        EXPECT_EQ(harness.adminChecks, c.adminChecked ? 1 : 0);
        EXPECT_EQ(harness.destroyed, c.closed);
        // A destroyed window is not inspected any further, so visibility and xmlLoaded are checked
        // only on cases that stay open.
        if (!c.closed) {
            EXPECT_EQ(harness.window->isVisible(), c.shown);
            // Every case that stays open ends with xmlLoaded set, including those that started
            // with L false.
            EXPECT_TRUE(window.xmlLoaded);
        }
        // Outside silent mode the window must already be visible when the administrator question
        // is asked.
        if (c.adminChecked && !c.silent) {
            EXPECT_TRUE(harness.windowVisibleAtAdminCheck); // shown before the question
        }
        switch (c.message) {
        case None:
            EXPECT_TRUE(harness.messages.shown.isEmpty());
            break;
        case AdminWarning:
            ASSERT_EQ(harness.messages.shown.size(), 1);
            EXPECT_EQ(harness.messages.shown[0].message, QStringLiteral("Warning"));
            EXPECT_EQ(harness.messages.shown[0].explanation, AppTexts::strSysAdmin());
            EXPECT_EQ(harness.messages.shown[0].caption, QStringLiteral("I understand"));
            EXPECT_TRUE(harness.messages.shown[0].windowVisible);
            break;
        case NoUpdates:
            ASSERT_EQ(harness.messages.shown.size(), 1);
            EXPECT_EQ(harness.messages.shown[0].message,
                      QStringLiteral("You have no apps installed that can be updated."));
            EXPECT_EQ(harness.messages.shown[0].explanation, QString());
            EXPECT_EQ(harness.messages.shown[0].caption, QStringLiteral("OK"));
            // The "no updates" message appears over a visible window only when the window ends up
            // shown. It is true for the first-evaluation case and false for the case already
            // loaded.
            EXPECT_EQ(harness.messages.shown[0].windowVisible, c.shown);
            break;
        }
        // No case sets an exit status, not even the ones whose window closes.
        EXPECT_TRUE(harness.exitStatuses.isEmpty());
    }
}

// Three products, only "alder" with an update, listed out of order and in mixed case.
TEST(MainWindowEvaluation, RowsAreSortedTheRowSelectedAndTheCatalogueFetchedOnce)
{
    WindowHarness harness;
    harness.catalogue.obtain(kestrin::test::catalogueXml({
        product(harness, QStringLiteral("Cobalt"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0")),
        product(harness, QStringLiteral("alder"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0")),
        product(harness, QStringLiteral("Birch"), QStringLiteral("1.0.0"), QStringLiteral("1.0.0")),
    }));
    frmMain &window = harness.make();
    window.LoadXMLData(0);
    ASSERT_EQ(window.lstMain->rowCount(), 3);
    // Sorting ignores case: "alder" comes before "Birch" and "Cobalt". A plain code-point order
    // would put the lowercase name last.
    EXPECT_EQ(window.lstMain->cellText(0, 0), QStringLiteral("alder"));
    EXPECT_EQ(window.lstMain->cellText(1, 0), QStringLiteral("Birch"));
    EXPECT_EQ(window.lstMain->cellText(2, 0), QStringLiteral("Cobalt"));
    // The row asked for (0) is selected. The update button is enabled because that row, alder,
    // offers 2.0.0 over 1.0.0.
    EXPECT_EQ(window.lstMain->selectedRow(), 0);
    EXPECT_TRUE(window.btnUpdate->isEnabled());

    // After an installation: the kept text, the new installed version, the row asked for.
    harness.install(QStringLiteral("/Applications/alder.app"), QStringLiteral("2.0.0"));
    // A re-evaluation after alder's installation reads the kept catalogue text again instead of
    // fetching it, which is why calls stays at 1.
    window.LoadXMLData(2);
    EXPECT_EQ(harness.catalogue.calls, 1);
    // Column 3 of alder's row now reads "Up-to-date". Row 2 (Cobalt) is selected, and since it has
    // no update the button is disabled.
    EXPECT_EQ(window.lstMain->cellText(0, 3), QStringLiteral("Up-to-date"));
    EXPECT_EQ(window.lstMain->selectedRow(), 2);
    EXPECT_FALSE(window.btnUpdate->isEnabled());

    // 3 is one past the last row, 99 is far beyond it and -1 is below zero. Each one leaves no row
    // selected and the button disabled.
    for (int row : {3, 99, -1}) {
        window.LoadXMLData(row);
        EXPECT_EQ(window.lstMain->selectedRow(), -1) << row;
        EXPECT_FALSE(window.btnUpdate->isEnabled());
    }
}

// Each case lists product names. The window title and the logo backdrop must both switch to the
// partner branding, or both stay on the program's own.
TEST(MainWindowEvaluation, PartnerBrandingWhenOnlyThePartnersProductIsListed)
{
    const struct {
        QStringList names;
        bool partner;
    } cases[] = {
        {{QStringLiteral("Skarvo")}, true},
        {{QStringLiteral("Skarvo Pro"), QStringLiteral("Lumora Scanning")}, true},
        {{QStringLiteral("Skarvo"), QStringLiteral("Lumora")}, false},
        {{QStringLiteral("Skarvo"), QStringLiteral("lumora photo")}, false},
        {{QStringLiteral("Lumora")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(QStringLiteral(", ")).toStdString());
        WindowHarness harness;
        QList<Entry> entries;
        for (const QString &name : c.names)
            entries << product(harness, name, QStringLiteral("1.0.0"), QStringLiteral("1.0.0"));
        harness.catalogue.obtain(kestrin::test::catalogueXml(entries));
        frmMain &window = harness.make();
        window.LoadXMLData(0);
        // Partner branding is expected for Skarvo alone and for Skarvo Pro with Lumora Scanning.
        // It is not expected when plain Lumora, lowercase "lumora photo" or Lumora alone is
        // listed.
        EXPECT_EQ(window.windowTitle(), c.partner ? QStringLiteral("App Updater") : QStringLiteral("Kestrin"));
        EXPECT_EQ(window.cnvLogo->backdrop(), c.partner ? QStringLiteral("feldris_logo") : QStringLiteral("logo"));
    }
}

TEST(MainWindowEvaluation, ACatalogueThatCannotBeReadKeepsTheRowsSoFarUnsortedAndStops)
{
    WindowHarness harness;
    // Broken is created first but placed last, so its block is the one followed by the closing
    // catalogue tag.
    Entry broken = product(harness, QStringLiteral("Broken"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0"));
    QByteArray xml = kestrin::test::catalogueXml(
        {product(harness, QStringLiteral("Zulu"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0")),
         product(harness, QStringLiteral("Alpha"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0")), broken});
    // The matched text runs up to the closing catalogue tag, so only the last product, Broken, is
    // cut down to an empty newVersion with no minVersion or url.
    xml.replace("<newVersion>2.0.0</newVersion><minVersion>1.0.0</minVersion><url isFree=\"yes\">"
                "https://downloads.example.test/app.pkg</url></product>\n</catalogue>",
                "<newVersion></newVersion></product>\n</catalogue>");
    harness.catalogue.obtain(xml);
    kestrin::test::LogCapture log;
    frmMain &window = harness.make();

    window.LoadXMLData(0);
    // The two products read before the failure stay listed in catalogue order (Zulu before Alpha),
    // unsorted and with no row selected.
    ASSERT_EQ(window.lstMain->rowCount(), 2);
    EXPECT_EQ(window.lstMain->cellText(0, 0), QStringLiteral("Zulu"));
    EXPECT_EQ(window.lstMain->cellText(1, 0), QStringLiteral("Alpha"));
    EXPECT_EQ(window.lstMain->selectedRow(), -1);
    // Exactly one read error is logged, and the evaluation stops there: no window, no xmlLoaded,
    // no message and no administrator question.
    ASSERT_EQ(log.matching(QStringLiteral("frmMain.LoadXMLData Error (")).size(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.xmlLoaded);
    EXPECT_TRUE(harness.messages.shown.isEmpty());
    EXPECT_EQ(harness.adminChecks, 0);
}

TEST(MainWindowEvaluation, DownloadXMLShowsTheOfflineMessageAndLogsOtherFailures)
{
    WindowHarness harness;
    kestrin::test::LogCapture log;
    frmMain &window = harness.make();

    // The fields are the outcome, the text, the error number and the error message. An unreachable
    // host produces the "no internet" error with an OK button and logs nothing.
    harness.catalogue.result = {RetrievalOutcome::HostUnreachable, {}, 0, {}};
    window.LoadXMLData(0);
    ASSERT_EQ(harness.messages.shown.size(), 1);
    EXPECT_EQ(harness.messages.shown[0].message, QStringLiteral("Error"));
    EXPECT_EQ(harness.messages.shown[0].explanation, AppTexts::strNoInternet());
    EXPECT_EQ(harness.messages.shown[0].caption, QStringLiteral("OK"));
    EXPECT_TRUE(log.lines().isEmpty());

    // Any other failure is logged with its number and text ("(5): Operation timed out") and adds
    // no message, so the count stays at one.
    harness.catalogue.result = {RetrievalOutcome::Failed, {}, 5, QStringLiteral("Operation timed out")};
    window.LoadXMLData(0);
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.DownloadXML Error (5): Operation timed out")).size(), 1);
    EXPECT_EQ(harness.messages.shown.size(), 1);

    // Neither left anything behind: no text, no rows, nothing shown or decided.
    EXPECT_TRUE(window.xmlData.isEmpty());
    EXPECT_EQ(window.lstMain->rowCount(), 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.xmlLoaded);
    // Both evaluations fetched, since a failed fetch keeps no text to re-evaluate.
    EXPECT_EQ(harness.catalogue.calls, 2);

    // An empty text is obtained but cannot be read, so the next evaluation asks again.
    harness.modes.isDebugMode = true;
    GlobalMod::appFolder = QStringLiteral("/some/folder");
    harness.catalogue.obtain({});
    window.LoadXMLData(0);
    EXPECT_TRUE(harness.catalogue.lastDebugMode);
    EXPECT_EQ(harness.catalogue.lastAppFolder, QStringLiteral("/some/folder"));
    // An obtained but empty text is logged as a read error, just like a malformed one.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.LoadXMLData Error (")).size(), 1);
    window.LoadXMLData(0);
    // The empty text is not kept as a loaded catalogue, so the second evaluation fetches again,
    // bringing the total to four.
    EXPECT_EQ(harness.catalogue.calls, 4);
    // GlobalMod::appFolder is shared by the whole process, so it is cleared for the tests that
    // follow.
    GlobalMod::appFolder.clear();
}

TEST(MainWindowEvaluation, TheOSVersionFallsBackWhereThereIsNoMacOS)
{
    WindowHarness harness;
    frmMain &window = harness.make();
    // Compares against the same fallback helper applied to the running macOS version, so the test
    // holds on systems without macOS as well.
    EXPECT_DOUBLE_EQ(window.GetOSVersion(), kestrin::osVersionNumberOrFallback(kestrin::runningMacOSVersion()));
}

// A person started the program while a silent check was too busy to take the call: the request,
// read just before the check would close, makes the run the person's (window, and its message).
TEST(MainWindowEvaluation, APersonsRequestWaitingWhenASilentCheckWouldCloseIsHonoured)
{
    // Every run is silent and by a non-administrator. With an update such a run would end without
    // a message, and it ends the same way with nothing to update (the third and seventh rows of
    // the table above).
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "an update for somebody who is no administrator" : "nothing to update");
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(asked ? "asked" : "nobody asked");
            WindowHarness harness;
            harness.catalogue.obtain(kestrin::test::catalogueXml(
                {product(harness, QStringLiteral("Lumora"), QStringLiteral("1.0.0"),
                         update ? QStringLiteral("2.0.0") : QStringLiteral("1.0.0"))}));
            harness.modes.isSilent = true;
            harness.administrator = false;
            int answered = 0;
            // The harness calls this just before the silent run would close. Turning silent mode
            // off here stands for a person's request that was waiting.
            harness.answerWaitingRuns = [&] {
                ++answered;
                if (asked)
                    harness.modes.isSilent = false;
            };
            frmMain &window = harness.make();
            window.LoadXMLData(0);
            harness.settle();

            // The waiting request is read exactly once per run, whether or not anybody asked.
            EXPECT_EQ(answered, 1);
            EXPECT_EQ(harness.destroyed, !asked);
            if (!asked) {
                EXPECT_TRUE(harness.messages.shown.isEmpty());
                continue;
            }
            EXPECT_TRUE(window.isVisible());
            ASSERT_EQ(harness.messages.shown.size(), 1);
            // The person gets the message the non-silent path gives: the administrator warning
            // when there is an update, otherwise the "no updates" message.
            EXPECT_EQ(harness.messages.shown[0].message,
                      update ? QStringLiteral("Warning") : QStringLiteral("You have no apps installed that can be updated."));
        }
    }
}

TEST(MainWindowEvaluation, AScheduledRunTellsNobodyThatTheHostCannotBeReached)
{
    for (bool scheduled : {false, true}) {
        SCOPED_TRACE(scheduled ? "scheduled" : "silent");
        WindowHarness harness;
        harness.catalogue.result = {RetrievalOutcome::HostUnreachable, {}, 0, {}};
        harness.modes.isSilent = true;
        harness.modes.isScheduled = scheduled;
        frmMain &window = harness.make();
        const kestrin::test::LogCapture log(3);
        window.LoadXMLData(0);
        // A scheduled run stays quiet and logs exactly one line naming the unreachable host. A
        // plain silent run shows the "no internet" message and logs nothing.
        if (scheduled) {
            EXPECT_TRUE(harness.messages.shown.isEmpty());
            EXPECT_EQ(log.matching(QStringLiteral("frmMain.DownloadXML Error (0): the download host cannot be reached; "
                                                  "the scheduled check ends without a message"))
                          .size(),
                      1)
                << log.lines().join(QLatin1Char('\n')).toStdString();
        } else {
            // -silent keeps its ways: the person whose product asked is told.
            ASSERT_EQ(harness.messages.shown.size(), 1);
            EXPECT_EQ(harness.messages.shown[0].explanation, AppTexts::strNoInternet());
            EXPECT_TRUE(log.lines().isEmpty());
        }
        // In neither mode does the failed fetch count as a loaded list.
        EXPECT_FALSE(window.xmlLoaded);
    }
}

TEST(MainWindowEvaluation, OnlyAFetchedCatalogueReadToItsEndCountsAsACompletedCheck)
{
    WindowHarness harness;
    harness.catalogue.obtain(kestrin::test::catalogueXml(
        {product(harness, QStringLiteral("Lumora"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0"))}));
    frmMain &window = harness.make();
    window.LoadXMLData(0);
    // One fetched catalogue read to its end counts as one completed check.
    EXPECT_EQ(harness.checksCompleted, 1);
    harness.messages.shown.clear();
    window.LoadXMLData(0); // a re-evaluation of the kept text after an installation
    // Re-evaluating the kept text does not count again, so the count stays at 1.
    EXPECT_EQ(harness.checksCompleted, 1);

    const struct {
        const char *what;
        kestrin::RetrievalResult result;
        bool debugMode;
    } none[] = {
        {"not obtained", {RetrievalOutcome::Failed, {}, 110, QStringLiteral("Connection timed out")}, false},
        {"unreachable", {RetrievalOutcome::HostUnreachable, {}, 0, {}}, false},
        {"not readable", {RetrievalOutcome::Obtained, "<catalogue><product", 0, {}}, false},
        {"the debug file", {RetrievalOutcome::Obtained, kestrin::test::catalogueXml({}), 0, {}}, true},
    };
    for (const auto &c : none) {
        // A fresh harness for each case, so every count starts from zero.
        WindowHarness each;
        each.catalogue.result = c.result;
        each.modes.isDebugMode = c.debugMode;
        each.make().LoadXMLData(0);
        EXPECT_EQ(each.checksCompleted, 0) << c.what;
    }
}

TEST(MainWindowEvaluation, ARefreshWhileTheFirstEvaluationsMessageIsOpenIsARefresh)
{
    // An update offered to a user who is no administrator: the first evaluation warns. While the
    // warning is open, the list is refreshed (as the progress window's OK does).
    WindowHarness harness;
    harness.catalogue.obtain(kestrin::test::catalogueXml(
        {product(harness, QStringLiteral("Lumora"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0"))}));
    harness.administrator = false;
    frmMain &window = harness.make();
    bool refreshed = false;
    // Runs when a message is presented. std::exchange lets only the first presentation start the
    // nested refresh, which then runs inside the open warning.
    harness.messages.onPresent = [&] {
        if (!std::exchange(refreshed, true))
            window.LoadXMLData(0);
    };

    window.LoadXMLData(0);
    EXPECT_TRUE(refreshed);
    // The refresh knows the list was loaded: it neither asks nor warns a second time.
    ASSERT_EQ(harness.messages.shown.size(), 1);
    EXPECT_EQ(harness.messages.shown[0].message, QStringLiteral("Warning"));
    EXPECT_EQ(harness.adminChecks, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.lstMain->rowCount(), 1);
}

TEST(MainWindowEvaluation, AScheduledRunNotifiesInsteadOfShowingItsWindow)
{
    // What the test does with the notice's answer callback after the evaluation.
    enum Answer { NoAnswer, Show, Dismiss, PersonTookOver };
    const struct {
        const char *what;
        kestrin::NoticeOutcome outcome;
        Answer answer;
        bool shown, closed;
    } cases[] = {
        {"no service: the window as before", kestrin::NoticeOutcome::ShowWindow, NoAnswer, true, false},
        {"told lately: the run ends", kestrin::NoticeOutcome::EndQuietly, NoAnswer, false, true},
        {"waiting for the answer", kestrin::NoticeOutcome::Wait, NoAnswer, false, false},
        {"\"Show\": the window", kestrin::NoticeOutcome::Wait, Show, true, false},
        {"dismissed: the run ends", kestrin::NoticeOutcome::Wait, Dismiss, false, true},
        {"a person took the run over meanwhile", kestrin::NoticeOutcome::Wait, PersonTookOver, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WindowHarness harness;
        harness.catalogue.obtain(kestrin::test::catalogueXml(
            {product(harness, QStringLiteral("Lumora"), QStringLiteral("1.0.0"), QStringLiteral("2.0.0")),
             product(harness, QStringLiteral("Corvid"), QStringLiteral("3.0.0"), QStringLiteral("3.0.0"))}));
        harness.modes.isSilent = true;
        harness.modes.isScheduled = true;
        QList<kestrin::ProductRow> offered;
        kestrin::NoticeAnswered answered;
        // Stands in for the notice: it keeps the rows offered and the answer callback, then
        // returns the outcome the case asks for.
        harness.noticeInstead = [&](const QList<kestrin::ProductRow> &rows, kestrin::NoticeAnswered answer) {
            offered = rows;
            answered = std::move(answer);
            return c.outcome;
        };
        frmMain &window = harness.make();
        window.LoadXMLData(0);
        // Only Lumora (1.0.0 to 2.0.0) is passed on. Corvid is already at its offered 3.0.0.
        ASSERT_EQ(offered.size(), 1) << "the rows offered, not the whole list";
        EXPECT_EQ(offered[0].name, QStringLiteral("Lumora"));
        switch (c.answer) {
        case NoAnswer:
            break;
        case Show:
            answered(true);
            break;
        case Dismiss:
            answered(false);
            break;
        case PersonTookOver:
            // The person's run takes over before the dismissal arrives: both mode flags are
            // cleared and the window is shown, so answering false must not close it.
            harness.modes.isSilent = false;
            harness.modes.isScheduled = false;
            window.show();
            answered(false);
            break;
        }
        harness.settle();
        EXPECT_EQ(harness.destroyed, c.closed);
        if (!c.closed) {
            EXPECT_EQ(harness.window->isVisible(), c.shown);
        }
        if (c.answer == Show) {
            // Answering "Show" turns the run into a person's run by clearing both the silent and
            // the scheduled flag.
            EXPECT_FALSE(harness.modes.isSilent || harness.modes.isScheduled) << "a person's run from here on";
        }
        // An answer after the window has gone finds nothing to do.
        if (c.closed && answered)
            answered(true);
    }
}

TEST(MainWindowEvaluation, AnUpdateThatDidNotCompleteIsToldOnceAfterTheListWithTryAgain)
{
    for (const bool tryAgain : {true, false}) {
        SCOPED_TRACE(tryAgain ? "Try Again" : "Not Now");
        WindowHarness harness;
        harness.catalogue.obtain(kestrin::test::catalogueXml(
            {product(harness, QStringLiteral("Corvid"), QStringLiteral("3.0.0"), QStringLiteral("3.2.0")),
             product(harness, QStringLiteral("Lumora"), QStringLiteral("12.0.0"), QStringLiteral("12.1.0"))}));
        int asked = 0;
        // Counts the calls. Only on the first call, and only with both offered rows (Corvid 3.0.0
        // to 3.2.0 and Lumora 12.0.0 to 12.1.0), does it return the text and the product to try
        // again.
        harness.incompleteUpdate = [&](const QList<kestrin::ProductRow> &offered)
            -> std::optional<std::pair<QString, QString>> {
            ++asked;
            if (asked > 1 || offered.size() != 2)
                return std::nullopt;
            return std::make_pair(QStringLiteral("The update of Lumora to 12.1.0 started on 12 December did not complete."),
                                  QStringLiteral("Lumora"));
        };
        // Decides whether the presented message is accepted, which stands for "Try Again", or
        // declined, which stands for "Not Now".
        harness.messages.accepts = tryAgain;
        frmMain &window = harness.make();
        window.LoadXMLData(0);
        ASSERT_EQ(harness.messages.shown.size(), 1);
        EXPECT_EQ(harness.messages.shown[0].message,
                  QStringLiteral("The update of Lumora to 12.1.0 started on 12 December did not complete."));
        // The two button captions arrive as one string separated by '|'.
        EXPECT_EQ(harness.messages.shown[0].caption, QStringLiteral("Try Again|Not Now"));
        EXPECT_TRUE(harness.messages.shown[0].windowVisible) << "after the list has appeared";
        if (tryAgain) {
            ASSERT_EQ(harness.updates.size(), 1);
            EXPECT_EQ(harness.updates[0]->name, QStringLiteral("Lumora"));
            // Try Again starts a single update, for Lumora, and selects its row. Row 1 is Lumora's
            // because Corvid sorts before it.
            EXPECT_EQ(window.lstMain->selectedRow(), 1);
        } else {
            EXPECT_TRUE(harness.updates.isEmpty());
        }
        // A refresh of the list asks no more.
        window.LoadXMLData(0);
        // The refresh does not call the hook at all (asked stays 1), so no second message appears.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(harness.messages.shown.size(), 1);
    }
}
