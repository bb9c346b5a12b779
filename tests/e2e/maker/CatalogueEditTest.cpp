// The catalogue edits of `release`, `rollout --pause` and `--resume` in process: a table of files
// in and out, where every byte the edit does not name stays, and the refusals.
#include "CatalogueEdit.h"
#include "CatalogueLint.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// Sixty-four hex characters, the shape of a sha256 digest; the expected texts write it out either
// literally or through toLatin1().
const QString kDigest = QStringLiteral("ab").repeated(32);

// Every case starts from this plain release. Only the product code, version, url, digest and
// length are set, so published, rollout, critical, releaseNotesURL and languages keep their
// defaults; the row for kStaged relies on that.
ReleaseRequest lumora()
{
    ReleaseRequest request;
    request.productCode = QStringLiteral("LUM");
    request.version = QStringLiteral("5.1.0");
    request.url = QStringLiteral("https://downloads.example.invalid/lumora-5.1.0.pkg");
    request.sha256 = kDigest;
    request.length = 1234;
    return request;
}

// The parameter is taken by value, so replace() works on the copy. Rows pass both input and
// expected output through it, so a CRLF row differs from its LF twin only in line ends.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The input carries several things a release must leave byte for byte: a comment before the root,
// a comment after a value on the same line, and a comment between elements. It also has attributes
// on product and url, a tab-indented entry for another product code, and a non-ASCII character in
// a comment.
const QByteArray kCommented = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!-- Lumora's feed: käpt'n's edits by hand -->\n"
                              "<catalogue>\n"
                              "    <product name=\"Lumora\" language=\"*\">\n"
                              "        <productCode>LUM</productCode>   <!-- never change -->\n"
                              "        <path>/Applications/Lumora.app</path>\n"
                              "        <newVersion>5.0.0</newVersion>\n"
                              "        <!-- the package: -->\n"
                              "        <url isFree=\"yes\">https://downloads.example.invalid/lumora-5.0.0.pkg</url>\n"
                              "        <sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>\n"
                              "        <length>2254857</length>\n"
                              "    </product>\n"
                              "\t<product name=\"Other\"><productCode>OTH</productCode><newVersion>1.0.0</newVersion></product>\n"
                              "</catalogue>\n";

// This equals kCommented except for the text of newVersion, url, sha256 and length in the LUM
// entry. The isFree attribute on url and the whole OTH line stay as they were.
const QByteArray kCommentedReleased = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<!-- Lumora's feed: käpt'n's edits by hand -->\n"
                                      "<catalogue>\n"
                                      "    <product name=\"Lumora\" language=\"*\">\n"
                                      "        <productCode>LUM</productCode>   <!-- never change -->\n"
                                      "        <path>/Applications/Lumora.app</path>\n"
                                      "        <newVersion>5.1.0</newVersion>\n"
                                      "        <!-- the package: -->\n"
                                      "        <url isFree=\"yes\">https://downloads.example.invalid/lumora-5.1.0.pkg</url>\n"
                                      "        <sha256>abababababababababababababababababababababababababababababababab</sha256>\n"
                                      "        <length>1234</length>\n"
                                      "    </product>\n"
                                      "\t<product name=\"Other\"><productCode>OTH</productCode><newVersion>1.0.0</newVersion></product>\n"
                                      "</catalogue>\n";

// A staged entry of the release before, with its pause and its critical flag.
const QByteArray kStaged = "<catalogue>\n"
                           "  <product name=\"Lumora\">\n"
                           "    <productCode>LUM</productCode>\n"
                           "    <path>/Applications/Lumora.app</path>\n"
                           "    <newVersion>5.0.0</newVersion>\n"
                           "    <published>2026-11-01T09:00:00Z</published>\n"
                           "    <rollout>1,2,5,10,20,50,100</rollout>\n"
                           "    <rolloutPaused>2026-11-03T10:00:00Z</rolloutPaused>\n"
                           "    <url>https://downloads.example.invalid/lumora-5.0.0.pkg</url>\n"
                           "    <critical>TRUE</critical>\n"
                           "  </product>\n"
                           "</catalogue>\n";

} // namespace

