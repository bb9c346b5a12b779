#pragma once

#include "CheckSchedule.h"
#include "CommandLine.h"

namespace kestrin {

// What a run the schedule starts (--scheduled) does before it becomes a window run, so that a run
// with nothing to do ends before it has an application object, a window, a Dock icon or the claim
// of the run: it waits the delay it was given, ends when there is no graphical session, reads the
// settings and ends when automatic checks are off or the last completed check lies within the
// interval. Returns whether the run goes on; a run that ends here ends with status 0, and the reason
// goes to the system log (a release build keeps only the reports: no graphical session, a setting
// that is not valid; a skip is no failure).
bool scheduledRunGoesAhead(
    const CommandLine &commandLine, const LastCheckStore &lastCheck, const Clock &now, const Policy &policy);

// The settings in force for a windowed run, read once before the run has an application object:
// a report of a value that is not valid goes to the system log.
Policy readWindowRunPolicy();

} // namespace kestrin
