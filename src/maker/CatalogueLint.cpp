/*
 * Checks a catalogue's text the way the updater reads it and gathers errors and warnings, each
 * with a line and column. Two passes run over the same bytes. First, a stream walk records where
 * each root "product" child and its direct elements start, and where reading stopped. Then the
 * reader's parse yields the products' values, and a Linter pairs the two by index. Each entry gets
 * its own checks, while a table shared across entries catches those that would give one
 * installation two rows; the findings are finally sorted by place.
 */
#include "CatalogueLint.h"

#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "Installations.h"
#include "PackageRoute.h"
#include "Rollout.h"
#include "Versions.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace kestrin {

namespace {

using Severity = LintFinding::Severity;

// A place in the text, with line and column counted from 1; zeros mean no place.
struct Place {
    qint64 line = 0;
    qint64 column = 0;
};

// Where the reader's products and their elements stand in the text. The reader keeps no places, so
// a second walk of the same text, in the same order, finds them.
struct Places {
    struct Product {
        Place at;
        // One place per direct child element of the entry, kept at the same index as the reader's
        // element list, which is how Linter::at finds them.
        QList<Place> elements;
    };
    QList<Product> products;
    Place stop; // where the walk stopped on a document the reader refuses
    // Warnings for elements called "product" in some letter case that are not entries; they stand
    // even though no entry is linted for them.
    QList<LintFinding> strayProducts;
};

// Where the document type declaration starts. The reader passes the white space of the prolog over
// without a token, so the place is found in the text itself (the prolog is plain ASCII before it).
Place declarationPlace(const QByteArray &text)
{
    const qsizetype at = text.indexOf("<!DOCTYPE");
    if (at < 0)
        return {};
    const qsizetype lineStart = text.lastIndexOf('\n', at) + 1;
    return { text.left(at).count('\n') + 1, at - lineStart + 1 };
}

// Depth counts open elements with the root at 1, so entries sit at depth 2 and their values at
// depth 3. On a DTD, an entity reference, an invalid token or nesting beyond kMaxCatalogueDepth,
// the walk records the stop place and returns what it has so far, so a parse failure can be placed
// there.
Places walk(const QByteArray &text)
{
    Places places;
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inProduct = false;
    QXmlStreamReader::TokenType previous = QXmlStreamReader::NoToken;
    while (!xml.atEnd()) {
        // A token starts where the one before it ended. The reader counts columns from 0, except
        // after character data, whose end it finds by reading the next token's first character.
        const Place before { xml.lineNumber(),
            xml.columnNumber() + (previous == QXmlStreamReader::Characters ? 0 : 1) };
        const QXmlStreamReader::TokenType token = xml.readNext();
        previous = token;
        if (token == QXmlStreamReader::DTD) {
            places.stop = declarationPlace(text);
            return places;
        }
        if (token == QXmlStreamReader::EntityReference || token == QXmlStreamReader::Invalid) {
            // An invalid token is placed where the reader noticed the fault; an entity reference
            // is placed at the start of its token.
            places.stop = token == QXmlStreamReader::Invalid ? Place { xml.lineNumber(), xml.columnNumber() } : before;
            return places;
        }
        if (token == QXmlStreamReader::EndElement) {
            // Closing an entry at depth 2 ends the stretch in which depth-3 elements belong to it.
            if (depth == 2)
                inProduct = false;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Nesting past the limit stops the walk at the start of the element that is too deep.
        if (++depth > kMaxCatalogueDepth) {
            places.stop = before;
            return places;
        }
        // Only the exact lower-case name marks an entry, and only as a root child.
        const bool namedProduct = xml.qualifiedName() == QLatin1String("product");
        if (depth == 2 && namedProduct) {
            places.products.append({ before, {} });
            inProduct = true;
        } else if (depth == 3 && inProduct) {
            places.products.last().elements.append(before);
        }
        // Any other element named "product" in any letter case is reported, such as "Product"
        // under the root or a "product" inside an entry. The root itself, at depth 1, never is.
        if (depth > 1 && !(depth == 2 && namedProduct)
            && xml.qualifiedName().compare(QLatin1String("product"), Qt::CaseInsensitive) == 0) {
            places.strayProducts.append({ Severity::Warning, before.line, before.column,
                depth == 2 ? QStringLiteral("\"%1\" is not an entry: entries are named \"product\", in "
                                            "lower case")
                                 .arg(xml.qualifiedName())
                           : QStringLiteral("This \"%1\" is nested inside another element and is not an entry: "
                                            "entries are the root's own \"product\" children")
                                 .arg(xml.qualifiedName()) });
        }
    }
    places.stop = { xml.lineNumber(), xml.columnNumber() };
    return places;
}

// Element names are compared here without letter case, so "URL" counts as "url".
bool sameName(const QString &name, QLatin1String known)
{
    return name.compare(known, Qt::CaseInsensitive) == 0;
}

// Returns the known spelling, so the later checks compare against exact literals whatever case the
// document used.
std::optional<QLatin1String> knownName(const QString &name)
{
    for (QLatin1String known : knownElementNames())
        if (sameName(name, known))
            return known;
    return std::nullopt;
}

// Levenshtein distance that ignores letter case, kept in a single row: `diagonal` holds the
// previous row's value to the left of the current cell before that cell is overwritten. Example:
// "ulr" to "url" is 2, two substitutions.
int editDistance(const QString &from, const QString &to)
{
    QList<int> row(to.size() + 1);
    for (qsizetype j = 0; j <= to.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= from.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= to.size(); ++j) {
            const int above = row[j];
            const bool same = from.at(i - 1).toLower() == to.at(j - 1).toLower();
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[to.size()];
}

// The known name an unknown one most likely misspells; none when it is not close to any.
std::optional<QLatin1String> likelyMeant(const QString &name)
{
    // Known names longer than four letters allow two edits, shorter ones one, and the first known
    // name within reach wins. Example: "ulr" is 2 from "url", over that name's limit of 1, so
    // nothing is suggested from it; "sha265" is 2 from "sha256", within its limit of 2.
    for (QLatin1String known : knownElementNames())
        if (editDistance(name, known) <= (known.size() > 4 ? 2 : 1))
            return known;
    return std::nullopt;
}

bool isThreePartVersion(const QString &version)
{
    // Each of the three dot-separated parts must be digits only, so "1.2" and "1.2.0-beta" both
    // fail.
    static const QRegularExpression form(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"));
    return form.match(version).hasMatch();
}

// An empty or "*" language attribute is worded as serving everyone.
QString whoUses(const CatalogueProduct &product)
{
    return product.language.isEmpty() || product.language == QLatin1String("*")
        ? QStringLiteral("every user")
        : QStringLiteral("every user of the languages \"%1\"").arg(product.language);
}

// Whether two entries' language attributes serve some user in common.
bool languagesOverlap(const QString &one, const QString &other)
{
    // The codes of `one` are split on commas without trimming, and each is checked against `other`
    // with servesLanguage; an empty or "*" attribute on either side overlaps everything.
    const auto everyone = [](const QString &attribute) {
        return attribute.isEmpty() || attribute == QLatin1String("*");
    };
    if (everyone(one) || everyone(other))
        return true;
    const QStringList codes = one.split(QLatin1Char(','));
    return std::any_of(codes.begin(), codes.end(), [&](const QString &code) { return servesLanguage(other, code); });
}

// Runs the per-entry checks over one parsed document. Each index given to `product` must be valid
// in both the document and the places, which lintCatalogue ensures by comparing their counts.
// Findings accumulate in `findings`, and `m_seen` carries entries from one call to the next.
class Linter {
public:
    Linter(const CatalogueDocument &document, const Places &places)
        : m_document(document)
        , m_places(places)
    {
    }

    void product(qsizetype index)
    {
        const CatalogueProduct &product = m_document.products.at(index);
        // at() reads this entry's places, so this must be set before any finding is added.
        m_product = index;
        languageList(product);
        CatalogueEntry entry;
        // An entry the reader refuses gets one error and none of the other checks, since its
        // values are not known.
        try {
            entry = readEntry(product);
        } catch (const Error &e) {
            emptyElement(product, e.message());
            return;
        }
        for (qsizetype i = 0; i < product.elements.size(); ++i)
            element(product, i);
        // A record holding only the free flag and the address is routed as the updater would route
        // it; the Browser route means the address is opened, not downloaded.
        if (entry.isFree && !entry.url.isEmpty()) {
            updateProduct record;
            record.isFree = true;
            record.updateURL = entry.url;
            if (routeFor(record) == UpdateRoute::Browser) {
                add(Severity::Warning, lastElement(product, "url"),
                    QStringLiteral("The update is free but its address is no package (it does not end in "
                                   "\".pkg\"), so the updater opens it in the browser"));
            } else {
                // The package the updater downloads: without these two it takes whatever arrives.
                if (entry.sha256.state == PackageDigest::State::None)
                    add(Severity::Warning, lastElement(product, "url"),
                        QStringLiteral("The package has no sha256: the updater cannot tell it from another file at "
                                       "that address (kestrin-catalogue digest prints it)"));
                if (!entry.length.given)
                    add(Severity::Warning, lastElement(product, "url"),
                        QStringLiteral("The package has no length: the updater bounds its download only by its hard "
                                       "limit (kestrin-catalogue digest prints it)"));
            }
        }
        // A result above zero means minVersion sorts after newVersion, for example 2.0.0 against
        // 1.9.0.
        if (!entry.minVersion.isEmpty() && !entry.newVersion.isEmpty()
            && GlobalMod::CompareVersionNumbers(entry.minVersion, entry.newVersion) > 0)
            add(Severity::Warning, lastElement(product, "minVersion"),
                QStringLiteral("minVersion %1 is newer than newVersion %2: no installation can match")
                    .arg(entry.minVersion, entry.newVersion));
        // `given` without bytes: the element is present but its value was refused, and `problem`
        // says why.
        if (entry.length.given && !entry.length.bytes)
            add(Severity::Warning, lastElement(product, "length"),
                QStringLiteral("The package length cannot be used (%1): the updater downloads it as if none were "
                               "given")
                    .arg(entry.length.problem));
        if (entry.sha256.state == PackageDigest::State::Malformed)
            add(Severity::Warning, lastElement(product, "sha256"),
                QStringLiteral("The package digest cannot be used (%1): the updater refuses to download this "
                               "package")
                    .arg(entry.sha256.problem));
        if (entry.staging.rollout && !entry.staging.published)
            add(Severity::Warning, lastElement(product, "rollout"),
                QStringLiteral("The rollout has no published time: each installation stages it from the first time "
                               "it sees version %1, so the ramp runs later than the days say")
                    .arg(entry.newVersion));
        // Runs last and only for entries the reader accepted, so a refused entry never enters the
        // duplicate-row table.
        rowsForOneInstallation(product, entry);
    }

    QList<LintFinding> findings;

private:
    // With no index this is the entry's own start; an index past the recorded elements also falls
    // back to it.
    Place at(qsizetype element = -1) const
    {
        const Places::Product &place = m_places.products.at(m_product);
        return element < 0 ? place.at : place.elements.value(element, place.at);
    }
    // Findings about a value point at its last occurrence, the one that wins when an element is
    // repeated; with none, they point at the entry.
    Place lastElement(const CatalogueProduct &product, const char *name) const
    {
        for (qsizetype i = product.elements.size() - 1; i >= 0; --i)
            if (sameName(product.elements.at(i).name, QLatin1String(name)))
                return at(i);
        return at();
    }
    void add(Severity severity, Place place, const QString &message)
    {
        findings.append({ severity, place.line, place.column, message });
    }

    // Example: "en, de" splits into "en" and " de", and the second is reported as "de". Empty
    // codes pass, as in "en,,de" or an absent attribute.
    void languageList(const CatalogueProduct &product)
    {
        for (const QString &code : product.language.split(QLatin1Char(','))) {
            if (code != code.trimmed() && !code.trimmed().isEmpty())
                add(Severity::Warning, at(),
                    QStringLiteral("The language list \"%1\" has a blank around \"%2\": the code is compared "
                                   "with the blank and matches no user")
                        .arg(product.language, code.trimmed()));
        }
    }

    // Puts the reader's message on the first known element without content, leaving out sha256 and
    // length, and names who loses the list; failing that, it goes on the entry. Only one error is
    // added.
    void emptyElement(const CatalogueProduct &product, const QString &readerMessage)
    {
        for (qsizetype i = 0; i < product.elements.size(); ++i) {
            const CatalogueElement &element = product.elements.at(i);
            if (!element.hasContent && knownName(element.name) && !sameName(element.name, QLatin1String("sha256"))
                && !sameName(element.name, QLatin1String("length"))) {
                add(Severity::Error, at(i),
                    QStringLiteral("%1: the updater stops reading the catalogue here, and %2 sees no list")
                        .arg(readerMessage, whoUses(product)));
                return;
            }
        }
        add(Severity::Error, at(), readerMessage);
    }

    void element(const CatalogueProduct &product, qsizetype index)
    {
        const CatalogueElement &element = product.elements.at(index);
        const std::optional<QLatin1String> known = knownName(element.name);
        if (!known) {
            // An unknown name is reported only when a known one is close. Any letter case of
            // "product" is left out here because walk has already warned about it as a stray.
            if (const std::optional<QLatin1String> meant = likelyMeant(element.name);
                meant && !sameName(element.name, QLatin1String("product")))
                add(Severity::Warning, at(index),
                    QStringLiteral("The updater does not know the element \"%1\" and skips it: did you mean "
                                   "\"%2\"?")
                        .arg(element.name, *meant));
            return;
        }
        // A second digest or length spoils both, which their own warnings say.
        if (*known != QLatin1String("sha256") && *known != QLatin1String("length")) {
            // Each occurrence warns once and names the next one, so three "url" elements give two
            // warnings.
            for (qsizetype later = index + 1; later < product.elements.size(); ++later) {
                if (sameName(product.elements.at(later).name, *known)) {
                    add(Severity::Warning, at(index),
                        QStringLiteral("\"%1\" is given again on line %2, and the later one wins")
                            .arg(*known)
                            .arg(at(later).line));
                    break;
                }
            }
        }
        const QString &value = element.value;
        if (*known == QLatin1String("OSMin")) {
            // Matches a 10.x minor of two or more digits that does not start with 9. Example:
            // "10.10" captures "10", so the message names 10.1 and 10.2 and gives 10.910 as the
            // written form.
            static const QRegularExpression twoDigitMinor(QStringLiteral("^\\s*10\\.([0-8][0-9]+)"));
            if (const QRegularExpressionMatch match = twoDigitMinor.match(value); match.hasMatch())
                add(Severity::Warning, at(index),
                    QStringLiteral("OSMin %1 is the number %2, which lies between macOS 10.%3 and 10.%4; "
                                   "macOS 10.%5 is written 10.9%5")
                        .arg(value.trimmed(), osVersionDisplayText(leadingNumber(value)),
                            match.captured(1).left(1), QString::number(match.captured(1).left(1).toInt() + 1),
                            match.captured(1)));
        } else if (*known == QLatin1String("newVersion") || *known == QLatin1String("minVersion")) {
            if (!isThreePartVersion(value))
                add(Severity::Warning, at(index),
                    QStringLiteral("%1 \"%2\" is not a version of three numbers such as 1.2.0: the updater "
                                   "cannot compare it")
                        .arg(*known, value));
        } else if (*known == QLatin1String("auth")) {
            // The value is not trimmed here, so " true" with a blank also warns.
            if (value.toLower() != QLatin1String("true") && value.toLower() != QLatin1String("false"))
                add(Severity::Warning, at(index),
                    QStringLiteral("auth \"%1\" reads as no: only \"true\" (in any letter case) means yes")
                        .arg(value));
        } else if (*known == QLatin1String("published") || *known == QLatin1String("rolloutPaused")) {
            if (!parseCatalogueTime(value))
                add(Severity::Error, at(index),
                    QStringLiteral("%1 \"%2\" is no ISO 8601 time in UTC such as 2026-12-10T09:00:00Z: the updater "
                                   "offers the release as if it were not staged")
                        .arg(*known, value));
        } else if (*known == QLatin1String("rollout")) {
            QString problem;
            if (!parseRollout(value, &problem))
                add(Severity::Error, at(index),
                    QStringLiteral("rollout \"%1\" %2 (cumulative percentages by day such as 1,2,5,10,20,50,100): the "
                                   "updater offers the release to everyone at once")
                        .arg(value, problem));
        } else if (*known == QLatin1String("critical")) {
            // Unlike auth, blanks around the value are trimmed before comparing.
            if (value.trimmed().toLower() != QLatin1String("true") && value.trimmed().toLower() != QLatin1String("false"))
                add(Severity::Warning, at(index),
                    QStringLiteral("critical \"%1\" reads as no: only \"true\" (in any letter case) means yes")
                        .arg(value));
        } else if (*known == QLatin1String("url") || *known == QLatin1String("releaseNotesURL")) {
            // The isFree attribute is checked only on "url"; empty, "yes" and "no" in any case
            // pass.
            if (*known == QLatin1String("url") && !element.isFree.isEmpty()
                && element.isFree.compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0
                && element.isFree.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0)
                add(Severity::Warning, at(index),
                    QStringLiteral("isFree \"%1\" reads as no (an update to buy): only \"yes\" makes it free")
                        .arg(element.isFree));
            // A relative address or an empty value has no scheme, so it is reported too.
            if (QUrl(value.trimmed()).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
                add(Severity::Warning, at(index), QStringLiteral("The address \"%1\" is not https").arg(value));
        }
    }

    // Two entries for the same bundle, edition, users and versions give that installation two rows.
    void rowsForOneInstallation(const CatalogueProduct &product, const CatalogueEntry &entry)
    {
        // Entries whose path yields no location are never compared.
        const QString path = pathFromShellPath(entry.path);
        if (path.isEmpty())
            return;
        // The key joins the path and the auth flag, so entries with and without auth never
        // collide.
        QList<Seen> &same = m_seen[path + (entry.auth ? QLatin1String("\n1") : QLatin1String("\n0"))];
        for (const Seen &earlier : std::as_const(same)) {
            // The minVersion..newVersion ranges must intersect with ends included: 1.0.0–2.0.0 and
            // 2.0.0–3.0.0 overlap at 2.0.0.
            if (languagesOverlap(earlier.language, product.language)
                && GlobalMod::CompareVersionNumbers(earlier.minVersion, entry.newVersion) <= 0
                && GlobalMod::CompareVersionNumbers(entry.minVersion, earlier.newVersion) <= 0) {
                add(Severity::Warning, at(),
                    QStringLiteral("This entry and the one on line %1 both match an installation at %2: it would "
                                   "get two rows")
                        .arg(earlier.line)
                        .arg(path));
                // One warning per entry, naming the first earlier match.
                break;
            }
        }
        // Every checked entry is recorded, warned or not, so later entries are compared with it
        // too.
        same.append({ product.language, entry.minVersion, entry.newVersion, at().line });
    }

    // What a later entry needs of an earlier one; `line` is the earlier entry's start, for the
    // message.
    struct Seen {
        QString language;
        QString minVersion;
        QString newVersion;
        qint64 line;
    };

    const CatalogueDocument &m_document;
    const Places &m_places;
    qsizetype m_product = 0;
    // Keyed by path plus auth flag; it lives as long as the Linter, so it spans every entry linted
    // in one call.
    QHash<QString, QList<Seen>> m_seen;
};

} // namespace

int LintReport::errors() const
{
    return int(std::count_if(findings.begin(), findings.end(),
        [](const LintFinding &finding) { return finding.severity == Severity::Error; }));
}

int LintReport::warnings() const
{
    // Every finding that is not an error is a warning, since the severity has only these two
    // values.
    return int(findings.size()) - errors();
}

LintReport lintCatalogue(const QByteArray &text, const std::optional<QString> &language)
{
    LintReport report;
    // The walk runs before the parse so that a parse failure can still be placed.
    const Places places = walk(text);
    CatalogueDocument document;
    try {
        document = parseCatalogue(text);
    } catch (const Error &e) {
        // A refused document gives this single error at the walk's stop place, and nothing else.
        report.findings.append({ Severity::Error, places.stop.line, places.stop.column, e.message() });
        return report;
    }
    report.findings = places.strayProducts;
    if (places.products.size() != document.products.size()) // cannot happen: both walk the same text
        return report;
    Linter linter(document, places);
    for (qsizetype i = 0; i < document.products.size(); ++i) {
        // With a language given, entries that do not serve it are skipped entirely, including the
        // duplicate-row table.
        if (!language || servesLanguage(document.products.at(i).language, *language))
            linter.product(i);
    }
    report.findings += linter.findings;
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const LintFinding &one, const LintFinding &other) {
        return std::pair(one.line, one.column) < std::pair(other.line, other.column);
    });
    return report;
}

} // namespace kestrin