// Each row goes through planRelease. It must be accepted, give exactly the expected bytes and lint
// without errors.
TEST(CatalogueEdit, ReleaseChangesOnlyTheNamedValues)
{
    // This request sets values that row four's input lacks, so they are appended as new elements
    // after url.
    ReleaseRequest staged = lumora();
    // 2026-12-10 09:00 UTC is expected in the text as 2026-12-10T09:00:00Z.
    staged.published = QDateTime(QDate(2026, 12, 10), QTime(9, 0), Qt::UTC);
    staged.rollout = QStringLiteral("1,2,5,10,20,50,100");
    // Written as the lowercase word true. An existing TRUE in kStaged is instead removed by an
    // unstaged release.
    staged.critical = true;
    // The & in the query is expected escaped as &amp; in the output.
    staged.releaseNotesURL = QStringLiteral("https://www.example.invalid/notes?v=5.1&lang=en");
    // Only entries whose language attribute lists de-DE are edited. In the row that uses it, the
    // entry with language="fr-FR,de-DE" is edited and the en-US one keeps its empty sha256 and
    // length.
    ReleaseRequest german = lumora();
    german.languages = { QStringLiteral("de-DE") };
    // A release with no staging, applied to kStaged. Its published, rolloutPaused and critical
    // lines vanish whole, while the rollout line stays though the request sets none.
    ReleaseRequest unstagedAgain = lumora();

    // what labels a row in failure messages; in is fed to planRelease and out is the exact text
    // expected.
    const struct {
        const char *what;
        ReleaseRequest request;
        QByteArray in;
        QByteArray out;
    } table[] = {
        { "comments, indentation and the other entry stay", lumora(), kCommented, kCommentedReleased },
        { "CRLF stays CRLF", lumora(), crlf(kCommented), crlf(kCommentedReleased) },
        { "a byte order mark stays", lumora(), "\xEF\xBB\xBF" + kCommented, "\xEF\xBB\xBF" + kCommentedReleased },
        { "added elements take the last element's indentation and line end (CRLF), escaped", staged,
            crlf("<catalogue>\n"
                 "  <product name=\"Lumora\">\n"
                 "   <productCode>LUM</productCode>\n"
                 "   <newVersion>5.0.0</newVersion>\n"
                 "   <url>https://downloads.example.invalid/lumora-5.0.0.pkg</url>\n"
                 "  </product>\n"
                 "</catalogue>"),
            crlf("<catalogue>\n"
                 "  <product name=\"Lumora\">\n"
                 "   <productCode>LUM</productCode>\n"
                 "   <newVersion>5.1.0</newVersion>\n"
                 "   <url>https://downloads.example.invalid/lumora-5.1.0.pkg</url>\n"
                 "   <sha256>" + kDigest.toLatin1() + "</sha256>\n"
                 "   <length>1234</length>\n"
                 "   <releaseNotesURL>https://www.example.invalid/notes?v=5.1&amp;lang=en</releaseNotesURL>\n"
                 "   <published>2026-12-10T09:00:00Z</published>\n"
                 "   <rollout>1,2,5,10,20,50,100</rollout>\n"
                 "   <critical>true</critical>\n"
                 "  </product>\n"
                 "</catalogue>") },
        { "an entry on one line gets its new elements on that line", lumora(),
            "<c><product name=\"L\"><productCode>LUM</productCode><newVersion>5.0.0</newVersion></product></c>",
            "<c><product name=\"L\"><productCode>LUM</productCode><newVersion>5.1.0</newVersion>"
            "<url>https://downloads.example.invalid/lumora-5.1.0.pkg</url><sha256>" + kDigest.toLatin1()
                + "</sha256><length>1234</length></product></c>" },
        { "the last release's published time, pause and critical flag go with their lines; the ramp stays",
            unstagedAgain, kStaged,
            "<catalogue>\n"
            "  <product name=\"Lumora\">\n"
            "    <productCode>LUM</productCode>\n"
            "    <path>/Applications/Lumora.app</path>\n"
            "    <newVersion>5.1.0</newVersion>\n"
            "    <rollout>1,2,5,10,20,50,100</rollout>\n"
            "    <url>https://downloads.example.invalid/lumora-5.1.0.pkg</url>\n"
            "    <sha256>" + kDigest.toLatin1() + "</sha256>\n"
            "    <length>1234</length>\n"
            "  </product>\n"
            "</catalogue>\n" },
        { "--language: only the entries serving it", german,
            "<c>\n <product name=\"L\" language=\"en-US\"><productCode>LUM</productCode><newVersion>5.0.0</newVersion>"
            "<url>https://e.invalid/en.pkg</url><sha256/><length/></product>\n"
            " <product name=\"L\" language=\"fr-FR,de-DE\"><productCode>LUM</productCode><newVersion>5.0.0</newVersion>"
            "<url>https://e.invalid/de.pkg</url><sha256/><length/></product>\n</c>\n",
            "<c>\n <product name=\"L\" language=\"en-US\"><productCode>LUM</productCode><newVersion>5.0.0</newVersion>"
            "<url>https://e.invalid/en.pkg</url><sha256/><length/></product>\n"
            " <product name=\"L\" language=\"fr-FR,de-DE\"><productCode>LUM</productCode><newVersion>5.1.0</newVersion>"
            "<url>https://downloads.example.invalid/lumora-5.1.0.pkg</url><sha256>" + kDigest.toLatin1()
                + "</sha256><length>1234</length></product>\n</c>\n" },
    };
    // In row four the input has no final line end and three-space indentation. The new elements
    // copy both, with CRLF from the url line. In row five the entry has no line end at all, so new
    // elements follow newVersion with no white space between them.
    for (const auto &row : table) {
        const ReleaseEdit edit = planRelease(row.in, row.request);
        // ASSERT ends the test at the first refusal, since a refused edit carries no text worth
        // comparing.
        ASSERT_EQ(edit.refusal, QString()) << row.what;
        // Compared as std::string so that a failure prints both texts.
        EXPECT_EQ(edit.text.toStdString(), row.out.toStdString()) << row.what;
        // The edited text must stay free of errors for the updater's reader, not only match the
        // table.
        EXPECT_EQ(lintCatalogue(edit.text).errors(), 0) << row.what;
    }
}

