#pragma once

#include "Settings.h"

#include <QDateTime>
#include <QList>
#include <QSettings>
#include <QString>

#include <functional>
#include <optional>

namespace kestrin {

// What an administrator, or else the user, says about the checks the schedule starts.
struct CheckSettings {
    static constexpr bool defaultAutomaticChecks = true;
    static constexpr int defaultIntervalHours = 24;
    static constexpr int minIntervalHours = 1;
    static constexpr int maxIntervalHours = 720;

    // "AutomaticChecks": whether the schedule's runs check at all.
    bool automaticChecks = defaultAutomaticChecks;
    // "CheckIntervalHours": how long after the last completed check the next scheduled one is due.
    int checkIntervalHours = defaultIntervalHours;
    // The file each value came from; empty for a default. The log names it, so that an
    // administrator sees which scope decided.
    QString automaticChecksSource;
    QString checkIntervalSource;
};

// The schedule's two settings out of the run's policy.
CheckSettings checkSettingsOf(const Policy &policy);

enum class ScheduledVerdict {
    Check, // the check is due: the run goes on
    TurnedOff, // AutomaticChecks is off
    NotDue, // the last completed check lies less than the interval back
};

struct ScheduledDecision {
    ScheduledVerdict verdict = ScheduledVerdict::Check;
    QString reason; // for the log, when the run does not check
};

// Whether a run the schedule started checks now. `lastCompletedCheck` is the last check any run
// completed; none when there was none. A last check later than `now` (the clock was set back) holds
// no check off.
ScheduledDecision decideScheduledCheck(
    const CheckSettings &settings, const std::optional<QDateTime> &lastCompletedCheck, const QDateTime &now);

// The time of the last completed check, kept per user from run to run. Every run that obtains the
// catalogue and reads it to its end records one; the schedule's runs look at it.
class LastCheckStore {
public:
    virtual ~LastCheckStore() = default;
    // None when no check has completed yet, or when what is kept cannot be read (reported).
    virtual std::optional<QDateTime> lastCompletedCheck() const = 0;
    // Keeps `when`; a failure is reported and the run goes on.
    virtual void recordCompletedCheck(const QDateTime &when) = 0;
};

// The current time; the program's is the system clock (UTC), a test's any time it likes.
using Clock = std::function<QDateTime()>;
QDateTime systemClock();

} // namespace kestrin
