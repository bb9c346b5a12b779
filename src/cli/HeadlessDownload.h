#pragma once

#include "CommandLine.h"
#include "Retrieval.h"
#include "Settings.h"
#include "cAutoUpdate.h"

#include <QString>

namespace kestrin {

class PackageValidator;

// Exit statuses of --download besides --list's.
inline constexpr int kDownloadFailed = 4;
inline constexpr int kSignatureRefused = 5;

// What --download takes from outside besides the catalogue: the transfer's settings (a test's
// trust), and the signature check (the system's package utility when null).
struct DownloadSeams {
    cAutoUpdate::Settings download;
    const PackageValidator *validator = nullptr;
};

// kestrin --download CODE... | all [--to DIR] [--json], inside a running QCoreApplication: the
// evaluation and offer decision of a quiet run (evaluateHeadless), then each update a quiet run
// would offer now among the products named, when it is a free package, downloaded as the window
// downloads it (resumption, length, digest) and its signature checked; a package that passes is
// left in the folder, whose name it keeps, and printed (path, version, sha256, tab-separated; or
// one JSON array). Progress goes to standard error, one line per 10 % or a bar on a terminal.
// Nothing is ever opened. A lock file beside each package ("<name>.lock") keeps a second run for
// the same package waiting until the first is done; it then finds the package in place.
int runDownload(const CommandLine &commandLine, CatalogueSource &source, const Policy &policy,
    DownloadSeams seams = {});

// The folder --download leaves packages in without --to: "<the user's cache>/<bundle id>/Packages".
QString defaultPackagesFolder();

} // namespace kestrin
