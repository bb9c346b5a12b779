/*
 * Tests the version helpers: ordering three-part version strings by their numbers, the macOS
 * version encoding in which a minor version above ten is written as nine followed by the minor,
 * reading the leading decimal number of a text whatever the C library's numeric locale, the
 * display text for an encoded number, and reading an app's version from a bundle or from tool
 * output. Most tests are tables, and each row's failure message names its inputs. CommaLocale
 * switches LC_NUMERIC to a comma-decimal locale for one test and restores it and LOCPATH when it
 * goes out of scope.
 */
#include "ProcessRunner.h"
#include "TestSupport.h"
#include "Versions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

using namespace kestrin;

namespace {

// A locale whose decimal separator is a comma, as a German or French user has, made for the test
// with the C library's localedef (the numeric category alone) so it needs no installed locales.
// The application object adopts the user's locale for the C library; this stands in for that.
class CommaLocale {
public:
    // Writes the locale source into the temporary folder, compiles it there with localedef, points
    // LOCPATH at the folder and switches LC_NUMERIC. If the folder or the write fails it returns
    // at once, so active() stays false and the test skips.
    CommaLocale()
    {
        const QString source = m_dir.filePath(QStringLiteral("comma.def"));
        if (!m_dir.isValid() ||
            !test::writeFile(source, "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\n"
                                     "END LC_NUMERIC\n"))
            return;
        // -c: write the locale although the other categories are left out on purpose.
        ProcessRunner().run(QStringLiteral("localedef"),
                            {QStringLiteral("-c"), QStringLiteral("-i"), source, m_dir.filePath(QStringLiteral("comma"))},
                            std::chrono::seconds(30));
        // The old LOCPATH is saved before it is overwritten. m_hadLocPath tells an unset variable
        // from an empty one, so the destructor can put back either case.
        m_hadLocPath = qEnvironmentVariableIsSet("LOCPATH");
        m_locPath = qgetenv("LOCPATH");
        qputenv("LOCPATH", QFile::encodeName(m_dir.path()));
        // The name is copied into a std::string because the C library may overwrite the buffer
        // that setlocale returns on its next call.
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        // setlocale gives null when localedef failed or the locale cannot be found under LOCPATH.
        m_active = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_hadLocPath)
            qputenv("LOCPATH", m_locPath);
        else
            qunsetenv("LOCPATH");
    }
    // A copy would restore the locale and the environment twice.
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;

    bool active() const { return m_active; }

private:
    // Owns the folder that holds the definition and the compiled locale. As a member it is removed
    // only after the destructor body has switched the locale back.
    QTemporaryDir m_dir;
    // This default is what the destructor restores when the constructor returned before querying
    // the locale.
    std::string m_previous = "C";
    bool m_hadLocPath = false;
    QByteArray m_locPath;
    bool m_active = false;
};

} // namespace

// Parts compare as numbers, so "1.02.3" equals "1.2.3". A part without leading digits counts as 0:
// "1.x.3" against "1.1.3" is 0 against 1, so -1.
TEST(CompareVersionNumbers, OrdersAsTheTableSays)
{
    const struct {
        const char *version;
        const char *other;
        int expected;
    } table[] = {
        // Numbers, not texts.
        {"1.2.3", "1.2.10", -1}, {"4.1.0", "4.0.9", 1}, {"2.0.0", "10.0.0", -1}, {"1.02.3", "1.2.3", 0},
        {"3.1.0", "3.1.0", 0},
        // Exactly three parts, or the versions cannot be ordered.
        {"1.2", "1.3", 0}, {"1.2.3.4", "1.2.3.5", 0}, {"1.2.3", "1.2", 0}, {"", "1.0.0", 0}, {"0.0", "1.0.0", 0},
        // Parts that are not plain decimal numbers: their leading digits count, nothing else.
        {"1.0.0b", "1.0.0", 0}, {"1.0.0b", "1.0.1", -1}, {"1..3", "1.0.3", 0}, {"1.x.3", "1.1.3", -1},
        {" 1 . 2 . 3 ", "1.2.3", 0}, {"-1.0.0", "0.0.0", 0},
        // Beyond 64 bits still orders exactly, without overflow.
        {"1.99999999999999999999999.0", "1.99999999999999999999998.0", 1},
        {"1.0.18446744073709551616", "1.0.18446744073709551615", 1}, {"1.0.000000000000000000000000001", "1.0.1", 0},
    };
    for (const auto &row : table) {
        const QString version = QString::fromUtf8(row.version), other = QString::fromUtf8(row.other);
        EXPECT_EQ(GlobalMod::CompareVersionNumbers(version, other), row.expected) << row.version << " vs " << row.other;
        // Swapping the arguments must negate each result, so the zero rows must also be zero both
        // ways.
        EXPECT_EQ(GlobalMod::CompareVersionNumbers(other, version), -row.expected) << "antisymmetric: " << row.version;
    }
}

TEST(OSVersionNumber, EncodesMinorVersionsAboveTenWithANine)
{
    const struct {
        int major, minor;
        double expected;
    } table[] = {{10, 9, 10.9}, {10, 10, 10.1}, {10, 11, 10.911}, {10, 13, 10.913}, {10, 15, 10.915},
                 {11, 0, 11.0}, {11, 7, 11.7},  {12, 6, 12.6},    {13, 0, 13.0},    {14, 4, 14.4}};
    for (const auto &row : table)
        EXPECT_DOUBLE_EQ(osVersionNumber(row.major, row.minor), row.expected) << row.major << "." << row.minor;
}

