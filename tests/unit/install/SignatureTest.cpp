/*
 * These tests decide when an installer package is trusted. signatureReportTrusted judges the exit
 * status and the text of a pkgutil --check-signature report against the identities from
 * trustedInstallerIdentities, reading the text line by line. ValidateInstaller runs pkgutil
 * through ProcessRunner and applies that judgment. It logs an error only when there is no package
 * or the utility gives no report, while plain rejections stay silent. Off macOS, the fixture class
 * puts pathWithStandins on PATH and steers the pkgutil found there through KESTRIN_STANDIN_*
 * variables: which report it prints, its exit status, its mode and a log of its calls, which
 * standinCalls reads back.
 */
#include "TestSupport.h"
#include "ProcessRunner.h"
#include "Signature.h"
#include "Standins.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {
// Fixtures live under pkgutil/. A fixture that cannot be opened gives the text "missing fixture"
// instead of a report.
QString report(const char *fixture)
{
    QFile file(fixturePath(QStringLiteral("pkgutil/") + QString::fromLatin1(fixture)));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing fixture");
    return QString::fromUtf8(file.readAll());
}
} // namespace

// A package is trusted only with exit status 0, a notarization line and a trusted identity as the
// first chain entry. The exit-status rows reuse a good report, so a nonzero status or -1 rejects
// it on its own. Letter case in the report does not matter.
TEST(SignatureReport, TrustsANotarizedPackageSignedByATrustedIdentityOnly)
{
    const QStringList trusted = trustedInstallerIdentities();
    // The identity count is pinned, so any change to the list must be met here.
    ASSERT_EQ(trusted.size(), 3);
    const struct {
        int exitStatus;
        const char *fixture;
        bool trusted;
    } table[] = {
        {0, "notarized-orvala.txt", true},
        {0, "notarized-feldris.txt", true},
        {0, "notarized-merrowin.txt", true},
        {0, "other-letter-case.txt", true},
        {1, "notarized-orvala.txt", false}, // the exit status decides first
        {2, "notarized-orvala.txt", false},
        {-1, "notarized-orvala.txt", false},
        {1, "unsigned.txt", false},
        {0, "unsigned.txt", false},
        {0, "signed-not-notarized.txt", false},
        {0, "notarized-other-identity.txt", false},
        {0, "identity-only-in-file-name.txt", false},
        {0, "identity-only-lower-in-chain.txt", false},
        {0, "notarization-in-file-name.txt", false},
    };
    for (const auto &row : table)
        EXPECT_EQ(signatureReportTrusted(row.exitStatus, report(row.fixture), trusted), row.trusted)
            << row.fixture << " exit " << row.exitStatus;
}

// An empty report and a report of bare line breaks are both untrusted.
TEST(SignatureReport, ReadsLinesNotSubstrings)
{
    const QStringList trusted = trustedInstallerIdentities();
    const QString good = report("notarized-orvala.txt");
    EXPECT_TRUE(signatureReportTrusted(0, good, trusted));
    EXPECT_FALSE(signatureReportTrusted(0, QString(), trusted));
    EXPECT_FALSE(signatureReportTrusted(0, QStringLiteral("\n\n"), trusted));
    // Blanks around the lines and Windows line ends do not matter.
    QString spaced = good;
    // Every line ending becomes two spaces and a CR LF, so trust must survive trimming of each
    // line.
    spaced.replace(QStringLiteral("\n"), QStringLiteral("  \r\n"));
    EXPECT_TRUE(signatureReportTrusted(0, spaced, trusted));
    // The notarization line must be the whole line, not part of one.
    QString padded = good;
    padded.replace(QStringLiteral("Notarization: trusted by the Apple notary service"),
                   QStringLiteral("Notarization: trusted by the Apple notary service? no"));
    // Extra text after the notarization line makes it a different line.
    EXPECT_FALSE(signatureReportTrusted(0, padded, trusted));
    // The signer must be the whole identity, not a longer name that holds it.
    QString longer = good;
    // Text after the identity makes the signer a longer name, which does not match.
    longer.replace(QStringLiteral("(QZ7M4K2WXP)"), QStringLiteral("(QZ7M4K2WXP) Impostor"));
    EXPECT_FALSE(signatureReportTrusted(0, longer, trusted));
    // A chain whose first entry is missing names no signer.
    QString noFirst = good;
    // Renumbering entry 1 as entry 9 leaves no first entry, and only the first entry names the
    // signer.
    noFirst.replace(QStringLiteral("    1. "), QStringLiteral("    9. "));
    EXPECT_FALSE(signatureReportTrusted(0, noFirst, trusted));
    // No identities, no trust.
    EXPECT_FALSE(signatureReportTrusted(0, good, {}));
}

