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
//   timestamp  Unix seconds of the signing; required. The program remembers, per catalogue
//              address, the newest one it accepted, and refuses an older one (the same one again
//              is fine: the catalogue is fetched at every run).
//   file       when given, the last segment of the catalogue's address: a signed catalogue cannot
//              be served in another one's place.
//   expires    when given, Unix seconds after which the catalogue is refused: a catalogue that
//              stops being refreshed stops being believed.
//
// Other fields and bare words (minisign's "hashed") are passed over. Plain functions of their
// inputs: the clock and the remembered timestamp come in as values.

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
    std::optional<qint64> timestamp; // the signed timestamp, to remember once the catalogue is used
    bool mismatch = false; // refused because the catalogue and its signature are not one pair
};

// The catalogue fetched from `address`: signed by one of `publicKeys` (base64 lines), with a
// timestamp no older than `newestSeen` (the newest accepted before from this address; none for a
// user who has seen none), a `file` that is the address's last segment, and an `expires` after
// `now` (Unix seconds).
TrustVerdict checkPublishedCatalogue(const QByteArray &catalogue, const QByteArray &signatureText,
    const QStringList &publicKeys, const QUrl &address, qint64 now, std::optional<qint64> newestSeen);

// The debug file next to the program in a build with keys: signed by one of the keys and not
// expired. It is a local copy, so neither its name nor the remembered age counts.
TrustVerdict checkDebugCatalogue(
    const QByteArray &catalogue, const QByteArray &signatureText, const QStringList &publicKeys, qint64 now);

// What the program remembers between runs: the newest timestamp accepted per catalogue address. A
// seam, so that the retrieval can be tested without touching a user's files.
class FreshnessStore {
public:
    virtual ~FreshnessStore() = default;

    struct Seen {
        std::optional<qint64> newest; // none: nothing remembered for that address
        // A line for the log when the memory could not be read (it then counts as none); empty
        // otherwise. `problemIsError`: a state that exists but cannot be used, as opposed to one a
        // new user does not have yet.
        QString problem;
        bool problemIsError = false;
    };
    virtual Seen newestSeen(const QString &address) = 0;
    // Keeps `timestamp` for `address` unless a newer one is kept already. Empty when done, else
    // why not, for the log; a failure never stops a run.
    virtual QString remember(const QString &address, qint64 timestamp) = 0;
};

} // namespace kestrin
