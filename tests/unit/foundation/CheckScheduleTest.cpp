#include "CheckSchedule.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrin;

namespace {

// Settings files in a folder of the test's own, one name per file (QSettings keeps what it read of a
// file, so no file is written twice).
class Scopes {
public:
    SettingsFile file(const QByteArray &content)
    {
        const QString path = m_folder.filePath(QStringLiteral("%1.conf").arg(m_count++));
        EXPECT_TRUE(test::writeFile(path, content));
        return { path, QSettings::IniFormat };
    }
    SettingsFile missing()
    {
        return { m_folder.filePath(QStringLiteral("none-%1.conf").arg(m_count++)), QSettings::IniFormat };
    }

private:
    QTemporaryDir m_folder;
    int m_count = 0;
};

QDateTime at(const char *iso)
{
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
}

} // namespace

TEST(CheckSettings, TheSystemScopeDecidesFirstThenTheUsersThenTheDefault)
{
    Scopes scopes;
    const SettingsFile off = scopes.file("[General]\nAutomaticChecks=false\n");
    const SettingsFile on = scopes.file("[General]\nAutomaticChecks=true\nCheckIntervalHours=6\n");
    const SettingsFile none = scopes.missing();

    CheckSettings settings = readCheckSettings({ off, on });
    EXPECT_FALSE(settings.automaticChecks);
    EXPECT_EQ(settings.automaticChecksSource, off.path);
    EXPECT_EQ(settings.checkIntervalHours, 6) << "a key the system leaves open, the user decides";
    EXPECT_EQ(settings.checkIntervalSource, on.path);

    settings = readCheckSettings({ none, on });
    EXPECT_TRUE(settings.automaticChecks);
    EXPECT_EQ(settings.checkIntervalHours, 6);

    settings = readCheckSettings({ none, scopes.missing() });
    EXPECT_TRUE(settings.automaticChecks);
    EXPECT_EQ(settings.checkIntervalHours, 24);
    EXPECT_TRUE(settings.automaticChecksSource.isEmpty());
    EXPECT_TRUE(settings.checkIntervalSource.isEmpty());
}

TEST(CheckSettings, EachValueIsCheckedAndAnInvalidOneReportedWithItsDefault)
{
    const struct {
        const char *line;
        bool automatic;
        int hours;
        bool reported;
    } cases[] = {
        { "AutomaticChecks=false", false, 24, false },
        { "AutomaticChecks=NO", false, 24, false },
        { "AutomaticChecks=off", false, 24, false },
        { "AutomaticChecks=0", false, 24, false },
        { "AutomaticChecks=yes", true, 24, false },
        { "AutomaticChecks=maybe", true, 24, true },
        { "AutomaticChecks=", true, 24, true },
        { "AutomaticChecks=false,true", true, 24, true },
        { "CheckIntervalHours=1", true, 1, false },
        { "CheckIntervalHours=720", true, 720, false },
        { "CheckIntervalHours= 48 ", true, 48, false },
        { "CheckIntervalHours=0", true, 24, true },
        { "CheckIntervalHours=721", true, 24, true },
        { "CheckIntervalHours=-5", true, 24, true },
        { "CheckIntervalHours=12.5", true, 24, true },
        { "CheckIntervalHours=12h", true, 24, true },
        { "CheckIntervalHours=99999999999999999999", true, 24, true },
    };
    Scopes scopes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const SettingsFile system = scopes.file(QByteArray("[General]\n") + c.line + "\n");
        // The user's valid values do not stand in for an administrator's invalid one.
        const SettingsFile user = scopes.file("[General]\nAutomaticChecks=false\nCheckIntervalHours=2\n");
        const test::LogCapture log(3);
        const CheckSettings settings = readCheckSettings({ system, user });
        if (QByteArray(c.line).startsWith("Automatic")) {
            EXPECT_EQ(settings.automaticChecks, c.automatic);
        } else {
            EXPECT_EQ(settings.checkIntervalHours, c.hours);
        }
        const QStringList reports = log.matching(QStringLiteral("App.CheckSettings Error (22): "));
        EXPECT_EQ(reports.size(), c.reported ? 1 : 0) << log.lines().join(QLatin1Char('\n')).toStdString();
        if (c.reported) {
            EXPECT_TRUE(reports.value(0).contains(system.path)) << "the report names the file";
        }
    }
}

