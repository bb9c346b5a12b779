// The schedule's runs end to end, through the program's window run (the window driver, wired as the
// program wires it) against a loopback server that notes every request. The clock is not waited on:
// the time of the last completed check is written into the user's state folder relative to now, and
// the settings into the system's scope (XDG_CONFIG_DIRS) and the user's (XDG_CONFIG_HOME).
#include "E2eSupport.h"
#include "LoopbackServer.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::e2e;
using namespace std::chrono_literals;

namespace {

const QString kCatalogue = QStringLiteral("/Kestrin.xml");

class Schedule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.valid());
        QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
        ASSERT_TRUE(server.listen());
        const QString lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        serve(catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("1.0.0")) }));
        environment = sandbox.environment();
        environment.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"), server.url(kCatalogue));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemScope());
    }

    void serve(const QByteArray &text)
    {
        test::Answer answer;
        answer.content = text;
        server.route(kCatalogue, answer);
    }

    QString systemScope() const { return sandbox.path(QStringLiteral("etc-xdg")); }
    QString userScope() const { return sandbox.path(QStringLiteral("runtime/config")); }
    static QString settingsIn(const QString &scope)
    {
        return scope + QStringLiteral("/Orvala Software/Kestrin.conf");
    }
    QString stateFile() const
    {
        return sandbox.path(QStringLiteral("runtime/data/Orvala Software/Kestrin/last-check.json"));
    }

    void writeLastCheck(const QDateTime &when) const
    {
        ASSERT_TRUE(test::writeFile(stateFile(),
            "{\"lastCompletedCheck\": \"" + when.toUTC().toString(Qt::ISODate).toLatin1() + "\"}\n"));
    }
    // The time the state folder holds, or an invalid one.
    QDateTime lastCheck() const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value(QStringLiteral("lastCompletedCheck"))
                                 .toString();
        return QDateTime::fromString(text, Qt::ISODate);
    }

    Outcome run(const QStringList &arguments, const QProcessEnvironment &changed = {})
    {
        QProcessEnvironment e = environment;
        for (const QString &name : changed.keys())
            e.insert(name, changed.value(name));
        const Outcome outcome = runProgram(sandbox.driver(), arguments, e, 30s);
        EXPECT_TRUE(outcome.endedInTime) << outcome.out.toStdString();
        EXPECT_FALSE(outcome.crashed) << outcome.err.toStdString();
        EXPECT_EQ(sanitizerReport(outcome.err), QString()) << outcome.err.toStdString();
        return outcome;
    }

    Sandbox sandbox;
    test::LoopbackServer server;
    QProcessEnvironment environment;
};

QProcessEnvironment with(const char *name, const char *value)
{
    QProcessEnvironment e;
    e.insert(QLatin1String(name), QLatin1String(value));
    return e;
}

} // namespace

TEST_F(Schedule, AScheduledRunChecksOnlyOnceTheIntervalHasPassed)
{
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600).toOffsetFromUtc(0);
    writeLastCheck(hourAgo);
    Outcome outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(server.requests, QStringList()) << "within the default 24 hours: no request";
    EXPECT_TRUE(outcome.out.contains(QLatin1String("scheduled: no check"))) << outcome.out.toStdString();
    EXPECT_EQ(lastCheck().toSecsSinceEpoch(), hourAgo.toSecsSinceEpoch());

    writeLastCheck(QDateTime::currentDateTimeUtc().addSecs(-25 * 3600));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(server.requests, QStringList { kCatalogue }) << "one request, the catalogue's, and no download";
    EXPECT_GE(lastCheck(), before) << "the completed check is recorded";
    EXPECT_FALSE(outcome.out.contains(QLatin1String("message:"))) << outcome.out.toStdString();

    // The user's interval of two days holds the same 25 hours off.
    server.requests.clear();
    writeLastCheck(QDateTime::currentDateTimeUtc().addSecs(-25 * 3600));
    ASSERT_TRUE(test::writeFile(settingsIn(userScope()), "[General]\nCheckIntervalHours=48\n"));
    outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(server.requests, QStringList());
}

