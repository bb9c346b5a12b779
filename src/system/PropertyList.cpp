#include "PropertyList.h"

#include <QXmlStreamReader>

namespace kestrin {

namespace {
// A property list is flat where we read it; anything deeper than this is no Info.plist of ours.
constexpr int kMaxDepth = 64;
} // namespace

std::optional<QString> propertyListString(const QByteArray &document, const QString &key)
{
    QXmlStreamReader xml(document);
    int depth = 0;
    // Depth of the top-level dictionary's children: plist (1) > dict (2) > key/string (3).
    bool inTopDict = false;
    bool nextIsOurValue = false;
    std::optional<QString> found;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The standard plist DOCTYPE is harmless; one that declares entities is not read.
            if (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty())
                return std::nullopt;
            break;
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth > kMaxDepth)
                return std::nullopt;
            if (depth == 1 && xml.name() != QLatin1String("plist"))
                return std::nullopt;
            if (depth == 2)
                inTopDict = xml.name() == QLatin1String("dict");
            if (depth != 3 || !inTopDict)
                break;
            if (xml.name() == QLatin1String("key")) {
                const QString name = xml.readElementText(QXmlStreamReader::SkipChildElements);
                --depth; // readElementText consumed the end element
                nextIsOurValue = name == key;
            } else if (nextIsOurValue) {
                nextIsOurValue = false;
                if (xml.name() == QLatin1String("string")) {
                    found = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    --depth;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return found;
}

} // namespace kestrin
