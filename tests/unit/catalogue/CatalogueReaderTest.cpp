/*
 * Fixes the catalogue reader's behaviour. parseCatalogue() turns bytes into a document of
 * products, readEntry() turns one product into an entry, and servesLanguage() applies a product's
 * language attribute to the user's code. The tables fix which children count as products and that
 * element names ignore letter case while attribute names do not. They also fix the defaults,
 * first-child values and later duplicates winning, and which malformed or hostile inputs fail with
 * which message. Helpers wrap elements into a one-product catalogue and turn a thrown Error into
 * its message text.
 */
#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

QByteArray wrap(const QByteArray &products)
{
    // The root's name does not matter to the reader, as the first test shows.
    return "<catalogue>" + products + "</catalogue>";
}

// The one entry of a catalogue holding one product with these child elements.
CatalogueEntry entryOf(const QByteArray &elements, const QByteArray &attributes = "name=\"P\"")
{
    // EXPECT, not ASSERT, so a wrong count does not stop the test; value(0) gives a default
    // product when none was read.
    const CatalogueDocument document = parseCatalogue(wrap("<product " + attributes + ">" + elements + "</product>"));
    EXPECT_EQ(document.products.size(), 1);
    return readEntry(document.products.value(0));
}

QString failureOf(const QByteArray &text)
{
    // Only Error is caught. The fallback text contains none of the expected messages, so a
    // document that parses fails the check.
    try {
        parseCatalogue(text);
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

QByteArray fixture(const char *name)
{
    // An unreadable fixture fails the test and yields empty bytes.
    QFile file(test::fixturePath(QStringLiteral("catalogue/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(CatalogueReader, EntriesAreTheRootsProductChildrenInDocumentOrder)
{
    // Only direct children of the root named exactly "product" count. "Nested" is a grandchild and
    // "Cased" differs in letter case, which leaves A, B and C in document order.
    const CatalogueDocument document = parseCatalogue(
        "<anything><product name=\"A\"/><notes><product name=\"Nested\"/></notes>"
        "<product name=\"B\"/><Product name=\"Cased\"/><product name=\"C\"/></anything>");
    QStringList names;
    for (const CatalogueProduct &product : document.products)
        names << product.name;
    EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(parseCatalogue("<catalogue/>").products.isEmpty()) << "zero entries is a valid catalogue";
}

TEST(CatalogueReader, LanguageRule)
{
    const struct {
        const char *attribute;
        const char *user;
        bool serves;
    } table[] = {
        {"*", "en-GB", true},           {"", "en-GB", true},
        {"de-DE,en-GB", "en-GB", true}, {"en", "en-GB", false},
        {"EN-gb", "en-GB", true},       {"en-GB, en-US", "en-US", false}, // the blank stays part of the code
        {"en-GB, en-US", " en-US", true}, {"**", "en-GB", false},
    };
    // "*" and an empty attribute serve everyone. Otherwise the attribute is a comma-separated list
    // of codes compared with the user's code case-insensitively and without trimming: " en-US"
    // matches only the user code " en-US". "en" does not cover "en-GB", and "**" is no wildcard.
    for (const auto &row : table)
        EXPECT_EQ(servesLanguage(QString::fromUtf8(row.attribute), QString::fromUtf8(row.user)), row.serves)
            << '"' << row.attribute << "\" for \"" << row.user << '"';
}

TEST(CatalogueReader, LanguageAttributeIsLookedUpExactly)
{
    // Attribute names are case-sensitive, so Language and Name are ignored.
    const CatalogueDocument document =
        parseCatalogue(wrap("<product name=\"A\" Language=\"fr-FR\"/><product Name=\"B\" language=\"fr-FR\"/>"));
    ASSERT_EQ(document.products.size(), 2);
    EXPECT_EQ(document.products[0].language, QString()) << "Language is not language";
    EXPECT_EQ(document.products[1].name, QString()) << "Name is not name";
    EXPECT_EQ(document.products[1].language, QStringLiteral("fr-FR"));
}

TEST(CatalogueReader, DefaultsForMissingElements)
{
    // An empty product gives "1.0.0" as minVersion, 0 as osMin, false for auth, and true for
    // isFree.
    const CatalogueEntry entry = entryOf("");
    EXPECT_EQ(entry.productCode, QString());
    EXPECT_EQ(entry.path, QString());
    EXPECT_EQ(entry.newVersion, QString());
    EXPECT_EQ(entry.minVersion, QStringLiteral("1.0.0"));
    EXPECT_DOUBLE_EQ(entry.osMin, 0.0);
    EXPECT_FALSE(entry.auth);
    EXPECT_EQ(entry.url, QString());
    EXPECT_TRUE(entry.isFree) << "no url element at all counts as free";
    EXPECT_EQ(entry.releaseNotesURL, QString());
}

TEST(CatalogueReader, ReadsEveryElementAndIgnoresOthers)
{
    // Unknown elements, text and comments between children are skipped.
    const CatalogueEntry entry = entryOf("<productCode>LUM</productCode><notes>x</notes>"
                                         "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>"
                                         "text between<!-- a comment --><minVersion>3.0.0</minVersion>"
                                         "<OSMin>10.913</OSMin><auth>true</auth>"
                                         "<url isFree=\"yes\">https://example.invalid/l.pkg</url>"
                                         "<releaseNotesURL>https://example.invalid/notes</releaseNotesURL>");
    EXPECT_EQ(entry.name, QStringLiteral("P"));
    EXPECT_EQ(entry.productCode, QStringLiteral("LUM"));
    EXPECT_EQ(entry.path, QStringLiteral("/Applications/Lumora.app"));
    EXPECT_EQ(entry.newVersion, QStringLiteral("3.2.0"));
    EXPECT_EQ(entry.minVersion, QStringLiteral("3.0.0"));
    EXPECT_DOUBLE_EQ(entry.osMin, 10.913);
    EXPECT_TRUE(entry.auth);
    EXPECT_EQ(entry.url, QStringLiteral("https://example.invalid/l.pkg"));
    EXPECT_TRUE(entry.isFree);
    EXPECT_EQ(entry.releaseNotesURL, QStringLiteral("https://example.invalid/notes"));
}

TEST(CatalogueReader, ElementNamesIgnoreLetterCaseAttributeNamesDoNot)
{
    // Element names match in any letter case, but ISFREE is not isFree, so the url counts as not
    // free.
    const CatalogueEntry entry = entryOf("<PATH>/a.app</PATH><NewVersion>2.0.0</NewVersion><osmin>11</osmin>"
                                         "<URL ISFREE=\"yes\">https://u</URL><ReleaseNotesUrl>r</ReleaseNotesUrl>");
    EXPECT_EQ(entry.path, QStringLiteral("/a.app"));
    EXPECT_EQ(entry.newVersion, QStringLiteral("2.0.0"));
    EXPECT_DOUBLE_EQ(entry.osMin, 11.0);
    EXPECT_EQ(entry.url, QStringLiteral("https://u"));
    EXPECT_FALSE(entry.isFree) << "ISFREE is not isFree";
    EXPECT_EQ(entry.releaseNotesURL, QStringLiteral("r"));
}

TEST(CatalogueReader, AuthIsTrueInAnyLetterCaseOnly)
{
    const struct {
        const char *value;
        bool auth;
    } table[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"yes", false}, {"1", false}, {" true", false}};
    // Only "true" in any letter case counts, with no trimming: " true" is false.
    for (const auto &row : table)
        EXPECT_EQ(entryOf(QByteArray("<auth>") + row.value + "</auth>").auth, row.auth) << row.value;
}

TEST(CatalogueReader, FreeFlagComesFromTheUrlElement)
{
    const struct {
        const char *elements;
        bool free;
    } table[] = {
        {"", true},
        {"<url>https://u</url>", false},
        {"<url isFree=\"yes\">https://u</url>", true},
        {"<url isFree=\"YES\">https://u</url>", true},
        {"<url isFree=\"no\">https://u</url>", false},
        {"<url isFree=\"yes \">https://u</url>", false},
        {"<url isFree=\"yes\">https://a</url><url>https://b</url>", false}, // the later one wins, flag too
    };
    // No url means free. isFree is "yes" in any letter case, exactly, and a later url replaces
    // both the address and the flag.
    for (const auto &row : table)
        EXPECT_EQ(entryOf(row.elements).isFree, row.free) << row.elements;
}

TEST(CatalogueReader, LaterDuplicateWins)
{
    // The later element wins even across letter case: Path replaces path.
    const CatalogueEntry entry = entryOf("<newVersion>1.0.0</newVersion><path>/a</path><newVersion>2.0.0</newVersion>"
                                         "<Path>/b</Path>");
    EXPECT_EQ(entry.newVersion, QStringLiteral("2.0.0"));
    EXPECT_EQ(entry.path, QStringLiteral("/b"));
}

TEST(CatalogueReader, ValuesAreTakenUnchanged)
{
    // Values are neither trimmed nor emptied of blanks; entity references such as &amp; are
    // decoded.
    EXPECT_EQ(entryOf("<path>\n  /Applications/Lumora.app\n</path>").path,
              QStringLiteral("\n  /Applications/Lumora.app\n"));
    EXPECT_EQ(entryOf("<newVersion> </newVersion>").newVersion, QStringLiteral(" "));
    EXPECT_EQ(entryOf("<path>/A &amp; B.app</path>").path, QStringLiteral("/A & B.app"));
}

TEST(CatalogueReader, TheValueIsTheFirstChildNodesValue)
{
    const struct {
        const char *element;
        const char *value;
    } table[] = {
        {"<path><![CDATA[/a b.app]]></path>", "/a b.app"},
        {"<path><![CDATA[/a]]>/b</path>", "/a"},        // a CDATA section is a node of its own
        {"<path>/a<![CDATA[/b]]></path>", "/a"},
        {"<path>/a<x/>/b</path>", "/a"},
        {"<path><x>/a</x></path>", ""},                 // an element has no value of its own
        {"<path><!--c-->/a</path>", "c"},               // a comment's value is its text
    };
    // The value comes from the first child node only. CDATA, text and comment nodes give their
    // text; an element child gives an empty value.
    for (const auto &row : table)
        EXPECT_EQ(entryOf(row.element).path, QString::fromUtf8(row.value)) << row.element;
}

TEST(CatalogueReader, MinVersionDefaultsAlsoWhenItsValueIsEmpty)
{
    // An element as first child gives an empty value and so the default, whereas an element with
    // no children at all throws.
    EXPECT_EQ(entryOf("<minVersion><x/></minVersion>").minVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(entryOf("<minVersion>2.0.0</minVersion>").minVersion, QStringLiteral("2.0.0"));
}

TEST(CatalogueReader, OSMinIsTheLeadingNumber)
{
    const struct {
        const char *value;
        double osMin;
    } table[] = {{"10.913", 10.913}, {"11", 11}, {"12.3", 12.3}, {"10.910", 10.91}, {"macOS 12", 0}, {"12abc", 12},
                 {"\n    10.913\n  ", 10.913}, {"\r\n11", 11}};
    // The reader takes the leading decimal number after any whitespace, CR and LF included. So
    // "12abc" gives 12, "macOS 12" gives 0, and "10.910" gives the double 10.91.
    for (const auto &row : table)
        EXPECT_DOUBLE_EQ(entryOf(QByteArray("<OSMin>") + row.value + "</OSMin>").osMin, row.osMin) << row.value;
}

TEST(CatalogueReader, ARecognisedElementWithoutContentFails)
{
    // A recognised element with no child node throws Error; unrecognised empty elements are
    // accepted.
    for (const char *element : {"<newVersion/>", "<newVersion></newVersion>", "<PATH/>", "<osmin/>", "<auth/>",
                                "<url isFree=\"yes\"/>", "<releaseNotesURL/>", "<productCode/>", "<minVersion/>"})
        EXPECT_THROW(entryOf(element), Error) << element;
    EXPECT_NO_THROW(entryOf("<notes/><newVersion>1.0.0</newVersion>")) << "other elements may be empty";
}

TEST(CatalogueReader, BadDocumentsFailWithoutEntries)
{
    const QByteArray deep = test::deepXml();
    // The root plus kMaxCatalogueDepth - 1 nested "<a>" puts the deepest element at exactly
    // kMaxCatalogueDepth, counting the root as 1, and that depth must still parse.
    QByteArray justDeepEnough = "<catalogue>";
    for (int i = 1; i < kMaxCatalogueDepth; ++i)
        justDeepEnough += "<a>";
    for (int i = 1; i < kMaxCatalogueDepth; ++i)
        justDeepEnough += "</a>";
    justDeepEnough += "</catalogue>";
    // Built in steps because a NUL inside a string literal would end that literal; appending the
    // char '\0' keeps the byte in the array.
    QByteArray withNul = "<catalogue><product name=\"A";
    withNul += '\0';
    withNul += "\"/></catalogue>";
    EXPECT_NO_THROW(parseCatalogue(justDeepEnough));

    // Each row's message is a substring of the expected Error message. Any internal subset is
    // rejected as a document type declaration, even one that declares no entity.
    const struct {
        const char *what;
        QByteArray text;
        const char *message;
    } table[] = {
        {"empty", "", "is empty"},
        {"blanks", "  \n", "no root element"},
        {"declaration only", "<?xml version=\"1.0\"?>", "no root element"},
        {"comment only", "<!-- nothing -->", "no root element"},
        {"not well-formed", wrap("<product name=\"A\"><path>/a</product>"), "not well-formed"},
        {"unclosed", "<catalogue><product name=\"A\">", "not well-formed"},
        {"two roots", "<a/><b/>", "not well-formed"},
        {"text, no root", "Not Found", "not well-formed"},
        {"html error page", "<html><body><p>Not found</body></html>", "not well-formed"},
        {"undeclared entity", wrap("<product name=\"&x;\"/>"), "not well-formed"},
        {"internal subset without entities", "<!DOCTYPE catalogue [<!ELEMENT catalogue ANY>]><catalogue/>",
         "document type declaration"},
        {"attribute default", "<!DOCTYPE c [<!ATTLIST url isFree CDATA \"yes\">]><c/>", "document type declaration"},
        {"notation", "<!DOCTYPE c [<!NOTATION n SYSTEM \"n\">]><c/>", "document type declaration"},
        {"billion laughs", fixture("billion-laughs.xml"), "document type declaration"},
        {"external entity", fixture("external-entity.xml"), "document type declaration"},
        {"a million deep", deep, "deeper than 256"},
        {"Latin-1 bytes without a declaration", wrap("<product name=\"Caf\xe9\"/>"), "not well-formed"},
        {"bytes of no encoding", wrap("<product name=\"\xff\xfe\"/>"), "not well-formed"},
        {"NUL", withNul, "not well-formed"},
        {"NUL reference", wrap("<product name=\"A&#0;\"/>"), "not well-formed"},
        {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"EBCDIC\"?><catalogue/>", "not well-formed"},
    };
    // failureOf() runs a second time only to print the message.
    for (const auto &row : table)
        EXPECT_TRUE(failureOf(row.text).contains(QLatin1String(row.message))) << row.what << ": " << failureOf(row.text).toStdString();
}

TEST(CatalogueReader, ADocumentTypeThatDeclaresNothingIsAccepted)
{
    const QByteArray entries = "<product name=\"A\"><newVersion>1.0.0</newVersion></product>";
    // A DOCTYPE without an internal subset parses. That holds even when it names an external DTD
    // at a file or address that does not resolve, so the external subset is not needed.
    for (const QByteArray &doctype :
         {QByteArray("<!DOCTYPE catalogue>"), QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE catalogue>\n"),
          QByteArray("<!DOCTYPE catalogue SYSTEM \"file:///nonexistent/kestrin.dtd\">"),
          QByteArray("<!DOCTYPE catalogue PUBLIC \"-//Orvala//Catalogue//EN\" \"http://127.0.0.1:9/c.dtd\">")}) {
        CatalogueDocument document;
        // The assignment sits inside ASSERT_NO_THROW so that a throw is reported instead of ending
        // the test program.
        ASSERT_NO_THROW(document = parseCatalogue(doctype + wrap(entries))) << doctype.constData();
        ASSERT_EQ(document.products.size(), 1) << doctype.constData();
        EXPECT_EQ(readEntry(document.products[0]).newVersion, QStringLiteral("1.0.0")) << doctype.constData();
    }
}

TEST(CatalogueReader, DeclaredEncodingsAreHonoured)
{
    // A declared ISO-8859-1 encoding and a UTF-8 byte order mark with UTF-8 bytes must both give
    // the expected name.
    const CatalogueDocument document =
        parseCatalogue("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c><product name=\"Caf\xe9\"/></c>");
    ASSERT_EQ(document.products.size(), 1);
    EXPECT_EQ(document.products[0].name, QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(parseCatalogue("\xef\xbb\xbf<c><product name=\"Caf\xc3\xa9\"/></c>").products.value(0).name,
              QStringLiteral("Caf\u00e9"));
}
