/*
 * Drives the progress window. Events from the download move a small state machine, and texts()
 * alone turns the stored state into the strings, bar values and flags the window shows. Progress
 * reports record byte counts and pass clock readings to m_speed. Retry and resumption notices
 * replace the title until bytes arrive again. timeLeftToTell is the only call besides the events
 * that changes the object: it remembers when it last spoke.
 */
#include "DownloadProgress.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace kestrin {

BarRange barRange(qint64 received, qint64 total)
{
    if (total < 0)
        return { 0, 0 };
    if (total == 0)
        return { 1, 0 };
    int shift = 0;
    // Example: 5 GiB is 5368709120 bytes. One shift leaves 2684354560, still above INT_MAX, and
    // two leave 1342177280, so both figures are counted in 4-byte steps.
    while ((total >> shift) > INT_MAX)
        ++shift;
    // Clamping keeps the value between 0 and the maximum, whatever count is reported.
    const qint64 value = std::clamp<qint64>(received, 0, total);
    return { int(total >> shift), int(value >> shift) };
}

QString megabytes(qint64 bytes)
{
    // std::round rounds halves away from zero: 1572864 bytes, exactly 1.5 MiB, gives 2.
    const double whole = std::round(double(bytes) / 1048576.0);
    // Never "-0": a negative count below half a megabyte reads 0.
    return QString::number(qint64(whole) == 0 ? 0 : qint64(whole));
}

QString megabyteText(qint64 received, qint64 total)
{
    const qint64 shownTotal = total < 0 ? received : total;
    return megabytes(received) + QStringLiteral(" MB / ") + megabytes(shownTotal) + QStringLiteral(" MB");
}

namespace {

QString numberIn(const ProgressWords &words, qint64 count)
{
    return words.number ? words.number(count) : QString::number(count);
}

QString megabytesIn(const ProgressWords &words, qint64 bytes)
{
    // The whole-megabyte string is parsed back to a number so the language's formatter can write
    // it in its own digits.
    return words.number ? words.number(megabytes(bytes).toLongLong()) : megabytes(bytes);
}

} // namespace

