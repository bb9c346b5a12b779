#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrin {

// How fast a download goes, from its progress reports: an exponential average of the speed over a
// few seconds, so that the figure does not jump with each burst of packets. The reports carry the
// time of a monotonic clock (milliseconds) and the bytes received so far.
class TransferSpeed {
public:
    // Transfer time known before the speed counts as steady.
    static constexpr qint64 kSteadyAfterMs = 2000;
    // The time constant of the average: a change of speed has mostly come through after it.
    static constexpr double kSmoothingMs = 3000.0;

    void sample(qint64 atMs, qint64 received);
    // The transfer stopped (a wait before another attempt): what was measured before says nothing
    // of the connection that follows, so the next report starts the measurement again.
    void interrupt();

    // Bytes per second; none until kSteadyAfterMs of transfer are known.
    std::optional<double> bytesPerSecond() const;
    // Seconds until `total` at the steady speed, rounded to the nearest; none while the speed is
    // not steady, nothing moves or the total is not known (negative).
    std::optional<qint64> secondsLeft(qint64 received, qint64 total) const;

private:
    std::optional<qint64> m_lastAtMs;
    qint64 m_lastReceived = 0;
    qint64 m_knownMs = 0;
    double m_bytesPerMs = 0.0;
};

// The words of the time left, "[SECONDS]", "[MINUTES]" and "[HOURS]" standing for the numbers.
struct TimeLeftWords {
    QString seconds; // App.strTimeLeftSeconds, "about [SECONDS] s left"
    QString underMinute; // App.strTimeLeftUnderMinute, "less than a minute left"
    QString minutes; // App.strTimeLeftMinutes, "about [MINUTES] min left"
    QString hours; // App.strTimeLeftHours, "about [HOURS] h [MINUTES] min left"
    QLocale locale = QLocale::c(); // writes the numbers
};

// "about 11 s left" below 45 s, "less than a minute left" up to a minute, then minutes, and from
// an hour on hours and minutes: the closer the end, the finer the figure.
QString timeLeftText(qint64 seconds, const TimeLeftWords &words);

// "42 MB/s", "4.2 MB/s" below 10 MB/s, "420 KB/s" below 1000 KB/s, in the locale's number form.
QString speedText(double bytesPerSecond, const QLocale &locale);

} // namespace kestrin
