/*
 * Reads a catalogue's rollout plan and times, and maps between the time since a ramp's start and
 * the share of installations offered. rolloutShare interpolates linearly within each day from the
 * previous day's figure. rolloutExceeds inverts that to find when a given place is reached, and
 * rolloutCompletes gives the end of the first day whose figure is 100.
 */
#include "Rollout.h"

#include <algorithm>

#include <cmath>

namespace kestrin {

namespace {

constexpr double kSecondsPerDay = 86400.0;

QDateTime plusDays(const QDateTime &start, double days)
{
    // Rounded to whole milliseconds: for example, 1.5 days adds 129600000 ms.
    return start.addMSecs(qint64(std::llround(days * kSecondsPerDay * 1000.0)));
}

} // namespace

std::optional<RolloutPlan> parseRollout(QStringView text, QString *problem)
{
    const auto fail = [&](const QString &why) -> std::optional<RolloutPlan> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Empty text splits into one empty part, which fails below as no percentage, so the plan is
    // never empty at the last() check.
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    if (parts.size() > kMaxRolloutDays)
        return fail(QStringLiteral("has %1 days; at most %2 are allowed").arg(parts.size()).arg(kMaxRolloutDays));
    RolloutPlan plan;
    double before = 0.0;
    for (QStringView part : parts) {
        bool ok = false;
        const QStringView trimmed = part.trimmed();
        // Digits and one point only: no signs, exponents, "nan" or "inf" that toDouble would take.
        const bool plain = !trimmed.isEmpty()
            && std::all_of(trimmed.begin(), trimmed.end(),
                [](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); });
        const double percent = plain ? trimmed.toDouble(&ok) : 0.0;
        if (!ok)
            return fail(QStringLiteral("\"%1\" is no percentage").arg(trimmed.toString()));
        if (percent <= 0.0 || percent > 100.0)
            return fail(QStringLiteral("%1 is not above 0 and at most 100").arg(trimmed.toString()));
        // Equal figures are allowed: a flat day keeps the share where it was.
        if (percent < before)
            return fail(QStringLiteral("%1 falls below the day before's %2").arg(trimmed.toString()).arg(before));
        plan.dailyPercentages.append(percent);
        before = percent;
    }
    if (plan.dailyPercentages.last() != 100.0)
        return fail(QStringLiteral("ends at %1, not at 100").arg(plan.dailyPercentages.last()));
    return plan;
}

std::optional<QDateTime> parseCatalogueTime(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    // A date alone, or a time without its offset, would be read as local time: not a moment.
    if (!trimmed.contains(QLatin1Char('T')))
        return std::nullopt;
    const bool hasOffset = trimmed.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)
        || trimmed.lastIndexOf(QLatin1Char('+')) > trimmed.indexOf(QLatin1Char('T'))
        || trimmed.lastIndexOf(QLatin1Char('-')) > trimmed.indexOf(QLatin1Char('T'));
    if (!hasOffset)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

double rolloutShare(const RolloutPlan &plan, const QDateTime &start, const QDateTime &at)
{
    if (plan.dailyPercentages.isEmpty())
        return 100.0;
    const double days = double(start.msecsTo(at)) / (kSecondsPerDay * 1000.0);
    if (days <= 0.0)
        return 0.0;
    const qsizetype day = qsizetype(std::floor(days));
    if (day >= plan.dailyPercentages.size())
        return 100.0;
    // Day 0 rises from 0. For plan 10,50,100 at 1.5 days the result is 10 + 40 × 0.5 = 30.
    const double from = day == 0 ? 0.0 : plan.dailyPercentages[day - 1];
    const double to = plan.dailyPercentages[day];
    return from + (to - from) * (days - double(day));
}

QDateTime rolloutExceeds(const RolloutPlan &plan, const QDateTime &start, double percent)
{
    double from = 0.0;
    for (qsizetype day = 0; day < plan.dailyPercentages.size(); ++day) {
        const double to = plan.dailyPercentages[day];
        // The comparison is strict, so a flat day is passed over and, for a plan parseRollout
        // accepted, the span is never zero. For plan 10,50,100 and percent 30, the answer lands on
        // day 1: 1 + 20/40 = 1.5 days.
        if (percent < to)
            return plusDays(start, double(day) + (percent - from) / (to - from));
        from = to;
    }
    return rolloutCompletes(plan, start);
}

QDateTime rolloutCompletes(const RolloutPlan &plan, const QDateTime &start)
{
    // The first day at 100 ends the ramp: index 2 gives start plus 3 days. An empty plan gives the
    // start itself.
    const qsizetype days = plan.dailyPercentages.indexOf(100.0);
    return plusDays(start, days < 0 ? 0.0 : double(days + 1));
}

} // namespace kestrin
