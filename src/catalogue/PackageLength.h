#pragma once

#include <QString>

#include <optional>

namespace kestrin {

// What an entry's "length" elements say about the size of its package in bytes. Old readers skip
// the element, so it stays optional: without it a download is bounded only by the program's hard
// limit. An element that cannot be used gives no length (the download is bounded as without one)
// and a problem that the maker's lint reports.
struct PackageLength {
    std::optional<qint64> bytes; // the size when exactly one usable element gives it
    bool given = false;          // some "length" element is there
    QString written;             // the element's value as written (the last one when there are several)
    QString problem;             // why an element that is there gives no size; empty otherwise
};

// The length after one more "length" element of the same entry (`hasContent` false for an empty
// element). The value is a whole number of bytes, at least 1, in decimal digits; white space around
// it is layout. A second element spoils both: which one the maker meant cannot be told.
PackageLength addLengthElement(const PackageLength &before, bool hasContent, const QString &value);

} // namespace kestrin