TEST(CatalogueEdit, ReleaseSaysWhatChanged)
{
    ReleaseRequest request = lumora();
    request.rollout = QStringLiteral("10, 50, 100");
    const ReleaseEdit edit = planRelease(kStaged, request);
    EXPECT_EQ(edit.changes,
        QStringList({ QStringLiteral("line 2, Lumora [*]: newVersion 5.0.0 -> 5.1.0"),
            QStringLiteral("line 2, Lumora [*]: url https://downloads.example.invalid/lumora-5.0.0.pkg -> "
                           "https://downloads.example.invalid/lumora-5.1.0.pkg"),
            QStringLiteral("line 2, Lumora [*]: sha256 ") + kDigest + QStringLiteral(" added"),
            QStringLiteral("line 2, Lumora [*]: length 1234 added"),
            QStringLiteral("line 2, Lumora [*]: published 2026-11-01T09:00:00Z removed"),
            QStringLiteral("line 2, Lumora [*]: rollout 1,2,5,10,20,50,100 -> 10, 50, 100"),
            QStringLiteral("line 2, Lumora [*]: rolloutPaused 2026-11-03T10:00:00Z removed"),
            QStringLiteral("line 2, Lumora [*]: critical TRUE removed") }));
}

// Every refusal leaves text empty and puts a message in refusal that must contain the row's says
// string.
TEST(CatalogueEdit, ReleaseRefusals)
{
    ReleaseRequest same = lumora();
    // Equal to the entry's 5.0.0, so it is refused like an older one; the message names
    // --allow-older.
    same.version = QStringLiteral("5.0.0");
    ReleaseRequest older = lumora();
    older.version = QStringLiteral("4.9.10");
    ReleaseRequest unknown = lumora();
    unknown.productCode = QStringLiteral("NOPE");
    ReleaseRequest badRamp = lumora();
    // 20 comes after 50, so the ramp falls and the request is refused before the catalogue is
    // touched.
    badRamp.rollout = QStringLiteral("50,20,100");
    ReleaseRequest french = lumora();
    // The input for this request has one LUM entry, serving only de-DE.
    french.languages = { QStringLiteral("fr-FR") };
    // The says string of the "not well-formed" row is empty, so that row checks only that some
    // refusal is given. The "another encoding" row declares ISO-8859-1 and holds a raw byte above
    // 0x7F in a comment. The url holding a comment is refused rather than rewritten around it.
    const struct {
        const char *what;
        ReleaseRequest request;
        QByteArray in;
        const char *says;
    } table[] = {
        { "the same version", same, kCommented, "5.0.0 is not above the entry's newVersion 5.0.0 (--allow-older" },
        { "an older version", older, kCommented, "4.9.10 is not above the entry's newVersion 5.0.0" },
        { "no such product code", unknown, kCommented, "no entry has the productCode \"NOPE\"" },
        { "no entry for the language", french,
            "<c><product language=\"de-DE\"><productCode>LUM</productCode><newVersion>1.0.0</newVersion></product></c>",
            "no entry with the productCode \"LUM\" serves fr-FR" },
        { "a malformed ramp", badRamp, kCommented, "--rollout \"50,20,100\" 20 falls below" },
        { "a value holding a comment", lumora(),
            "<c><product><productCode>LUM</productCode><url>https://e.invalid/a.pkg<!-- x --></url></product></c>",
            "line 1: \"url\" holds more than its text; change it by hand" },
        { "another encoding", lumora(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c><!-- \xE9 --><product><productCode>LUM</productCode>"
            "</product></c>",
            "not UTF-8" },
        { "not well-formed", lumora(), "<c><product>", "" },
    };
    for (const auto &row : table) {
        const ReleaseEdit edit = planRelease(row.in, row.request);
        EXPECT_TRUE(edit.text.isEmpty()) << row.what;
        EXPECT_FALSE(edit.refusal.isEmpty()) << row.what;
        EXPECT_TRUE(edit.refusal.contains(QString::fromUtf8(row.says))) << row.what << ": " << edit.refusal.toStdString();
    }
    // The same 4.9.10 request that is refused above passes once allowOlder is set, and newVersion
    // drops to 4.9.10.
    ReleaseRequest pullBack = older;
    pullBack.allowOlder = true;
    const ReleaseEdit back = planRelease(kCommented, pullBack);
    EXPECT_TRUE(back.refusal.isEmpty()) << back.refusal.toStdString();
    EXPECT_TRUE(back.text.contains("<newVersion>4.9.10</newVersion>"));
}

TEST(CatalogueEdit, AnElementToRemoveIsNotWhereTheNewOnesGo)
{
    // The entry's last element goes; the new one lands after the last that stays, on its own line.
    const QByteArray in = "<c>\n <product>\n  <productCode>LUM</productCode>\n  <rolloutPaused>2026-11-03T10:00:00Z"
                          "</rolloutPaused>\n </product>\n</c>\n";
    // A nullopt value removes that element and a string sets it. The new critical lands after
    // productCode, indented like it, not where the removed rolloutPaused stood.
    const EditedCatalogue edited = editCatalogue(in,
        { { 0, { { QStringLiteral("rolloutPaused"), std::nullopt }, { QStringLiteral("critical"), QStringLiteral("true") } } } });
    // An empty problem means the edit was accepted.
    EXPECT_EQ(edited.problem, QString());
    EXPECT_EQ(edited.text.toStdString(),
        "<c>\n <product>\n  <productCode>LUM</productCode>\n  <critical>true</critical>\n </product>\n</c>\n");
}
