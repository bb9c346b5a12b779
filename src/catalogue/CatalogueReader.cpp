#include "CatalogueReader.h"

#include "ErrorReport.h"
#include "Versions.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace kestrin {

namespace {

// Where the catalogue's entries sit: root (1) > product (2) > element (3).
constexpr int kProductDepth = 2;
constexpr int kElementDepth = 3;

// Collects the first child node of an element inside a product. Consecutive character tokens of
// one kind make one node, as a document object model would join them; a CDATA section is a node
// of its own.
class FirstChild {
public:
    void start(CatalogueElement *element)
    {
        m_element = element;
        m_collecting = false;
    }
    void stop()
    {
        m_element = nullptr;
        m_collecting = false;
    }
    bool waiting() const { return m_element && !m_element->hasContent; }

    void characters(const QXmlStreamReader &xml)
    {
        if (waiting()) {
            m_element->hasContent = true;
            m_element->value = xml.text().toString();
            m_collecting = true;
            m_cdata = xml.isCDATA();
        } else if (m_collecting && m_cdata == xml.isCDATA()) {
            m_element->value += xml.text();
        } else {
            stop();
        }
    }
    // Any other node: it is the first child when none has come yet, and ends a text run.
    void otherNode(const QString &value)
    {
        if (waiting()) {
            m_element->hasContent = true;
            m_element->value = value;
        }
        stop();
    }

private:
    CatalogueElement *m_element = nullptr;
    bool m_collecting = false;
    bool m_cdata = false;
};

[[noreturn]] void notWellFormed(const QXmlStreamReader &xml)
{
    throw Error(int(xml.error()),
        QStringLiteral("The catalogue is not well-formed XML: %1 (line %2, column %3)")
            .arg(xml.errorString())
            .arg(xml.lineNumber())
            .arg(xml.columnNumber()));
}

// Whether a document type declaration brings declarations of its own (an internal subset in
// brackets), as opposed to naming the root element and at most an outside identifier.
bool declaresSomething(const QXmlStreamReader &xml)
{
    return !xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty()
        || xml.text().contains(QLatin1Char('['));
}

} // namespace

