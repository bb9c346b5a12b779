#include "TransferSpeed.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

void TransferSpeed::sample(qint64 atMs, qint64 received)
{
    // The first report, or one that starts the file over: a point to measure from.
    if (!m_lastAtMs || received < m_lastReceived || atMs < *m_lastAtMs) {
        m_lastAtMs = atMs;
        m_lastReceived = received;
        return;
    }
    const qint64 elapsed = atMs - *m_lastAtMs;
    // Reports within the same millisecond count with the next interval.
    if (elapsed <= 0)
        return;
    const double speed = double(received - m_lastReceived) / double(elapsed);
    m_knownMs += elapsed;
    // Until the time constant has passed, the plain average of all that is known (an exponential
    // average would still lean on its first interval, often a burst of buffered data); after it,
    // each interval weighs by its length.
    const double weight = double(m_knownMs) < kSmoothingMs ? double(elapsed) / double(m_knownMs)
                                                           : 1.0 - std::exp(-double(elapsed) / kSmoothingMs);
    m_bytesPerMs += weight * (speed - m_bytesPerMs);
    m_lastAtMs = atMs;
    m_lastReceived = received;
}

void TransferSpeed::interrupt()
{
    *this = TransferSpeed();
}

std::optional<double> TransferSpeed::bytesPerSecond() const
{
    if (m_knownMs < kSteadyAfterMs)
        return std::nullopt;
    return m_bytesPerMs * 1000.0;
}

std::optional<qint64> TransferSpeed::secondsLeft(qint64 received, qint64 total) const
{
    const std::optional<double> speed = bytesPerSecond();
    if (!speed || *speed <= 0.0 || total < 0)
        return std::nullopt;
    const qint64 rest = std::max<qint64>(0, total - received);
    return qint64(std::llround(double(rest) / *speed));
}

QString timeLeftText(qint64 seconds, const TimeLeftWords &words)
{
    const auto number = [&](qint64 n) { return words.locale.toString(n); };
    if (seconds < 45)
        return QString(words.seconds).replace(QLatin1String("[SECONDS]"), number(std::max<qint64>(1, seconds)));
    if (seconds < 60)
        return words.underMinute;
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QString(words.minutes).replace(QLatin1String("[MINUTES]"), number(minutes));
    return QString(words.hours)
        .replace(QLatin1String("[HOURS]"), number(minutes / 60))
        .replace(QLatin1String("[MINUTES]"), number(minutes % 60));
}

QString speedText(double bytesPerSecond, const QLocale &locale)
{
    const double kilobytes = std::round(bytesPerSecond / 1024.0);
    if (kilobytes < 1000.0)
        return locale.toString(std::max(0.0, kilobytes), 'f', 0) + QStringLiteral(" KB/s");
    const double megabytes = bytesPerSecond / 1048576.0;
    return locale.toString(megabytes, 'f', megabytes >= 9.95 ? 0 : 1) + QStringLiteral(" MB/s");
}

} // namespace kestrin
