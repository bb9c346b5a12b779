// kestrin-catalogue through the real program: every command against fixtures, the refusals, and
// hostile catalogues that must give errors, never a crash or a hang.
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrin;

namespace {

struct ToolRun {
    bool crashed = false;
    bool inTime = false;
    int exitCode = -1;
    QString out;
    QString err;
};

QString tool()
{
    return qEnvironmentVariable("KESTRIN_BUILD_DIR") + QStringLiteral("/kestrin-catalogue");
}

ToolRun run(const QStringList &arguments, int boundMs = 60000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // it needs none
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool(), arguments);
    ToolRun result;
    result.inTime = process.waitForFinished(boundMs);
    if (!result.inTime) {
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString fixture(const char *name)
{
    return test::fixturePath(QStringLiteral("maker/") + QLatin1String(name));
}

class MakerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        ASSERT_TRUE(folder.isValid());
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    // A copy of a fixture in the test's folder (signing writes beside it).
    QString copy(const char *name)
    {
        const QString to = path(QLatin1String(name));
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(fixture(name), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    // A new key pair; the public key.
    QString keygen(const QString &secret)
    {
        const ToolRun result = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), secret });
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out.trimmed();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(MakerTool, LintExitStatusesAndPlaces)
{
    const ToolRun clean = run({ QStringLiteral("lint"), fixture("clean.xml") });
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
    EXPECT_EQ(clean.out, QString());

    const ToolRun traps = run({ QStringLiteral("lint"), fixture("traps.xml") });
    EXPECT_EQ(traps.exitCode, 1);
    EXPECT_TRUE(traps.out.contains(fixture("traps.xml") + QStringLiteral(":6:5: warning: OSMin 10.15")))
        << traps.out.toStdString();
    EXPECT_TRUE(traps.out.endsWith(QStringLiteral("0 error(s), 14 warning(s)\n"))) << traps.out.toStdString();

    test::writeFile(path(QStringLiteral("broken.xml")), "<catalogue>\n<product name=\"A\"><newVersion/></product>\n</catalogue>\n");
    const ToolRun broken = run({ QStringLiteral("lint"), path(QStringLiteral("broken.xml")), QStringLiteral("--json") });
    EXPECT_EQ(broken.exitCode, 2);
    const QJsonObject report = QJsonDocument::fromJson(broken.out.toUtf8()).object();
    EXPECT_EQ(report.value(QStringLiteral("errors")).toInt(), 1) << broken.out.toStdString();
    EXPECT_EQ(report.value(QStringLiteral("warnings")).toInt(), 0);
    const QJsonObject error = report.value(QStringLiteral("findings")).toArray().first().toObject();
    EXPECT_EQ(error.value(QStringLiteral("severity")).toString(), QStringLiteral("error"));
    EXPECT_EQ(error.value(QStringLiteral("line")).toInt(), 2);
    EXPECT_EQ(error.value(QStringLiteral("column")).toInt(), 19) << "where <newVersion/> starts";

    const ToolRun language = run({ QStringLiteral("lint"), QStringLiteral("--language"), QStringLiteral("fr-FR"),
                                   fixture("traps.xml") });
    EXPECT_EQ(language.exitCode, 1) << "the entries for everyone still warn";
    EXPECT_FALSE(language.out.contains(QLatin1String("en-US"))) << "the English-only entry is not read";
}

TEST_F(MakerTool, HostileCataloguesGiveErrorsNeverACrashOrAHang)
{
    const QString deep = path(QStringLiteral("deep.xml"));
    test::writeFile(deep, test::deepXml());
    test::writeFile(path(QStringLiteral("laughs.xml")), test::billionLaughsXml());
    test::writeFile(path(QStringLiteral("secret.txt")), "KESTRIN-LINT-SECRET");
    test::writeFile(
        path(QStringLiteral("entity.xml")), test::externalEntityXml(path(QStringLiteral("secret.txt"))));
    test::writeFile(path(QStringLiteral("nul.xml")), QByteArray("<c><product name=\"\xe9\0\"/></c>", 26));
    test::writeFile(path(QStringLiteral("blank.xml")), "   \n\t\n");
    test::writeFile(path(QStringLiteral("empty.xml")), "");
    QByteArray big = "<c>";
    while (big.size() < (20 << 20))
        big += "<!-- " + QByteArray(1000, 'x') + " -->\n";
    test::writeFile(path(QStringLiteral("big.xml")), big + "</c>");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.xml"))).constData(), 0600), 0);

    const QStringList inputs = { QStringLiteral("/etc/passwd"), deep, path(QStringLiteral("laughs.xml")),
                                 path(QStringLiteral("entity.xml")), path(QStringLiteral("nul.xml")),
                                 path(QStringLiteral("blank.xml")), path(QStringLiteral("empty.xml")),
                                 path(QStringLiteral("big.xml")), path(QStringLiteral("fifo.xml")),
                                 QStringLiteral("/dev/zero"), folder.path(), path(QStringLiteral("missing.xml")) };
    for (const QString &input : inputs) {
        for (const QString &format : { QString(), QStringLiteral("--json") }) {
            QStringList arguments = { QStringLiteral("lint"), input };
            if (!format.isEmpty())
                arguments << format;
            const ToolRun result = run(arguments, 20000);
            EXPECT_TRUE(result.inTime) << input.toStdString();
            EXPECT_FALSE(result.crashed) << input.toStdString() << result.err.toStdString();
            EXPECT_EQ(result.exitCode, 2) << input.toStdString() << "\n" << result.out.toStdString();
            EXPECT_TRUE(result.out.contains(QLatin1String("error"))) << input.toStdString();
            EXPECT_FALSE(result.out.contains(QLatin1String("KESTRIN-LINT-SECRET"))) << input.toStdString();
        }
    }
}

TEST_F(MakerTool, DigestPrintsTheElementsAsOpensslReckonsThem)
{
    QByteArray package(5 * 1000 * 1000 + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char((i * 7919) % 253);
    test::writeFile(path(QStringLiteral("one.pkg")), package);
    test::writeFile(path(QStringLiteral("two.pkg")), "test");

    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), { QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-r"),
                                               path(QStringLiteral("one.pkg")) });
    ASSERT_TRUE(openssl.waitForFinished(30000));
    const QString expected = QString::fromLatin1(openssl.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    ASSERT_EQ(expected.size(), 64);

    const ToolRun one = run({ QStringLiteral("digest"), path(QStringLiteral("one.pkg")) });
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, QStringLiteral("<sha256>%1</sha256>\n").arg(expected));

    const ToolRun several = run({ QStringLiteral("digest"), path(QStringLiteral("one.pkg")), path(QStringLiteral("missing.pkg")),
                                  path(QStringLiteral("two.pkg")) });
    EXPECT_EQ(several.exitCode, 2) << "one of them cannot be read";
    EXPECT_EQ(several.out, QStringLiteral("<sha256>%1</sha256>  %2\n"
                                          "<sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>  %3\n")
                               .arg(expected, path(QStringLiteral("one.pkg")), path(QStringLiteral("two.pkg"))));
    EXPECT_TRUE(several.err.contains(path(QStringLiteral("missing.pkg"))));
    EXPECT_EQ(run({ QStringLiteral("digest") }).exitCode, 64);
}

TEST_F(MakerTool, KeygenWritesAPrivateKeyAndNeverOverwrites)
{
    const QString secret = path(QStringLiteral("maker.key"));
    const QString publicKey = keygen(secret);
    EXPECT_EQ(publicKey.size(), 44) << "32 bytes in base64";
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 64);

