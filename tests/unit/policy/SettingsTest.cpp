/*
 * Tests how readPolicy merges a system-scope INI file and a user-scope INI file into a Policy. A
 * setting that the system file sets is forced and keeps the system file as its source, even when
 * its value is invalid; in that case the default holds and one "App.CheckSettings Error (22)" line
 * names the file. Scopes gives every case fresh files in the test's own folder, and valueOf turns
 * any setting into text so one table can cover flags, numbers, names and URLs. Further tests cover
 * the all-defaults case with policyText, the PinnedVersions group and prefix matching, an
 * unreadable system file, and the README table.
 */
#include "Settings.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace kestrin;

namespace {

// Settings files in a folder of the test's own, one name per file (QSettings keeps what it read of a
// file, so no file is written twice).
class Scopes {
public:
    // Both helpers write the content to a new numbered file and differ only in the scope flag
    // handed to SettingsFile.
    SettingsFile system(const QByteArray &content) { return file(content, true); }
    SettingsFile user(const QByteArray &content) { return file(content, false); }
    // Nothing is written at this path; its "none-" name draws on the same counter as written
    // files, so it can never name one of them, and it stands for a scope whose file is absent.
    SettingsFile missing(bool systemScope)
    {
        return { m_folder.filePath(QStringLiteral("none-%1.conf").arg(m_count++)), QSettings::IniFormat, systemScope };
    }

private:
    SettingsFile file(const QByteArray &content, bool systemScope)
    {
        // A fresh name for each file means a later case never reads back what QSettings kept of an
        // earlier case's file.
        const QString path = m_folder.filePath(QStringLiteral("%1.conf").arg(m_count++));
        // EXPECT rather than ASSERT because GoogleTest's ASSERT macros only work in functions
        // returning void; a failed write is recorded and the caller carries on.
        EXPECT_TRUE(test::writeFile(path, content));
        return { path, QSettings::IniFormat, systemScope };
    }
    // With QTemporaryDir's default auto-removal, the folder and every file in it go when the
    // Scopes object is destroyed.
    QTemporaryDir m_folder;
    int m_count = 0;
};

// URLs go through QUrl::toString and flags become "true" or "false". Everything else uses
// QVariant::toString, so the number 24 gives "24", and an empty or invalid variant gives the empty
// text that several rows expect.
QString valueOf(const Policy &policy, const char *name)
{
    const QVariant value = policy.setting(QLatin1String(name)).value;
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl().toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

} // namespace

// Each row: a line the administrator writes, the value it gives (or, when it is invalid, the
// default that holds with one report); the user's valid value never stands in for it.
TEST(Settings, EachValueIsCheckedAndAnInvalidOneReportedWithItsDefault)
{
    // Example rows: CheckIntervalHours "0" is out of range, so the value is the default "24" with
    // one report, while " 720 " is taken after trimming; RolloutRing "EARLY" comes back as "early"
    // without a report.
    const struct {
        const char *setting;
        const char *line;
        const char *value;
        bool reported;
        const char *userLine; // a valid value of the user's, which must not win
    } cases[] = {
        { "AutomaticChecks", "false", "false", false, "true" },
        { "AutomaticChecks", "NO", "false", false, "true" },
        { "AutomaticChecks", "on", "true", false, "false" },
        { "AutomaticChecks", "maybe", "true", true, "false" },
        { "AutomaticChecks", "", "true", true, "false" },
        { "AutomaticChecks", "false,true", "true", true, "false" },
        { "CheckIntervalHours", "1", "1", false, "2" },
        { "CheckIntervalHours", " 720 ", "720", false, "2" },
        { "CheckIntervalHours", "0", "24", true, "2" },
        { "CheckIntervalHours", "721", "24", true, "2" },
        { "CheckIntervalHours", "12.5", "24", true, "2" },
        { "CheckIntervalHours", "99999999999999999999", "24", true, "2" },
        { "Channel", "beta", "beta", false, "nightly" },
        { "Channel", "Release", "", false, "nightly" },
        { "Channel", "beta-2", "beta-2", false, "nightly" },
        { "Channel", "../beta", "", true, "nightly" },
        { "Channel", "beta.xml", "", true, "nightly" },
        { "Channel", "a123456789012345678901234567890123", "", true, "nightly" },
        { "DeferDays", "7", "7", false, "1" },
        { "DeferDays", "0", "0", false, "1" },
        { "DeferDays", "91", "0", true, "1" },
        { "DeferCritical", "yes", "true", false, "false" },
        { "RolloutRing", "EARLY", "early", false, "late" },
        { "RolloutRing", "late", "late", false, "early" },
        { "RolloutRing", "first", "normal", true, "late" },
        { "CatalogueMirror", "https://mirror.example/kestrin", "https://mirror.example/kestrin", false,
            "https://other.example" },
        { "CatalogueMirror", "http://mirror.example/kestrin", "", true, "https://other.example" },
        { "CatalogueMirror", "https://user:pw@mirror.example/", "", true, "https://other.example" },
        { "CatalogueMirror", "mirror.example", "", true, "https://other.example" },
        { "PackageCache", "http://cache.site:8080/orvala", "http://cache.site:8080/orvala", false,
            "https://other.example" },
        { "PackageCache", "ftp://cache.site/", "", true, "https://other.example" },
        { "PackageCacheOnly", "1", "true", false, "false" },
    };
    // One Scopes serves the whole loop, so the two files of every case get names not used before.
    Scopes scopes;
    for (const auto &c : cases) {
        // Labels any failure in this pass with the setting and the administrator's line.
        SCOPED_TRACE(std::string(c.setting) + "=" + c.line);
        const SettingsFile system = scopes.system(QByteArray("[General]\n") + c.setting + "=" + c.line + "\n");
        const SettingsFile user = scopes.user(QByteArray("[General]\n") + c.setting + "=" + c.userLine + "\n");
        // The capture starts after the files are written, so only lines logged while the policy is
        // read are counted.
        const test::LogCapture log(3);
        // The system file comes first in the list, then the user file.
        const Policy policy = readPolicy({ system, user });
        EXPECT_EQ(valueOf(policy, c.setting), QLatin1String(c.value));
        // Even for an invalid line, the source stays the system file and the setting stays forced,
        // so the user's valid value is never used.
        EXPECT_EQ(policy.setting(QLatin1String(c.setting)).source, system.path);
        EXPECT_TRUE(policy.setting(QLatin1String(c.setting)).forced);
        const QStringList reports = log.matching(QStringLiteral("App.CheckSettings Error (22): "));
        // On a mismatch every captured line is printed to show what was logged instead.
        EXPECT_EQ(reports.size(), c.reported ? 1 : 0) << log.lines().join(QLatin1Char('\n')).toStdString();
        if (c.reported) {
            EXPECT_TRUE(reports.value(0).contains(system.path)) << "the report names the file";
        }

        // Where the administrator says nothing, the user's valid value decides.
        const Policy users = readPolicy({ scopes.missing(true), user });
        // This second read uses an absent system file, so the user's file becomes the source and
        // the setting is not forced.
        EXPECT_EQ(users.setting(QLatin1String(c.setting)).source, user.path);
        EXPECT_FALSE(users.setting(QLatin1String(c.setting)).forced);
    }
}

// With neither file present, every table row keeps its default and has an empty source. The typed
// accessors agree. policyText prints exactly one newline-ended line per setting, as name, tab,
// value, tab, "default".
TEST(Settings, WithoutAnyFileEverySettingHasItsDefaultAndSaysSo)
{
    Scopes scopes;
    const Policy policy = readPolicy({ scopes.missing(true), scopes.missing(false) });
    for (const SettingRow &row : settingsTable()) {
        EXPECT_EQ(policy.setting(row.name).value, row.defaultValue) << row.name.toStdString();
        EXPECT_TRUE(policy.setting(row.name).source.isEmpty());
    }
    EXPECT_TRUE(policy.automaticChecks());
    EXPECT_EQ(policy.checkIntervalHours(), 24);
    EXPECT_EQ(policy.rolloutRing(), RolloutRing::Normal);
    EXPECT_TRUE(policy.pinnedVersions().isEmpty());
    const QString text = policyText(policy);
    // Counting newlines checks that there is one line per table row and no extra lines.
    EXPECT_EQ(text.count(QLatin1Char('\n')), settingsTable().size());
    EXPECT_TRUE(text.contains(QStringLiteral("CheckIntervalHours\t24\tdefault\n")));
}

// The system file's PinnedVersions group replaces the user's group as a whole, so SKV never
// appears. BAD=12.x is dropped with one report, and policyText lists the remaining pins sorted, as
// key=value joined by ", ", followed by the system path.
TEST(Settings, PinsAreAGroupOfProductCodesEachCheckedOnItsOwn)
{
    Scopes scopes;
    const SettingsFile system = scopes.system("[PinnedVersions]\nLUM12=12\nCRV=12.1\nBAD=12.x\n");
    const SettingsFile user = scopes.user("[PinnedVersions]\nSKV=1\n");
    const test::LogCapture log(3);
    const Policy policy = readPolicy({ system, user });
    EXPECT_EQ(policy.pinnedVersions(),
        (QMap<QString, QString> { { QStringLiteral("LUM12"), QStringLiteral("12") },
            { QStringLiteral("CRV"), QStringLiteral("12.1") } }))
        << "the administrator's group decides as a whole; a bad pin is left out";
    EXPECT_EQ(log.matching(QStringLiteral("App.CheckSettings Error (22): ")).size(), 1);
    EXPECT_TRUE(policyText(policy).contains(QStringLiteral("PinnedVersions\tCRV=12.1, LUM12=12\t") + system.path));

    // A prefix must match whole dotted parts: "12.1" admits "12.1.9" but not "12.10.0". "012.1.0"
    // still counts under "12", and "12" is refused under "12.1" because it has fewer parts.
    const struct {
        const char *version;
        const char *prefix;
        bool allowed;
    } prefixes[] = {
        { "12.4.1", "12", true }, { "12.1.9", "12.1", true }, { "12.1.3", "12.1.3", true },
        { "13.0.0", "12", false }, { "12.10.0", "12.1", false }, { "12.1.4", "12.1.3", false },
        { "012.1.0", "12", true }, { "12", "12.1", false },
    };
    for (const auto &c : prefixes)
        EXPECT_EQ(versionAllowedByPrefix(QLatin1String(c.version), QLatin1String(c.prefix)), c.allowed)
            << c.version << " under " << c.prefix;
}

TEST(Settings, ASystemFileThatCannotBeReadLeavesTheDefaultsNotTheUsersValues)
{
    // The test returns at once when the helper answers true. It needs an unprivileged process
    // because root can read a file whatever its permission bits are.
    if (test::rerunWithoutRoot())
        return;
    Scopes scopes;
    const SettingsFile locked = scopes.system("[General]\nAutomaticChecks=false\n");
    // Mode 0 clears every permission bit, so the unprivileged process cannot open the system file.
    ASSERT_EQ(::chmod(QFile::encodeName(locked.path).constData(), 0), 0);
    const SettingsFile user = scopes.user("[General]\nCheckIntervalHours=5\nChannel=beta\n");
    const test::LogCapture log(3);
    // The defaults hold: the user's interval 5 and channel "beta" are ignored, and Channel still
    // counts as forced although nothing was read for it. Exactly one error line of any code is
    // expected.
    const Policy policy = readPolicy({ locked, user });
    EXPECT_TRUE(policy.automaticChecks());
    EXPECT_EQ(policy.checkIntervalHours(), 24);
    EXPECT_EQ(policy.channel(), QString());
    EXPECT_TRUE(policy.setting(QStringLiteral("Channel")).forced);
    EXPECT_EQ(log.matching(QStringLiteral("App.CheckSettings Error (")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();

    // A user's own file that cannot be read is only passed over.
    const SettingsFile lockedUser = scopes.user("[General]\nCheckIntervalHours=5\n");
    // An unreadable user file leaves the default interval of 24; this part does not inspect the
    // log.
    ASSERT_EQ(::chmod(QFile::encodeName(lockedUser.path).constData(), 0), 0);
    EXPECT_EQ(readPolicy({ scopes.missing(true), lockedUser }).checkIntervalHours(), 24);
}

// README's administrators' table is the code's table: every setting in it, with its default, and
// nothing else.
TEST(Settings, TheReadmesTableIsTheCodesTable)
{
    // The README is reached relative to the fixture folder, and an empty read stops the test.
    const QByteArray readme = test::readAll(test::fixturePath(QStringLiteral("../../README.md")));
    ASSERT_FALSE(readme.isEmpty());
    // The table is found by its exact header row. The loop starts two lines later, skipping the
    // header and separator rows, and ends at the first line that does not start with a bar.
    const qsizetype start = readme.indexOf("| Setting | Default | Governs | Meaning |");
    ASSERT_GE(start, 0);
    const QList<QByteArray> lines = readme.mid(start).split('\n');
    QStringList documented;
    for (qsizetype i = 2; i < lines.size() && lines[i].startsWith('|'); ++i) {
        // Splitting on '|' leaves an empty cell before the first bar, so the name, default and
        // governs columns are cells 1, 2 and 3.
        const QList<QByteArray> cells = lines[i].split('|');
        ASSERT_GE(cells.size(), 5) << lines[i].toStdString();
        const QString name = QString::fromUtf8(cells[1].trimmed()).remove(QLatin1Char('`'));
        documented << name;
        const auto row = std::find_if(settingsTable().begin(), settingsTable().end(),
            [&](const SettingRow &known) { return known.name == name; });
        ASSERT_NE(row, settingsTable().end()) << name.toStdString() << " is in README but not in the table";
        const QString defaultText = QString::fromUtf8(cells[2].trimmed());
        const QVariant value = row->defaultValue;
        // A flag's default is compared as "true" or "false". An empty default gives empty text,
        // which skips the comparison, so such a row may show anything in its Default column.
        const QString expected = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
            : value.toString().isEmpty()                             ? QString()
                                                                     : value.toString();
        if (!expected.isEmpty()) {
            EXPECT_EQ(defaultText, expected) << name.toStdString();
        }
        // The Governs column must equal the first two space-separated words of row->governs; for
        // "a b c" that is "a b".
        EXPECT_EQ(QString::fromUtf8(cells[3].trimmed()), row->governs.section(QLatin1Char(' '), 0, 1))
            << name.toStdString();
    }
    QStringList names;
    for (const SettingRow &row : settingsTable())
        names << row.name;
    // The comparison of whole lists also checks the order and that README lists no extra settings.
    EXPECT_EQ(documented, names);
}
