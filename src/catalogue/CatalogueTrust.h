#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kestrin {

// Whether a signed catalogue may be used: its signature (see CatalogueSignature.h), and then what
// the signed trusted comment says about its age. A signature alone holds for ever, so whoever can
// put files at the catalogue's address (or sits on the path) could serve an old, validly signed
// catalogue and keep every user on an old version. The trusted comment therefore carries minisign's
// tab-separated "key:value" fields ("timestamp:1797140377<TAB>file:Kestrin.xml<TAB>hashed"):
//
//   timestamp  Unix seconds of the signing; required, and at most kMaxUnixSeconds (a larger one
//              is nanoseconds or microseconds written by mistake). The program remembers, per
//              catalogue file name, the newest one it accepted, and refuses an older one (the same
//              one again is fine: the catalogue is fetched at every run). What it remembers is
//              never later than its own clock: a maker's machine whose clock ran ahead would
//              otherwise freeze every user on that catalogue until the date it claimed.
//   file       when given, the last segment of the catalogue's address: a signed catalogue cannot
//              be served in another one's place.
//   expires    Unix seconds after which the catalogue is refused: a catalogue that stops being
//              refreshed stops being believed. When not given, kImplicitLifetime after the
//              timestamp, so that whoever serves the newest catalogue seen, for ever, holds the
//              users back for a bounded time only.
//
// Other fields and bare words (minisign's "hashed") are passed over. Plain functions of their
// inputs: the clock and the remembered timestamp come in as values.

// Larger timestamps are refused: seconds reach 9e15 in some 285 million years, nanoseconds and
// microseconds of today are above it.
inline constexpr qint64 kMaxUnixSeconds = 9'000'000'000'000'000;
// How long a catalogue signed without "expires" is believed.
inline constexpr qint64 kImplicitLifetime = 90 * 24 * 3600;
// How far ahead of the clock a signed timestamp may be before the log says so.
inline constexpr qint64 kClockAheadNoted = 24 * 3600;

// The fields of a trusted comment that matter here.
struct TrustedComment {
    std::optional<qint64> timestamp;
    std::optional<QString> file;
    std::optional<qint64> expires;
    QString problem; // a field that is given but cannot be read, or given twice; empty when none
};

TrustedComment readTrustedComment(const QByteArray &comment);

// A date as the refusals show it: "2026-12-13 07:26:15 UTC".
QString signingDateText(qint64 unixSeconds);

struct TrustVerdict {
    bool accepted = false;
    QString reason;                 // why not, for the log; empty when accepted
    // The signed timestamp, no later than `now`: what to remember once the catalogue is used.
    std::optional<qint64> timestamp;
    bool mismatch = false; // refused because the catalogue and its signature are not one pair
    QString note; // for the log, when the catalogue is accepted: a signed time well ahead of the clock
};

// The catalogue fetched from `address`: signed by one of `publicKeys` (base64 lines), with a
// timestamp no older than `newestSeen` (the newest accepted before for the address's file name;
// none for a user who has seen none), a `file` that is the address's last segment, and an
// `expires` (given, or implied) after `now` (Unix seconds).
TrustVerdict checkPublishedCatalogue(const QByteArray &catalogue, const QByteArray &signatureText,
    const QStringList &publicKeys, const QUrl &address, qint64 now, std::optional<qint64> newestSeen);

// The debug file next to the program in a build with keys: signed by one of the keys and not
// expired. It is a local copy, so neither its name nor its age counts, nor an implied expiry.
TrustVerdict checkDebugCatalogue(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys, qint64 now);

// What the program remembers between runs: the newest timestamp accepted per catalogue file name
// ("Kestrin.xml", "Kestrin-beta.xml"), whatever address served it. A seam, so that the retrieval
// can be tested without touching a user's files.
class FreshnessStore {
public:
    virtual ~FreshnessStore() = default;

    struct Seen {
        std::optional<qint64> newest; // none: nothing remembered for that name
        // A line for the log when the memory could not be read (it then counts as none); empty
        // otherwise. `problemIsError`: a state that exists but cannot be used, as opposed to one a
        // new user does not have yet.
        QString problem;
        bool problemIsError = false;
    };
    virtual Seen newestSeen(const QString &catalogueName) = 0;
    // Keeps `timestamp` for `catalogueName` unless a newer one is kept already. Empty when done,
    // else why not, for the log; a failure never stops a run.
    virtual QString remember(const QString &catalogueName, qint64 timestamp) = 0;
};

} // namespace kestrin
