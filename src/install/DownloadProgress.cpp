#include "DownloadProgress.h"

#include <algorithm>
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
    while ((total >> shift) > INT_MAX)
        ++shift;
    const qint64 value = std::clamp<qint64>(received, 0, total);
    return { int(total >> shift), int(value >> shift) };
}

QString megabytes(qint64 bytes)
{
    const double whole = std::round(double(bytes) / 1048576.0);
    // Never "-0": a negative count below half a megabyte reads 0.
    return QString::number(qint64(whole) == 0 ? 0 : qint64(whole));
}

QString megabyteText(qint64 received, qint64 total)
{
    const qint64 shownTotal = total < 0 ? received : total;
    return megabytes(received) + QStringLiteral(" MB / ") + megabytes(shownTotal) + QStringLiteral(" MB");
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
    // Bytes arrive again: the title goes back to what is being downloaded.
    m_retry.reset();
    m_resumingAt.reset();
}

void DownloadProgress::retrying(const RetryNotice &notice)
{
    if (m_state != ProgressState::Downloading)
        return;
    m_retry = notice;
    m_resumingAt.reset();
}

void DownloadProgress::resuming(qint64 at)
{
    if (m_state != ProgressState::Downloading)
        return;
    m_retry.reset();
    m_resumingAt = at;
}

void DownloadProgress::failed(const QString &message)
{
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
    m_beforeClosing = m_state;
    m_state = ProgressState::Closed;
}

ProgressTexts DownloadProgress::texts(const ProgressWords &words) const
{
    const ProgressState shown = m_state == ProgressState::Closed ? m_beforeClosing : m_state;
    ProgressTexts texts;
    texts.buttonCaption = words.cancel;
    if (m_progressSeen) {
        const BarRange range = barRange(m_received, m_total);
        texts.barMaximum = range.maximum;
        texts.barValue = range.value;
        texts.progress = megabyteText(m_received, m_total);
    }
    switch (shown) {
    case ProgressState::Created:
    case ProgressState::Closed:
        break;
    case ProgressState::Downloading:
        if (m_retry) {
            texts.title = QString(m_retry->reason == RetryNotice::Reason::ServerBusy ? words.retryingBusy : words.retryingLost)
                              .replace(QLatin1String("[SECONDS]"), QString::number(m_retry->seconds))
                              .replace(QLatin1String("[ATTEMPTS]"), QString::number(m_retry->attempts))
                              .replace(QLatin1String("[ATTEMPT]"), QString::number(m_retry->attempt));
        } else if (m_resumingAt) {
            const QString at = words.size ? words.size(*m_resumingAt) : megabytes(*m_resumingAt) + QStringLiteral(" MB");
            texts.title = QString(words.resuming).replace(QLatin1String("[SIZE]"), at);
        } else {
            texts.title = words.downloading + QLatin1Char(' ') + m_name + QLatin1Char(' ') + m_version;
        }
        break;
    case ProgressState::TransferFailed:
        texts.title = words.error + QStringLiteral(" (") + m_message + QLatin1Char(')');
        break;
    case ProgressState::Installing:
        texts.title = words.installing + QStringLiteral("...");
        break;
    case ProgressState::Finished:
        texts.title = m_errorText.isEmpty()
            ? words.downloadComplete
            : words.error + QStringLiteral(" (") + m_errorText + QLatin1Char(')');
        texts.progress.clear();
        texts.barVisible = false;
        // A fixed text, not a translation: it is also the record that the operation has finished.
        texts.buttonCaption = QStringLiteral("OK");
        texts.buttonIsDefault = true;
        break;
    }
    return texts;
}

} // namespace kestrin
