/*
 * Tests evaluateCatalogue against an installation lookup held in memory. Each test builds a
 * catalogue text from product elements, evaluates it with a language, a macOS version number and
 * the status texts, then checks the rows, their product records, the flags and whether the run
 * reached its end. FakeInstallations answers existence, version and link questions from its own
 * tables. It also logs every version lookup, so a test can prove that none happened. The last test
 * covers sortRows on its own.
 */
#include "Evaluation.h"
#include "TestSupport.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

// The status texts the application hands in (its English ones).
const StatusTexts kStatusTexts{QStringLiteral("Up-to-date"), QStringLiteral("Update available"),
                               QStringLiteral("Update available to buy"),
                               QStringLiteral("Update requires macOS [VERSION] or later")};

// Installations as the test states them: bundles with their versions and marker items.
class FakeInstallations : public InstallationLookup {
public:
    // Registers a bundle with its version. It adds the edition and exclusion markers as item paths
    // inside the bundle, so exists() reports them. It returns itself so several bundles can be
    // chained, as InstallationTests does.
    FakeInstallations &bundle(const QString &path, const QString &version, bool editionMarker = false,
                              bool exclusionMarker = false)
    {
        versions.insert(path, version);
        if (editionMarker)
            items.insert(path + QStringLiteral("/Contents/Resources/.kestrin_list.txt"));
        if (exclusionMarker)
            items.insert(path + QStringLiteral("/Contents/PkgInfoExtra"));
        return *this;
    }
    // A link name is in neither table, so exists() is false for it. Links are seen only through
    // resolvedPath.
    bool exists(const QString &path) const override { return versions.contains(path) || items.contains(path); }
    // An unknown bundle answers "0.0". The VersionRange table shows that this installed version
    // gives no row.
    QString appVersion(const QString &bundlePath) const override
    {
        looked << bundlePath;
        return versions.value(bundlePath, QStringLiteral("0.0"));
    }
    // A path with no link entry resolves to itself. Only one hop is looked up, so the fake has no
    // chains.
    QString resolvedPath(const QString &path) const override { return links.value(path, path); }

    QHash<QString, QString> versions;
    QSet<QString> items;
    QHash<QString, QString> links;
    // This is mutable so the const appVersion can record each bundle path it was asked about.
    mutable QStringList looked;
};

// The name and elements go in raw, so tests can pass markup and empty elements. The default
// language "*" matches every language, as EntriesForOtherLanguagesAreNotEvaluated shows.
QByteArray product(const QByteArray &name, const QByteArray &elements, const QByteArray &language = "*")
{
    return "<product name=\"" + name + "\" language=\"" + language + "\">" + elements + "</product>";
}

QByteArray catalogue(std::initializer_list<QByteArray> products)
{
    QByteArray text = "<catalogue>";
    for (const QByteArray &p : products)
        text += p;
    return text + "</catalogue>";
}

// The context keeps a pointer to the caller's lookup, which only has to live through this call.
// Unless a test says otherwise it evaluates for macOS 14.4 in en-GB.
Evaluation evaluate(const QByteArray &text, const FakeInstallations &installations, double osVersion = 14.4,
                    const QString &language = QStringLiteral("en-GB"))
{
    EvaluationContext context;
    context.language = language;
    context.osVersionNumber = osVersion;
    context.installations = &installations;
    context.statusTexts = kStatusTexts;
    return evaluateCatalogue(text, context);
}

QStringList names(const QList<ProductRow> &rows)
{
    QStringList list;
    for (const ProductRow &row : rows)
        list << row.name;
    return list;
}

const QString kApp = QStringLiteral("/Applications/Lumora.app");

} // namespace

