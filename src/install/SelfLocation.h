#pragma once

#include <QString>

#include <functional>

namespace kestrin {

class Launcher;

// This run's one-run-per-user claim around the start of the installed copy: the installed copy
// claims the run as it starts, and a start may wait (on macOS for `open`) longer than a new copy
// waits for an answer, so the claim is given up first; it is taken again when the start fails.
// `claimAgain` says whether this run may go on: false when another run holds the claim now (it has
// been told of this one).
struct ClaimHandOver {
    std::function<void()> release = [] {};
    std::function<bool()> claimAgain = [] { return true; };
};

// The self-location check of the launch: when the installed copy of the updater, "Kestrin.app" in
// the maker's folder "Orvala Software" of `supportFolder` (the machine-wide Application Support
// folder), exists and the running copy ("Kestrin.app" in `appFolder`) is not that copy, the
// installed one is started (no arguments, not waited for) and the answer is False: the caller ends
// this run. True: carry on here, also after any failure, which is reported as
// "frmMain.CheckKestrin Error ("; False as well when the start failed and another run holds the
// claim by then. `claim` is given up just before the start.
bool CheckKestrin(const QString &appFolder, const QString &supportFolder, const Launcher &launcher,
    const ClaimHandOver &claim = {});

// The two copies compared as the check compares them: letter case ignored, after resolving what
// exists (so a support folder reached through a symbolic link is still the same place).
bool sameBundleLocation(const QString &runningCopy, const QString &installedCopy);

} // namespace kestrin
