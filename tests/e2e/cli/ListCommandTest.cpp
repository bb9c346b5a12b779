// kestrin --list through the real program: fixture bundles in a temporary folder, catalogues that
// name them, and the program's output, exit status and standard error as a user sees them.
#include "BuildSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

QString program()
{
    return qEnvironmentVariable("KESTRIN_BUILD_DIR") + QStringLiteral("/kestrin");
}

class ListCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
        ASSERT_TRUE(folder.isValid());
        root = folder.filePath(QStringLiteral("Applications"));
        test::makeBundle(root + QStringLiteral("/Skarvo Notes.app"), {.version = QStringLiteral("1.5.0")});
        test::makeBundle(root + QStringLiteral("/Lumora Reader.app"), {.version = QStringLiteral("3.1.0")});
        test::makeBundle(root + QStringLiteral("/Lumora.app"), {.version = QStringLiteral("4.2.0")});
        test::makeBundle(root + QStringLiteral("/Lumora Scanning.app"), {.version = QStringLiteral("1.4.0")});
        test::makeBundle(root + QStringLiteral("/Hidden.app"), {.version = QStringLiteral("1.0.0"), .exclusionMarker = true});
        secret = folder.filePath(QStringLiteral("secret.txt"));
        test::writeFile(secret, "KESTRIN-TEST-SECRET-7f3a9c");
    }

    // A fixture catalogue with the test's folders put in, written into the temporary folder.
    QString catalogue(const char *fixtureName, const QString &as = QString())
    {
        QFile file(test::fixturePath(QStringLiteral("catalogue/") + QLatin1String(fixtureName)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixtureName;
        QByteArray text = file.readAll();
        text.replace("@ROOT@", root.toUtf8()).replace("@SECRET@", secret.toUtf8());
        const QString path = as.isEmpty() ? folder.filePath(QLatin1String(fixtureName)) : as;
        EXPECT_TRUE(test::writeFile(path, text));
        return path;
    }

    // Runs the program with no display at all: a program that opened a window, or even needed a
    // display connection, would fail here.
    ProgramRun run(const QStringList &arguments, const QString &language = QStringLiteral("C.UTF-8"),
            const QString &executable = program())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LC_ALL"), language);
        environment.insert(QStringLiteral("LANG"), language);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(executable, arguments);
        ProgramRun result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "kestrin did not finish";
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Every item under the temporary folder with its size and modification time.
    QStringList snapshot() const
    {
        QStringList items;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo item(it.next());
            items << QStringLiteral("%1 %2 %3").arg(item.filePath()).arg(item.size()).arg(item.lastModified().toMSecsSinceEpoch());
        }
        items.sort();
        return items;
    }

    QTemporaryDir folder;
    QString root;
    QString secret;
};

} // namespace

TEST_F(ListCommand, PlainListingInTheWindowsOrder)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("listing.xml")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Linux has no macOS version: the fallback 10.11 stands in, below the OSMin 99 of "Lumora".
    EXPECT_EQ(result.out, QStringLiteral("Lumora\t4.2.0\t5.0.0\tUpdate requires macOS 99 or later\n"
                                         "lumora Reader\t3.1.0\t3.2.0\tUpdate available\n"
                                         "Lumora Scanning\t1.4.0\t1.4.0\tUp-to-date\n"
                                         "Skarvo Notes\t1.5.0\t2.0.0\tUpdate available to buy\n"));
    EXPECT_EQ(result.err, QString());
}

