#pragma once

#include "CommandLine.h"

namespace kestrin {

// Runs a headless mode (--list, --help, --version, or reports a usage error) and returns the
// process's exit status. Shows no window and needs no display.
int runHeadless(const CommandLine &commandLine, int &argc, char **argv);

} // namespace kestrin