    QFile key(secret);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray before = key.readAll();
    const ToolRun again = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), secret });
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QLatin1String("never written over"))) << again.err.toStdString();
    key.seek(0);
    EXPECT_EQ(key.readAll(), before);

    // Nor through a link that points somewhere else.
    const QString target = path(QStringLiteral("elsewhere"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(QStringLiteral("link.key"))).constData()), 0);
    EXPECT_EQ(run({ QStringLiteral("keygen"), QStringLiteral("--secret"), path(QStringLiteral("link.key")) }).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(run({ QStringLiteral("keygen") }).exitCode, 64);
}

TEST_F(MakerTool, SignThenVerifyAsTheUpdaterWould)
{
    const QString secret = path(QStringLiteral("maker.key"));
    const QString publicKey = keygen(secret);
    const QString catalogue = copy("clean.xml");
    const ToolRun signing = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret });
    ASSERT_EQ(signing.exitCode, 0) << signing.err.toStdString();
    QFile signature(catalogue + QStringLiteral(".sig"));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    EXPECT_EQ(signature.readAll().size(), 89) << "88 base64 characters and a line feed";

    const ToolRun holds = run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey });
    EXPECT_EQ(holds.exitCode, 0) << holds.err.toStdString();
    EXPECT_TRUE(holds.out.contains(QLatin1String("the signature holds")));
    const QString otherKey = keygen(path(QStringLiteral("other.key")));
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), otherKey, publicKey }).exitCode, 0)
        << "any of several keys";
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), otherKey + QLatin1Char(';') + publicKey }).exitCode, 0)
        << "the build setting's form";

    const ToolRun foreign = run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), otherKey });
    EXPECT_EQ(foreign.exitCode, 2);
    EXPECT_TRUE(foreign.err.contains(QLatin1String("trusted key"))) << foreign.err.toStdString();

    QFile changed(catalogue);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write(" ");
    changed.close();
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey }).exitCode, 2)
        << "one byte more";
    QFile::remove(catalogue + QStringLiteral(".sig"));
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey }).exitCode, 2)
        << "no signature file";
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), QStringLiteral("short") }).exitCode, 64);
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue }).exitCode, 64);
}

