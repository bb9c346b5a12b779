#pragma once

#include "CommandLine.h"
#include "Evaluation.h"
#include "Offer.h"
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

// What a headless run's evaluation found: the rows in the window's order, with the offer decision
// of each.
struct HeadlessEvaluation {
    QList<ProductRow> rows;
    OfferedRows offered;
};
// The retrieval, evaluation and offer decision --list and --download share, recorded for --status
// (but for a --catalogue preview). 0 with `result` filled; else the exit status (2 not obtained,
// 3 not readable, 128 + a signal's number), its reasons given on standard error. Needs a
// QCoreApplication and a diagnostic channel.
int evaluateHeadless(
    const CommandLine &commandLine, CatalogueSource &source, const Policy &policy, HeadlessEvaluation &result);

} // namespace kestrin