TEST_F(Schedule, AScheduledRunThatFindsAnUpdateStartsNoDownload)
{
    const QString lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
    serve(catalogue({product(QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
                             "<url isFree=\"yes\">" + server.url(QStringLiteral("/p/Lumora-2.0.0.pkg")).toUtf8()
                                 + "</url>")}));
    server.route(QStringLiteral("/p/Lumora-2.0.0.pkg"), {.status = 200, .bodySize = 1 << 20});
    const Outcome outcome = run({QStringLiteral("--scheduled")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // Shown to an administrator, closed for anybody else: either way only the catalogue is asked for.
    EXPECT_EQ(server.requests, QStringList{kCatalogue});
    EXPECT_FALSE(outcome.out.contains(QLatin1String("progress:"))) << outcome.out.toStdString();
}

TEST_F(Schedule, ChecksTurnedOffByTheAdministratorStayOffWhateverTheUserSays)
{
    ASSERT_TRUE(test::writeFile(settingsIn(systemScope()), "[General]\nAutomaticChecks=false\n"));
    ASSERT_TRUE(test::writeFile(settingsIn(userScope()), "[General]\nAutomaticChecks=true\n"));
    // Never checked before: only the setting holds the check off.
    const Outcome outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(server.requests, QStringList());
    EXPECT_FALSE(QFileInfo::exists(stateFile()));

    // A person who starts the program is not held off.
    const Outcome person = run({});
    EXPECT_EQ(person.exitCode, 0) << person.err.toStdString();
    EXPECT_EQ(server.requests, QStringList { kCatalogue });
}

TEST_F(Schedule, ARunAPersonOrAProductStartsAlwaysChecksAndRecordsTheTime)
{
    for (const QStringList &arguments : { QStringList {}, QStringList { QStringLiteral("-silent") } }) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        server.requests.clear();
        writeLastCheck(QDateTime::currentDateTimeUtc().addSecs(-60));
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_EQ(server.requests, QStringList { kCatalogue });
        EXPECT_GE(lastCheck(), before);
    }
}

TEST_F(Schedule, WhatStopsAScheduledCheckShortEndsItQuietly)
{
    // The host cannot be reached: no message, the reason in the log, status 0, nothing recorded.
    Outcome outcome = run({ QStringLiteral("--scheduled") }, with("KESTRIN_DRIVER_OFFLINE", "1"));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_FALSE(outcome.out.contains(QLatin1String("message:"))) << outcome.out.toStdString();
    EXPECT_FALSE(outcome.out.contains(QLatin1String("window: visible=1"))) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.err.contains(
        QLatin1String("frmMain.DownloadXML Error (0): the download host cannot be reached")))
        << outcome.err.toStdString();
    EXPECT_EQ(server.requests, QStringList());
    EXPECT_FALSE(QFileInfo::exists(stateFile()));

    // A catalogue that cannot be read: the same quiet end, with the reader's report.
    serve("<catalogue><product");
    outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.contains(QLatin1String("frmMain.LoadXMLData Error (")))
        << outcome.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stateFile()));

    // A catalogue that cannot be obtained (the server answers nothing it could take).
    server.route(
        kCatalogue, { .status = 200, .bodySize = 100, .sendOnly = 10, .then = test::Answer::Then::Reset });
    outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.contains(QLatin1String("frmMain.DownloadXML Error (")))
        << outcome.err.toStdString();

    // -silent keeps its ways: a person's product asked, so the offline message comes.
    outcome = run({ QStringLiteral("-silent") }, with("KESTRIN_DRIVER_OFFLINE", "1"));
    EXPECT_TRUE(outcome.out.contains(QLatin1String("message: Error\t"))) << outcome.out.toStdString();
    EXPECT_EQ(outcome.exitCode, 2) << "on Linux, a hidden run without a catalogue ends with its status";
}

TEST_F(Schedule, AScheduledRunThatMeetsAnOpenWindowEndsQuietly)
{
    // A person's window, held open on an update.
    const QString skarvo = sandbox.bundle(QStringLiteral("Skarvo"), QStringLiteral("1.0.0"));
    sandbox.writeDebugCatalogue(
        catalogue({ product(QStringLiteral("Skarvo"), skarvo, QStringLiteral("2.0.0")) }));
    Running window(sandbox.program(), {}, environment);
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitUntil(
        [&] { return QFileInfo::exists(sandbox.runFolder() + QStringLiteral(".lock")); }, 20s));
    QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));

    const Outcome outcome = run({ QStringLiteral("--scheduled") });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.contains(QLatin1String("claim: second"))) << outcome.out.toStdString();
    EXPECT_EQ(server.requests, QStringList());
    EXPECT_TRUE(window.isRunning()) << "the person's window stays";
}