// One entry with every element gives one row. Its record carries the product code as productID,
// the path as installedPath, OSMin as a number, the free flag taken from the url attribute and the
// length as an integer. Because the status is UpdateAvailable, updateOffered is set.
TEST(Evaluation, OneRowWithItsRecordPerMatchingInstallation)
{
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"));
    const Evaluation result = evaluate(
        catalogue({product("Lumora", "<productCode>LUM</productCode><path>/Applications/Lumora.app</path>"
                                     "<newVersion>3.2.0</newVersion><minVersion>3.0.0</minVersion><OSMin>12.3</OSMin>"
                                     "<url isFree=\"yes\">https://example.invalid/l.pkg</url>"
                                     "<releaseNotesURL>https://example.invalid/notes</releaseNotesURL>"
                                     "<length>2254857</length>")}),
        installed);
    ASSERT_TRUE(result.ranToItsEnd());
    ASSERT_EQ(result.rows.size(), 1);
    const ProductRow &row = result.rows[0];
    EXPECT_EQ(row.name, QStringLiteral("Lumora"));
    EXPECT_EQ(row.installedVersion, QStringLiteral("3.1.0"));
    EXPECT_EQ(row.availableVersion, QStringLiteral("3.2.0"));
    EXPECT_EQ(row.status, StatusKind::UpdateAvailable);
    EXPECT_EQ(row.statusText, QStringLiteral("Update available"));
    ASSERT_TRUE(row.product);
    EXPECT_EQ(row.product->productID, QStringLiteral("LUM"));
    EXPECT_EQ(row.product->installedPath, kApp);
    EXPECT_EQ(row.product->installedVersion, QStringLiteral("3.1.0"));
    EXPECT_EQ(row.product->latestVersion, QStringLiteral("3.2.0"));
    EXPECT_EQ(row.product->name, QStringLiteral("Lumora"));
    EXPECT_DOUBLE_EQ(row.product->OSMin, 12.3);
    EXPECT_EQ(row.product->updateURL, QStringLiteral("https://example.invalid/l.pkg"));
    EXPECT_EQ(row.product->releaseNotesURL, QStringLiteral("https://example.invalid/notes"));
    EXPECT_TRUE(row.product->isFree);
    EXPECT_EQ(row.product->length, 2254857);
    EXPECT_TRUE(result.flags.updateOffered);
}

// Only installed versions of three dot-separated parts get a row, and only when they are at least
// the minimum (1.0.0 when no element is given) and not newer than the newest. Parts compare as
// numbers. For example, 3.1.10 against 3.1.9 compares 10 with 9, so the installation counts as
// newer and gets no row, although as text "3.1.10" sorts first.
TEST(Evaluation, VersionRangeAndStatus)
{
    const struct {
        const char *installed;
        const char *minVersion; // null: no element
        const char *newest;
        std::optional<StatusKind> status; // nothing: no row
    } table[] = {
        {"3.1.0", "3.0.0", "3.2.0", StatusKind::UpdateAvailable},
        {"3.2.0", nullptr, "3.2.0", StatusKind::UpToDate},
        {"3.3.0", nullptr, "3.2.0", std::nullopt},
        {"2.9.9", "3.0.0", "3.2.0", std::nullopt},
        {"3.0.0", "3.0.0", "3.2.0", StatusKind::UpdateAvailable}, // the minimum itself is updated
        {"0.9.0", nullptr, "3.2.0", std::nullopt},                 // below the default minimum 1.0.0
        {"3.1", nullptr, "3.2.0", std::nullopt},                    // two parts
        {"3.1.0.5", nullptr, "3.2.0", std::nullopt},                // four parts
        {"3.1.0", nullptr, "4.0", StatusKind::UpToDate},            // cannot be ordered: passes, no update
        {"3.1.0", "3.0", "3.2.0", StatusKind::UpdateAvailable},     // a minimum of another form passes
        {"0.0", nullptr, "3.2.0", std::nullopt},                    // the version could not be read
        {"3.1.10", nullptr, "3.1.9", std::nullopt},                 // numbers, not texts
    };
    for (const auto &row : table) {
        FakeInstallations installed;
        installed.bundle(kApp, QString::fromUtf8(row.installed));
        // minVersion is appended only when the row gives one, so the null rows exercise the
        // default minimum.
        QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>" + QByteArray(row.newest) + "</newVersion>";
        if (row.minVersion)
            elements += "<minVersion>" + QByteArray(row.minVersion) + "</minVersion>";
        const Evaluation result = evaluate(catalogue({product("Lumora", elements)}), installed);
        ASSERT_TRUE(result.ranToItsEnd());
        // An installation outside the range is not an error. The run still ends normally, and the
        // entry simply has no row.
        if (!row.status) {
            EXPECT_TRUE(result.rows.isEmpty()) << row.installed << " against " << row.newest;
            continue;
        }
        ASSERT_EQ(result.rows.size(), 1) << row.installed << " against " << row.newest;
        EXPECT_EQ(result.rows[0].status, *row.status) << row.installed << " against " << row.newest;
    }
}