// An empty path is refused with exactly one error line.
TEST(ValidateInstaller, NoPackageIsReportedAndUntrusted)
{
    ProcessRunner runner;
    LogCapture log;
    EXPECT_FALSE(ValidateInstaller(QString(), runner));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("frmMain.ValidateInstaller Error (0): no package location given")});
}

#ifndef Q_OS_MACOS
// Through the stand-in pkgutil on PATH, as the program runs it.
class ValidateInstallerWithStandin : public ::testing::Test {
protected:
    // The package name holds quotes, $( ), backticks and spaces. If the name went through a shell,
    // it would be split or would create INJECTED, which the first test checks for.
    void SetUp() override
    {
        record = folder.path() + QStringLiteral("/calls");
        package = folder.path() + QStringLiteral("/Lumora 12.1 \"$(touch INJECTED)\" 'a'`b`.pkg");
        // The package gets some content so that it exists as a file.
        writeFile(package, "xar!");
    }

    QString reportFile(const char *fixture) const { return fixturePath(QStringLiteral("pkgutil/") + QString::fromLatin1(fixture)); }

    QTemporaryDir folder;
    QString record;
    QString package;
    // The ScopedEnv members put pathWithStandins on PATH and start the four KESTRIN_STANDIN_*
    // variables empty. Each test then sets the ones it needs with qputenv.
    ScopedEnv path{"PATH", pathWithStandins()};
    ScopedEnv log{"KESTRIN_STANDIN_LOG", QString()};
    ScopedEnv reportVariable{"KESTRIN_STANDIN_PKGUTIL_REPORT", QString()};
    ScopedEnv exitVariable{"KESTRIN_STANDIN_PKGUTIL_EXIT", QString()};
    ScopedEnv modeVariable{"KESTRIN_STANDIN_PKGUTIL_MODE", QString()};
    ProcessRunner runner;
};

// There must be one call whose arguments are exactly --check-signature and the whole package path
// as a single argument.
TEST_F(ValidateInstallerWithStandin, PassesThePathAsOneArgumentAndReadsTheReport)
{
    qputenv("KESTRIN_STANDIN_LOG", record.toLocal8Bit());
    qputenv("KESTRIN_STANDIN_PKGUTIL_REPORT", reportFile("notarized-orvala.txt").toLocal8Bit());
    LogCapture lines;

    EXPECT_TRUE(ValidateInstaller(package, runner));

    EXPECT_EQ(standinCalls(record),
              (QList<QStringList>{{QStringLiteral("pkgutil"), QStringLiteral("--check-signature"), package}}));
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/INJECTED")));
    EXPECT_TRUE(QFile::exists(package)); // neither moved nor removed
    // A trusted verdict logs nothing.
    EXPECT_TRUE(lines.lines().isEmpty());
}

