// The real program on a debug catalogue, started as a user would start it, on the offscreen
// platform. Only runs that end by themselves can be checked this way: a silent check with nothing
// to show, and the Linux ends of a run whose first evaluation got no readable catalogue.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrin::test::writeFile;

namespace {

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        app = root.filePath(QStringLiteral("app"));
        tmp = root.filePath(QStringLiteral("tmp"));
        runtime = root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(app) && QDir().mkpath(tmp) && QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString buildDir = qEnvironmentVariable("KESTRIN_BUILD_DIR");
        const QString built = buildDir.isEmpty() ? QStringLiteral(KESTRIN_EXECUTABLE) : buildDir + QStringLiteral("/kestrin");
        ASSERT_TRUE(QFile::copy(built, app + QStringLiteral("/kestrin"))) << built.toStdString();
        // Somebody else's file in the shared temporary folder, which must outlive every run.
        ASSERT_TRUE(writeFile(tmp + QStringLiteral("/someone-elses.txt"), "keep"));

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    }

    // Runs the copy with `arguments` (or `program` from `folder`); the exit status, or -1 when it did
    // not end by itself.
    int run(const QStringList &arguments, const QString &program = {}, const QString &folder = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.isEmpty() ? root.path() : folder);
        process.start(program.isEmpty() ? app + QStringLiteral("/kestrin") : program, arguments);
        if (!process.waitForStarted(10000))
            return -2;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    }

    // Only the other user's file is left: the run's own folder (in the user's runtime folder) and
    // its claim are gone again, and nothing of the run went into the shared temporary folder.
    QStringList leftInTmp() const
    {
        return QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            + QDir(runtime).entryList({ QStringLiteral("com.orvala.*") },
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
    QString app, tmp, runtime;
    QProcessEnvironment environment;
    QString errors;
};

} // namespace

TEST_F(WindowRun, ASilentCheckWithNothingToUpdateEndsByItself)
{
    const QString bundle = kestrin::test::makeBundle(root.filePath(QStringLiteral("Applications/Lumora.app")),
                                                     {.version = QStringLiteral("3.2.0")});
    const QByteArray catalogue = "<catalogue><product name=\"Lumora\"><path>" + bundle.toUtf8() +
                                 "</path><newVersion>3.2.0</newVersion></product></catalogue>";
    ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), catalogue));
    EXPECT_EQ(run({QStringLiteral("-silent")}), 0) << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});

    // No rows at all, the same.
    ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), "<catalogue/>"));
    EXPECT_EQ(run({QStringLiteral("-SILENT")}), 0) << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});
}

// A quiet run offers only what the staging and the administrator let it offer now: a release
// staged to begin next century and one outside the administrator's pin leave it nothing to show.
TEST_F(WindowRun, ASilentCheckWithOnlyHeldUpdatesEndsByItself)
{
    const QString lumora = kestrin::test::makeBundle(root.filePath(QStringLiteral("Applications/Lumora.app")),
                                                     {.version = QStringLiteral("3.1.0")});
    const QString corvid = kestrin::test::makeBundle(root.filePath(QStringLiteral("Applications/Corvid.app")),
                                                     {.version = QStringLiteral("1.0.0")});
    const QByteArray catalogue = "<catalogue><product name=\"Lumora\"><productCode>LUM</productCode><path>" +
                                 lumora.toUtf8() +
                                 "</path><newVersion>3.2.0</newVersion><published>2099-01-01T00:00:00Z</published>"
                                 "<rollout>1,100</rollout></product>"
                                 "<product name=\"Corvid\"><productCode>CRV</productCode><path>" +
                                 corvid.toUtf8() + "</path><newVersion>2.0.0</newVersion></product></catalogue>";
    ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), catalogue));
    const QString config = root.filePath(QStringLiteral("config"));
    ASSERT_TRUE(writeFile(config + QStringLiteral("/Orvala Software/Kestrin.conf"), "[PinnedVersions]\nCRV=1\n"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    EXPECT_EQ(run({QStringLiteral("-silent")}), 0) << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});
}

TEST_F(WindowRun, WithoutADisplayAWindowRunSaysSoAndEndsWithStatusOne)
{
    ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), "<catalogue/>"));
    for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        environment.remove(QLatin1String(name));
    for (const QStringList &arguments : { QStringList {}, QStringList { QStringLiteral("-silent") } }) {
        EXPECT_EQ(run(arguments), 1) << "not Qt's abort: " << errors.toStdString();
        EXPECT_EQ(errors, QStringLiteral("no display to open the window on; `kestrin --list` works without one\n"));
    }
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});
}

TEST_F(WindowRun, AFolderNamedSilentMakesTheRunSilentHoweverItIsStarted)
{
    // Installed where the path holds "-silent", started by a relative path: argv[0] is only
    // "./kestrin", the program's own path still says silent, and the quiet check ends by itself.
    const QString silentFolder = root.filePath(QStringLiteral("Tools-Silent"));
    ASSERT_TRUE(QDir().mkpath(silentFolder));
    ASSERT_TRUE(QFile::copy(app + QStringLiteral("/kestrin"), silentFolder + QStringLiteral("/kestrin")));
    ASSERT_TRUE(writeFile(silentFolder + QStringLiteral("/KestrinDEBUG.xml"), "<catalogue/>"));
    EXPECT_EQ(run({}, QStringLiteral("./kestrin"), silentFolder), 0) << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});
}

TEST_F(WindowRun, OnLinuxARunWithoutACatalogueEndsWithItsOwnStatus)
{
    // A folder of the debug file's name switches debug mode on but gives no catalogue.
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/KestrinDEBUG.xml")));
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("frmMain.DownloadXML Error ("))) << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});

    ASSERT_TRUE(QDir(app + QStringLiteral("/KestrinDEBUG.xml")).removeRecursively());
    ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), "<catalogue><product"));
    EXPECT_EQ(run({}), 3);
    EXPECT_TRUE(errors.contains(QStringLiteral("frmMain.LoadXMLData Error ("))) << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")});
}

TEST_F(WindowRun, AScheduledRunOutsideAGraphicalSessionEndsQuietlyBeforeItStarts)
{
    // A timer that fires while the user is logged in over ssh only: no display, no Qt platform.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    ASSERT_TRUE(writeFile(app + QStringLiteral("/KestrinDEBUG.xml"), "<catalogue/>"));
    EXPECT_EQ(run({QStringLiteral("--scheduled")}), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        QStringLiteral("App.ScheduledCheck Error (0): no graphical session: neither WAYLAND_DISPLAY nor DISPLAY is set")))
        << errors.toStdString();
    EXPECT_EQ(leftInTmp(), QStringList{QStringLiteral("someone-elses.txt")}) << "not even the run's folder was made";
}