TEST_F(ListCommand, JsonListing)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"),
                            catalogue("listing.xml")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonArray rows = document.array();
    ASSERT_EQ(rows.size(), 4);
    QStringList names, statuses;
    for (const QJsonValue &row : rows) {
        names << row[QStringLiteral("name")].toString();
        statuses << row[QStringLiteral("status")].toString();
        QStringList keys = row.toObject().keys();
        keys.sort();
        EXPECT_EQ(keys, (QStringList{"availableVersion", "installedVersion", "isFree", "name", "path", "productCode",
                                     "releaseNotesURL", "status", "statusText", "updateURL"}));
    }
    EXPECT_EQ(names, (QStringList{"Lumora", "lumora Reader", "Lumora Scanning", "Skarvo Notes"}));
    EXPECT_EQ(statuses, (QStringList{"requires-newer-os", "update-available", "up-to-date", "update-to-buy"}));

    const QJsonObject reader = rows.at(1).toObject();
    EXPECT_EQ(reader.value(QStringLiteral("productCode")).toString(), QStringLiteral("LRD"));
    EXPECT_EQ(reader.value(QStringLiteral("installedVersion")).toString(), QStringLiteral("3.1.0"));
    EXPECT_EQ(reader.value(QStringLiteral("availableVersion")).toString(), QStringLiteral("3.2.0"));
    EXPECT_EQ(reader.value(QStringLiteral("statusText")).toString(), QStringLiteral("Update available"));
    EXPECT_EQ(reader.value(QStringLiteral("path")).toString(), root + QStringLiteral("/Lumora Reader.app"));
    EXPECT_EQ(reader.value(QStringLiteral("isFree")), QJsonValue(true));
    EXPECT_EQ(reader.value(QStringLiteral("updateURL")).toString(), QStringLiteral("https://example.invalid/reader-3.2.0.pkg"));
    EXPECT_EQ(reader.value(QStringLiteral("releaseNotesURL")).toString(), QString());

    const QJsonObject skarvo = rows.at(3).toObject();
    EXPECT_EQ(skarvo.value(QStringLiteral("path")).toString(), root + QStringLiteral("/Skarvo Notes.app"));
    EXPECT_EQ(skarvo.value(QStringLiteral("isFree")), QJsonValue(false));
    EXPECT_EQ(skarvo.value(QStringLiteral("releaseNotesURL")).toString(), QStringLiteral("https://example.invalid/skarvo/notes"));
}

TEST_F(ListCommand, TheUsersLanguageChoosesEntriesAndTexts)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("listing.xml")},
                           QStringLiteral("de_DE.UTF-8"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("Lumora\t4.2.0\t5.0.0\tUpdate erfordert macOS 99 oder neuer\n"
                                         "Lumora Deutsch\t4.2.0\t4.2.0\tAktuell\n"
                                         "lumora Reader\t3.1.0\t3.2.0\tUpdate verf\u00fcgbar\n"
                                         "Lumora Scanning\t1.4.0\t1.4.0\tAktuell\n"
                                         "Skarvo Notes\t1.5.0\t2.0.0\tUpdate zum Kauf verf\u00fcgbar\n"));
}

TEST_F(ListCommand, TheDebugFileNextToTheProgramReplacesTheNetwork)
{
    const QString copy = folder.filePath(QStringLiteral("bin/kestrin"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(program(), copy));
    catalogue("listing.xml", folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml")));
    const ProgramRun result = run({QStringLiteral("--list")}, QStringLiteral("C.UTF-8"), copy);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.count(QLatin1Char('\n')), 4) << result.out.toStdString();
    EXPECT_TRUE(result.out.startsWith(QLatin1String("Lumora\t4.2.0"))) << result.out.toStdString();

    // A folder in the debug file's place: the catalogue cannot be obtained, and the report says why.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml"))));
    const ProgramRun folderInstead = run({QStringLiteral("--list")}, QStringLiteral("C.UTF-8"), copy);
    EXPECT_EQ(folderInstead.exitCode, 2);
    EXPECT_EQ(folderInstead.out, QString());
    EXPECT_TRUE(folderInstead.err.contains(QLatin1String("frmMain.DownloadXML Error (21): Cannot read ")))
        << folderInstead.err.toStdString();
}

TEST_F(ListCommand, CatalogueThatCannotBeReadExitsThreeWithTheReport)
{
    test::writeFile(folder.filePath(QStringLiteral("broken.xml")), "<catalogue><product name=\"A\">");
    test::writeFile(folder.filePath(QStringLiteral("empty.xml")), {});
    test::writeFile(folder.filePath(QStringLiteral("nul.xml")), QByteArray("<catalogue>\0</catalogue>", 24));
    test::writeFile(folder.filePath(QStringLiteral("latin1.xml")), "<catalogue><product name=\"Caf\xe9\"/></catalogue>");
    QByteArray deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<a>";
    test::writeFile(folder.filePath(QStringLiteral("deep.xml")), deep);
    for (const char *name : {"broken.xml", "empty.xml", "nul.xml", "latin1.xml", "deep.xml"}) {
        const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), folder.filePath(QLatin1String(name))});
        EXPECT_EQ(result.exitCode, 3) << name;
        EXPECT_EQ(result.out, QString()) << name;
        EXPECT_TRUE(result.err.contains(QLatin1String("frmMain.LoadXMLData Error ("))) << name << ": " << result.err.toStdString();
    }
}

