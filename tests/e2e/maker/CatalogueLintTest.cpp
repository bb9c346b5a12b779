// The lint in process: what it finds in fixtures and in hand-made documents, and that it speaks for
// the updater's own reader.
#include "CatalogueLint.h"
#include "CatalogueReader.h"
#include "ErrorReport.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrin;
using Severity = LintFinding::Severity;

namespace {

// EXPECT rather than ASSERT reports a failed open, because gtest's ASSERT macros cannot be used in
// a function that returns a value. The test then goes on with whatever readAll() gives.
QByteArray fixture(const char *name)
{
    QFile file(test::fixturePath(QStringLiteral("maker/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// "line: message" per finding, for readable failures.
std::string describe(const LintReport &report)
{
    // Each finding becomes "line:column severity message", for example "7:3 warning …".
    std::string text;
    for (const LintFinding &finding : report.findings)
        text += std::to_string(finding.line) + ":" + std::to_string(finding.column) + " "
            + (finding.severity == Severity::Error ? "error " : "warning ") + finding.message.toStdString() + "\n";
    return text;
}

} // namespace

TEST(CatalogueLint, ACleanCatalogueHasNoFinding)
{
    // A clean fixture must give no finding at all, warnings included.
    const LintReport report = lintCatalogue(fixture("clean.xml"));
    EXPECT_TRUE(report.findings.isEmpty()) << describe(report);
}

TEST(CatalogueLint, EveryTrapIsAWarningOnItsLine)
{
    const LintReport report = lintCatalogue(fixture("traps.xml"));
    const struct {
        qint64 line;
        const char *says;
    } expected[] = {
        { 3, "blank around \"en-US\"" },
        { 5, "newVersion \"2.0\" is not a version of three numbers" },
        { 6, "OSMin 10.15 is the number 10.15, which lies between macOS 10.1 and 10.2; macOS 10.15 is written 10.915" },
        { 7, "isFree \"true\" reads as no" },
        { 7, "is not https" },
        { 12, "minVersion 2.0.0 is newer than newVersion 1.0.0" },
        { 13, "auth \"yes\" reads as no" },
        { 14, "opens it in the browser" },
        { 18, "\"newVersion\" is given again on line 20, and the later one wins" },
        { 19, "\"newVersoin\" and skips it: did you mean \"newVersion\"?" },
        { 21, "The package digest cannot be used" },
        { 25, "nested inside another element and is not an entry" },
        { 27, "\"Product\" is not an entry" },
        { 28, "the one on line 16 both match an installation at /Applications/Twice.app" },
        { 35, "The package has no sha256" },
        { 36, "The package length cannot be used (length \"2.1 GB\" is not a number of bytes" },
        { 41, "The package has no length: the updater bounds its download only by its hard limit" },
    };
    // The traps fixture must produce only warnings.
    EXPECT_EQ(report.errors(), 0) << describe(report);
    // ASSERT on the count keeps the indexed loop from reading past the expected table.
    ASSERT_EQ(report.findings.size(), qsizetype(std::size(expected))) << describe(report);
    for (qsizetype i = 0; i < report.findings.size(); ++i) {
        const LintFinding &finding = report.findings.at(i);
        EXPECT_EQ(finding.severity, Severity::Warning);
        EXPECT_EQ(finding.line, expected[i].line) << expected[i].says;
        EXPECT_TRUE(finding.message.contains(QString::fromUtf8(expected[i].says)))
            << expected[i].says << "\n" << describe(report);
    }
    EXPECT_EQ(report.findings.first().column, 3) << "the column where the entry's tag starts";
}

TEST(CatalogueLint, WhatStopsTheUpdaterIsAnErrorWithItsPlace)
{
    // A line of 0 means no line is checked. The empty text and the white-space-only text have no
    // element to point at.
    const struct {
        const char *what;
        QByteArray text;
        qint64 line;
        const char *says;
    } table[] = {
        { "empty", "", 0, "The catalogue text is empty" },
        { "only white space", "  \n\n ", 0, "no root element" },
        { "not well-formed", "<catalogue>\n  <product name=\"A\">\n</catalogue>\n", 3, "not well-formed" },
        { "a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY e \"x\">]>\n<c/>", 2,
            "document type declaration" },
        { "an empty recognised element", "<c>\n<product name=\"A\" language=\"de-DE\">\n<path>/A.app</path>\n"
                                         "<newVersion/>\n</product>\n</c>",
            4, "\"newVersion\" of the product \"A\" is empty: the updater stops reading the catalogue here, and every "
               "user of the languages \"de-DE\" sees no list" },
    };
    // Exactly one error is allowed, and it must be the first finding, so the error comes ahead of
    // any warnings.
    for (const auto &row : table) {
        const LintReport report = lintCatalogue(row.text);
        ASSERT_EQ(report.errors(), 1) << row.what << "\n" << describe(report);
        const LintFinding &error = report.findings.first();
        EXPECT_EQ(error.severity, Severity::Error) << row.what;
        if (row.line > 0) {
            EXPECT_EQ(error.line, row.line) << row.what << "\n" << describe(report);
        }
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(row.says))) << row.what << "\n" << describe(report);
    }
}

// Without a language every entry is read: A's empty newVersion is an error and B's "1.0" a
// warning. With en-GB only B is read, so the error goes and the warning stays. No entry serves
// fr-FR, so nothing is reported.
TEST(CatalogueLint, ALanguageReadsOnlyTheEntriesItsUsersSee)
{
    const QByteArray text = "<c><product name=\"A\" language=\"de-DE\"><newVersion/></product>"
                            "<product name=\"B\" language=\"en-GB\"><path>/B.app</path><newVersion>1.0</newVersion>"
                            "</product></c>";
    EXPECT_EQ(lintCatalogue(text).errors(), 1);
    EXPECT_EQ(lintCatalogue(text).warnings(), 1);
    const LintReport english = lintCatalogue(text, QStringLiteral("en-GB"));
    EXPECT_EQ(english.errors(), 0) << "an English user's updater never reads the German entry";
    EXPECT_EQ(english.warnings(), 1);
    EXPECT_TRUE(lintCatalogue(text, QStringLiteral("fr-FR")).findings.isEmpty());
}

// Each known name is given in upper case with empty text. The reader throwing then also shows that
// it matches names without regard to case.
TEST(CatalogueLint, TheKnownNamesAreTheOnesTheReaderRecognises)
{
    // The reader stops at an empty element exactly when it recognises the name (sha256 and length
    // apart: an empty digest refuses its download, an empty length bounds nothing).
    for (QLatin1String name : knownElementNames()) {
        CatalogueProduct product { QStringLiteral("P"), QString(), { { QString(name).toUpper(), false, {}, {} } } };
        if (name == QLatin1String("sha256")) {
            // An empty digest gives the Malformed state instead of an exception.
            EXPECT_EQ(readEntry(product).sha256.state, PackageDigest::State::Malformed);
            continue;
        }
        if (name == QLatin1String("length")) {
            // An empty length counts as given but yields no byte count.
            EXPECT_TRUE(readEntry(product).length.given);
            EXPECT_FALSE(readEntry(product).length.bytes);
            continue;
        }
        EXPECT_THROW(readEntry(product), Error) << name.data();
    }
    // An unrecognised name with empty text is skipped without an exception.
    CatalogueProduct unknown { QStringLiteral("P"), QString(), { { QStringLiteral("notes"), false, {}, {} } } };
    EXPECT_NO_THROW(readEntry(unknown));
}

TEST(CatalogueLint, AStagingTheUpdaterCannotFollowIsAnError)
{
    const auto entry = [](const QByteArray &elements) {
        return "<c>\n<product name=\"A\">\n<productCode>A</productCode>\n<newVersion>1.0.0</newVersion>\n" + elements
            + "</product>\n</c>\n";
    };
    // The first row holds a ramp with blanks, a time with a +01:00 offset and critical TRUE, and
    // it must give no finding at all. A time without an offset counts as no ISO 8601 time.
    const struct {
        const char *what;
        QByteArray text;
        int errors;
        int warnings;
        qint64 line;
        const char *says;
    } table[] = {
        { "a ramp and its start", entry("<published>2026-12-10T09:00:00Z</published>\n<rollout>1, 2,5,100</rollout>\n"
                                        "<rolloutPaused>2026-12-11T10:00:00+01:00</rolloutPaused>\n<critical>TRUE</critical>\n"),
            0, 0, 0, "" },
        { "a falling ramp", entry("<published>2026-12-10T09:00:00Z</published>\n<rollout>1,50,20,100</rollout>\n"), 1, 0, 6,
            "rollout \"1,50,20,100\" 20 falls below the day before's 50" },
        { "a ramp short of 100", entry("<published>2026-12-10T09:00:00Z</published>\n<rollout>1,50</rollout>\n"), 1, 0, 6,
            "ends at 50, not at 100" },
        { "a date without a time", entry("<published>2026-12-10</published>\n"), 1, 0, 5,
            "published \"2026-12-10\" is no ISO 8601 time" },
        { "a local time", entry("<rolloutPaused>2026-12-10T09:00:00</rolloutPaused>\n"), 1, 0, 5,
            "rolloutPaused \"2026-12-10T09:00:00\" is no ISO 8601 time" },
        { "a ramp without its start", entry("<rollout>50,100</rollout>\n"), 0, 1, 5,
            "The rollout has no published time: each installation stages it from the first time it sees version 1.0.0" },
        { "critical in other words", entry("<critical>yes</critical>\n"), 0, 1, 5, "critical \"yes\" reads as no" },
    };
    for (const auto &row : table) {
        const LintReport report = lintCatalogue(row.text);
        EXPECT_EQ(report.errors(), row.errors) << row.what << "\n" << describe(report);
        EXPECT_EQ(report.warnings(), row.warnings) << row.what << "\n" << describe(report);
        // Line and message are checked only on the first finding, and only when there is one.
        if (!report.findings.isEmpty()) {
            EXPECT_EQ(report.findings.first().line, row.line) << row.what << ": the element's line";
            EXPECT_TRUE(report.findings.first().message.contains(QString::fromUtf8(row.says)))
                << row.what << "\n" << describe(report);
        }
    }
}
