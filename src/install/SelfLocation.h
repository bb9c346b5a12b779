#pragma once

#include <QString>

namespace kestrin {

class Launcher;

// The self-location check of the launch: when the installed copy of the updater, "Kestrin.app" in
// the maker's folder "Orvala Software" of `supportFolder` (the machine-wide Application Support
// folder), exists and the running copy ("Kestrin.app" in `appFolder`) is not that copy, the
// installed one is started (no arguments, not waited for) and the answer is False: the caller ends
// this run. True: carry on here, also after any failure, which is reported as
// "frmMain.CheckKestrin Error (".
bool CheckKestrin(const QString &appFolder, const QString &supportFolder, const Launcher &launcher);

// The two copies compared as the check compares them: letter case ignored, after resolving what
// exists (so a support folder reached through a symbolic link is still the same place).
bool sameBundleLocation(const QString &runningCopy, const QString &installedCopy);

} // namespace kestrin
