/*
 * Folds one "length" element at a time into a PackageLength. Every unusable value becomes a record
 * with given set, no bytes and a problem. The checks run in order: repeat, empty, non-digit,
 * overflow and zero. Only a value that passes all of them yields bytes.
 */
#include "PackageLength.h"

#include <algorithm>

namespace kestrin {

namespace {

// given stays true, so a later element of the same entry still counts as a repeat.
PackageLength malformed(const QString &written, const QString &problem)
{
    PackageLength length;
    length.given = true;
    length.written = written;
    length.problem = problem;
    return length;
}

} // namespace

PackageLength addLengthElement(const PackageLength &before, bool hasContent, const QString &value)
{
    if (before.given)
        return malformed(value, QStringLiteral("the entry gives length more than once"));
    if (!hasContent)
        return malformed(value, QStringLiteral("the length element is empty"));
    const QString digits = value.trimmed();
    if (digits.isEmpty()
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return malformed(value, QStringLiteral("length \"%1\" is not a number of bytes in decimal digits").arg(digits));
    bool fits = false;
    // toLongLong fails for digit strings beyond the qint64 range, such as twenty nines.
    const qint64 bytes = digits.toLongLong(&fits);
    if (!fits)
        return malformed(value, QStringLiteral("length %1 is larger than any file").arg(digits));
    if (bytes == 0)
        return malformed(value, QStringLiteral("length 0: a package has at least one byte"));
    PackageLength length;
    length.bytes = bytes;
    length.given = true;
    length.written = value;
    return length;
}

} // namespace kestrin
