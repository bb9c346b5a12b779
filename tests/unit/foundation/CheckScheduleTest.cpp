/*
 * Tests decideScheduledCheck, which turns check settings, the optional time of the last completed
 * check and the current time into a verdict with a reason. A table of cases runs against one fixed
 * now. Each case must give its expected verdict, and an empty reason exactly when the verdict is
 * Check. Two further calls pin the full wording of a skip reason, which names the setting and the
 * file it came from.
 */
#include "CheckSchedule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Parses ISO 8601 text with its zone, so cases can give times in UTC or with an offset.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
}

} // namespace

TEST(ScheduledCheck, IsDueWhenTurnedOnAndTheIntervalHasPassed)
{
    const QDateTime now = at("2025-03-10T12:00:00Z");
    CheckSettings daily;
    CheckSettings weekly;
    // 168 hours is a week; the source string is the file the skip reason must quote.
    weekly.checkIntervalHours = 168;
    weekly.checkIntervalSource = QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf");
    CheckSettings off;
    off.automaticChecks = false;
    off.automaticChecksSource = QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf");
    // The settings are held by reference because every case shares one of three objects.
    const struct {
        const char *what;
        const CheckSettings &settings;
        std::optional<QDateTime> last;
        ScheduledVerdict verdict;
    } cases[] = {
        { "never checked", daily, std::nullopt, ScheduledVerdict::Check },
        { "an hour ago", daily, at("2025-03-10T11:00:00Z"), ScheduledVerdict::NotDue },
        { "a second short of a day", daily, at("2025-03-09T12:00:01Z"), ScheduledVerdict::NotDue },
        { "a day ago to the second", daily, at("2025-03-09T12:00:00Z"), ScheduledVerdict::Check },
        { "in another zone, 25 hours ago", daily, at("2025-03-09T12:00:00+01:00"), ScheduledVerdict::Check },
        { "two days ago, weekly", weekly, at("2025-03-08T12:00:00Z"), ScheduledVerdict::NotDue },
        { "later than now (the clock was set back)", daily, at("2025-03-10T15:00:00Z"),
            ScheduledVerdict::Check },
        { "turned off, never checked", off, std::nullopt, ScheduledVerdict::TurnedOff },
        { "turned off, long ago", off, at("2024-01-01T00:00:00Z"), ScheduledVerdict::TurnedOff },
    };
    // Every skip must explain itself, while a check gives no reason at all.
    for (const auto &c : cases) {
        const ScheduledDecision decision = decideScheduledCheck(c.settings, c.last, now);
        EXPECT_EQ(decision.verdict, c.verdict) << c.what;
        EXPECT_EQ(decision.reason.isEmpty(), c.verdict == ScheduledVerdict::Check) << c.what;
    }
    EXPECT_EQ(decideScheduledCheck(off, std::nullopt, now).reason,
        QStringLiteral("Scheduled check skipped: automatic checks are turned off (AutomaticChecks in "
                       "/etc/xdg/Orvala Software/Kestrin.conf)"));
    // From 2025-03-08T09:55:00Z to now, 2025-03-10T12:00:00Z, is 48 h plus 2 h 05 min, hence "50 h
    // 05 min", which is still within 168 h.
    EXPECT_EQ(decideScheduledCheck(weekly, at("2025-03-08T09:55:00Z"), now).reason,
        QStringLiteral("Scheduled check skipped: the last check completed 50 h 05 min ago "
                       "(2025-03-08T09:55:00Z), within the interval of 168 h (CheckIntervalHours in "
                       "/etc/xdg/Orvala Software/Kestrin.conf)"));
}
