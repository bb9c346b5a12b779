#pragma once

#include "PackageDigest.h"
#include "PackageLength.h"
#include "Rollout.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrin {

// One child element of a "product" element, as the document has it.
struct CatalogueElement {
    QString name; // as written; recognised without regard to letter case
    bool hasContent = false; // whether the element has a first child node at all
    QString value; // the first child node's value, unchanged (no trimming)
    QString isFree; // the element's "isFree" attribute (only "url" reads it)
};

// One "product" child of the root element.
struct CatalogueProduct {
    QString name; // attribute "name", empty when absent
    QString language; // attribute "language", empty when absent
    QList<CatalogueElement> elements; // child elements in document order
};

struct CatalogueDocument {
    QList<CatalogueProduct> products; // in document order
};

// The values of one entry after the defaults: what the evaluation works from.
struct CatalogueEntry {
    QString name;
    QString language;
    QString productCode;
    QString path; // shell form, as written
    QString newVersion;
    QString minVersion = QStringLiteral("1.0.0");
    double osMin = 0.0; // the "OSMin" value in the OS version encoding; 0 is no requirement
    bool auth = false;
    QString url;
    bool isFree = true; // an entry without any "url" element counts as free
    QString releaseNotesURL;
    PackageDigest sha256; // the package's digest, when the entry gives one
    PackageLength length; // the package's size in bytes, when the entry gives one
    EntryStaging staging; // when the release reaches installations; empty for an unstaged entry
};

// The deepest element nesting a catalogue may have. Real catalogues nest three levels; the bound
// keeps a hostile document from costing more than a glance.
inline constexpr int kMaxCatalogueDepth = 256;

// Parses the whole catalogue text before anything is evaluated, so a document that is not
// well-formed gives no entries at all. Throws kestrin::Error when the text is empty, is not
// well-formed XML (including bytes that are not in the declared encoding, UTF-8 by default, and
// NUL bytes), has no root element, nests deeper than kMaxCatalogueDepth, or carries a document type
// declaration that declares anything (an internal subset). "<!DOCTYPE catalogue>" and one that only
// names an outside DTD are accepted; the outside DTD is never loaded and nothing is ever expanded,
// so no entity can blow up or name a local file.
CatalogueDocument parseCatalogue(const QByteArray &text);

// Whether an entry whose "language" attribute is `languageAttribute` serves a user whose language
// code is `userLanguage`: empty or "*" serves everyone; otherwise one of the codes between the
// commas, compared unchanged but without regard to letter case, must be the user's.
bool servesLanguage(const QString &languageAttribute, const QString &userLanguage);

// The element names readEntry recognises in an entry (in any letter case), as the catalogue
// documentation writes them; every other child element is skipped.
const QList<QLatin1String> &knownElementNames();

// The entry's values after the defaults. Throws kestrin::Error when a recognised element has no
// child node, which ends the evaluation; an empty "sha256" or "length" spoils only its own value.
// A staging value that cannot be read ("published", "rollout", "rolloutPaused") is left out with a
// problem in `staging.problems`: the entry is then offered as if it were not staged.
CatalogueEntry readEntry(const CatalogueProduct &product);

} // namespace kestrin