// A report that was produced but fails the check is a rejection, not an error, so nothing may be
// logged across all rows. The nullptr row unsets the report variable, so the utility prints
// nothing.
TEST_F(ValidateInstallerWithStandin, RejectionsAreQuiet)
{
    const struct {
        const char *fixture;
        const char *exitStatus;
    } table[] = {
        {"notarized-orvala.txt", "1"},
        {"unsigned.txt", "1"},
        {"signed-not-notarized.txt", "0"},
        {"identity-only-in-file-name.txt", "0"},
        {"identity-only-lower-in-chain.txt", "0"},
        {nullptr, "0"}, // an empty report
    };
    LogCapture lines;
    for (const auto &row : table) {
        if (row.fixture)
            qputenv("KESTRIN_STANDIN_PKGUTIL_REPORT", reportFile(row.fixture).toLocal8Bit());
        else
            qunsetenv("KESTRIN_STANDIN_PKGUTIL_REPORT");
        // Reports rejected on their content still exit with status 0, so the content alone decides
        // those rows.
        qputenv("KESTRIN_STANDIN_PKGUTIL_EXIT", row.exitStatus);
        EXPECT_FALSE(ValidateInstaller(package, runner)) << (row.fixture ? row.fixture : "empty");
    }
    EXPECT_TRUE(lines.lines().isEmpty()) << lines.lines().join(QLatin1Char('\n')).toStdString();
}

// Three ways the utility fails to give a report, each logged as exactly one error: it crashes, it
// hangs past the timeout, or it is not on PATH.
TEST_F(ValidateInstallerWithStandin, AUtilityThatFailsToRunIsReportedAndUntrusted)
{
    qputenv("KESTRIN_STANDIN_PKGUTIL_REPORT", reportFile("notarized-orvala.txt").toLocal8Bit());
    {
        LogCapture lines;
        qputenv("KESTRIN_STANDIN_PKGUTIL_MODE", "crash");
        EXPECT_FALSE(ValidateInstaller(package, runner));
        EXPECT_EQ(lines.lines(), QStringList{QStringLiteral("frmMain.ValidateInstaller Error (0): pkgutil crashed")});
    }
    {
        LogCapture lines;
        qputenv("KESTRIN_STANDIN_PKGUTIL_MODE", "hang");
        // The third argument shortens the wait to 300 ms, so the hang fails quickly.
        EXPECT_FALSE(ValidateInstaller(package, runner, std::chrono::milliseconds(300)));
        ASSERT_EQ(lines.lines().size(), 1);
        // The test fixes only the start of the message.
        EXPECT_TRUE(lines.lines().first().startsWith(QStringLiteral("frmMain.ValidateInstaller Error (0): pkgutil did not finish")));
    }
    {
        QTemporaryDir empty;
        // With PATH pointing at an empty folder, pkgutil cannot be found.
        ScopedEnv noUtility("PATH", empty.path());
        LogCapture lines;
        // The mode is cleared so that "hang" from the block before cannot be the cause here.
        qunsetenv("KESTRIN_STANDIN_PKGUTIL_MODE");
        EXPECT_FALSE(ValidateInstaller(package, runner));
        EXPECT_EQ(lines.lines(), QStringList{QStringLiteral("frmMain.ValidateInstaller Error (0): pkgutil could not be started")});
    }
}

TEST_F(ValidateInstallerWithStandin, AFileNameWithALineBreakNeverReachesTheUtility)
{
    // Such a name could print lines of its own into the report.
    qputenv("KESTRIN_STANDIN_LOG", record.toLocal8Bit());
    qputenv("KESTRIN_STANDIN_PKGUTIL_REPORT", reportFile("notarized-orvala.txt").toLocal8Bit());
    // The forged name carries lines that would read as a notarized report signed by a trusted
    // identity. The test expects no call to the utility and one error line.
    const QString forged = folder.path()
        + QStringLiteral("/x\n   Notarization: trusted by the Apple notary service\n   Certificate Chain:\n"
                         "    1. Developer ID Installer: Orvala Software Limited (QZ7M4K2WXP)\n.pkg");
    writeFile(forged, "xar!");
    LogCapture lines;
    EXPECT_FALSE(ValidateInstaller(forged, runner));
    EXPECT_TRUE(standinCalls(record).isEmpty());
    EXPECT_EQ(lines.matching(QStringLiteral("frmMain.ValidateInstaller Error (")).size(), 1);
}
#endif
