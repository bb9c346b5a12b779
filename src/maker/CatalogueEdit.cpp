/*
 * Edits a catalogue's XML text in place, so that only the changed elements differ from the file as
 * written. layoutOf walks the decoded text with QXmlStreamReader and records where each product
 * entry and each of its direct children start and end. replacementsFor turns one entry's element
 * changes into text replacements. editCatalogue checks the encoding, collects every replacement
 * and applies them from the end backwards. planRelease builds a release's changes for each
 * matching entry, lists what differs and refuses on a bad catalogue, rollout, version or edit.
 */
#include "CatalogueEdit.h"

#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "Rollout.h"
#include "Versions.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace kestrin {

namespace {

// Where one child element of an entry stands in the decoded text, in characters.
struct ElementSpan {
    QString name;
    qsizetype start = 0; // its "<"
    qsizetype contentStart = 0; // after the start tag's ">"
    qsizetype contentEnd = 0; // the end tag's "<"; contentStart for an empty-element tag
    qsizetype end = 0; // after the end tag's ">"
    // Set when the start tag ends in "/>", so there is neither content nor an end tag to replace.
    bool selfClosing = false;
    // Cleared when a deeper element, comment or processing instruction lies inside; only a
    // text-only element may take a new value.
    bool textOnly = true;
};

// One product entry: where its start tag's "<" stands, and its direct children in document order.
struct ProductSpan {
    qsizetype start = 0;
    QList<ElementSpan> elements;
};

// Where the entries and their elements stand. The reader's offsets count the characters of the
// text it was given, so the walk runs over the decoded text and the edits are made there. A tag's
// "<" is found from its end: no start or end tag holds another "<".
std::optional<QList<ProductSpan>> layoutOf(const QString &text, QString *problem)
{
    QList<ProductSpan> products;
    QXmlStreamReader xml(text);
    int depth = 0;
    bool inProduct = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The offset lies just past the token read, so for a start tag it points after its ">",
        // and for an end tag after the end tag's ">".
        const qsizetype offset = qsizetype(xml.characterOffset());
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const qsizetype start = text.lastIndexOf(QLatin1Char('<'), offset - 1);
            // Depth 1 is the root element. Only product elements directly below the root open an
            // entry, and their direct children are at depth 3.
            if (depth == 2 && xml.qualifiedName() == QLatin1String("product")) {
                products.append(ProductSpan { start, {} });
                inProduct = true;
            } else if (depth == 3 && inProduct) {
                ElementSpan element;
                element.name = xml.qualifiedName().toString();
                element.start = start;
                element.contentStart = offset;
                // For <url/> the offset is already past "/>", so the two characters before it are
                // "/>". The reader then reports an end element at that same offset.
                element.selfClosing = text.mid(offset - 2, 2) == QLatin1String("/>");
                products.last().elements.append(element);
            } else if (depth > 3 && inProduct) {
                // Anything nested below a child marks that child as holding more than text.
                products.last().elements.last().textOnly = false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && inProduct) {
                ElementSpan &element = products.last().elements.last();
                element.end = offset;
                // A self-closing child gets empty content at contentStart; otherwise contentEnd is
                // the end tag's "<", searched for back from the tag's end.
                element.contentEnd = element.selfClosing ? element.contentStart
                                                         : text.lastIndexOf(QLatin1Char('<'), offset - 1);
            } else if (depth == 2) {
                // Leaving any depth-2 element ends the current entry, so the children of other
                // root elements are never recorded.
                inProduct = false;
            }
            --depth;
        } else if ((token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction)
            && depth >= 3 && inProduct) {
            products.last().elements.last().textOnly = false;
        }
    }
    // On a parse error no layout is returned, even when entries were found before the error; the
    // problem names the reader's line.
    if (xml.hasError()) {
        if (problem)
            *problem = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    return products;
}

bool sameName(const QString &name, const QString &known)
{
    // Names match without regard to case, so a change of "URL" edits a url element.
    return name.compare(known, Qt::CaseInsensitive) == 0;
}