CatalogueDocument parseCatalogue(const QByteArray &text)
{
    if (text.isEmpty())
        throw Error(QStringLiteral("The catalogue text is empty"));

    CatalogueDocument document;
    QXmlStreamReader xml(text);
    int depth = 0;
    bool sawRoot = false;
    CatalogueProduct *product = nullptr;
    FirstChild firstChild;

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // "<!DOCTYPE catalogue>" declares nothing and is accepted; an outside DTD it names is
            // never loaded (the reader has no resolver). A declaration of its own (an internal
            // subset: entities, notations, attribute defaults) could change what the entries say,
            // so it is refused before anything in it is used.
            if (declaresSomething(xml))
                throw Error(QStringLiteral("The catalogue's document type declaration declares entities or "
                                           "defaults, which is not accepted"));
            break;
        case QXmlStreamReader::EntityReference:
            // Only a declared entity can get here, and declarations are refused above.
            throw Error(QStringLiteral("The catalogue refers to the entity \"%1\"").arg(xml.name()));
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth > kMaxCatalogueDepth)
                throw Error(QStringLiteral("The catalogue nests elements deeper than %1 levels")
                                .arg(kMaxCatalogueDepth));
            sawRoot = true;
            if (depth == kProductDepth) {
                product = nullptr;
                if (xml.qualifiedName() == QLatin1String("product")) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    document.products.append({ attributes.value(QLatin1String("name")).toString(),
                        attributes.value(QLatin1String("language")).toString(), {} });
                    product = &document.products.last();
                }
            } else if (depth == kElementDepth && product) {
                product->elements.append({ xml.qualifiedName().toString(), false, {},
                    xml.attributes().value(QLatin1String("isFree")).toString() });
                firstChild.start(&product->elements.last());
                break;
            }
            firstChild.otherNode(QString()); // an element node has no value of its own
            break;
        case QXmlStreamReader::EndElement:
            if (depth == kProductDepth)
                product = nullptr;
            --depth;
            firstChild.stop();
            break;
        case QXmlStreamReader::Characters:
            firstChild.characters(xml);
            break;
        case QXmlStreamReader::Comment:
            firstChild.otherNode(xml.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            firstChild.otherNode(xml.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        if (!sawRoot && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            throw Error(int(xml.error()), QStringLiteral("The catalogue has no root element"));
        notWellFormed(xml);
    }
    return document;
}

bool servesLanguage(const QString &languageAttribute, const QString &userLanguage)
{
    if (languageAttribute.isEmpty() || languageAttribute == QLatin1String("*"))
        return true;
    const auto codes = QStringView(languageAttribute).split(QLatin1Char(','));
    return std::any_of(codes.begin(), codes.end(),
        [&](QStringView code) { return code.compare(userLanguage, Qt::CaseInsensitive) == 0; });
}

const QList<QLatin1String> &knownElementNames()
{
    static const QList<QLatin1String> names { QLatin1String("productCode"), QLatin1String("path"),
        QLatin1String("newVersion"), QLatin1String("minVersion"), QLatin1String("OSMin"),
        QLatin1String("auth"), QLatin1String("url"), QLatin1String("releaseNotesURL"),
        QLatin1String("sha256"), QLatin1String("length"), QLatin1String("published"),
        QLatin1String("rollout"), QLatin1String("rolloutPaused"), QLatin1String("critical") };
    return names;
}

CatalogueEntry readEntry(const CatalogueProduct &product)
{
    CatalogueEntry entry;
    entry.name = product.name;
    entry.language = product.language;
    entry.minVersion.clear(); // the default applies after the walk, also to an empty value

    for (const CatalogueElement &element : product.elements) {
        const auto is
            = [&](QLatin1String name) { return element.name.compare(name, Qt::CaseInsensitive) == 0; };
        if (std::none_of(knownElementNames().begin(), knownElementNames().end(), is))
            continue; // not one of ours
        if (is(QLatin1String("sha256"))) {
            // An unusable digest refuses the download of this entry only, not the whole list.
            entry.sha256 = addDigestElement(entry.sha256, element.hasContent, element.value);
            continue;
        }
        if (is(QLatin1String("length"))) {
            // Newer than the other elements: a slip in it must not cost users their list.
            entry.length = addLengthElement(entry.length, element.hasContent, element.value);
            continue;
        }
        if (!element.hasContent)
            throw Error(QStringLiteral("The element \"%1\" of the product \"%2\" is empty")
                            .arg(element.name, product.name));
        if (is(QLatin1String("productCode"))) {
            entry.productCode = element.value;
        } else if (is(QLatin1String("path"))) {
            entry.path = element.value;
        } else if (is(QLatin1String("newVersion"))) {
            entry.newVersion = element.value;
        } else if (is(QLatin1String("minVersion"))) {
            entry.minVersion = element.value;
        } else if (is(QLatin1String("OSMin"))) {
            entry.osMin = leadingNumber(element.value);
        } else if (is(QLatin1String("auth"))) {
            entry.auth = element.value.toLower() == QLatin1String("true");
        } else if (is(QLatin1String("published")) || is(QLatin1String("rolloutPaused"))) {
            const std::optional<QDateTime> time = parseCatalogueTime(element.value);
            if (!time)
                entry.staging.problems << QStringLiteral("%1 \"%2\" is no ISO 8601 time such as 2026-12-10T09:00:00Z")
                                              .arg(element.name, element.value.left(80));
            (is(QLatin1String("published")) ? entry.staging.published : entry.staging.rolloutPaused) = time;
        } else if (is(QLatin1String("rollout"))) {
            QString problem;
            entry.staging.rollout = parseRollout(element.value, &problem);
            if (!entry.staging.rollout)
                entry.staging.problems << QStringLiteral("rollout \"%1\" %2; the release is not staged")
                                              .arg(element.value.left(80), problem);
        } else if (is(QLatin1String("critical"))) {
            entry.staging.critical = element.value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (is(QLatin1String("url"))) {
            entry.url = element.value;
            entry.isFree = element.isFree.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        } else {
            entry.releaseNotesURL = element.value;
        }
    }
    if (entry.minVersion.isEmpty())
        entry.minVersion = QStringLiteral("1.0.0");
    return entry;
}

} // namespace kestrin
