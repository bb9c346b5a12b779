#include "ScheduledRun.h"

#include "BuildSettings.h"
#include "DebugPrint.h"
#include "ErrorReport.h"
#include "GraphicalSession.h"
#include "OfferState.h"
#include "SystemLog.h"

#include <chrono>
#include <thread>

namespace kestrin {

Policy readWindowRunPolicy()
{
    // The application object installs the diagnostic channel; there is none yet.
    const SystemLogChannel log(BuildSettings::stageCode);
    return readRunPolicy();
}

bool scheduledRunGoesAhead(
    const CommandLine &commandLine, const LastCheckStore &lastCheck, const Clock &now, const Policy &policy)
{
    // The application object installs the diagnostic channel; there is none yet.
    const SystemLogChannel log(BuildSettings::stageCode);

    // Not a wait in an event loop: there is none yet, and nothing to answer while the run waits.
    if (commandLine.delaySeconds > 0)
        std::this_thread::sleep_for(std::chrono::seconds(commandLine.delaySeconds));

    if (const QString missing = missingGraphicalSession(); !missing.isEmpty()) {
        GlobalMod::DebugPrint(errorReport(
            QStringLiteral("App.ScheduledCheck"), 0, missing + QStringLiteral("; the check ends")));
        return false;
    }
    const CheckSettings settings = checkSettingsOf(policy);
    // Off needs no look at the state.
    const ScheduledDecision decision = decideScheduledCheck(
        settings, settings.automaticChecks ? lastCheck.lastCompletedCheck() : std::nullopt, now());
    if (decision.verdict == ScheduledVerdict::Check)
        return true;
    GlobalMod::DebugPrint(decision.reason);
    return false;
}

} // namespace kestrin
