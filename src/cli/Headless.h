#pragma once

#include "CommandLine.h"
#include "Retrieval.h"
#include "Settings.h"

namespace kestrin {

// Runs a headless mode (--list, --help, --version, or reports a usage error) and returns the
// process's exit status. Shows no window and needs no display.
int runHeadless(const CommandLine &commandLine, int &argc, char **argv);

// --list, inside a running QCoreApplication, with its catalogue from `source` as the window takes
// it (the debug file in debug mode, else the network); --catalogue FILE reads that file instead,
// unchecked. runHeadless passes the build's own source (its address and keys).
// `policy`: the settings in force (pins change a row's status; the offer fields of --json).
int runList(const CommandLine &commandLine, CatalogueSource &source, const Policy &policy = Policy());

} // namespace kestrin
