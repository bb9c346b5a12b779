#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrin {

// One element of an entry to set (every occurrence gets the value; one is added after the entry's
// last element when there is none) or, with no value, to remove (every occurrence).
struct ElementChange {
    QString name; // as the catalogue documentation writes it
    std::optional<QString> value; // the text, unescaped; none: remove the element
};

struct EntryEdit {
    qsizetype product = 0; // the entry's index among the root's "product" children
    QList<ElementChange> changes;
};

struct EditedCatalogue {
    QByteArray text;
    QString problem; // not empty when the edit cannot be made; `text` is then empty
};

// Applies `edits` to the catalogue `text` and keeps every other byte: comments, the order of the
// elements, indentation, line ends, the encoding declaration. An added element takes the indentation
// and the line end of the entry's last element. The text must be UTF-8 (ASCII included) and
// well-formed; an element to change must hold text only (no child element, comment or processing
// instruction), which the problem names otherwise. A plain function: no files, no clock.
EditedCatalogue editCatalogue(const QByteArray &text, const QList<EntryEdit> &edits);

// What `kestrin-catalogue release` makes of a catalogue: every entry of one product code (or of
// those entries only that serve one of `languages`) gets the new release.
struct ReleaseRequest {
    QString productCode;
    QString version;
    QString url;
    QString sha256; // lowercase hexadecimal
    qint64 length = 0;
    std::optional<QDateTime> published;
    std::optional<QString> rollout; // as the maker wrote it, checked with the reader's parser
    bool critical = false;
    std::optional<QString> releaseNotesURL; // none: the entry's own stays
    QStringList languages; // empty: every entry of the product code
    bool allowOlder = false;
};

struct ReleaseEdit {
    QByteArray text;
    QStringList changes; // one line per entry and value: "line 3, Lumora [*]: newVersion 5.0.0 -> 5.1.0"
    QString refusal; // not empty when nothing may be written
};

// The release as an edit. It refuses a version that is not above an entry's current one unless
// `allowOlder`, and a product code no entry has. Values not given: the entry's "releaseNotesURL"
// and "rollout" stay (a product's release notes page and its ramp outlive one release); its
// "published", "rolloutPaused" and "critical" belong to the release they came with and go.
ReleaseEdit planRelease(const QByteArray &text, const ReleaseRequest &request);

// The catalogue's form of a moment: "2026-12-10T09:00:00Z".
QString catalogueTimeText(const QDateTime &time);

} // namespace kestrin
