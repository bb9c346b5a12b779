#pragma once

#include <QString>
#include <QStringList>

namespace kestrin {

// Whether the command line asks for a quiet check: "-silent" anywhere in it, letter case ignored,
// the program's own path included (so "--silent" and "-SILENT" count too).
bool isSilentCommandLine(const QString &commandLine);

// The opening handler's reading of the switch: isSilentCommandLine, or a scheduled run (which is
// quiet as well), with the decision logged as "isSilent = True" or "isSilent = False" (a
// pre-release build shows it; a release drops it).
bool readSilentMode(const QString &commandLine, bool scheduled = false);

// The whole command line as one text, joined by blanks: the program's absolute path first (not
// argv[0], which holds only what the caller typed, "./kestrin" or a bare name found on PATH), then
// the arguments after it as given.
QString commandLineText(const QString &programPath, const QStringList &arguments);

enum class RunKind { Window, List, Policy, Status, Download, Help, Version, UsageError };

struct CommandLine {
    RunKind kind = RunKind::Window;
    bool json = false;
    QString catalogueFile; // --catalogue FILE: read that file instead of fetching
    // --scheduled: the window's quiet check as the schedule starts it (see ScheduledRun.h).
    bool scheduled = false;
    // --delay SECONDS, with --scheduled: how long the run waits before it starts.
    int delaySeconds = 0;
    // --download CODE... | all: the product codes whose offered updates are fetched ("all": every
    // one); --to DIR: where the packages are left (empty: the user's cache folder).
    QStringList products;
    QString downloadFolder;
    QString error; // for UsageError: what was wrong, for standard error
};

// The longest start delay a scheduled run accepts: an hour.
inline constexpr int kMaxDelaySeconds = 3600;

// Reads the arguments after the program's path. The headless options are --list [--json]
// [--catalogue FILE], --policy [--json], --status [--json],
// --download CODE... | all [--to DIR] [--json], --help and --version; any command line without them starts the window,
// whose switches are "-silent" and "--scheduled [--delay SECONDS]". Other words on a window's
// command line are left alone (macOS may add its own).
CommandLine parseCommandLine(const QStringList &arguments);

// The text --help prints.
QString usageText();

} // namespace kestrin
