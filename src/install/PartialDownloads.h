#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrin {

// What a kept partial package is, and what a later download needs to resume it safely.
struct PartialPackage {
    QString url; // the package's address as the catalogue names it
    QString sha256; // the catalogue's digest (hex), empty when the entry has none
    QString product; // the entry's product, so only one partial per product is kept
    QByteArray etag; // the validators of the answer the bytes came from: If-Range uses the ETag,
    QByteArray lastModified; // else Last-Modified
    qint64 total = -1; // the whole package's length, -1 when the server did not say
    QString file; // where the bytes are (inside the store's folder)
    qint64 size = 0; // how many bytes the file holds
    QDateTime saved; // when it was kept
};

// One package the catalogue names, as far as partials go.
struct NamedPackage {
    QString url;
    QString sha256;
};

// The packages a catalogue names: every entry's address with its digest. Nothing when the text
// cannot be read as a catalogue (an entry that cannot be read is left out).
std::optional<QList<NamedPackage>> namedPackages(const QByteArray &catalogue);

// The partial packages kept across runs, in a folder of the user's cache: a download that ends
// before its package is complete (a failure, a quit, a connection lost for good) leaves its bytes
// and validators here, keyed by the address and the digest, and the next download of the same
// package resumes from them. The folder is the user's own (owner-only access); nothing in it is
// ever opened as a package: a partial goes back to the destination folder and is completed and
// checked there first.
class PartialDownloads {
public:
    // `folder` empty: nothing is kept and nothing found.
    explicit PartialDownloads(QString folder);

    bool enabled() const { return !m_folder.isEmpty(); }
    // Whether the store's folder is there: without it there is nothing to find or prune.
    bool exists() const;
    const QString &folder() const { return m_folder; }

    // The kept partial of this package, when there is one whose file and record agree.
    std::optional<PartialPackage> find(const QString &url, const QString &sha256) const;
    // Moves the file at `path` into the store as the partial of `package` (its file and size are
    // filled in here) and forgets every other partial of the same product. The move is a rename, or a
    // copy from another file system. Returns whether it was kept; `path` is gone either way.
    bool keep(const QString &path, PartialPackage package, QString *problem = nullptr) const;
    // Moves a found partial's file to `path` on the same file system (a rename) and forgets its
    // record. False when it is gone or cannot be moved (the record is forgotten then, too).
    bool takeTo(const PartialPackage &package, const QString &path) const;
    // Forgets the partial of this package, file and record.
    void forget(const QString &url, const QString &sha256) const;

    // At the start of a run: removes the partials older than `maxAge`, those of packages the
    // catalogue no longer names (when `named` is given), all but the newest of each product, and
    // anything in the folder that is no partial with its record. Returns how many partials went.
    int prune(const std::optional<QList<NamedPackage>> &named, const QDateTime &now = QDateTime::currentDateTimeUtc(),
        std::chrono::hours maxAge = std::chrono::hours(24 * 7)) const;

    // The store's folder for the user: <the user's cache folder>/<bundle identifier>/Partial
    // downloads (~/Library/Caches on macOS, $XDG_CACHE_HOME or ~/.cache on Linux).
    static QString defaultFolder(const QString &bundleIdentifier);

private:
    QString keyOf(const QString &url, const QString &sha256) const;
    QList<PartialPackage> all() const;
    void remove(const QString &key) const;

    QString m_folder;
};

} // namespace kestrin