TEST_F(ListCommand, AnEmptyElementEndsTheEvaluation)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("empty-element.xml")});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, QString()) << "no half listing";
    EXPECT_TRUE(result.err.contains(QLatin1String("frmMain.LoadXMLData Error (0): The element \"newVersion\" of the product \"Lumora Reader\" is empty")))
        << result.err.toStdString();
}

TEST_F(ListCommand, EntityDeclarationsAreRefusedAndNothingLeaks)
{
    for (const char *name : {"billion-laughs.xml", "external-entity.xml"}) {
        for (const QString &format : {QStringLiteral("--json"), QStringLiteral("--list")}) {
            const ProgramRun result = run({QStringLiteral("--list"), format, QStringLiteral("--catalogue"), catalogue(name)});
            EXPECT_EQ(result.exitCode, 3) << name;
            EXPECT_TRUE(result.err.contains(QLatin1String("document type declaration"))) << result.err.toStdString();
            EXPECT_FALSE(result.out.contains(QLatin1String("KESTRIN-TEST-SECRET"))) << name;
            EXPECT_FALSE(result.err.contains(QLatin1String("KESTRIN-TEST-SECRET"))) << name;
            EXPECT_FALSE(result.out.contains(QLatin1String("lollol"))) << name;
        }
    }
}

TEST_F(ListCommand, ACatalogueFileThatCannotBeOpenedExitsTwo)
{
    const ProgramRun missing = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), folder.filePath(QStringLiteral("missing.xml"))});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QLatin1String("Cannot read"))) << missing.err.toStdString();
    const ProgramRun folderGiven = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), root});
    EXPECT_EQ(folderGiven.exitCode, 2);
}

TEST_F(ListCommand, UsageHelpAndVersion)
{
    const ProgramRun unknown = run({QStringLiteral("--list"), QStringLiteral("--bogus")});
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_TRUE(unknown.err.contains(QLatin1String("Usage:")));
    EXPECT_EQ(run({QStringLiteral("--json")}).exitCode, 64);
    EXPECT_EQ(run({QStringLiteral("--list"), QStringLiteral("--catalogue")}).exitCode, 64);

    const ProgramRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("--list [--json] [--catalogue FILE]")));
    const ProgramRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("Kestrin %1\n").arg(QLatin1String(BuildSettings::shortVersion)));
}

TEST_F(ListCommand, ChangesNoFile)
{
    const QString path = catalogue("listing.xml");
    const QStringList before = snapshot();
    EXPECT_EQ(run({QStringLiteral("--list"), QStringLiteral("--catalogue"), path}).exitCode, 0);
    EXPECT_EQ(run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"), path}).exitCode, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ListCommand, AnUnreachableHostGivesTheOfflineMessage)
{
    // Without a debug file or --catalogue the network is asked; the build's placeholder host cannot
    // be reached from anywhere, so the probe says no.
    if (!QByteArray(BuildSettings::probeHost).endsWith(".invalid"))
        GTEST_SKIP() << "this build names a real download host";
    const QString copy = folder.filePath(QStringLiteral("bin/kestrin"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(program(), copy));
    const ProgramRun result = run({QStringLiteral("--list")}, QStringLiteral("C.UTF-8"), copy);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QString());
    EXPECT_TRUE(result.err.contains(QLatin1String("Error: Failed to get update information. Check you are online and "
                                                  "your firewall is not blocking this app.")))
        << result.err.toStdString();
}

TEST_F(ListCommand, JsonShowsThePackageDigestWhereTheEntryGivesOne)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"),
                                   catalogue("digests.xml")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(result.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject reader = rows.at(0).toObject();
    EXPECT_EQ(reader.value(QStringLiteral("sha256")).toString(),
              QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));
    EXPECT_FALSE(reader.contains(QStringLiteral("sha256Problem")));
    EXPECT_FALSE(rows.at(1).toObject().contains(QStringLiteral("sha256"))) << "Lumora Scanning gives none";
    const QJsonObject skarvo = rows.at(2).toObject();
    EXPECT_EQ(skarvo.value(QStringLiteral("sha256")).toString(), QStringLiteral("9f86d081"));
    EXPECT_TRUE(skarvo.value(QStringLiteral("sha256Problem")).toString().contains(QLatin1String("64 hexadecimal")));
}