// An empty installed version is replaced by 1.0.0 in both the row and its record. That equals the
// default minimum and is below 2.0.0, so the entry is listed.
TEST(Evaluation, AnEmptyVersionCountsAsOneZeroZero)
{
    FakeInstallations installed;
    installed.bundle(kApp, QString());
    const Evaluation result =
        evaluate(catalogue({product("Lumora", "<path>/Applications/Lumora.app</path><newVersion>2.0.0</newVersion>")}),
                 installed);
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_EQ(result.rows[0].installedVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(result.rows[0].product->installedVersion, QStringLiteral("1.0.0"));
}

// OSMin is compared with the running version as numbers. 10.912 and 10.1 are both below 10.913,
// and 10.915 is below 11, so those rows require a newer OS, while an equal 10.913 passes. A url
// without isFree="yes" makes the update one to buy, but a too-low OS wins over that. An entry with
// no url counts as available. updateOffered is set only for available or to-buy statuses.
TEST(Evaluation, StatusByFreeFlagAndMacOSVersion)
{
    const struct {
        const char *elements;
        double osVersion;
        StatusKind status;
        const char *text;
        bool offered;
    } table[] = {
        {"<url isFree=\"yes\">u</url>", 14.4, StatusKind::UpdateAvailable, "Update available", true},
        {"<url>u</url>", 14.4, StatusKind::UpdateToBuy, "Update available to buy", true},
        {"<OSMin>10.913</OSMin>", 10.912, StatusKind::RequiresNewerOS, "Update requires macOS 10.13 or later", false},
        {"<OSMin>10.913</OSMin>", 10.913, StatusKind::UpdateAvailable, "Update available", true},
        {"<OSMin>10.913</OSMin>", 10.1, StatusKind::RequiresNewerOS, "Update requires macOS 10.13 or later", false},
        {"<OSMin>11</OSMin>", 10.915, StatusKind::RequiresNewerOS, "Update requires macOS 11 or later", false},
        {"<OSMin>12.3</OSMin><url>u</url>", 12.2, StatusKind::RequiresNewerOS, "Update requires macOS 12.3 or later", false},
        {"<OSMin>10.9</OSMin>", 10.1, StatusKind::RequiresNewerOS, "Update requires macOS 10.9 or later", false},
    };
    for (const auto &row : table) {
        FakeInstallations installed;
        installed.bundle(kApp, QStringLiteral("3.1.0"));
        // All rows use the same installation, 3.1.0 against newest 3.2.0, so only the appended
        // elements and the OS version change the outcome.
        const Evaluation result = evaluate(
            catalogue({product("Lumora", "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>" +
                                             QByteArray(row.elements))}),
            installed, row.osVersion);
        ASSERT_EQ(result.rows.size(), 1) << row.elements;
        EXPECT_EQ(result.rows[0].status, row.status) << row.elements << " on " << row.osVersion;
        EXPECT_EQ(result.rows[0].statusText, QString::fromUtf8(row.text)) << row.elements << " on " << row.osVersion;
        EXPECT_EQ(result.flags.updateOffered, row.offered) << row.elements << " on " << row.osVersion;
    }
}

// The first entry's OSMin of 99 must not affect the second entry, which has no OSMin and so is
// available.
TEST(Evaluation, OSMinDoesNotCarryOverToLaterEntries)
{
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"));
    const QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>";
    const Evaluation result =
        evaluate(catalogue({product("First", elements + "<OSMin>99</OSMin>"), product("Second", elements)}), installed);
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows[0].status, StatusKind::RequiresNewerOS);
    EXPECT_EQ(result.rows[1].status, StatusKind::UpdateAvailable);
}