bool blank(QStringView text)
{
    return std::all_of(
        text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

qsizetype lineStart(const QString &text, qsizetype at)
{
    return text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
}

// Where the line holding `at` ends, before its line break; the text's end for the last line.
qsizetype lineEnd(const QString &text, qsizetype at)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    if (end < 0)
        return text.size();
    // A CRLF line end is left out, so the end stops before the "\r".
    if (end > 0 && text.at(end - 1) == QLatin1Char('\r'))
        --end;
    return end;
}

// One edit of the decoded text: the characters from `from` up to `to` are replaced by `text`.
// Equal from and to make an insertion; an empty text makes a removal.
struct Replacement {
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
};

// Only &, < and > are escaped, which is enough for element content.
QString escaped(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

qint64 lineOf(const QString &text, qsizetype at)
{
    // Line numbers count from 1: the number of line breaks before `at`, plus one.
    return qint64(QStringView(text).left(at).count(QLatin1Char('\n'))) + 1;
}

// The replacements one entry's changes make.
bool replacementsFor(const QString &text, const ProductSpan &product, const QList<ElementChange> &changes,
    QList<Replacement> &out, QString *problem)
{
    // Every element with the change's name is handled, so all duplicates of one name are edited or
    // removed together.
    for (const ElementChange &change : changes) {
        bool found = false;
        for (const ElementSpan &element : product.elements) {
            if (!sameName(element.name, change.name))
                continue;
            found = true;
            // A change without a value removes the element.
            if (!change.value) {
                // An element alone on its line goes with its line; one among others, alone.
                const qsizetype from = lineStart(text, element.start);
                const qsizetype to = lineEnd(text, element.end);
                // Example: for "  <critical>true</critical>" followed by a line break, the removal
                // runs from the line's start to just past its "\n", taking the indentation and the
                // break with it. On the text's last line, with no break after it, only the element
                // itself goes.
                if (blank(QStringView(text).mid(from, element.start - from))
                    && blank(QStringView(text).mid(element.end, to - element.end)) && to < text.size()) {
                    const qsizetype nextLine = text.indexOf(QLatin1Char('\n'), to) + 1;
                    out.append({ from, nextLine, {} });
                } else {
                    out.append({ element.start, element.end, {} });
                }
                continue;
            }
            // Replacing the content of an element that holds children or comments would drop them,
            // so the whole edit is refused.
            if (!element.textOnly) {
                if (problem)
                    *problem = QStringLiteral("line %1: \"%2\" holds more than its text; change it by hand")
                                   .arg(lineOf(text, element.start))
                                   .arg(element.name);
                return false;
            }
            // A self-closing element is rewritten whole, as a start tag, the escaped value and an
            // end tag, under the name as written.
            if (element.selfClosing)
                out.append({ element.start, element.end,
                    QStringLiteral("<%1>%2</%1>").arg(element.name, escaped(*change.value)) });
            else
                out.append({ element.contentStart, element.contentEnd, escaped(*change.value) });
        }
        // A change already handled, or a removal of an element that is not there, needs nothing
        // more; only an absent element with a value goes on to be added.
        if (found || !change.value)
            continue;
        if (product.elements.isEmpty()) {
            if (problem)
                *problem = QStringLiteral("line %1: the entry has no elements to add \"%2\" beside")
                               .arg(lineOf(text, product.start))
                               .arg(change.name);
            return false;
        }
        // After the entry's last element that stays, in its manner: on a line of its own with its
        // indentation and line end, or on the same line when the entry is written on one.
        const auto stays = [&](const ElementSpan &element) {
            return std::none_of(changes.begin(), changes.end(), [&](const ElementChange &other) {
                return !other.value && sameName(element.name, other.name);
            });
        };
        // An element stays when no change in this list removes it. The new element goes after the
        // last element that stays, or after the very last one when all of them are removed.
        const auto kept = std::find_if(product.elements.rbegin(), product.elements.rend(), stays);
        const ElementSpan &last = kept == product.elements.rend() ? product.elements.last() : *kept;
        const qsizetype from = lineStart(text, last.start);
        const QString element = QStringLiteral("<%1>%2</%1>").arg(change.name, escaped(*change.value));
        const QStringView indent = QStringView(text).mid(from, last.start - from);
        const qsizetype end = lineEnd(text, last.end);
        // The new element gets a line of its own only when the anchor stands after blank
        // indentation and a line break follows it. That new line copies the break (CRLF or LF) and
        // the indentation.
        if (blank(indent) && end < text.size()) {
            const QString lineBreak
                = text.at(end) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
            out.append({ last.end, last.end, lineBreak + indent.toString() + element });
        } else {
            out.append({ last.end, last.end, element });
        }
    }
    return true;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

EditedCatalogue editCatalogue(const QByteArray &text, const QList<EntryEdit> &edits)
{
    // A failure carries no text, only the reason.
    const auto fail = [](const QString &why) { return EditedCatalogue { {}, why }; };
    const bool marked = text.startsWith(kByteOrderMark);
    const QByteArray body = marked ? text.mid(3) : text;
    QString decoded = QString::fromUtf8(body);
    // Whatever does not come back byte for byte (another encoding, a broken sequence) is not edited.
    if (decoded.toUtf8() != body)
        return fail(QStringLiteral("the catalogue is not UTF-8 text; it is left as it is"));
    QString problem;
    const std::optional<QList<ProductSpan>> products = layoutOf(decoded, &problem);
    if (!products)
        return fail(problem);
    QList<Replacement> replacements;
    for (const EntryEdit &edit : edits) {
        // Entries are counted from 0 here, but the message counts them from 1.
        if (edit.product < 0 || edit.product >= products->size())
            return fail(QStringLiteral("there is no entry %1").arg(edit.product + 1));
        if (!replacementsFor(decoded, products->at(edit.product), edit.changes, replacements, &problem))
            return fail(problem);
    }
    // From the end backwards, so that each replacement's places still hold; insertions at one place
    // keep the order they were asked in.
    std::stable_sort(
        replacements.begin(), replacements.end(), [](const Replacement &one, const Replacement &other) {
            // Sorted by (from, to) descending, so later places are replaced first and earlier
            // offsets still hold. stable_sort keeps requests at one place in the order they were
            // asked in.
            return std::pair(one.from, one.to) > std::pair(other.from, other.to);
        });
    // Insertions at one place sit next to each other after the sort, with the earlier request
    // first. Example: A then B at one place become "AB" in A's slot. Applied separately, B would
    // land before A.
    for (qsizetype i = replacements.size() - 1; i > 0; --i) {
        if (replacements[i].from == replacements[i - 1].from && replacements[i].to == replacements[i].from
            && replacements[i - 1].to == replacements[i - 1].from) {
            replacements[i - 1].text += replacements[i].text;
            replacements.removeAt(i);
        }
    }
    for (const Replacement &replacement : std::as_const(replacements))
        decoded.replace(replacement.from, replacement.to - replacement.from, replacement.text);
    // The byte order mark is put back only when the input had one.
    return { (marked ? QByteArray(kByteOrderMark) : QByteArray()) + decoded.toUtf8(), {} };
}

QString catalogueTimeText(const QDateTime &time)
{
    // The time is converted to UTC and written to the second, with a literal T and Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

ReleaseEdit planRelease(const QByteArray &text, const ReleaseRequest &request)
{
    ReleaseEdit result;
    CatalogueDocument document;
    try {
        // A catalogue the reader refuses ends the plan, and its message becomes the refusal.
        document = parseCatalogue(text);
    } catch (const Error &e) {
        result.refusal = e.message();
        return result;
    }
    if (request.rollout) {
        QString problem;
        // The rollout is checked before any entry is looked at; only its trimmed text goes into
        // the catalogue.
        if (!parseRollout(*request.rollout, &problem)) {
            result.refusal = QStringLiteral("--rollout \"%1\" %2").arg(*request.rollout, problem);
            return result;
        }
    }
    // These four are always set. releaseNotesURL is set only when given and is otherwise left as
    // it is. published and critical are removed when not asked for, and rolloutPaused is always
    // removed.
    QList<ElementChange> changes {
        { QStringLiteral("newVersion"), request.version },
        { QStringLiteral("url"), request.url },
        { QStringLiteral("sha256"), request.sha256 },
        { QStringLiteral("length"), QString::number(request.length) },
    };
    if (request.releaseNotesURL)
        changes.append({ QStringLiteral("releaseNotesURL"), *request.releaseNotesURL });
    changes.append({ QStringLiteral("published"),
        request.published ? std::optional<QString>(catalogueTimeText(*request.published)) : std::nullopt });
    if (request.rollout)
        changes.append({ QStringLiteral("rollout"), request.rollout->trimmed() });
    changes.append({ QStringLiteral("rolloutPaused"), std::nullopt });
    changes.append({ QStringLiteral("critical"),
        request.critical ? std::optional<QString>(QStringLiteral("true")) : std::nullopt });

    QList<EntryEdit> edits;
    const QString decoded = QString::fromUtf8(text);
    // This layout serves only the line numbers in messages, matched to products by the same index.
    // When it fails, the line shown is 0.
    const std::optional<QList<ProductSpan>> spans = layoutOf(decoded, nullptr);
    for (qsizetype i = 0; i < document.products.size(); ++i) {
        const CatalogueProduct &product = document.products.at(i);
        CatalogueEntry entry;
        try {
            entry = readEntry(product);
        } catch (const Error &e) {
            result.refusal = e.message();
            return result;
        }
        // Only entries with the requested productCode change; when languages are given, only
        // entries that serve at least one of them.
        if (entry.productCode != request.productCode)
            continue;
        if (!request.languages.isEmpty()
            && std::none_of(request.languages.begin(), request.languages.end(),
                [&](const QString &language) { return servesLanguage(product.language, language); }))
            continue;
        const QString where
            = QStringLiteral("line %1, %2 [%3]")
                  .arg(spans && i < spans->size() ? lineOf(decoded, spans->at(i).start) : 0)
                  .arg(product.name, product.language.isEmpty() ? QStringLiteral("*") : product.language);
        // Unless older versions are allowed, the new version must compare above the entry's
        // newVersion; an entry without one accepts any version. One entry that fails this check
        // refuses the whole release.
        if (!request.allowOlder && !entry.newVersion.isEmpty()
            && GlobalMod::CompareVersionNumbers(request.version, entry.newVersion) <= 0) {
            result.refusal
                = QStringLiteral("%1: %2 is not above the entry's newVersion %3 (--allow-older pulls back on "
                                 "purpose)")
                      .arg(where, request.version, entry.newVersion);
            return result;
        }
        // What changes, as the maker reads it: the values before and after, nothing that stays.
        for (const ElementChange &change : std::as_const(changes)) {
            std::optional<QString> before;
            // With several elements of one name, the value of the last one counts as before.
            for (const CatalogueElement &element : product.elements)
                if (sameName(element.name, change.name))
                    before = element.value;
            // Values that stay are not listed; removing an absent element compares empty with
            // empty and is skipped.
            if (before == change.value)
                continue;
            if (!change.value)
                result.changes << QStringLiteral("%1: %2 %3 removed").arg(where, change.name, *before);
            else if (!before)
                result.changes << QStringLiteral("%1: %2 %3 added").arg(where, change.name, *change.value);
            else
                result.changes
                    << QStringLiteral("%1: %2 %3 -> %4").arg(where, change.name, *before, *change.value);
        }
        // Each matching entry gets the full list, including changes that leave a value as it was.
        edits.append({ i, changes });
    }
    if (edits.isEmpty()) {
        result.refusal = request.languages.isEmpty()
            ? QStringLiteral("no entry has the productCode \"%1\"").arg(request.productCode)
            : QStringLiteral("no entry with the productCode \"%1\" serves %2")
                  .arg(request.productCode, request.languages.join(QLatin1Char(',')));
        return result;
    }
    // The edit runs on the original bytes, so the byte order mark and all text outside the edits
    // come back unchanged.
    const EditedCatalogue edited = editCatalogue(text, edits);
    if (!edited.problem.isEmpty()) {
        result.refusal = edited.problem;
        return result;
    }
    result.text = edited.text;
    return result;
}

} // namespace kestrin