TEST(CheckSettings, AFileThatCannotBeReadIsReportedAndPassedOver)
{
    if (test::rerunWithoutRoot())
        return;
    Scopes scopes;
    const SettingsFile locked = scopes.file("[General]\nAutomaticChecks=false\n");
    ASSERT_EQ(::chmod(QFile::encodeName(locked.path).constData(), 0), 0);
    const SettingsFile user = scopes.file("[General]\nCheckIntervalHours=5\n");
    const test::LogCapture log(3);
    const CheckSettings settings = readCheckSettings({ locked, user });
    EXPECT_TRUE(settings.automaticChecks);
    EXPECT_EQ(settings.checkIntervalHours, 5);
    EXPECT_EQ(log.matching(QStringLiteral("App.CheckSettings Error (")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(ScheduledCheck, IsDueWhenTurnedOnAndTheIntervalHasPassed)
{
    const QDateTime now = at("2025-03-10T12:00:00Z");
    CheckSettings daily;
    CheckSettings weekly;
    weekly.checkIntervalHours = 168;
    weekly.checkIntervalSource = QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf");
    CheckSettings off;
    off.automaticChecks = false;
    off.automaticChecksSource = QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf");
    const struct {
        const char *what;
        const CheckSettings &settings;
        std::optional<QDateTime> last;
        ScheduledVerdict verdict;
    } cases[] = {
        { "never checked", daily, std::nullopt, ScheduledVerdict::Check },
        { "an hour ago", daily, at("2025-03-10T11:00:00Z"), ScheduledVerdict::NotDue },
        { "a second short of a day", daily, at("2025-03-09T12:00:01Z"), ScheduledVerdict::NotDue },
        { "a day ago to the second", daily, at("2025-03-09T12:00:00Z"), ScheduledVerdict::Check },
        { "in another zone, 25 hours ago", daily, at("2025-03-09T12:00:00+01:00"), ScheduledVerdict::Check },
        { "two days ago, weekly", weekly, at("2025-03-08T12:00:00Z"), ScheduledVerdict::NotDue },
        { "later than now (the clock was set back)", daily, at("2025-03-10T15:00:00Z"),
            ScheduledVerdict::Check },
        { "turned off, never checked", off, std::nullopt, ScheduledVerdict::TurnedOff },
        { "turned off, long ago", off, at("2024-01-01T00:00:00Z"), ScheduledVerdict::TurnedOff },
    };
    for (const auto &c : cases) {
        const ScheduledDecision decision = decideScheduledCheck(c.settings, c.last, now);
        EXPECT_EQ(decision.verdict, c.verdict) << c.what;
        EXPECT_EQ(decision.reason.isEmpty(), c.verdict == ScheduledVerdict::Check) << c.what;
    }
    EXPECT_EQ(decideScheduledCheck(off, std::nullopt, now).reason,
        QStringLiteral("Scheduled check skipped: automatic checks are turned off (AutomaticChecks in "
                       "/etc/xdg/Orvala Software/Kestrin.conf)"));
    EXPECT_EQ(decideScheduledCheck(weekly, at("2025-03-08T09:55:00Z"), now).reason,
        QStringLiteral("Scheduled check skipped: the last check completed 50 h 05 min ago "
                       "(2025-03-08T09:55:00Z), within the interval of 168 h (CheckIntervalHours in "
                       "/etc/xdg/Orvala Software/Kestrin.conf)"));
}