// The USB.app test is made on the resolved path and in any letter case. So a link named that way
// to a plain bundle is listed, but a plain link to such a bundle is not. Backslash escapes and a
// trailing slash are undone, but leading white space is not trimmed. Relative or missing paths
// give no row. Each case still runs to its end.
TEST(Evaluation, InstallationTests)
{
    const QByteArray newest = "<newVersion>3.2.0</newVersion>";
    const struct {
        const char *what;
        QByteArray elements;
        bool listed;
    } table[] = {
        {"bundle present", "<path>/Applications/Lumora.app</path>", true},
        {"bundle missing", "<path>/Applications/Missing.app</path>", false},
        {"name ends in USB.app", "<path>/Applications/Reader USB.app</path>", false},
        {"USB.app in another case", "<path>/Applications/reader usb.APP</path>", false},
        {"link named USB.app to a plain bundle", "<path>/Applications/Link USB.app</path>", true},
        {"link to a bundle named USB.app", "<path>/Applications/Link.app</path>", false},
        {"exclusion marker", "<path>/Applications/Excluded.app</path>", false},
        {"shell escapes", "<path>/Applications/Text\\ Tool.app</path>", true},
        {"trailing slash", "<path>/Applications/Lumora.app/</path>", true},
        {"surrounding white space", "<path> /Applications/Lumora.app</path>", false},
        {"relative path", "<path>Applications/Lumora.app</path>", false},
        {"no path", "", false},
    };
    // One lookup serves every row, so all the bundles and links below exist in every case.
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"))
        .bundle(QStringLiteral("/Applications/Reader USB.app"), QStringLiteral("3.1.0"))
        .bundle(QStringLiteral("/Applications/reader usb.APP"), QStringLiteral("3.1.0"))
        .bundle(QStringLiteral("/Applications/Excluded.app"), QStringLiteral("3.1.0"), false, true)
        .bundle(QStringLiteral("/Applications/Text Tool.app"), QStringLiteral("3.1.0"));
    installed.links.insert(QStringLiteral("/Applications/Link USB.app"), kApp);
    installed.links.insert(QStringLiteral("/Applications/Link.app"), QStringLiteral("/Applications/Reader USB.app"));
    for (const auto &row : table) {
        const Evaluation result = evaluate(catalogue({product("P", row.elements + newest)}), installed);
        EXPECT_TRUE(result.ranToItsEnd()) << row.what;
        EXPECT_EQ(result.rows.size(), row.listed ? 1 : 0) << row.what;
    }
}

// With the marker present, only auth "true" lists the entry, and "yes" or no element does not.
// Without the marker, auth "true" excludes the entry, while "false" or no element lists it.
TEST(Evaluation, TheEditionMarkerMustMatchAuth)
{
    const struct {
        bool marker;
        const char *auth; // null: no element
        bool listed;
    } table[] = {{true, "true", true},    {true, nullptr, false}, {true, "yes", false},
                 {false, "true", false}, {false, nullptr, true}, {false, "false", true}};
    for (const auto &row : table) {
        FakeInstallations installed;
        installed.bundle(kApp, QStringLiteral("3.1.0"), row.marker);
        QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>";
        if (row.auth)
            elements += "<auth>" + QByteArray(row.auth) + "</auth>";
        const Evaluation result = evaluate(catalogue({product("P", elements)}), installed);
        EXPECT_EQ(result.rows.size(), row.listed ? 1 : 0) << "marker " << row.marker << ", auth " << (row.auth ? row.auth : "(none)");
    }
}

// Rows come out in catalogue order, with Zeta before Alpha. Sorting is left to sortRows.
TEST(Evaluation, TwoEntriesForOneBundleGiveTwoRowsInCatalogueOrder)
{
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"));
    const QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>";
    const Evaluation result = evaluate(catalogue({product("Zeta", elements), product("Alpha", elements)}), installed);
    EXPECT_EQ(names(result.rows), (QStringList{"Zeta", "Alpha"}));
}

// The language attribute is a comma-separated list matched against the whole language tag. "*" and
// an empty value match every language.
TEST(Evaluation, EntriesForOtherLanguagesAreNotEvaluated)
{
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"));
    const QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>";
    const QByteArray text = catalogue({product("English", elements, "en-GB,en-US"), product("German", elements, "de-DE"),
                                       product("Everyone", elements, "*"), product("Bare", elements, "")});
    EXPECT_EQ(names(evaluate(text, installed).rows), (QStringList{"English", "Everyone", "Bare"}));
    EXPECT_EQ(names(evaluate(text, installed, 14.4, QStringLiteral("de-DE")).rows),
              (QStringList{"German", "Everyone", "Bare"}));
}

