/*
 * Tests pathFromShellPath, then FileInstallationLookup on real bundles written into a temporary
 * folder, reached through a full evaluateCatalogue run. The fixture turns a shell-style path and
 * optional extra elements into a one-entry catalogue and returns its row, if any. The cases cover
 * version reading, escaped blanks, chains of symbolic links, things that are not usable bundles,
 * and the edition marker.
 */
#include "Evaluation.h"
#include "Installations.h"
#include "ProcessRunner.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;

// A backslash is dropped before any character, and a doubled one leaves a single backslash. A lone
// backslash at the end is kept. A trailing slash is removed except from the root itself.
TEST(PathFromShellPath, RemovesBackslashEscapes)
{
    const struct {
        const char *shell;
        const char *path;
    } table[] = {
        {"/Applications/Text\\ Tool.app", "/Applications/Text Tool.app"},
        {"/Applications/A\\&B\\ \\(2\\).app", "/Applications/A&B (2).app"},
        {"/Applications/Back\\\\slash.app", "/Applications/Back\\slash.app"},
        {"/Applications/Plain.app", "/Applications/Plain.app"},
        {"/Applications/Lumora.app/", "/Applications/Lumora.app"},
        {"/Applications/Trailing\\", "/Applications/Trailing\\"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto &row : table)
        EXPECT_EQ(pathFromShellPath(QString::fromUtf8(row.shell)), QString::fromUtf8(row.path)) << row.shell;
}

// The real file system: bundles written into a temporary folder, found through the catalogue.
class RealInstallations : public ::testing::Test {
protected:
    // Every test writes under root, so a temporary folder that could not be made stops the test
    // here.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        root = folder.path();
    }

    // The path is HTML-escaped so characters such as & stay valid inside the element. Every call
    // expects the run to reach its end, so a missing row means the entry was skipped, not that the
    // run failed.
    std::optional<ProductRow> rowFor(const QString &shellPath, const QByteArray &extra = {})
    {
        const QByteArray text = "<catalogue><product name=\"P\"><path>" + shellPath.toHtmlEscaped().toUtf8() +
                                "</path><newVersion>3.2.0</newVersion>" + extra + "</product></catalogue>";
        EvaluationContext context;
        context.language = QStringLiteral("en-GB");
        context.osVersionNumber = 14.4;
        context.installations = &installations;
        const Evaluation result = evaluateCatalogue(text, context);
        EXPECT_TRUE(result.ranToItsEnd());
        if (result.rows.isEmpty())
            return std::nullopt;
        return result.rows.first();
    }

    QTemporaryDir folder;
    QString root;
    ProcessRunner runner;
    // runner is declared before installations, so it is constructed first and destroyed last.
    FileInstallationLookup installations{runner};
};

TEST_F(RealInstallations, ABundleIsFoundAndItsVersionRead)
{
    test::makeBundle(root + QStringLiteral("/Lumora.app"), {.version = QStringLiteral("3.1.0")});
    const auto row = rowFor(root + QStringLiteral("/Lumora.app"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->installedVersion, QStringLiteral("3.1.0"));
    EXPECT_EQ(row->product->installedPath, root + QStringLiteral("/Lumora.app"));
}

// Both the escaped form and the plain path must name the same bundle, and the recorded path has
// the blank without its backslash.
TEST_F(RealInstallations, BlanksWithBackslashEscapes)
{
    test::makeBundle(root + QStringLiteral("/Text Tool.app"), {.version = QStringLiteral("3.1.0")});
    QString escaped = root + QStringLiteral("/Text Tool.app");
    escaped.replace(QLatin1Char(' '), QStringLiteral("\\ "));
    const auto row = rowFor(escaped);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->product->installedPath, root + QStringLiteral("/Text Tool.app"));
    EXPECT_TRUE(rowFor(root + QStringLiteral("/Text Tool.app"))) << "an unescaped blank names the same";
}

// Two links in a row are followed to the real bundle. The row records that final path, not the
// catalogue's.
TEST_F(RealInstallations, ASymbolicLinkIsFollowedToItsBundle)
{
    test::makeBundle(root + QStringLiteral("/Real/Lumora.app"), {.version = QStringLiteral("3.1.0")});
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Real/Lumora.app"), root + QStringLiteral("/Link.app")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Link.app"), root + QStringLiteral("/Chain.app")));
    for (const char *name : {"/Link.app", "/Chain.app"}) {
        const auto row = rowFor(root + QLatin1String(name));
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(row->product->installedPath, root + QStringLiteral("/Real/Lumora.app")) << name;
    }
}

// The cases are a plain file, a bundle with no Info.plist, one with no version key, a link to
// nothing, two links pointing at each other, a USB.app name, an exclusion marker, an unreadable
// Info.plist and a path that does not exist. Each one gives no row, and none of them ends the run.
TEST_F(RealInstallations, WhatIsNoReadableBundleGivesNoRow)
{
    test::writeFile(root + QStringLiteral("/File.app"), "not a bundle");
    QDir().mkpath(root + QStringLiteral("/NoInfo.app/Contents"));
    test::makeBundle(root + QStringLiteral("/NoVersion.app"), {.versionKey = false});
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/Gone.app"), root + QStringLiteral("/Dangling.app")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/LoopA.app"), root + QStringLiteral("/LoopB.app")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/LoopB.app"), root + QStringLiteral("/LoopA.app")));
    test::makeBundle(root + QStringLiteral("/Reader USB.app"), {.version = QStringLiteral("3.1.0")});
    test::makeBundle(root + QStringLiteral("/Excluded.app"), {.version = QStringLiteral("3.1.0"), .exclusionMarker = true});
    test::writeFile(root + QStringLiteral("/Garbled.app/Contents/Info.plist"), "\xff\xfe garbage");
    for (const char *name : {"/File.app", "/NoInfo.app", "/NoVersion.app", "/Dangling.app", "/LoopA.app",
                             "/Reader USB.app", "/Excluded.app", "/Garbled.app", "/Missing.app"})
        EXPECT_FALSE(rowFor(root + QLatin1String(name))) << name;
}

// Here auth "TRUE" on an unmarked bundle also excludes it, so the value compares without regard to
// case.
TEST_F(RealInstallations, TheEditionMarkerDecidesWhichEntryApplies)
{
    test::makeBundle(root + QStringLiteral("/Marked.app"), {.version = QStringLiteral("3.1.0"), .editionMarker = true});
    test::makeBundle(root + QStringLiteral("/Plain.app"), {.version = QStringLiteral("3.1.0")});
    EXPECT_TRUE(rowFor(root + QStringLiteral("/Marked.app"), "<auth>true</auth>"));
    EXPECT_FALSE(rowFor(root + QStringLiteral("/Marked.app")));
    EXPECT_FALSE(rowFor(root + QStringLiteral("/Plain.app"), "<auth>TRUE</auth>"));
    EXPECT_TRUE(rowFor(root + QStringLiteral("/Plain.app")));
}
