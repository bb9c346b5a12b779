#pragma once

#include <QString>
#include <QStringList>

namespace kestrin {

// Whether the command line asks for a quiet check: "-silent" anywhere in it, letter case ignored,
// the program's own path included (so "--silent" and "-SILENT" count too).
bool isSilentCommandLine(const QString &commandLine);

// The whole command line as one text: the arguments as given, the program's path first, joined
// by blanks.
QString commandLineText(const QStringList &arguments);

enum class RunKind { Window, List, Help, Version, UsageError };

struct CommandLine {
    RunKind kind = RunKind::Window;
    bool json = false;
    QString catalogueFile; // --catalogue FILE: read that file instead of fetching
    QString error;         // for UsageError: what was wrong, for standard error
};

// Reads the arguments after the program's path. The headless options are --list [--json]
// [--catalogue FILE], --help and --version; any command line without them starts the window,
// whose only switch is "-silent".
CommandLine parseCommandLine(const QStringList &arguments);

// The text --help prints.
QString usageText();

} // namespace kestrin
