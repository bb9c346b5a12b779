#pragma once

#include "ProgressWindow.h"
#include "TransferSpeed.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace kestrin {

// The states the progress window passes through, in order; Transfer failed may replace Installing.
enum class ProgressState {
    Created, // the window exists; nothing has been asked of it yet
    Downloading, // the transfer runs: the title names the product and version
    TransferFailed, // the download failed: the title shows why, the button still cancels
    Installing, // the whole body has arrived: validation and hand-off run
    Finished, // the outcome is shown; the button reads "OK" and refreshes the list
    Closed,
};

// Everything the window shows, as plain values. `cancelCaption` and the texts are handed in so the
// state machine knows no translations.
struct ProgressTexts {
    QString windowTitle; // "Updating Lumora"; empty until the product is known
    QString title;
    QString progress;
    bool barVisible = true;
    int barMaximum = 100; // 0 with 0 is the busy bar: the total is not known
    int barValue = 0;
    QString buttonCaption;
    bool buttonIsDefault = false;
    // The operation has ended (its outcome, or a failed transfer): the button is all that is left
    // to do, and the keyboard belongs there.
    bool ended = false;
    // The bar as a screen reader reads it: what it measures (its value is read as a percentage) and
    // how much that is ("180 of 430 MB"; empty before the first report).
    QString barName;
    QString barDetail;
    // What a listener is told of this state: the title while the window is open, the cancellation
    // once the user has given the download up, nothing once the window has closed otherwise. Every
    // state that a title shows is told this way without more work.
    QString announcement;
};

// The bar counts bytes. A progress bar holds an int, so a total beyond its range is shifted right
// until it fits (a 5 GiB package counts in 4-byte steps): the proportion stays, the units change.
// An unknown total (negative) gives the busy bar; a known total of 0 an empty bar.
struct BarRange {
    int maximum = 100;
    int value = 0;
};
BarRange barRange(qint64 received, qint64 total);

// n / 1048576 rounded to a whole number, half away from zero, no separators ("0" mask).
QString megabytes(qint64 bytes);

// M(received) + " MB / " + M(total) + " MB". While the server has not said how long the body is
// (total negative), the total known so far is what has been received.
QString megabyteText(qint64 received, qint64 total);

// The texts of the progress window, with the words it needs.
struct ProgressWords {
    QString downloading; // App.strDownloading
    QString installing; // App.strInstalling
    QString downloadComplete; // App.strDownloadComplete
    QString error; // GlobalMod.strError
    QString cancel; // GlobalMod.strCancel
    QString updating; // App.strUpdatingTitle, "[NAME]" standing for the product's name
    QString cancelled; // App.strDownloadCancelled
    QString downloaded; // App.strDownloaded
    QString megabytesOf; // App.strMegabytesOf, "[RECEIVED]" and "[TOTAL]" standing for whole megabytes
    QString retryingLost; // App.strRetryingLost: [SECONDS], [ATTEMPT], [ATTEMPTS]
    QString retryingBusy; // App.strRetryingBusy
    QString resuming; // App.strResuming: [SIZE]
    QString checkingKept; // App.strCheckingKept
    // A size as the language writes it ("1.2 GB"); empty: whole megabytes.
    std::function<QString(qint64)> size;
    // The time left, and the locale that writes it and the speed.
    TimeLeftWords timeLeft;
    // A count in the language's digits (Arabic's own, for one); empty: as megabytes() writes it.
    std::function<QString(qint64)> number;
    // App.strSizeMegabytes, "[NUMBER] MB" in the language's unit; empty: megabyteText() as it is.
    QString megabytes;
};

// The words of the user's language (or of `language`), from the program's texts.
ProgressWords progressWords(const QString &language = {});

// The progress window's state machine. Each event moves it on; an event that does not belong to
// the current state leaves it as it is (a late progress report after a failure, anything after the
// window has closed):
//   Created -> Downloading            downloading()
//   Downloading -> Downloading        progressed(), retrying(), resuming(): the title says what
//                                     happens until bytes arrive again
//   Created, Downloading -> TransferFailed   failed()
//   Downloading -> Installing         installing()
//   any but Closed -> Finished        finished()
//   any -> Closed                     closed(), cancelled()
class DownloadProgress {
public:
    // A monotonic clock in milliseconds: it times the progress reports for the speed.
    using Clock = std::function<qint64()>;
    // `now`: the steady clock of the system when empty.
    explicit DownloadProgress(Clock now = {});

    ProgressState state() const { return m_state; }

    void downloading(const QString &name, const QString &version);
    void progressed(qint64 received, qint64 total);
    void retrying(const RetryNotice &notice);
    void resuming(qint64 at);
    void checkingKept(qint64 at);
    void failed(const QString &message);
    void installing();
    void finished(const QString &errorText); // empty: success
    void closed();
    // The user gave the operation up before its outcome: closed, and told so. After the outcome it
    // is a plain close.
    void cancelled();

    // The one place that turns a state into what the window shows. While the download runs with a
    // steady speed, the megabytes are followed by the speed and the time left
    // ("38 MB / 512 MB · 42 MB/s · about 11 s left"); not while a retry waits or a resumption starts.
    ProgressTexts texts(const ProgressWords &words) const;

    // The time left as a screen reader is told it: the text when it is shown, is no shorter than
    // kTimeLeftToldEveryMs, and the last one told lies kTimeLeftToldEveryMs back (or none was), else
    // empty. Telling every change would talk over everything else, and a figure shorter than the
    // interval over the next state; a call that returns a text counts as telling it.
    QString timeLeftToTell(const ProgressWords &words);
    static constexpr qint64 kTimeLeftToldEveryMs = 10000;

private:
    // The time left while the download runs with a steady speed, else none.
    std::optional<qint64> secondsLeft() const;

    Clock m_now;
    TransferSpeed m_speed;
    std::optional<qint64> m_timeLeftToldAtMs;
    ProgressState m_state = ProgressState::Created;
    QString m_name;
    QString m_version;
    QString m_message; // Transfer failed
    // While Downloading: the wait before the next attempt, or the resumption under way.
    std::optional<RetryNotice> m_retry;
    std::optional<qint64> m_resumingAt;
    bool m_checkingKept = false; // while resuming: the kept part is being read
    QString m_errorText; // Finished
    // The bar and the megabyte text keep their last values through failure and installation.
    bool m_progressSeen = false;
    qint64 m_received = 0;
    qint64 m_total = 0;
    // What a closed window showed last, and whether the user closed it before the outcome.
    ProgressState m_beforeClosing = ProgressState::Created;
    bool m_cancelled = false;
};

} // namespace kestrin
