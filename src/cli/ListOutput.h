#pragma once

#include "Evaluation.h"

#include <QByteArray>
#include <QString>

namespace kestrin {

// The status's name in the JSON listing: up-to-date, update-available, update-to-buy or
// requires-newer-os.
QString statusName(StatusKind status);

// The plain listing: one line per row, name, installed version, available version and status text
// separated by tabs. A tab or line break inside a value (catalogue values are taken unchanged)
// becomes a blank, so every row stays one line of four fields.
QString listText(const QList<ProductRow> &rows);

// The JSON listing: one array with one object per row, keys name, productCode, installedVersion,
// availableVersion, status, statusText, path, isFree, updateURL and releaseNotesURL; and sha256 (in
// lower case) where the entry gives a package digest, with sha256Problem (and the value as written)
// when that digest cannot be used; and length (a number of bytes) where the entry gives a usable
// package size.
QByteArray listJson(const QList<ProductRow> &rows);

} // namespace kestrin
