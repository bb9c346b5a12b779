#pragma once

#include "Evaluation.h"
#include "Offer.h"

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
// package size. Beside them, what the offer decision says of the row (`offers` in the rows' order):
// published (or null), critical, quietOffer (whether a quiet run here would offer it now), heldBy
// (the reasons it would not) and offeredFrom (from when quiet runs here offer it, or null).
QByteArray listJson(const QList<ProductRow> &rows, const QList<Offer> &offers = {});

} // namespace kestrin