// The French entry has an empty path but does not stop the run, because its language is skipped
// before its elements are read. The empty newVersion in the next entry does stop it. The error
// names that element, the earlier row is kept, and the last entry is never reached.
TEST(Evaluation, AnEmptyElementEndsTheEvaluationKeepingEarlierRows)
{
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"));
    const QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>";
    const Evaluation result = evaluate(catalogue({product("First", elements), product("French", "<path/>", "fr-FR"),
                                                  product("Broken", "<newVersion/>" + elements),
                                                  product("Never", elements)}),
                                       installed);
    EXPECT_FALSE(result.ranToItsEnd());
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.error->message.contains(QLatin1String("newVersion"))) << result.error->message.toStdString();
    EXPECT_EQ(names(result.rows), QStringList{"First"});
}

// Cutting three bytes breaks the closing tag, so the text is not well formed. Nothing is
// evaluated, and no version is looked up. An empty text fails the same way.
TEST(Evaluation, ADocumentThatIsNotWellFormedGivesNoRowsAtAll)
{
    FakeInstallations installed;
    installed.bundle(kApp, QStringLiteral("3.1.0"));
    const QByteArray elements = "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>";
    const QByteArray good = catalogue({product("First", elements)});
    const Evaluation result = evaluate(good.left(good.size() - 3), installed);
    EXPECT_FALSE(result.ranToItsEnd());
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_TRUE(installed.looked.isEmpty()) << "nothing is looked up before the whole text is read";
    EXPECT_FALSE(evaluate("", installed).ranToItsEnd());
}

// The table fixes which product names set mainProduct and partnerProduct, including names in lower
// case and longer names. In every row, partner branding is used exactly when the partner flag is
// set and the main flag is not.
TEST(Evaluation, BrandingFlags)
{
    const struct {
        QStringList rows;
        bool main, partner, partnerBranding;
    } table[] = {
        {{"Skarvo"}, false, true, true},
        {{"Skarvo", "Lumora"}, true, true, false},
        {{"Skarvo", "Lumora Scanning"}, false, true, true},
        {{"Skarvo Notes", "lumora reader"}, true, true, false},
        {{"skarvo"}, false, true, true},
        {{"Lumora"}, true, false, false},
        {{"Reader"}, false, false, false},
    };
    for (const auto &row : table) {
        FakeInstallations installed;
        // The installed version equals the newest, so every row is up to date and nothing is
        // offered.
        installed.bundle(kApp, QStringLiteral("3.2.0"));
        QByteArray text = "<catalogue>";
        for (const QString &name : row.rows)
            text += product(name.toUtf8(), "<path>/Applications/Lumora.app</path><newVersion>3.2.0</newVersion>");
        const Evaluation result = evaluate(text + "</catalogue>", installed);
        EXPECT_EQ(result.flags.mainProduct, row.main) << row.rows.join(", ").toStdString();
        EXPECT_EQ(result.flags.partnerProduct, row.partner) << row.rows.join(", ").toStdString();
        EXPECT_EQ(usesPartnerBranding(result.flags), row.partnerBranding) << row.rows.join(", ").toStdString();
        EXPECT_FALSE(result.flags.updateOffered) << "all up to date";
    }
}

// A default context has no installation lookup, so even an empty catalogue fails to run to its
// end.
TEST(Evaluation, WithoutAnInstallationLookupItFails)
{
    EvaluationContext context;
    EXPECT_FALSE(evaluateCatalogue("<catalogue/>", context).ranToItsEnd());
}

// Names compare without regard to case, and equal names keep their input order. That is why the
// three spellings of alpha stay as Alpha, alpha, ALPHA.
TEST(SortRows, ByNameAscendingIgnoringCaseAndStable)
{
    QList<ProductRow> rows;
    for (const char *name : {"beta", "Alpha", "alpha", "Gamma", "ALPHA", "Beta"}) {
        ProductRow row;
        row.name = QString::fromUtf8(name);
        rows << row;
    }
    sortRows(rows);
    EXPECT_EQ(names(rows), (QStringList{"Alpha", "alpha", "ALPHA", "beta", "Beta", "Gamma"}));
}
