#pragma once

#include <QList>
#include <QString>

namespace kestrin {

// One running process as the program sees it. Only processes whose executable's location can be
// had are listed: kernel threads, zombies and (on Linux, without privileges) other users'
// processes have none, and the program has no business with them.
struct ProcessEntry {
    qint64 pid = 0;
    // The file name of the executable ("Lumora" for .../Lumora.app/Contents/MacOS/Lumora). Taken
    // from the location rather than from the kernel's short command name, which Linux cuts at 15
    // characters and macOS at 16 or 32.
    QString name;
    QString executablePath; // absolute, symbolic links resolved by the system
};

// The system's process list and its forced end. Each call reads the list afresh. A test derives
// from it to present any list it likes.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // In the order the system lists them. Throws kestrin::Error when the list cannot be read at all.
    virtual QList<ProcessEntry> processes() const;

    // Ends the process at once, without a request to quit (SIGKILL), and does not wait for it.
    // Returns whether the signal was delivered.
    virtual bool kill(qint64 pid) const;
};

// The folder three levels above an executable: for X.app/Contents/MacOS/exe, the bundle X.app.
// Empty when the path has fewer than three enclosing folders.
QString folderThreeLevelsUp(const QString &executablePath);

// Whether `executablePath` lies exactly three folder levels below `bundlePath`, as an
// application's executable lies in its bundle; letter case ignored.
bool executableBelongsTo(const QString &executablePath, const QString &bundlePath);

} // namespace kestrin

namespace GlobalMod {

// True when some running process's executable lies in the bundle at `bundlePath`
// (bundle/Contents/MacOS/executable). A copy started from another folder does not count.
bool IsAppRunning(const QString &bundlePath);
bool IsAppRunning(const QString &bundlePath, const kestrin::ProcessTable &table);

// Forcibly ends the running copy of the application in the bundle at `bundlePath`: each process
// whose executable lies in that bundle, found as IsAppRunning finds it, and no other. A copy of the
// same application started from another folder, under the same name, is left alone. Does not wait
// for the processes to end.
void KillRunningApp(const QString &bundlePath);
void KillRunningApp(const QString &bundlePath, const kestrin::ProcessTable &table);

} // namespace GlobalMod
