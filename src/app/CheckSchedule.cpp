/*
 * Decides whether a scheduled run should check for updates. checkSettingsOf copies the policy's
 * two settings and where each came from. decideScheduledCheck compares the time since the last
 * completed check with that interval and returns a verdict, with the line to log when it skips.
 * systemClock supplies the UTC time passed in as now.
 */
#include "CheckSchedule.h"


namespace kestrin {

namespace {

QString age(qint64 seconds)
{
    const qint64 minutes = seconds / 60;
    // Seconds are truncated to whole minutes: 3599 s gives "59 min" and 7500 s gives "2 h 05 min".
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CheckSettings checkSettingsOf(const Policy &policy)
{
    CheckSettings settings;
    settings.automaticChecks = policy.automaticChecks();
    settings.automaticChecksSource = policy.setting(QStringLiteral("AutomaticChecks")).source;
    settings.checkIntervalHours = policy.checkIntervalHours();
    settings.checkIntervalSource = policy.setting(QStringLiteral("CheckIntervalHours")).source;
    return settings;
}

ScheduledDecision decideScheduledCheck(
    const CheckSettings &settings, const std::optional<QDateTime> &lastCompletedCheck, const QDateTime &now)
{
    if (!settings.automaticChecks)
        return { ScheduledVerdict::TurnedOff,
            QStringLiteral("Scheduled check skipped: automatic checks are turned off (AutomaticChecks in %1)")
                .arg(settings.automaticChecksSource) };
    // A last check later than now, after the clock was set back, is treated like no check at all,
    // so the run checks rather than waiting out the gap.
    if (lastCompletedCheck && *lastCompletedCheck <= now) {
        const qint64 since = lastCompletedCheck->secsTo(now);
        // Widened to qint64 so hours times 3600 cannot overflow. With 24 h, a check 86399 s ago is
        // NotDue and one 86400 s ago is due.
        if (since < qint64(settings.checkIntervalHours) * 3600) {
            // An empty source means the interval was not set anywhere.
            const QString source = settings.checkIntervalSource.isEmpty()
                ? QStringLiteral("the default")
                : QStringLiteral("CheckIntervalHours in ") + settings.checkIntervalSource;
            return { ScheduledVerdict::NotDue,
                QStringLiteral("Scheduled check skipped: the last check completed %1 ago (%2), within the "
                               "interval of %3 h (%4)")
                    .arg(age(since), lastCompletedCheck->toUTC().toString(Qt::ISODate))
                    .arg(settings.checkIntervalHours)
                    .arg(source) };
        }
    }
    // No message, because nothing was skipped.
    return { ScheduledVerdict::Check, {} };
}

QDateTime systemClock()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace kestrin
