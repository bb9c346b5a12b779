#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace kestrin {

// Where a package waits for the system installer. The temporary folder goes with the main window,
// which may close (the updater's own package closes it at once; a person may close it right after
// any update) before the installer has read the package. So every package handed to the installer
// is first moved into a hand-off folder of its own beside the temporary folder
// ("<temporary folder>.handoff-XXXXXX", created fresh with owner-only access), which outlives the
// run. A later launch clears hand-off folders once they are old enough that no installer still
// reads them.
class PackageHandOff {
public:
    virtual ~PackageHandOff() = default;
    // Moves the package at `packagePath` out of `tempDir` into a new hand-off folder beside it and
    // returns its new path. Throws kestrin::Error when it cannot.
    virtual QString keep(const QString &packagePath, const QString &tempDir) const;
    // Undoes keep() when the installer never got the package: moves it from `keptPath` back to
    // `packagePath` and removes the hand-off folder. When the package cannot go back, the folder
    // is removed with it. Never throws; returns whether nothing of the hand-off is left.
    virtual bool giveBack(const QString &keptPath, const QString &packagePath) const;
};

// How long a hand-off folder is left alone: a package can sit in an open installer for a while.
inline constexpr std::chrono::hours kHandOffKeptFor { 24 };

// Removes the hand-off folders beside `tempDir` that this user owns and that were last changed
// before `now` - `keptFor`. Folders of other users, symbolic links and anything else are left
// alone. Returns how many were removed.
int ClearHandOffFolders(const QString &tempDir, const QDateTime &now = QDateTime::currentDateTimeUtc(),
    std::chrono::hours keptFor = kHandOffKeptFor);

} // namespace kestrin