DownloadProgress::DownloadProgress(Clock now)
    : m_now(std::move(now))
{
    if (!m_now)
        m_now = [] {
            using namespace std::chrono;
            return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
}

void DownloadProgress::downloading(const QString &name, const QString &version)
{
    if (m_state != ProgressState::Created)
        return;
    m_name = name;
    m_version = version;
    m_state = ProgressState::Downloading;
}

void DownloadProgress::progressed(qint64 received, qint64 total)
{
    if (m_state != ProgressState::Downloading)
        return;
    m_progressSeen = true;
    m_received = received;
    m_total = total;
    // m_speed receives the current clock reading together with the cumulative count. Of the
    // events, only progressed() samples; retrying() and resuming() interrupt it.
    m_speed.sample(m_now(), received);
    // Bytes arrive again: the title goes back to what is being downloaded.
    m_retry.reset();
    m_resumingAt.reset();
    m_checkingKept = false;
}

void DownloadProgress::retrying(const RetryNotice &notice)
{
    if (m_state != ProgressState::Downloading)
        return;
    m_retry = notice;
    m_resumingAt.reset();
    m_checkingKept = false;
    m_speed.interrupt();
}

void DownloadProgress::resuming(qint64 at)
{
    if (m_state != ProgressState::Downloading)
        return;
    m_retry.reset();
    m_resumingAt = at;
    m_checkingKept = false;
    m_speed.interrupt();
}

void DownloadProgress::checkingKept(qint64 at)
{
    if (m_state != ProgressState::Downloading)
        return;
    // resuming() clears any retry, records the offset and also clears m_checkingKept, so the flag
    // has to be set after it.
    resuming(at);
    m_checkingKept = true;
}

void DownloadProgress::failed(const QString &message)
{
    // Only a transfer that is running or not yet started can fail. A late failure after installing
    // or finishing is ignored.
    if (m_state != ProgressState::Created && m_state != ProgressState::Downloading)
        return;
    m_message = message;
    m_state = ProgressState::TransferFailed;
}

void DownloadProgress::installing()
{
    if (m_state != ProgressState::Downloading)
        return;
    m_state = ProgressState::Installing;
}

void DownloadProgress::finished(const QString &errorText)
{
    if (m_state == ProgressState::Closed)
        return;
    m_errorText = errorText;
    m_state = ProgressState::Finished;
}

void DownloadProgress::closed()
{
    if (m_state == ProgressState::Closed)
        return;
    // The earlier state is kept so texts() can still render what the window last showed.
    m_beforeClosing = m_state;
    m_state = ProgressState::Closed;
}

void DownloadProgress::cancelled()
{
    if (m_state == ProgressState::Closed)
        return;
    // This has to be decided before closed() sets the state to Closed. After an outcome has been
    // shown, a cancel is a plain close with no announcement.
    m_cancelled = m_state != ProgressState::Finished;
    closed();
}

ProgressTexts DownloadProgress::texts(const ProgressWords &words) const
{
    const ProgressState shown = m_state == ProgressState::Closed ? m_beforeClosing : m_state;
    ProgressTexts texts;
    if (!m_name.isEmpty())
        texts.windowTitle = QString(words.updating).replace(QLatin1String("[NAME]"), m_name);
    texts.buttonCaption = words.cancel;
    texts.barName = words.downloaded;
    // Before the first report the bar keeps its defaults of 100 and 0, and the progress and detail
    // texts stay empty.
    if (m_progressSeen) {
        const BarRange range = barRange(m_received, m_total);
        texts.barMaximum = range.maximum;
        texts.barValue = range.value;
        const qint64 shownTotal = m_total < 0 ? m_received : m_total;
        const auto inUnit = [&](qint64 bytes) {
            return QString(words.megabytes).replace(QLatin1String("[NUMBER]"), megabytesIn(words, bytes));
        };
        // Without a translated unit the fixed MB form is used. Otherwise each side is the
        // translation with [NUMBER] filled in: "38 MB / 512 MB" when it reads "[NUMBER] MB".
        texts.progress = words.megabytes.isEmpty() ? megabyteText(m_received, m_total)
                                                   : inUnit(m_received) + QStringLiteral(" / ") + inUnit(shownTotal);
        texts.barDetail = QString(words.megabytesOf)
                              .replace(QLatin1String("[RECEIVED]"), megabytesIn(words, m_received))
                              .replace(QLatin1String("[TOTAL]"), megabytesIn(words, m_total < 0 ? m_received : m_total));
    }
    switch (shown) {
    case ProgressState::Created:
    case ProgressState::Closed:
        break;
    case ProgressState::Downloading:
        // A waiting retry outranks a resumption, which outranks the plain downloading title;
        // progressed() clears both.
        if (m_retry) {
            texts.title = QString(m_retry->reason == RetryNotice::Reason::ServerBusy ? words.retryingBusy : words.retryingLost)
                              .replace(QLatin1String("[SECONDS]"), numberIn(words, m_retry->seconds))
                              .replace(QLatin1String("[ATTEMPTS]"), numberIn(words, m_retry->attempts))
                              .replace(QLatin1String("[ATTEMPT]"), numberIn(words, m_retry->attempt));
        } else if (m_resumingAt) {
            const QString at = words.size ? words.size(*m_resumingAt) : megabytes(*m_resumingAt) + QStringLiteral(" MB");
            texts.title = QString(words.resuming).replace(QLatin1String("[SIZE]"), at);
            if (m_checkingKept)
                texts.title += QStringLiteral(" \u00b7 ") + words.checkingKept;
        } else {
            texts.title = words.downloading + QLatin1Char(' ') + m_name + QLatin1Char(' ') + m_version;
            // Speed and time left are added only when m_speed has a rate and a report has arrived.
            // The rate is written in the time-left locale.
            if (const std::optional<double> speed = m_speed.bytesPerSecond(); speed && m_progressSeen) {
                const QString dot = QStringLiteral(" \u00b7 ");
                texts.progress += dot + speedText(*speed, words.timeLeft.locale);
                if (const std::optional<qint64> left = secondsLeft())
                    texts.progress += dot + timeLeftText(*left, words.timeLeft);
            }
        }
        break;
    case ProgressState::TransferFailed:
        texts.title = words.error + QStringLiteral(" (") + m_message + QLatin1Char(')');
        texts.ended = true;
        break;
    case ProgressState::Installing:
        texts.title = words.installing + QStringLiteral("...");
        break;
    case ProgressState::Finished:
        texts.title = m_errorText.isEmpty()
            ? words.downloadComplete
            : words.error + QStringLiteral(" (") + m_errorText + QLatin1Char(')');
        // Cleared after being built above, so a finished window never shows the last megabyte
        // count.
        texts.progress.clear();
        texts.barVisible = false;
        // A fixed text, not a translation: it is also the record that the operation has finished.
        texts.buttonCaption = QStringLiteral("OK");
        texts.buttonIsDefault = true;
        texts.ended = true;
        break;
    }
    if (m_state != ProgressState::Closed) {
        // The dots that show work going on are read out as dots; the words say it.
        texts.announcement = texts.title;
        // Every trailing "..." is removed: "Installing..." is announced as "Installing".
        while (texts.announcement.endsWith(QLatin1String("...")))
            texts.announcement.chop(3);
    }
    else if (m_cancelled)
        texts.announcement = words.cancelled;
    return texts;
}

std::optional<qint64> DownloadProgress::secondsLeft() const
{
    // No estimate while a retry waits, while resuming, before the first report, or in any state
    // but Downloading.
    if (m_state != ProgressState::Downloading || m_retry || m_resumingAt || !m_progressSeen)
        return std::nullopt;
    return m_speed.secondsLeft(m_received, m_total);
}

QString DownloadProgress::timeLeftToTell(const ProgressWords &words)
{
    const std::optional<qint64> left = secondsLeft();
    // Less than the interval left: what comes next ("Installing") is told soon enough.
    if (!left || *left * 1000 < kTimeLeftToldEveryMs)
        return {};
    const qint64 now = m_now();
    // Example: if the time was told at 5000 ms, a call at 12000 ms stays quiet, and one at 15000
    // ms tells it and records 15000.
    if (m_timeLeftToldAtMs && now - *m_timeLeftToldAtMs < kTimeLeftToldEveryMs)
        return {};
    m_timeLeftToldAtMs = now;
    return timeLeftText(*left, words.timeLeft);
}

} // namespace kestrin
