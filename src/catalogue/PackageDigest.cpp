/*
 * Folds one sha256 element into the digest an entry has so far: the first well-formed element
 * gives Given with the decoded bytes; a repeat, an empty element or a bad value gives Malformed
 * with a problem text.
 */
#include "PackageDigest.h"

#include <algorithm>

namespace kestrin {

namespace {

// Two digits per byte: 64 digits decode to the 32 bytes of a SHA-256 digest.
constexpr qsizetype kHexDigits = 64;

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

PackageDigest malformed(const QString &written, const QString &problem)
{
    PackageDigest digest;
    digest.state = PackageDigest::State::Malformed;
    digest.written = written;
    digest.problem = problem;
    return digest;
}

} // namespace

PackageDigest addDigestElement(const PackageDigest &before, bool hasContent, const QString &value)
{
    // Any earlier state, Malformed included, means a second element.
    if (before.state != PackageDigest::State::None)
        return malformed(value, QStringLiteral("the entry gives sha256 more than once"));
    if (!hasContent)
        return malformed(value, QStringLiteral("the sha256 element is empty"));
    // Surrounding whitespace is allowed, while `written` keeps the value as given.
    const QString digits = value.trimmed();
    if (digits.size() != kHexDigits)
        return malformed(value,
            QStringLiteral("sha256 must be %1 hexadecimal digits, not %2 characters")
                .arg(kHexDigits)
                .arg(digits.size()));
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return malformed(value, QStringLiteral("sha256 holds characters that are not hexadecimal digits"));
    PackageDigest digest;
    digest.state = PackageDigest::State::Given;
    digest.bytes = QByteArray::fromHex(digits.toLatin1());
    digest.written = value;
    return digest;
}

} // namespace kestrin