TEST(OSVersionNumber, FallsBackToMacOS1011WithoutASystemVersion)
{
    // With no system version, 10.11 is assumed, encoded as 10.911.
    EXPECT_DOUBLE_EQ(osVersionNumberOrFallback(std::nullopt), 10.911);
    EXPECT_DOUBLE_EQ(osVersionNumberOrFallback(OSVersion{12, 6}), 12.6);
}

// Whitespace of any kind is skipped first. An exponent is not read ("1e5" gives 1), and 400 nines
// overflow to infinity and give 0.
TEST(LeadingNumber, ReadsTheLeadingDecimalNumberOnly)
{
    const struct {
        const char *text;
        double expected;
    } table[] = {{"10.913", 10.913}, {"11", 11},      {"12.3.1", 12.3}, {" 10.91abc", 10.91}, {"abc", 0},
                 {"", 0},            {"-1.5", -1.5},  {"+2", 2},        {".5", 0.5},          {"1e5", 1},
                 {"10.910", 10.91},  {"\t13", 13},    {"\n10.913", 10.913}, {"\r\n  \t12.3\n", 12.3},
                 {"\n\nabc", 0}};
    for (const auto &row : table)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(row.text)), row.expected) << row.text;
    EXPECT_DOUBLE_EQ(leadingNumber(QString(400, QLatin1Char('9'))), 0.0) << "infinite is no number";
}

TEST(LeadingNumber, ReadsTheDecimalPointWhateverTheUsersLocale)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "the C library cannot make a locale here";
    // Proves the comma locale is in force: strtod now stops at the point and reads only 10.
    ASSERT_DOUBLE_EQ(std::strtod("10.913", nullptr), 10.0) << "the C library now stops at the point";

    // An "OSMin" of 10.913 read as 10 would offer macOS 10.13 updates to 10.12.
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("10.913")), 10.913);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral(" 12.6.1")), 12.6);
    // The encoding must also write its own decimal point independently of the locale.
    EXPECT_DOUBLE_EQ(osVersionNumber(10, 15), 10.915);
    EXPECT_DOUBLE_EQ(osVersionNumber(12, 6), 12.6);
}

// Undoes the encoding: the digits after ".9" are the minor (10.913 gives "10.13"), and whole
// numbers show no decimals.
TEST(OSVersionDisplayText, ShowsTheMacOSVersionAUserKnows)
{
    const struct {
        double value;
        const char *expected;
    } table[] = {{10.913, "10.13"}, {10.915, "10.15"}, {11, "11"}, {12.3, "12.3"}, {10.911, "10.11"},
                 {10.9, "10.9"},    {0, "0"}};
    for (const auto &row : table)
        EXPECT_EQ(osVersionDisplayText(row.value), QLatin1String(row.expected)) << row.value;
}

TEST(GetAppVersion, ReadsTheToolOutputAsThePreferencesToolPrintsIt)
{
    // Only line feeds are removed, even inside the text ("1.\n2.3\n" gives "1.2.3"). Empty output
    // means no version, "0.0", while a lone line feed becomes an empty string.
    EXPECT_EQ(appVersionFromToolOutput("3.2.1\n"), QLatin1String("3.2.1"));
    EXPECT_EQ(appVersionFromToolOutput(""), QLatin1String("0.0"));
    EXPECT_EQ(appVersionFromToolOutput("\n"), QLatin1String("")) << "a lone line feed is not nothing";
    EXPECT_EQ(appVersionFromToolOutput("1.\n2.3\n"), QLatin1String("1.2.3"));
    EXPECT_EQ(appVersionFromToolOutput(" 3.2.1 \n"), QLatin1String(" 3.2.1 ")) << "only line feeds go";
}

// A missing version key, a missing bundle and an empty path all give "0.0".
TEST(GetAppVersion, ReadsABundleOnDiskAndGivesZeroZeroOtherwise)
{
    QTemporaryDir dir;
    const ProcessRunner runner;
    const QString good = test::makeBundle(dir.filePath(QStringLiteral("Text Tool.app")),
                                          {.version = QStringLiteral("4.2.1")});
    EXPECT_EQ(GlobalMod::GetAppVersion(good, runner), QLatin1String("4.2.1"));

    const QString noKey = test::makeBundle(dir.filePath(QStringLiteral("NoKey.app")), {.versionKey = false});
    EXPECT_EQ(GlobalMod::GetAppVersion(noKey, runner), QLatin1String("0.0"));
    EXPECT_EQ(GlobalMod::GetAppVersion(dir.filePath(QStringLiteral("Missing.app")), runner), QLatin1String("0.0"));
    EXPECT_EQ(GlobalMod::GetAppVersion(QString(), runner), QLatin1String("0.0"));

    // A symbolic link to a bundle is followed.
    ASSERT_TRUE(QFile::link(good, dir.filePath(QStringLiteral("Link.app"))));
    EXPECT_EQ(GlobalMod::GetAppVersion(dir.filePath(QStringLiteral("Link.app")), runner), QLatin1String("4.2.1"));
}
