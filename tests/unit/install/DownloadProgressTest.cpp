/*
 * Tests DownloadProgress, the state machine behind the download window, and its helpers: megabyte
 * rounding, scaling byte counts to an int bar, the texts and button of each state, retry and
 * resume titles in four languages, speed and time left once a measurement is steady, and throttled
 * time-left announcements for a screen reader. Each test drives the state through downloading(),
 * progressed(), retrying(), resuming(), installing(), failed(), finished(), cancelled() or
 * closed() and reads the result through texts() with a ProgressWords set. Late calls after an
 * outcome are checked to change nothing. TimedDownload feeds progress reports on a clock the test
 * advances, so the timed figures are exact.
 */
#include "DownloadProgress.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kestrin;

namespace {
// Placeholders such as [NAME], [RECEIVED] and [TOTAL] are filled by texts(); the other words
// appear verbatim in the expected titles below.
const ProgressWords words { QStringLiteral("Downloading"), QStringLiteral("Installing"),
    QStringLiteral("Download complete"), QStringLiteral("Error"), QStringLiteral("Cancel"),
    QStringLiteral("Updating [NAME]"), QStringLiteral("Download cancelled"), QStringLiteral("Downloaded"),
    QStringLiteral("[RECEIVED] of [TOTAL] MB") };
} // namespace

