#pragma once

// The run-mode flags of the application object. Windows receive them by reference instead of
// reaching for the application object, so a test can hand a window any combination.
struct RunModes {
    // "KestrinDEBUG.xml" lies next to the application: the catalogue comes from that file.
    bool isDebugMode = false;
    // "-silent" somewhere in the command line: a quiet check.
    bool isSilent = false;
    // The package being installed is the updater's own.
    bool updatingSelf = false;
};