TEST_F(MakerTool, SignRefusesErrorsAndUnsafeOrWrongKeys)
{
    const QString secret = path(QStringLiteral("maker.key"));
    keygen(secret);
    test::writeFile(path(QStringLiteral("broken.xml")), "<catalogue><product name=\"A\"><path/></product></catalogue>");
    const ToolRun broken = run({ QStringLiteral("sign"), path(QStringLiteral("broken.xml")), QStringLiteral("--secret"), secret });
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_TRUE(broken.err.contains(QLatin1String("has errors and is not signed"))) << broken.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("broken.xml.sig"))));

    const QString catalogue = copy("clean.xml");
    QFile key(secret);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray secretBytes = key.readAll();
    const struct {
        const char *what;
        QByteArray bytes;
        mode_t mode;
        const char *says;
    } table[] = {
        { "readable by the group", secretBytes, 0640, "others may read or change" },
        { "readable by everyone", secretBytes, 0644, "chmod 600" },
        { "one byte short", secretBytes.left(63), 0600, "63 bytes" },
        { "one byte more", secretBytes + 'x', 0600, "65 bytes" },
        { "halves that do not belong together", secretBytes.left(63) + char(secretBytes.at(63) ^ 1), 0600,
          "not an Ed25519 secret key" },
    };
    for (const auto &row : table) {
        const QString bad = path(QStringLiteral("bad.key"));
        QFile::remove(bad);
        test::writeFile(bad, row.bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(bad).constData(), row.mode), 0);
        const ToolRun result = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), bad });
        EXPECT_EQ(result.exitCode, 2) << row.what;
        EXPECT_TRUE(result.err.contains(QLatin1String(row.says))) << row.what << ": " << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(catalogue + QStringLiteral(".sig"))) << row.what;
    }
}

TEST_F(MakerTool, UsageHelpAndVersion)
{
    const ToolRun help = run({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    for (const char *line : { "lint FILE [--json] [--language CODE]", "digest PACKAGE...", "keygen --secret FILE",
                              "sign FILE --secret KEYFILE", "verify FILE --public-key KEY..." })
        EXPECT_TRUE(help.out.contains(QLatin1String(line))) << line;
    const ToolRun version = run({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QLatin1String("kestrin-catalogue 12."))) << version.out.toStdString();
    for (const QStringList &wrong : { QStringList {}, QStringList { QStringLiteral("frobnicate") },
                                      QStringList { QStringLiteral("lint") },
                                      QStringList { QStringLiteral("lint"), fixture("clean.xml"), QStringLiteral("--bogus") },
                                      QStringList { QStringLiteral("lint"), fixture("clean.xml"), QStringLiteral("--language") },
                                      QStringList { QStringLiteral("sign"), fixture("clean.xml") } }) {
        const ToolRun result = run(wrong);
        EXPECT_EQ(result.exitCode, 64) << wrong.join(' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty());
    }
}