// Rounds to the nearest MiB: 786432 bytes is 0.75 MiB and shows 1, 2359296 is 2.25 and shows 2,
// and exactly 524288 (0.5) rounds up while one byte less rounds down. A total of -1 shows the
// bytes received as the total.
TEST(DownloadProgress, MegabyteTextRoundsToWholeMegabytes)
{
    const struct {
        qint64 received;
        qint64 total;
        const char *text;
    } table[] = {
        { 786'432, 2'359'296, "1 MB / 2 MB" }, // 0.75 and 2.25
        { 0, 400'000, "0 MB / 0 MB" }, // under half a megabyte throughout
        { 524'288, 524'288, "1 MB / 1 MB" }, // exactly one half rounds up
        { 524'287, 1'048'576, "0 MB / 1 MB" },
        { 1'073'741'824, 5'368'709'120, "1024 MB / 5120 MB" }, // no thousands separator
        { 3'145'728, -1, "3 MB / 3 MB" }, // no length: the total known so far
        { 0, -1, "0 MB / 0 MB" },
    };
    for (const auto &row : table)
        EXPECT_EQ(megabyteText(row.received, row.total), QString::fromLatin1(row.text))
            << row.received << " " << row.total;
    EXPECT_EQ(megabytes(-1), QStringLiteral("0"));
}

// A total within an int is counted in bytes. 5 GiB exceeds INT_MAX, so both values are scaled
// down, keeping the maximum above half of INT_MAX for resolution and the ratio at one half. A
// total of -1 gives 0/0, the busy bar. Received above total is clamped to the total, and 0/0 bytes
// gives a maximum of 1, so an empty file is not shown as busy.
TEST(DownloadProgress, BarCountsBytesAndStaysWithinItsRange)
{
    EXPECT_EQ(barRange(786'432, 2'359'296).maximum, 2'359'296);
    EXPECT_EQ(barRange(786'432, 2'359'296).value, 786'432); // a third
    // Beyond an int the bar counts in larger steps; the proportion stays.
    const qint64 big = 5 * 1024LL * 1024 * 1024;
    const BarRange range = barRange(big / 2, big);
    EXPECT_LE(range.maximum, INT_MAX);
    EXPECT_GT(range.maximum, INT_MAX / 2);
    EXPECT_NEAR(double(range.value) / range.maximum, 0.5, 1e-6);
    EXPECT_EQ(barRange(big, big).value, barRange(big, big).maximum);
    EXPECT_EQ(barRange(LLONG_MAX, LLONG_MAX).maximum, barRange(LLONG_MAX, LLONG_MAX).value);
    EXPECT_GT(barRange(LLONG_MAX, LLONG_MAX).maximum, 0);
    // Unknown total: the busy bar. More than announced: full, not beyond.
    EXPECT_EQ(barRange(5, -1).maximum, 0);
    EXPECT_EQ(barRange(5, -1).value, 0);
    EXPECT_EQ(barRange(10, 4).value, 4);
    EXPECT_EQ(barRange(0, 0).maximum, 1);
}

// Before any download: empty texts, a 0 of 100 bar, and a Cancel button that is not the default.
TEST(DownloadProgress, EachStateShowsItsTexts)
{
    DownloadProgress progress;
    ProgressTexts t = progress.texts(words);
    EXPECT_EQ(t.title, QString());
    EXPECT_EQ(t.progress, QString());
    EXPECT_EQ(t.barMaximum, 100);
    EXPECT_EQ(t.barValue, 0);
    EXPECT_TRUE(t.barVisible);
    EXPECT_EQ(t.buttonCaption, QStringLiteral("Cancel"));
    EXPECT_FALSE(t.buttonIsDefault);

    progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    t = progress.texts(words);
    EXPECT_EQ(progress.state(), ProgressState::Downloading);
    EXPECT_EQ(t.title, QStringLiteral("Downloading Lumora 2.1.0"));
    EXPECT_EQ(t.progress, QString());

    progress.progressed(786'432, 2'359'296);
    t = progress.texts(words);
    EXPECT_EQ(t.progress, QStringLiteral("1 MB / 2 MB"));
    EXPECT_EQ(t.barMaximum, 2'359'296);
    EXPECT_EQ(t.barValue, 786'432);

    // Installing keeps the last byte counts and Cancel, and the window has not ended.
    progress.installing();
    t = progress.texts(words);
    EXPECT_EQ(t.title, QStringLiteral("Installing..."));
    EXPECT_EQ(t.progress, QStringLiteral("1 MB / 2 MB")); // last values stay
    EXPECT_EQ(t.buttonCaption, QStringLiteral("Cancel"));
    EXPECT_FALSE(t.ended);

    // An empty reason means success: the bar hides and OK becomes the default button.
    progress.finished(QString());
    t = progress.texts(words);
    EXPECT_EQ(t.title, QStringLiteral("Download complete"));
    EXPECT_EQ(t.progress, QString());
    EXPECT_FALSE(t.barVisible);
    EXPECT_EQ(t.buttonCaption, QStringLiteral("OK"));
    EXPECT_TRUE(t.buttonIsDefault);
    EXPECT_TRUE(t.ended);

    progress.closed();
    EXPECT_EQ(progress.state(), ProgressState::Closed);
    // Once closed, a late outcome is ignored.
    progress.finished(QStringLiteral("late"));
    EXPECT_EQ(progress.state(), ProgressState::Closed);
}

// Unlike a rejected package, a transfer failure keeps the bar at its last value and the Cancel
// button, though the window has ended.
TEST(DownloadProgress, FailureKeepsTheBarAndTheCancelButton)
{
    DownloadProgress progress;
    progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    progress.progressed(3 * 1048576, 10 * 1048576);
    progress.failed(QStringLiteral("the server could not be reached"));
    ProgressTexts t = progress.texts(words);
    EXPECT_EQ(progress.state(), ProgressState::TransferFailed);
    EXPECT_EQ(t.title, QStringLiteral("Error (the server could not be reached)"));
    EXPECT_EQ(t.progress, QStringLiteral("3 MB / 10 MB"));
    EXPECT_EQ(t.barValue, 3 * 1048576);
    EXPECT_EQ(t.buttonCaption, QStringLiteral("Cancel"));
    EXPECT_FALSE(t.buttonIsDefault);
    EXPECT_TRUE(t.ended);

    // A late report after the failure changes nothing; neither does an installation.
    progress.progressed(9 * 1048576, 10 * 1048576);
    progress.installing();
    EXPECT_EQ(progress.state(), ProgressState::TransferFailed);
    EXPECT_EQ(progress.texts(words).progress, QStringLiteral("3 MB / 10 MB"));
}

// A non-empty reason to finished() is shown as an error, but with OK rather than Cancel, because
// the download itself completed.
TEST(DownloadProgress, RejectedPackageShowsTheReasonInParentheses)
{
    DownloadProgress progress;
    progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    progress.installing();
    progress.finished(QStringLiteral("The installer is not correctly signed"));
    const ProgressTexts t = progress.texts(words);
    EXPECT_EQ(t.title, QStringLiteral("Error (The installer is not correctly signed)"));
    EXPECT_EQ(t.buttonCaption, QStringLiteral("OK"));
}

// 1288490189 bytes is 1.2 GiB, so the resume title says 1.2 GB and the counter 1229 of 2048 MB.
// Each language uses its own decimal mark, unit words, spacing and digits.
TEST(DownloadProgress, WhileTheDownloadWaitsOrResumesTheTitleSaysSoInEachLanguage)
{
    const struct {
        const char *language;
        const char *lost;
        const char *busy;
        const char *resuming;
        const char *downloading;
        const char *progress;
    } table[] = {
        { "en-GB", "Connection lost, retrying in 4 s (attempt 2 of 5)", "Server busy, retrying in 30 s (attempt 5 of 5)",
            "Resuming at 1.2 GB", "Downloading Lumora 2.1.0", "1229 MB / 2048 MB" },
        { "de-DE", "Verbindung unterbrochen, neuer Versuch in 4 s (Versuch 2 von 5)",
            "Server ausgelastet, neuer Versuch in 30 s (Versuch 5 von 5)", "Fortsetzen bei 1,2 GB",
            "Wird geladen: Lumora 2.1.0", "1229 MB / 2048 MB" },
        { "fr-FR", "Connexion perdue, nouvelle tentative dans 4\u00a0s (tentative 2 sur 5)",
            "Serveur occupé, nouvelle tentative dans 30\u00a0s (tentative 5 sur 5)", "Reprise à 1,2\u00a0Go",
            "Téléchargement de Lumora 2.1.0", "1229\u00a0Mo / 2048\u00a0Mo" },
        { "ar-SA", "انقطع الاتصال، إعادة المحاولة بعد ٤ ث (المحاولة ٢ من ٥)",
            "الخادم مشغول، إعادة المحاولة بعد ٣٠ ث (المحاولة ٥ من ٥)", "جارٍ الاستئناف من ١٫٢ غيغابايت",
            "جارٍ تنزيل Lumora 2.1.0", "١٢٢٩ ميغابايت / ٢٠٤٨ ميغابايت" },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.language);
        const ProgressWords spoken = progressWords(QString::fromLatin1(row.language));
        DownloadProgress progress;
        progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
        progress.progressed(1288490189, 2 * 1073741824LL);
        // The fields read as a wait of 4 s on attempt 2 of 5, as the expected titles show.
        progress.retrying({ RetryNotice::Reason::ConnectionLost, 4, 2, 5 });
        EXPECT_EQ(progress.texts(spoken).title, QString::fromUtf8(row.lost));
        EXPECT_EQ(progress.texts(spoken).progress, QString::fromUtf8(row.progress)); // the bar stays
        progress.retrying({ RetryNotice::Reason::ServerBusy, 30, 5, 5 });
        EXPECT_EQ(progress.texts(spoken).title, QString::fromUtf8(row.busy));
        progress.resuming(1288490189);
        EXPECT_EQ(progress.texts(spoken).title, QString::fromUtf8(row.resuming));
        // Bytes arrive again: back to what is downloaded.
        progress.progressed(1288490189 + 65536, 2 * 1073741824LL);
        // Once bytes arrive after resuming, the title returns to the plain downloading title.
        EXPECT_EQ(progress.texts(spoken).title, QString::fromUtf8(row.downloading));
        EXPECT_EQ(progress.state(), ProgressState::Downloading);
    }
    // Outside a running download they change nothing.
    DownloadProgress failed;
    failed.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    failed.failed(QStringLiteral("the connection was interrupted"));
    failed.retrying({ RetryNotice::Reason::ConnectionLost, 4, 2, 5 });
    failed.resuming(100);
    EXPECT_EQ(failed.texts(words).title, QStringLiteral("Error (the connection was interrupted)"));
}

TEST(DownloadProgress, UnknownTotalShowsTheBusyBar)
{
    DownloadProgress progress;
    progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    progress.progressed(2 * 1048576, -1);
    const ProgressTexts t = progress.texts(words);
    EXPECT_EQ(t.progress, QStringLiteral("2 MB / 2 MB"));
    EXPECT_EQ(t.barMaximum, 0);
    EXPECT_EQ(t.barValue, 0);
}

// The announcement changes only with the state, never with progress, and is empty until a download
// starts.
TEST(DownloadProgress, EachStateIsToldOnceAsItsTitleSays)
{
    // What a listener is told as the window moves on; the window title names the product.
    DownloadProgress progress;
    EXPECT_EQ(progress.texts(words).announcement, QString());
    EXPECT_EQ(progress.texts(words).windowTitle, QString());

    progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
    ProgressTexts t = progress.texts(words);
    EXPECT_EQ(t.windowTitle, QStringLiteral("Updating Lumora"));
    EXPECT_EQ(t.announcement, QStringLiteral("Downloading Lumora 2.1.0"));
    EXPECT_EQ(t.barName, QStringLiteral("Downloaded"));
    EXPECT_EQ(t.barDetail, QString()); // nothing received yet

    progress.progressed(180 * 1048576LL, 430 * 1048576LL);
    t = progress.texts(words);
    EXPECT_EQ(t.announcement, QStringLiteral("Downloading Lumora 2.1.0")); // progress is no new state
    EXPECT_EQ(t.barDetail, QStringLiteral("180 of 430 MB"));
    progress.progressed(3 * 1048576LL, -1);
    EXPECT_EQ(progress.texts(words).barDetail, QStringLiteral("3 of 3 MB")); // no length: so far

    progress.installing();
    EXPECT_EQ(progress.texts(words).title, QStringLiteral("Installing..."));
    EXPECT_EQ(progress.texts(words).announcement, QStringLiteral("Installing")); // not "dot dot dot"

    progress.finished(QString());
    EXPECT_EQ(progress.texts(words).announcement, QStringLiteral("Download complete"));
    // Cancelling after the outcome counts as closing, so no cancellation is announced, though the
    // window title keeps the product name.
    progress.cancelled(); // the OK button after the outcome: no cancellation
    EXPECT_EQ(progress.state(), ProgressState::Closed);
    EXPECT_EQ(progress.texts(words).announcement, QString());
    EXPECT_EQ(progress.texts(words).windowTitle, QStringLiteral("Updating Lumora"));
}

// A cancellation from downloading, from a failure or from installing moves to Closed and is
// announced; each case first checks the announcement of the state it reached.
TEST(DownloadProgress, GivingUpBeforeTheOutcomeIsToldAsCancelled)
{
    const struct {
        void (*reach)(DownloadProgress &);
        const char *told; // before the cancellation
    } cases[] = {
        { [](DownloadProgress &) {}, "Downloading Lumora 2.1.0" },
        { [](DownloadProgress &p) { p.failed(QStringLiteral("Connection refused")); }, "Error (Connection refused)" },
        { [](DownloadProgress &p) { p.installing(); }, "Installing" },
    };
    for (const auto &c : cases) {
        DownloadProgress progress;
        progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
        c.reach(progress);
        EXPECT_EQ(progress.texts(words).announcement, QString::fromLatin1(c.told));
        progress.cancelled();
        EXPECT_EQ(progress.state(), ProgressState::Closed) << c.told;
        EXPECT_EQ(progress.texts(words).announcement, QStringLiteral("Download cancelled")) << c.told;
    }
    // Closed by the program (the updater's own package): nothing to tell.
    DownloadProgress progress;
    progress.downloading(QStringLiteral("Kestrin"), QStringLiteral("12.1.0"));
    progress.installing();
    progress.closed();
    EXPECT_EQ(progress.texts(words).announcement, QString());
}

namespace {

// A download whose reports come every 100 ms at a given speed, on a clock the test turns.
struct TimedDownload {
    // Milliseconds on the injected clock. It is declared before progress, so it exists before the
    // clock lambda can be called.
    qint64 now = 0;
    qint64 received = 0;
    qint64 total = 512 * 1048576LL;
    // The clock lambda captures this, so a TimedDownload must not be copied or moved.
    DownloadProgress progress { [this] { return now; } };

    TimedDownload() { progress.downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0")); }
    // total is set after downloading() because DownloadProgress receives the total only with each
    // progressed() call.
    explicit TimedDownload(qint64 size) : TimedDownload() { total = size; }

    // `ms` of transfer at `bytesPerSecond`, reported every 100 ms.
    void run(qint64 ms, double bytesPerSecond)
    {
        // One report per 100 ms: 1900 ms gives 19 reports.
        for (qint64 step = 0; step < ms; step += 100) {
            now += 100;
            // A tenth of the speed per step, truncated to whole bytes.
            received += qint64(bytesPerSecond / 10.0);
            progress.progressed(received, total);
        }
    }
    // The first report sets the starting count, so bytes already there from a resumed file do not
    // count toward the speed.
    void start() { progress.progressed(received, total); } // the first report: where the count starts
    QString text(const ProgressWords &spoken = progressWords(QStringLiteral("en-GB"))) const
    {
        return progress.texts(spoken).progress;
    }
};

constexpr double MiB = 1048576.0;

} // namespace

// Nothing is shown before two seconds (19 steps of 4.2 MiB give 79.8, shown as 80 MB). At 42
// MiB/s, 110 steps give 462 MiB, and 50 MiB left is about 1 s. Resumed: 50 + 20 x 4.2 = 134 MiB,
// and 378 / 42 is 9 s. Speeds under 10 MB/s keep one decimal, and under 1 MiB/s they show in KB/s.
// 1 GiB at 100 KiB/s is about 10484 s, shown as 2 h 55 min. The speed uses the locale's thousands
// separator while the megabyte counts never do.
TEST(DownloadProgress, TheSpeedAndTimeLeftFollowTheMegabytesOnceSteady)
{
    const ProgressWords english = progressWords(QStringLiteral("en-GB"));
    const ProgressWords german = progressWords(QStringLiteral("de-DE"));
    const struct {
        const char *what;
        qint64 total;
        qint64 before; // bytes already there when the reports start (a resumed download)
        qint64 ms;
        double bytesPerSecond;
        const char *english;
        const char *german;
    } table[] = {
        { "under two seconds: nothing yet", 512 * 1048576LL, 0, 1900, 42 * MiB, "80 MB / 512 MB", "80 MB / 512 MB" },
        { "seconds", 512 * 1048576LL, 0, 11000, 42 * MiB, "462 MB / 512 MB \u00b7 42 MB/s \u00b7 about 1 s left",
            "462 MB / 512 MB \u00b7 42 MB/s \u00b7 noch etwa 1 s" },
        { "seconds, from a resumed file", 512 * 1048576LL, 50 * 1048576LL, 2000, 42 * MiB,
            "134 MB / 512 MB \u00b7 42 MB/s \u00b7 about 9 s left",
            "134 MB / 512 MB \u00b7 42 MB/s \u00b7 noch etwa 9 s" },
        { "a decimal below 10 MB/s", 100 * 1048576LL, 0, 3000, 4.2 * MiB,
            "13 MB / 100 MB \u00b7 4.2 MB/s \u00b7 about 21 s left", "13 MB / 100 MB \u00b7 4,2 MB/s \u00b7 noch etwa 21 s" },
        { "under a minute", 100 * 1048576LL, 0, 2000, 1.8 * MiB,
            "4 MB / 100 MB \u00b7 1.8 MB/s \u00b7 less than a minute left",
            "4 MB / 100 MB \u00b7 1,8 MB/s \u00b7 noch weniger als eine Minute" },
        { "minutes", 100 * 1048576LL, 0, 4000, 420 * 1024.0, "2 MB / 100 MB \u00b7 420 KB/s \u00b7 about 4 min left",
            "2 MB / 100 MB \u00b7 420 KB/s \u00b7 noch etwa 4 min" },
        { "hours and minutes", 1024 * 1048576LL, 0, 2000, 100 * 1024.0,
            "0 MB / 1024 MB \u00b7 100 KB/s \u00b7 about 2 h 55 min left",
            "0 MB / 1024 MB \u00b7 100 KB/s \u00b7 noch etwa 2 h 55 min" },
        { "no total: the speed alone", -1, 0, 3000, 2 * MiB, "6 MB / 6 MB \u00b7 2.0 MB/s", "6 MB / 6 MB \u00b7 2,0 MB/s" },
        { "thousands in the locale's form", 100'000 * 1048576LL, 0, 2000, 1500 * MiB,
            "3000 MB / 100000 MB \u00b7 1,500 MB/s \u00b7 about 1 min left",
            "3000 MB / 100000 MB \u00b7 1.500 MB/s \u00b7 noch etwa 1 min" },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        TimedDownload download(row.total);
        download.received = row.before;
        download.start();
        download.run(row.ms, row.bytesPerSecond);
        EXPECT_EQ(download.text(english), QString::fromUtf8(row.english));
        EXPECT_EQ(download.text(german), QString::fromUtf8(row.german));
    }
}

// Each iteration is 200 ms, so from the eleventh on the measurement has run two seconds; 8 MiB/s
// half the time averages to 4, and the test accepts 4.0 or 3.9.
TEST(DownloadProgress, TheSpeedIsSmoothedOverAFewSeconds)
{
    // Bursts: a tenth of a second with data, one without. The figure is the average, not a jump.
    TimedDownload bursts;
    bursts.start();
    for (int i = 0; i < 30; ++i) {
        bursts.run(100, 8 * MiB);
        bursts.run(100, 0);
        if (i >= 10) { // steady from two seconds on
            const QString speed = bursts.text().section(QStringLiteral(" \u00b7 "), 1, 1);
            EXPECT_TRUE(speed == QLatin1String("4.0 MB/s") || speed == QLatin1String("3.9 MB/s")) << i << " " << speed.toStdString();
        }
    }

    // One spike of ten times the speed moves the figure a little; a lasting change comes through
    // within a few seconds.
    TimedDownload change(4096 * 1048576LL);
    change.start();
    change.run(6000, 4 * MiB);
    change.run(100, 40 * MiB);
    // One 100 ms spike at 40 MiB/s moves a steady 4.0 only to 5.2.
    EXPECT_EQ(change.text().section(QStringLiteral(" \u00b7 "), 1, 1), QStringLiteral("5.2 MB/s"));
    change.run(9000, 2 * MiB);
    // Nine seconds at 2 MiB/s bring the figure to 2.2, close to the new rate.
    EXPECT_EQ(change.text().section(QStringLiteral(" \u00b7 "), 1, 1), QStringLiteral("2.2 MB/s"));
}

TEST(DownloadProgress, NothingOfTheTimeLeftWhileARetryWaitsOrSoonAfter)
{
    TimedDownload download;
    download.start();
    download.run(3000, 4 * MiB);
    ASSERT_TRUE(download.text().contains(QStringLiteral("left")));
    // While a retry waits, only the megabytes show: 3 s at 4 MiB/s is 12 MB.
    download.progress.retrying({ RetryNotice::Reason::ConnectionLost, 4, 2, 5 });
    EXPECT_EQ(download.text(), QStringLiteral("12 MB / 512 MB"));
    download.now += 4000;
    download.progress.resuming(download.received);
    EXPECT_EQ(download.text(), QStringLiteral("12 MB / 512 MB"));
    // The measurement starts again: the wait counts for nothing, nor does the speed before it.
    download.start();
    download.run(1900, 4 * MiB);
    EXPECT_EQ(download.text(), QStringLiteral("20 MB / 512 MB"));
    download.run(200, 4 * MiB);
    EXPECT_EQ(download.text(), QStringLiteral("20 MB / 512 MB \u00b7 4.0 MB/s \u00b7 about 2 min left"));
    // Nor once the body is complete.
    download.progress.installing();
    EXPECT_EQ(download.text(), QStringLiteral("20 MB / 512 MB"));
}

// timeLeftToTell() returns text only when the time left should be announced. At 1 MiB/s, 510 s are
// left at the first steady second and 9 min is told. The next announcements come 10 s apart (500 s
// and 490 s, both 8 min), and nothing is told while a retry waits.
TEST(DownloadProgress, AScreenReaderIsToldTheTimeLeftAtMostEveryTenSeconds)
{
    const ProgressWords english = progressWords(QStringLiteral("en-GB"));
    TimedDownload download;
    download.start();
    download.run(1000, 1 * MiB);
    EXPECT_EQ(download.progress.timeLeftToTell(english), QString()) << "not steady yet";
    QStringList told;
    for (int second = 1; second <= 25; ++second) {
        download.run(1000, 1 * MiB);
        const QString text = download.progress.timeLeftToTell(english);
        if (!text.isEmpty())
            told << QStringLiteral("%1: %2").arg(second).arg(text);
    }
    EXPECT_EQ(told, QStringList({ "1: about 9 min left", "11: about 8 min left", "21: about 8 min left" }));
    download.progress.retrying({ RetryNotice::Reason::ConnectionLost, 4, 2, 5 });
    download.now += 20000;
    EXPECT_EQ(download.progress.timeLeftToTell(english), QString());

    // Nearly there: the end is told soon enough, the figure not at all.
    TimedDownload nearlyThere(12 * 1048576LL);
    nearlyThere.start();
    nearlyThere.run(3000, 1 * MiB);
    EXPECT_TRUE(nearlyThere.text().endsWith(QStringLiteral("about 9 s left"))) << nearlyThere.text().toStdString();
    EXPECT_EQ(nearlyThere.progress.timeLeftToTell(english), QString());
}
