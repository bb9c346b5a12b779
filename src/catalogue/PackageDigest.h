#pragma once

#include <QByteArray>
#include <QString>

namespace kestrin {

// What an entry's "sha256" element says about its package. An entry without the element has no
// digest and downloads as it always has; one whose element cannot be used refuses the download, so
// that a maker's slip never quietly switches the check off.
struct PackageDigest {
    enum class State {
        None,      // the entry has no "sha256" element
        Given,     // `bytes` holds the 32 bytes of the package's SHA-256
        Malformed, // the element is there but unusable: `problem` says why
    };
    State state = State::None;
    QByteArray bytes;
    QString written; // the element's value as written (the last one when there are several)
    QString problem;

    // The digest as 64 lower-case hexadecimal digits; empty unless Given.
    QString hex() const { return state == State::Given ? QString::fromLatin1(bytes.toHex()) : QString(); }
};

// The digest after one more "sha256" element of the same entry, `hasContent` false for an empty
// element. The value is 64 hexadecimal digits in either case; white space around them is layout and
// is passed over. A second element makes the digest malformed, whatever the two say: which of them
// the maker meant cannot be told.
PackageDigest addDigestElement(const PackageDigest &before, bool hasContent, const QString &value);

} // namespace kestrin
