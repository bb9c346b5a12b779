#pragma once

// The run-mode flags of the application object. Windows receive them by reference instead of
// reaching for the application object, so a test can hand a window any combination.
struct RunModes {
    // "KestrinDEBUG.xml" lies next to the application: the catalogue comes from that file.
    bool isDebugMode = false;
    // "-silent" somewhere in the command line: a quiet check. A scheduled run is silent as well.
    bool isSilent = false;
    // "--scheduled": the system's schedule started this check and nobody waits for it. What would
    // stop a run short (no host, no readable catalogue) ends it without a message, with status 0.
    bool isScheduled = false;
    // The package being installed is the updater's own.
    bool updatingSelf = false;
};
