#pragma once

#include "PackageDigest.h"
#include "Rollout.h"

#include <QString>

#include <memory>
#include <optional>

// The record of one product row, held as the row's tag. Filled completely before it is attached
// and never changed afterwards, so rows and the product being updated share it read-only.
struct updateProduct {
    QString installedPath;    // the application bundle found at the entry's path
    QString installedVersion; // the version read from the bundle
    bool isFree = true;       // the entry's free flag
    QString latestVersion;    // the entry's "newVersion"
    QString name;             // the entry's "name"
    double OSMin = 0.0;       // the entry's minimum macOS value
    QString productID;        // the entry's "productCode"
    QString releaseNotesURL;
    QString updateURL;
    kestrin::PackageDigest sha256; // the entry's "sha256": the package must have this digest
    // The entry's "length": the package's size in bytes, which a download must match. None when the
    // element is missing or cannot be used; the download then has only the program's hard bound.
    std::optional<qint64> length;
    // When the release reaches installations: the staging of quiet runs, and whether it is critical.
    kestrin::EntryStaging staging;
};

using ProductRef = std::shared_ptr<const updateProduct>;
