// kestrin-catalogue through the real program: every command against fixtures, the refusals, and
// hostile catalogues that must give errors, never a crash or a hang.
#include "CatalogueTrust.h"
#include "MakerTool.h"
#include "TestSupport.h"

#include <QCryptographicHash>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace kestrin;

namespace {

// Outcome of one child process run. `crashed` also covers a run killed for overrunning its bound,
// because a killed process does not end with a normal exit. `exitCode` stays -1 whenever `crashed`
// is true. `out` and `err` are read only after the process has ended.
struct ToolRun {
    bool crashed = false;
    // False when the process outlived its bound, or when it never started, since waitForFinished
    // also returns false in that case.
    bool inTime = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// If KESTRIN_BUILD_DIR is unset, this yields "/kestrin-catalogue". The executable check in SetUp
// then fails every test, with this path in the message.
QString tool()
{
    return qEnvironmentVariable("KESTRIN_BUILD_DIR") + QStringLiteral("/kestrin-catalogue");
}

// Runs `program` (the tool by default) with `input` on its standard input, which is then closed: a
// pipe, as in a release pipeline, never a terminal.
ToolRun run(const QStringList &arguments, int boundMs = 60000, const QByteArray &input = {},
    const QString &program = tool())
{
    // Starts from the whole inherited environment, so PATH and the rest still reach the tool. Only
    // the display settings are changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // it needs none
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With both display variables gone, forcing the xcb platform means a tool that tried to open a
    // display would fail here. It cannot quietly pass by using the desktop of the machine running
    // the tests.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Closing the write channel right after writing gives the tool end of file once `input` is
    // used up. With the default empty input it sees end of file at once, and the keygen refusal
    // "no input at all" relies on that.
    process.write(input);
    process.closeWriteChannel();
    ToolRun result;
    // Blocks for at most `boundMs`. A tool that hangs on a FIFO or on /dev/zero shows up as
    // `inTime == false`, not as a test that never ends.
    result.inTime = process.waitForFinished(boundMs);
    if (!result.inTime) {
        // The kill makes the exit status CrashExit. So a run that timed out is also reported as
        // crashed, with exit code -1.
        process.kill();
        // With no argument this waits Qt's default 30 seconds for the killed process to be reaped,
        // so the status read below is final.
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    // QProcess gives a meaningful exit code only for a normal exit, so a crash is recorded as -1.
    // No real status of the tool can be -1.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    // Both streams were buffered by QProcess while waiting, so everything the tool wrote is here.
    // This holds even for the large outputs of the hostile inputs.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Every fixture for these tests lives in the "maker/" subfolder of the shared fixture tree.
QString fixture(const char *name)
{
    return test::fixturePath(QStringLiteral("maker/") + QLatin1String(name));
}

// Each test gets a fresh temporary folder. QTemporaryDir removes it, and everything the tool wrote
// into it, when the test object is destroyed.
class MakerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the built tool. Failing here with the path printed is clearer than
        // dozens of runs that each report exit code -1.
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        ASSERT_TRUE(folder.isValid());
    }
    QString path(const QString &name) const { return folder.filePath(name); }
    // Overload for string literals, so the release tests can write path("Kestrin.xml") without
    // wrapping the name in QStringLiteral.
    QString path(const char *name) const { return folder.filePath(QLatin1String(name)); }
    // A copy of a fixture in the test's folder (signing writes beside it).
    QString copy(const char *name)
    {
        const QString to = path(QLatin1String(name));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(fixture(name), to));
        // QFile::copy carries the fixture's permissions over. Setting owner read and write lets
        // later steps append to the copy or write a signature beside it, whatever mode the fixture
        // had in the source tree.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    // A new key pair without a password (scrypt's second of work is for the tests that need it);
    // the public key.
    QString keygen(const QString &secret)
    {
        // Without --no-password the tool would wait for a password on standard input. Here it
        // would find end of file at once and refuse.
        const ToolRun result = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), secret, QStringLiteral("--no-password") });
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The tool prints the public key alone on standard output. Trimming drops the trailing
        // newline, so the result can be passed straight to --public-key.
        return result.out.trimmed();
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(MakerTool, LintExitStatusesAndPlaces)
{
    // A catalogue without findings must give exit status 0 and print nothing at all, not even a
    // summary line.
    const ToolRun clean = run({ QStringLiteral("lint"), fixture("clean.xml") });
    EXPECT_EQ(clean.exitCode, 0) << clean.out.toStdString();
    EXPECT_EQ(clean.out, QString());

    // Warnings alone give exit status 1. Errors give 2, as the broken catalogue below shows.
    const ToolRun traps = run({ QStringLiteral("lint"), fixture("traps.xml") });
    EXPECT_EQ(traps.exitCode, 1);
    // Findings are placed as FILE:LINE:COLUMN in front of the severity, the form editors and build
    // logs recognise.
    EXPECT_TRUE(traps.out.contains(fixture("traps.xml") + QStringLiteral(":6:5: warning: OSMin 10.15")))
        << traps.out.toStdString();
    // The summary is the last line, and counts errors and warnings separately even when one count
    // is zero.
    EXPECT_TRUE(traps.out.endsWith(QStringLiteral("0 error(s), 17 warning(s)\n"))) << traps.out.toStdString();

    test::writeFile(path(QStringLiteral("broken.xml")), "<catalogue>\n<product name=\"A\"><newVersion/></product>\n</catalogue>\n");
    const ToolRun broken = run({ QStringLiteral("lint"), path(QStringLiteral("broken.xml")), QStringLiteral("--json") });
    EXPECT_EQ(broken.exitCode, 2);
    // With --json the whole report is a single JSON object with counts and a findings array. If
    // the output were not valid JSON, this object would be empty and every check below would fail.
    const QJsonObject report = QJsonDocument::fromJson(broken.out.toUtf8()).object();
    EXPECT_EQ(report.value(QStringLiteral("errors")).toInt(), 1) << broken.out.toStdString();
    EXPECT_EQ(report.value(QStringLiteral("warnings")).toInt(), 0);
    const QJsonObject error = report.value(QStringLiteral("findings")).toArray().first().toObject();
    EXPECT_EQ(error.value(QStringLiteral("severity")).toString(), QStringLiteral("error"));
    EXPECT_EQ(error.value(QStringLiteral("line")).toInt(), 2);
    EXPECT_EQ(error.value(QStringLiteral("column")).toInt(), 19) << "where <newVersion/> starts";

    // The language option may come before the file. Entries marked for every language are still
    // checked, while an entry for another language is skipped.
    const ToolRun language = run({ QStringLiteral("lint"), QStringLiteral("--language"), QStringLiteral("fr-FR"),
                                   fixture("traps.xml") });
    EXPECT_EQ(language.exitCode, 1) << "the entries for everyone still warn";
    EXPECT_FALSE(language.out.contains(QLatin1String("en-US"))) << "the English-only entry is not read";
}

TEST_F(MakerTool, HostileCataloguesGiveErrorsNeverACrashOrAHang)
{
    // Each file below is a different kind of input the parser must turn down cleanly: very deep
    // nesting, entity expansion, an external entity pointing at a local file, a NUL byte,
    // whitespace only, nothing at all, a very large file, and a FIFO.
    const QString deep = path(QStringLiteral("deep.xml"));
    test::writeFile(deep, test::deepXml());
    test::writeFile(path(QStringLiteral("laughs.xml")), test::billionLaughsXml());
    test::writeFile(path(QStringLiteral("secret.txt")), "KESTRIN-LINT-SECRET");
    test::writeFile(
        path(QStringLiteral("entity.xml")), test::externalEntityXml(path(QStringLiteral("secret.txt"))));
    // The explicit length keeps the embedded NUL byte in the data, which a plain C string would
    // end at. The lone 0xE9 byte is not valid UTF-8 either.
    test::writeFile(path(QStringLiteral("nul.xml")), QByteArray("<c><product name=\"\xe9\0\"/></c>", 26));
    test::writeFile(path(QStringLiteral("blank.xml")), "   \n\t\n");
    test::writeFile(path(QStringLiteral("empty.xml")), "");
    QByteArray big = "<c>";
    // Adds comment lines of about a thousand bytes each until the body passes 20 << 20 bytes, that
    // is 20 MiB. So the file is large without holding a single element.
    while (big.size() < (20 << 20))
        big += "<!-- " + QByteArray(1000, 'x') + " -->\n";
    test::writeFile(path(QStringLiteral("big.xml")), big + "</c>");
    // A FIFO with no writer: a tool that opened it and read from it would block forever. The
    // 20-second bound below turns that into a test failure instead of a hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.xml"))).constData(), 0600), 0);

    // Alongside the written files: a system file that is not XML, an endless device, a directory,
    // and a path that does not exist.
    const QStringList inputs = { QStringLiteral("/etc/passwd"), deep, path(QStringLiteral("laughs.xml")),
                                 path(QStringLiteral("entity.xml")), path(QStringLiteral("nul.xml")),
                                 path(QStringLiteral("blank.xml")), path(QStringLiteral("empty.xml")),
                                 path(QStringLiteral("big.xml")), path(QStringLiteral("fifo.xml")),
                                 QStringLiteral("/dev/zero"), folder.path(), path(QStringLiteral("missing.xml")) };
    for (const QString &input : inputs) {
        // Every input is tried both as plain text and as JSON, so neither report path can crash or
        // leak on these inputs.
        for (const QString &format : { QString(), QStringLiteral("--json") }) {
            QStringList arguments = { QStringLiteral("lint"), input };
            if (!format.isEmpty())
                arguments << format;
            const ToolRun result = run(arguments, 20000);
            EXPECT_TRUE(result.inTime) << input.toStdString();
            EXPECT_FALSE(result.crashed) << input.toStdString() << result.err.toStdString();
            // Exit status 2 in every case: each of these inputs is an error, never a mere warning
            // and never a pass.
            EXPECT_EQ(result.exitCode, 2) << input.toStdString() << "\n" << result.out.toStdString();
            EXPECT_TRUE(result.out.contains(QLatin1String("error"))) << input.toStdString();
            // Shows the external entity was not expanded into any message: the text of secret.txt
            // must never reach the output.
            EXPECT_FALSE(result.out.contains(QLatin1String("KESTRIN-LINT-SECRET"))) << input.toStdString();
        }
    }
}

TEST_F(MakerTool, DigestPrintsTheElementsAsOpensslReckonsThem)
{
    // Just over five million bytes, so the digest is taken across many reads. Every byte is
    // written below, so Qt::Uninitialized leaves nothing undefined.
    QByteArray package(5 * 1000 * 1000 + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char((i * 7919) % 253);
    test::writeFile(path(QStringLiteral("one.pkg")), package);
    test::writeFile(path(QStringLiteral("two.pkg")), "test");

    QProcess openssl;
    // openssl dgst -r prints "HEX *FILE". The hex digest, taken before the first space, is the
    // reference the tool must match.
    openssl.start(QStringLiteral("openssl"), { QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-r"),
                                               path(QStringLiteral("one.pkg")) });
    ASSERT_TRUE(openssl.waitForFinished(30000));
    const QString expected = QString::fromLatin1(openssl.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    // 64 hex characters are the 32 bytes of a SHA-256 digest. A shorter value means openssl failed
    // or printed something else.
    ASSERT_EQ(expected.size(), 64);

    const ToolRun one = run({ QStringLiteral("digest"), path(QStringLiteral("one.pkg")) });
    EXPECT_EQ(one.exitCode, 0);
    // With a single package the line has no file name, only the two elements ready to paste into a
    // catalogue.
    EXPECT_EQ(one.out, QStringLiteral("<sha256>%1</sha256><length>5000003</length>\n").arg(expected));

    const ToolRun several = run({ QStringLiteral("digest"), path(QStringLiteral("one.pkg")), path(QStringLiteral("missing.pkg")),
                                  path(QStringLiteral("two.pkg")) });
    EXPECT_EQ(several.exitCode, 2) << "one of them cannot be read";
    // With several packages each line adds two spaces and the name. A package that cannot be read
    // gets no line on standard output, but the rest are still printed.
    EXPECT_EQ(several.out, QStringLiteral("<sha256>%1</sha256><length>5000003</length>  %2\n"
                                          "<sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>"
                                          "<length>4</length>  %3\n")
                               .arg(expected, path(QStringLiteral("one.pkg")), path(QStringLiteral("two.pkg"))));
    // The unreadable package is named on standard error. Its failure also sets the overall status
    // to 2.
    EXPECT_TRUE(several.err.contains(path(QStringLiteral("missing.pkg"))));
    // Calling digest with no package is a usage error. These tests expect status 64 for malformed
    // command lines throughout.
    EXPECT_EQ(run({ QStringLiteral("digest") }).exitCode, 64);

    // What is no regular file is refused at once, never waited for.
    const QString fifo = path(QStringLiteral("fifo.pkg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO, an endless device and a directory: each must be turned down at once, before the tool
    // reads anything.
    for (const QString &odd : { fifo, QStringLiteral("/dev/zero"), folder.path() }) {
        const ToolRun refused = run({ QStringLiteral("digest"), odd }, 20000);
        EXPECT_TRUE(refused.inTime) << odd.toStdString();
        EXPECT_EQ(refused.exitCode, 2) << odd.toStdString();
        // Nothing goes to standard output for a refused input, so no partial digest line can be
        // mistaken for a result.
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_TRUE(refused.err.contains(odd)) << refused.err.toStdString();
    }
    // Run under the default 60-second bound, to check the wording of the refusal.
    EXPECT_TRUE(run({ QStringLiteral("digest"), fifo }).err.contains(QLatin1String("not a regular file")));
}

TEST_F(MakerTool, KeygenWritesAMinisignKeyPairAndNeverOverwrites)
{
    // Without a password here: the password's scrypt costs seconds, and WithMinisign makes and uses
    // keys with one.
    const QString secret = path(QStringLiteral("maker.key"));
    const ToolRun made = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), secret, QStringLiteral("--no-password") });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.err.contains(QLatin1String("not encrypted"))) << made.err.toStdString();
    const QString publicKey = made.out.trimmed();
    // A minisign public key is 42 bytes: the algorithm, an 8-byte key id and a 32-byte Ed25519
    // key. In base64 that is 56 characters.
    EXPECT_EQ(publicKey.size(), 56) << "a minisign public key in base64";
    // Standard error shows the build setting ready to copy, with the new key as its value.
    EXPECT_TRUE(made.err.contains(QStringLiteral("-DKESTRIN_CATALOGUE_PUBLIC_KEYS=") + publicKey));
    const QString publicFile = path(QStringLiteral("maker.pub"));
    QFile pub(publicFile);
    ASSERT_TRUE(pub.open(QIODevice::ReadOnly)) << "the public key beside it, .key becoming .pub";
    const QByteArray pubText = pub.readAll();
    EXPECT_TRUE(pubText.startsWith("untrusted comment: minisign public key ")) << pubText.constData();
    EXPECT_TRUE(pubText.endsWith("\n" + publicKey.toLatin1() + "\n"));
    // The key id is the last word on the .pub file's comment line. The tool's message must name
    // the same id.
    const QString id = QString::fromLatin1(pubText.split('\n').first().split(' ').last());
    EXPECT_TRUE(made.err.contains(QStringLiteral("Key %1").arg(id))) << made.err.toStdString();

    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &status), 0);
    // Only the owner may read or write the secret key. The sign command refuses group- or
    // world-readable keys, as a later test shows.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QFile key(secret);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray before = key.readAll();
    EXPECT_TRUE(before.startsWith("untrusted comment: ")) << "minisign's secret key file";

    // Never over anything: the secret key, the public key, a link that points elsewhere.
    const ToolRun again = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), secret, QStringLiteral("--no-password") });
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QLatin1String("never written over"))) << again.err.toStdString();
    // `key` has stayed open since the first read, so seeking back rereads the current contents
    // after the refused run.
    key.seek(0);
    EXPECT_EQ(key.readAll(), before);
    // Here only the public key path is taken. The run must be refused before anything is written,
    // so no secret key without its public half is left behind.
    const ToolRun overPublic = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), path(QStringLiteral("new.key")),
        QStringLiteral("--public"), publicFile, QStringLiteral("--no-password") });
    EXPECT_EQ(overPublic.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new.key")))) << "nothing half made";
    const QString target = path(QStringLiteral("elsewhere"));
    // A dangling link: keygen must not follow it and create the file it points to.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(QStringLiteral("link.key"))).constData()), 0);
    EXPECT_EQ(run({ QStringLiteral("keygen"), QStringLiteral("--secret"), path(QStringLiteral("link.key")),
                  QStringLiteral("--no-password") }).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(target));

    // The password is asked twice and must be the same; an empty one is no password.
    const struct {
        const char *what;
        QByteArray input;
        const char *says;
    } refusals[] = {
        { "two different passwords", "one\ntwo\n", "do not match" },
        { "an empty password", "\n\n", "--no-password" },
        { "no input at all", "", "no password was given" },
        { "only one line", "one\n", "no password was given" },
    };
    for (const auto &row : refusals) {
        const QString file = path(QStringLiteral("refused.key"));
        const ToolRun refused = run({ QStringLiteral("keygen"), QStringLiteral("--secret"), file }, 60000, row.input);
        EXPECT_EQ(refused.exitCode, 2) << row.what;
        EXPECT_TRUE(refused.err.contains(QLatin1String(row.says))) << row.what << ": " << refused.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << row.what;
    }
    // keygen without --secret is a usage error.
    EXPECT_EQ(run({ QStringLiteral("keygen") }).exitCode, 64);
}

TEST_F(MakerTool, OnATerminalThePasswordIsAskedTwiceAndNotShown)
{
    // The tool on a terminal of its own (a pseudo-terminal, as a person's): answered with two
    // different passwords, so that nothing is derived or written.
    static const char script[] = R"(
import os, pty, select, sys
tool, key = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    os.execv(tool, [tool, 'keygen', '--secret', key])
seen = b''
def read_until(text):
    global seen
    while text is None or text not in seen:
        ready, _, _ = select.select([fd], [], [], 30)
        try:
            chunk = os.read(fd, 1024) if ready else b''
        except OSError:
            chunk = b''
        if not chunk:
            return
        seen += chunk
read_until(b'Password: ')
os.write(fd, b'first-secret\n')
read_until(b'(one more time): ')
os.write(fd, b'other-secret\n')
read_until(None)
_, status = os.waitpid(pid, 0)
sys.stdout.buffer.write(seen)
sys.exit(os.WEXITSTATUS(status))
)";
    const QString key = path(QStringLiteral("terminal.key"));
    // With -c, python3 gives the script the remaining arguments as sys.argv[1:], so the script
    // receives the tool and the key path in that order.
    const ToolRun result = run({ QStringLiteral("-c"), QLatin1String(script), tool(), key }, 60000, {}, QStringLiteral("python3"));
    EXPECT_EQ(result.exitCode, 2) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("Password: "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("Password (one more time): "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("the passwords do not match"))) << result.out.toStdString();
    // Everything the terminal echoed is in `out`. The typed passwords being absent shows the tool
    // turned echo off while reading.
    EXPECT_FALSE(result.out.contains(QLatin1String("first-secret"))) << "never shown: " << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QLatin1String("other-secret"))) << "never shown: " << result.out.toStdString();
    // The passwords differed, so no key may have been written at all.
    EXPECT_FALSE(QFileInfo::exists(key));
}

TEST_F(MakerTool, SignThenVerifyAsTheUpdaterWould)
{
    const QString secret = path(QStringLiteral("maker.key"));
    const QString publicKey = keygen(secret);
    const QString catalogue = copy("clean.xml");
    // --valid-for 7 must give an expiry exactly 7 days after the signing time, as checked below.
    const ToolRun signing = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret,
        QStringLiteral("--valid-for"), QStringLiteral("7") });
    ASSERT_EQ(signing.exitCode, 0) << signing.err.toStdString();
    EXPECT_TRUE(signing.err.isEmpty()) << "a clean catalogue signs without a word: " << signing.err.toStdString();
    QFile signature(catalogue + QStringLiteral(".minisig"));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    // A minisign signature file: untrusted comment, signature, trusted comment and global
    // signature, then an empty piece after the final newline.
    const QList<QByteArray> lines = signature.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).startsWith("untrusted comment: "));
    // The decoded signature starts with the algorithm "ED", minisign's default in which the file
    // is hashed before signing.
    EXPECT_TRUE(QByteArray::fromBase64(lines.at(1)).startsWith("ED")) << "minisign's default algorithm";
    // The trusted comment is a tab-separated list ending in "hashed". It binds the file name and
    // an expiry to the signature.
    const QRegularExpressionMatch comment
        = QRegularExpression(QStringLiteral("^trusted comment: timestamp:([0-9]+)\tfile:clean\\.xml\texpires:([0-9]+)\thashed$"))
              .match(QString::fromLatin1(lines.at(2)));
    ASSERT_TRUE(comment.hasMatch()) << lines.at(2).constData();
    // 7 days of 86400 seconds each: expires minus timestamp must be exactly 604800.
    EXPECT_EQ(comment.captured(2).toLongLong() - comment.captured(1).toLongLong(), 7 * 86400);
    // The timestamp comes from the real clock, so it only has to lie within a minute of the time
    // the test reads.
    EXPECT_LE(qAbs(comment.captured(1).toLongLong() - QDateTime::currentSecsSinceEpoch()), 60);

    const ToolRun holds = run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey });
    EXPECT_EQ(holds.exitCode, 0) << holds.err.toStdString();
    EXPECT_TRUE(holds.out.contains(QLatin1String("the signature holds: signed by key "))) << holds.out.toStdString();
    EXPECT_TRUE(holds.out.contains(QLatin1String(" UTC, expires on "))) << holds.out.toStdString();
    const QString otherKey = keygen(path(QStringLiteral("other.key")));
    // Several keys may follow --public-key. A signature holds if any one of them made it.
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), otherKey, publicKey }).exitCode, 0)
        << "any of several keys";
    // Keys joined with ';' in one argument are accepted, the same form the build setting printed
    // by keygen uses.
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), otherKey + QLatin1Char(';') + publicKey }).exitCode, 0)
        << "the build setting's form";
    // A path to a .pub file is accepted in place of the key text.
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), path(QStringLiteral("maker.pub")) }).exitCode, 0)
        << "the .pub file";

    // The tool checks signatures against the given keys only, so a valid signature by a key not in
    // the list fails.
    const ToolRun foreign = run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), otherKey });
    EXPECT_EQ(foreign.exitCode, 2);
    EXPECT_TRUE(foreign.err.contains(QLatin1String("which this build does not trust"))) << foreign.err.toStdString();

    // Served under another name, it is not this catalogue.
    ASSERT_TRUE(QFile::copy(catalogue, path(QStringLiteral("Kestrin.xml"))));
    ASSERT_TRUE(QFile::copy(catalogue + QStringLiteral(".minisig"), path(QStringLiteral("Kestrin.xml.minisig"))));
    const ToolRun renamed = run({ QStringLiteral("verify"), path(QStringLiteral("Kestrin.xml")), QStringLiteral("--public-key"), publicKey });
    EXPECT_EQ(renamed.exitCode, 2);
    EXPECT_TRUE(renamed.err.contains(QLatin1String("made for the file \"clean.xml\""))) << renamed.err.toStdString();

    QFile changed(catalogue);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    // A single appended space must break verification.
    changed.write(" ");
    changed.close();
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey }).exitCode, 2)
        << "one byte more";
    QFile::remove(catalogue + QStringLiteral(".minisig"));
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey }).exitCode, 2)
        << "no signature file";
    // A key argument that is neither key text nor a readable file is a usage error, status 64, not
    // a verification failure.
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), QStringLiteral("short") }).exitCode, 64);
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue }).exitCode, 64);
    // The number of days must be a whole number above zero and within the tool's limit: zero,
    // negatives, words and 3661 are all refused as usage errors.
    for (const char *days : { "0", "-1", "many", "3661" })
        EXPECT_EQ(run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret, QStringLiteral("--valid-for"),
                      QLatin1String(days) }).exitCode, 64) << days;
}

TEST_F(MakerTool, SignNeverDatesASignatureBeforeTheOneItReplaces)
{
    const QString secret = path(QStringLiteral("maker.key"));
    const QString publicKey = keygen(secret);
    const QString catalogue = copy("clean.xml");
    // Reads the trusted comment line and drops its 17-character prefix "trusted comment: " before
    // parsing it. If the signature file is missing, value(2) gives an empty line.
    const auto signedAt = [&] {
        QFile signature(catalogue + QStringLiteral(".minisig"));
        signature.open(QIODevice::ReadOnly);
        return readTrustedComment(signature.readAll().split('\n').value(2).mid(17)).timestamp;
    };
    // A signature made while the clock ran a day ahead; the clock is right again.
    const QString ahead = QString::number(QDateTime::currentSecsSinceEpoch() + 86400);
    ASSERT_EQ(run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret, QStringLiteral("--timestamp"), ahead })
                  .exitCode, 0);
    ASSERT_EQ(signedAt(), ahead.toLongLong());

    // Without --timestamp the tool signs at the present time. That is earlier than the existing
    // signature's time, so it refuses.
    const ToolRun refused = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret });
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QLatin1String("this computer's clock"))
        && refused.err.contains(QLatin1String("is earlier than the signature it would replace")))
        << refused.err.toStdString();
    // The refused run must leave the old signature in place, still dated a day ahead.
    EXPECT_EQ(signedAt(), ahead.toLongLong()) << "nothing written";

    // The recovery: a timestamp of the maker's choosing (users kept no more than their own clock's).
    const QString recovered = QString::number(QDateTime::currentSecsSinceEpoch());
    // An explicit --timestamp is accepted even though it is earlier than the signature it
    // replaces. The check against the older time applies only to the clock's own time.
    const ToolRun chosen = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret,
        QStringLiteral("--timestamp"), recovered });
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_EQ(signedAt(), recovered.toLongLong());
    EXPECT_EQ(run({ QStringLiteral("verify"), catalogue, QStringLiteral("--public-key"), publicKey }).exitCode, 0);
    // Now the existing signature is dated at or before the present, so a plain sign goes through.
    EXPECT_EQ(run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret }).exitCode, 0)
        << "signed at or after the one it replaces";

    // Each value must be refused as a usage error: empty, a word, a negative number, one carrying
    // a tab and an extra field for the tab-separated trusted comment, and a value far beyond any
    // seconds count.
    for (const char *bad : { "", "soon", "-5", "12\texpires:9", "1797140377000000000" })
        EXPECT_EQ(run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret, QStringLiteral("--timestamp"),
                      QLatin1String(bad) }).exitCode, 64) << bad;
}

TEST_F(MakerTool, SignReplacesTheSignatureInOneStepAndNeverThroughALink)
{
    const QString secret = path(QStringLiteral("maker.key"));
    keygen(secret);
    const QString catalogue = copy("clean.xml");
    const QString signature = catalogue + QStringLiteral(".minisig");
    // A placeholder signature, so the run below has an existing file to replace.
    ASSERT_TRUE(test::writeFile(signature, "an old signature"));
    ASSERT_EQ(run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret }).exitCode, 0);
    QFile replaced(signature);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_TRUE(replaced.readAll().startsWith("untrusted comment: "));
    // Hidden is included so dot-files count too. Only the final signature file may be left, with
    // no temporary file beside it.
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("clean.xml.minisig*") }, QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("clean.xml.minisig") }) << "nothing left beside it";

    const QString target = path(QStringLiteral("web-root-file"));
    ASSERT_TRUE(test::writeFile(target, "someone else's"));
    ASSERT_TRUE(QFile::remove(signature));
    // The signature path becomes a link to a file outside the catalogue's pair. Signing must
    // refuse it, not write through the link.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(signature).constData()), 0);
    const ToolRun linked = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), secret });
    EXPECT_EQ(linked.exitCode, 2);
    EXPECT_TRUE(linked.err.contains(QLatin1String("is a symbolic link"))) << linked.err.toStdString();
    QFile untouched(target);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    // The file the link points to must keep its contents exactly.
    EXPECT_EQ(untouched.readAll(), QByteArray("someone else's"));
}

TEST_F(MakerTool, SignRefusesErrorsAndUnsafeOrWrongKeys)
{
    const QString secret = path(QStringLiteral("maker.key"));
    keygen(secret);
    // An empty path element is an error finding. The sign command runs the lint checks first and
    // refuses to sign when there are errors.
    test::writeFile(path(QStringLiteral("broken.xml")), "<catalogue><product name=\"A\"><path/></product></catalogue>");
    const ToolRun broken = run({ QStringLiteral("sign"), path(QStringLiteral("broken.xml")), QStringLiteral("--secret"), secret });
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_TRUE(broken.err.contains(QLatin1String("has errors and is not signed"))) << broken.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("broken.xml.minisig"))));

    const QString catalogue = copy("clean.xml");
    QFile key(secret);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray secretText = key.readAll();
    const QList<QByteArray> lines = secretText.split('\n');
    // The base64 line of the secret key, decoded so that one bit of it can be flipped.
    QByteArray damaged = QByteArray::fromBase64(lines.at(1));
    // Flipping the lowest bit of byte 100 changes the key data without changing the file's shape.
    // The tool must report this as damage, not sign with it.
    damaged[100] = char(damaged.at(100) ^ 1);
    const struct {
        const char *what;
        QByteArray bytes;
        mode_t mode;
        const char *says;
    } table[] = {
        { "readable by the group", secretText, 0640, "others may read or change" },
        { "readable by everyone", secretText, 0644, "chmod 600" },
        { "the public key instead", lines.at(0) + '\n' + lines.at(1).left(56) + '\n', 0600, "no minisign secret key" },
        { "a raw key of the earlier tool", QByteArray(64, 'k'), 0600, "earlier kestrin-catalogue" },
        { "damaged", lines.at(0) + '\n' + damaged.toBase64() + '\n', 0600, "the key is damaged" },
    };
    for (const auto &row : table) {
        const QString bad = path(QStringLiteral("bad.key"));
        // Each row starts from a new file, since writeFile onto the previous row's key could keep
        // that row's mode.
        QFile::remove(bad);
        test::writeFile(bad, row.bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(bad).constData(), row.mode), 0);
        const ToolRun result = run({ QStringLiteral("sign"), catalogue, QStringLiteral("--secret"), bad });
        EXPECT_EQ(result.exitCode, 2) << row.what;
        EXPECT_TRUE(result.err.contains(QLatin1String(row.says))) << row.what << ": " << result.err.toStdString();
        // No row may leave a signature, so each refusal happens before anything is written.
        EXPECT_FALSE(QFileInfo::exists(catalogue + QStringLiteral(".minisig"))) << row.what;
    }
}

// ---- release and rollout ----------------------------------------------------------------------

namespace {

// A catalogue kept by hand, with comments and CRLF line ends, for the installation `bundle`.
QByteArray handKept(const QString &bundle)
{
    // The comments, CRLF line ends and tab indentation are all things release must keep. The
    // expected file below differs from this one only in the values release sets.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<!-- Lumora: keep the German entry first -->\r\n"
                      "<catalogue>\r\n"
                      "\t<product name=\"Lumora\" language=\"*\">\r\n"
                      "\t\t<productCode>LUM</productCode>\r\n"
                      "\t\t<path>") + bundle.toUtf8() + QByteArray("</path>\r\n"
                      "\t\t<newVersion>5.0.0</newVersion> <!-- 5.0.1 was never shipped -->\r\n"
                      "\t\t<url isFree=\"yes\">https://downloads.example.invalid/lumora-5.0.0.pkg</url>\r\n"
                      "\t\t<sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>\r\n"
                      "\t\t<length>2254857</length>\r\n"
                      "\t</product>\r\n"
                      "</catalogue>\r\n");
}

// Puts the release 5.1.0 into the hand-kept catalogue `catalogue` with the tool; what it printed.
ToolRun releaseInto(const QString &catalogue, const QString &package)
{
    // The same release every time: version 5.1.0 of product code LUM, with a fixed publication
    // time and a seven-step rollout.
    return run({ "release", catalogue, "--product", "LUM", "--version", "5.1.0", "--package", package, "--url",
        "https://downloads.example.invalid/lumora-5.1.0.pkg", "--published", "2026-12-10T09:00:00Z", "--rollout",
        "1,2,5,10,20,50,100" });
}

// The hand-kept catalogue with exactly the values release changes, for `package`'s bytes.
QByteArray handKeptReleased(const QString &bundle, const QByteArray &package)
{
    // The expected result after release: the version, URL, digest and length are replaced in
    // place. The published and rollout lines go after the length line, with the same tabs and
    // CRLF.
    QByteArray text = handKept(bundle);
    text.replace("5.0.0</newVersion>", "5.1.0</newVersion>")
        .replace("lumora-5.0.0.pkg", "lumora-5.1.0.pkg")
        .replace("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
            QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())
        .replace("2254857", QByteArray::number(package.size()))
        .replace("</length>\r\n", "</length>\r\n\t\t<published>2026-12-10T09:00:00Z</published>\r\n"
                                  "\t\t<rollout>1,2,5,10,20,50,100</rollout>\r\n");
    return text;
}

} // namespace

TEST_F(MakerTool, ReleaseKeepsTheHandKeptFileAndItsResultIsSignedAndListed)
{
    // The installed bundle reports 5.0.0, the catalogue's version before the release, so the
    // updater below sees 5.1.0 as new.
    const QString bundle = test::makeBundle(path("Applications/Lumora.app"), { .version = QStringLiteral("5.0.0") });
    const QString catalogue = path("Kestrin.xml");
    // 4000 bytes of repeated data: their SHA-256 and length must end up in the catalogue.
    const QByteArray packageBytes = QByteArray("xar!").repeated(1000);
    ASSERT_TRUE(test::writeFile(catalogue, handKept(bundle)));
    ASSERT_TRUE(test::writeFile(path("Lumora-5.1.0.pkg"), packageBytes));
    // An unusual mode, to show the rewritten catalogue keeps the mode it had.
    ASSERT_EQ(::chmod(QFile::encodeName(catalogue).constData(), 0640), 0);

    const ToolRun released = releaseInto(catalogue, path("Lumora-5.1.0.pkg"));
    ASSERT_EQ(released.exitCode, 0) << released.err.toStdString();
    EXPECT_TRUE(released.err.isEmpty()) << released.err.toStdString();
    EXPECT_TRUE(released.out.startsWith(QLatin1String("line 4, Lumora [*]: newVersion 5.0.0 -> 5.1.0\n")))
        << released.out.toStdString();
    EXPECT_TRUE(released.out.contains(QLatin1String("line 4, Lumora [*]: rollout 1,2,5,10,20,50,100 added\n")));
    // Compared as std::string so that, on a mismatch, gtest prints both whole texts.
    EXPECT_EQ(test::readAll(catalogue).toStdString(), handKeptReleased(bundle, packageBytes).toStdString());
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(catalogue).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the file keeps its mode";

    // Releasing the same version again is refused, because the new version must be strictly above
    // the entry's current one.
    const ToolRun again = releaseInto(catalogue, path("Lumora-5.1.0.pkg"));
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains(QLatin1String("5.1.0 is not above the entry's newVersion 5.1.0"))) << again.err.toStdString();
    EXPECT_EQ(test::readAll(catalogue), handKeptReleased(bundle, packageBytes)) << "a refusal writes nothing";
    // A two-part version such as 5.2 is a usage error, status 64, while a package that cannot be
    // read is a runtime error, status 2.
    EXPECT_EQ(run({ "release", catalogue, "--product", "LUM", "--version", "5.2", "--package", path("Lumora-5.1.0.pkg"),
                  "--url", "https://e.invalid/a.pkg" }).exitCode, 64);
    EXPECT_EQ(run({ "release", catalogue, "--product", "LUM", "--version", "5.2.0", "--package", path("missing.pkg"),
                  "--url", "https://e.invalid/a.pkg" }).exitCode, 2);

    // The released catalogue must pass lint, sign and verify like any other.
    EXPECT_EQ(run({ "lint", catalogue }).exitCode, 0);
    const QString publicKey = keygen(path("maker.key"));
    const ToolRun signing = run({ "sign", catalogue, "--secret", path("maker.key") });
    ASSERT_EQ(signing.exitCode, 0) << signing.err.toStdString();
    const ToolRun holds = run({ "verify", catalogue, "--public-key", publicKey });
    EXPECT_EQ(holds.exitCode, 0) << holds.err.toStdString();

    // The updater reads it as it reads any catalogue: a person's listing shows the update at once.
    QProcess kestrin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // HOME and XDG_DATA_HOME point into the temporary folder, so the updater keeps its state there
    // and finds nothing from earlier runs.
    environment.insert(QStringLiteral("HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
    kestrin.setProcessEnvironment(environment);
    kestrin.start(qEnvironmentVariable("KESTRIN_BUILD_DIR") + QStringLiteral("/kestrin"),
        { QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue });
    ASSERT_TRUE(kestrin.waitForFinished(60000));
    EXPECT_EQ(kestrin.exitCode(), 0) << kestrin.readAllStandardError().constData();
    // The tab-separated row gives the product name, the installed version, the catalogue's version
    // and the status.
    EXPECT_EQ(QString::fromUtf8(kestrin.readAllStandardOutput()), QStringLiteral("Lumora\t5.0.0\t5.1.0\tUpdate available\n"));
}

TEST_F(MakerTool, RolloutPrintsTheStagingAndPausesAndResumesInPlace)
{
    const QString catalogue = path("Kestrin.xml");
    // A comment after the closing element checks that pause and resume keep the file byte for byte
    // apart from the pause line.
    ASSERT_TRUE(test::writeFile(catalogue, handKeptReleased(QStringLiteral("/Applications/Lumora.app"), "pkg")
                                               + QByteArray("<!-- the end -->\r\n")));
    const QByteArray before = test::readAll(catalogue);
    // The ramp starts at 0 % at publication, 2026-12-10 09:00 UTC. It reaches the k-th listed
    // share k days later and interpolates in a straight line between steps. After 5.5 days it lies
    // halfway from 20 to 50, which gives 35.
    const struct {
        const char *at;
        const char *says;
    } table[] = {
        { "2026-12-10T08:00:00Z", "Lumora 5.1.0: 0 % offered until 2026-12-10 09:00 UTC, all on 2026-12-17 09:00 UTC\n" },
        { "2026-12-10T21:00:00Z", "Lumora 5.1.0: 0.5 % offered, all on 2026-12-17 09:00 UTC\n" },
        { "2026-12-15T21:00:00Z", "Lumora 5.1.0: 35 % offered, all on 2026-12-17 09:00 UTC\n" },
        { "2026-12-16T10:00:00+01:00", "Lumora 5.1.0: 50 % offered, all on 2026-12-17 09:00 UTC\n" },
        { "2026-12-17T09:00:00Z", "Lumora 5.1.0: 100 % offered, all since 2026-12-17 09:00 UTC\n" },
    };
    for (const auto &row : table) {
        const ToolRun staging = run({ "rollout", catalogue, "--at", row.at });
        EXPECT_EQ(staging.exitCode, 0) << staging.err.toStdString();
        EXPECT_EQ(staging.out, QString::fromUtf8(row.says)) << row.at;
    }

    // Pausing writes a rolloutPaused element holding the --at time. Since the file has changed,
    // the tool reminds that it must be signed again.
    const ToolRun paused = run({ "rollout", catalogue, "--at", "2026-12-15T21:00:00Z", "--pause", "LUM" });
    ASSERT_EQ(paused.exitCode, 0) << paused.err.toStdString();
    EXPECT_EQ(paused.out, QStringLiteral("%1: LUM paused at 2026-12-15 21:00 UTC; sign it before it is published\n"
                                         "Lumora 5.1.0: 35 % offered, paused since 2026-12-15 21:00 UTC\n")
                              .arg(catalogue));
    QByteArray expected = before;
    // The pause element goes on its own line straight after the rollout line, with the file's tabs
    // and CRLF.
    expected.replace("</rollout>\r\n", "</rollout>\r\n\t\t<rolloutPaused>2026-12-15T21:00:00Z</rolloutPaused>\r\n");
    EXPECT_EQ(test::readAll(catalogue).toStdString(), expected.toStdString());
    // While paused, the share stays at its value when the pause began, however late the asked time
    // is.
    EXPECT_EQ(run({ "rollout", catalogue, "--at", "2026-12-20T00:00:00Z" }).out,
        QStringLiteral("Lumora 5.1.0: 35 % offered, paused since 2026-12-15 21:00 UTC\n"))
        << "the share stands where the pause left it";
    // Without --at this uses the real clock. A second pause is reported, not written.
    EXPECT_TRUE(run({ "rollout", catalogue, "--pause", "LUM" }).out.contains(QLatin1String("was paused already")));

    // Resuming at 6.5 days puts the share halfway from 50 to 100, which gives 75. The time spent
    // paused is not added back.
    const ToolRun resumed = run({ "rollout", catalogue, "--at", "2026-12-16T21:00:00Z", "--resume", "LUM" });
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.out.endsWith(QLatin1String("Lumora 5.1.0: 75 % offered, all on 2026-12-17 09:00 UTC\n")))
        << "the ramp goes on where the clock is: " << resumed.out.toStdString();
    // Resume removes the pause line and leaves the file exactly as it was before the pause.
    EXPECT_EQ(test::readAll(catalogue), before) << "the file is as it was before the pause";

    // An unknown product code is a runtime error, status 2. An unreadable time, or asking to pause
    // and resume at once, is a usage error, status 64.
    EXPECT_EQ(run({ "rollout", catalogue, "--pause", "NOPE" }).exitCode, 2);
    EXPECT_EQ(run({ "rollout", catalogue, "--at", "tomorrow" }).exitCode, 64);
    EXPECT_EQ(run({ "rollout", catalogue, "--pause", "LUM", "--resume", "LUM" }).exitCode, 64);
}

TEST_F(MakerTool, NowIsTheToolsClock)
{
    // In process, with the clock a test sets: "--published now", a pause and the staging today.
    const QDateTime now(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC);
    // runMakerTool takes this clock in place of the system one. Every command below that needs
    // "now" gets 2026-12-12 09:00 UTC.
    const Clock clock = [&] { return now; };
    const auto inProcess = [&](const QStringList &arguments) {
        // Temporary streams stand in for standard output and error, so the output can be read back
        // after the in-process run.
        FILE *out = std::tmpfile();
        FILE *err = std::tmpfile();
        const int status = runMakerTool(arguments, out, err, nullptr, clock);
        QFile read;
        // The stream's position is at its end after writing. Rewinding lets QFile, opened on the
        // same FILE, read from the start.
        std::rewind(out);
        EXPECT_TRUE(read.open(out, QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(read.readAll());
        // The QFile is closed before fclose so it does not keep using a stream that has been
        // freed.
        read.close();
        std::fclose(out);
        std::fclose(err);
        EXPECT_EQ(status, 0) << arguments.join(' ').toStdString();
        return text;
    };
    const QString catalogue = path("Kestrin.xml");
    ASSERT_TRUE(test::writeFile(catalogue, handKept(QStringLiteral("/Applications/Lumora.app"))));
    ASSERT_TRUE(test::writeFile(path("p.pkg"), "pkg"));
    inProcess({ "release", catalogue, "--product", "LUM", "--version", "5.1.0", "--package", path("p.pkg"), "--url",
        "https://e.invalid/p.pkg", "--published", "now", "--rollout", "50,100", "--critical" });
    EXPECT_TRUE(test::readAll(catalogue).contains("<published>2026-12-12T09:00:00Z</published>\r\n"));
    EXPECT_EQ(inProcess({ "rollout", catalogue }), QStringLiteral("Lumora 5.1.0: critical, offered to all\n"));
    // No --rollout and no --critical this time: the ramp 50,100 stays from the previous release
    // and critical is dropped. Half a day after publication that gives 25 %, with everyone reached
    // after two days.
    inProcess({ "release", catalogue, "--product", "LUM", "--version", "5.1.1", "--package", path("p.pkg"), "--url",
        "https://e.invalid/p.pkg", "--published", "2026-12-11T21:00:00Z" });
    EXPECT_EQ(inProcess({ "rollout", catalogue }), QStringLiteral("Lumora 5.1.1: 25 % offered, all on 2026-12-13 21:00 UTC\n"))
        << "the ramp stays from one release to the next; critical goes";
    // With no --at, the pause is stamped with the given clock's time.
    EXPECT_TRUE(inProcess({ "rollout", catalogue, "--pause", "LUM" }).contains(QLatin1String("paused at 2026-12-12 09:00 UTC")));
    EXPECT_TRUE(test::readAll(catalogue).contains("<rolloutPaused>2026-12-12T09:00:00Z</rolloutPaused>"));
}

// ---- Both ways with Debian's minisign ----------------------------------------------------------

namespace {

bool minisignAvailable()
{
    QProcess probe;
    probe.start(QStringLiteral("minisign"), { QStringLiteral("-v") });
    // False when minisign cannot be started, takes over ten seconds, or exits other than cleanly
    // with status 0.
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

class WithMinisign : public MakerTool {
protected:
    void SetUp() override
    {
        MakerTool::SetUp();
        // A missing minisign skips these tests rather than failing them, since they check
        // compatibility with an outside tool.
        if (!minisignAvailable())
            GTEST_SKIP() << "minisign is not installed (scripts/lib.sh installs it)";
    }
    ToolRun minisign(const QStringList &arguments, const QByteArray &input = {})
    {
        return run(arguments, 60000, input, QStringLiteral("minisign"));
    }
};

} // namespace

TEST_F(WithMinisign, ItsDefaultSignaturesAreBelievedWithAnyTrustedCommentThatDatesThem)
{
    // -G makes a key pair and -W makes it without a password, so signing below needs no input.
    ASSERT_EQ(minisign({ "-G", "-W", "-p", path("m.pub"), "-s", path("m.key") }).exitCode, 0);
    const QString catalogue = copy("clean.xml");
    const QString later = QString::number(QDateTime::currentSecsSinceEpoch() + 86400);
    const struct {
        const char *what;
        QStringList options;
        int exitCode;
        const char *says;
    } table[] = {
        { "its default: ED and its own trusted comment", {}, 0, "(no expires field: 90 days after signing)" },
        { "the legacy Ed", { "-l" }, 2, "legacy form \"Ed\" (minisign -l), which is refused" },
        { "a comment with an expiry", { "-t", "timestamp:1797140377\tfile:clean.xml\texpires:" + later }, 0, "expires on " },
        { "a comment of the maker's own words", { "-t", "Lumora 5.0 release" }, 2, "has no timestamp" },
        { "expired", { "-t", "timestamp:1\texpires:2" }, 2, "expired on 1970-01-01" },
        { "no expires, signed half a year ago", { "-t", "timestamp:" + QString::number(QDateTime::currentSecsSinceEpoch() - 180 * 86400) },
            2, "90 days later" },
        { "nanoseconds for seconds", { "-t", "timestamp:" + QString::number(QDateTime::currentSecsSinceEpoch()) + "000000000" },
            2, "too large for seconds since 1970" },
    };
    for (const auto &row : table) {
        // Each row signs the same catalogue again, so the signature file always holds only that
        // row's signature.
        const ToolRun signing = minisign(QStringList { "-S", "-W", "-s", path("m.key"), "-m", catalogue } + row.options);
        ASSERT_EQ(signing.exitCode, 0) << row.what << signing.err.toStdString();
        const ToolRun verified = run({ "verify", catalogue, "--public-key", path("m.pub") });
        EXPECT_EQ(verified.exitCode, row.exitCode) << row.what << verified.err.toStdString();
        // The expected words may be on either stream, because a holding signature is reported on
        // standard output and a refusal on standard error.
        EXPECT_TRUE((verified.out + verified.err).contains(QLatin1String(row.says)))
            << row.what << ": " << (verified.out + verified.err).toStdString();
    }
}

// Each password costs scrypt's second or more (many on a busy machine), so the two directions are
// two tests that can run side by side.
TEST_F(WithMinisign, OurKeysAndSignaturesPassMinisign)
{
    const QString catalogue = copy("clean.xml");
    // Our keys, with and without a password, sign for minisign; minisign checks what we sign.
    const ToolRun made = run({ "keygen", "--secret", path("ours.key") }, 60000, "correct horse\ncorrect horse\n");
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.err.contains(QLatin1String("encrypted with your password"))) << made.err.toStdString();
    QFile ours(path("ours.key"));
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    // The password itself must not appear in the key file.
    EXPECT_FALSE(ours.readAll().contains("correct horse"));
    ASSERT_EQ(run({ "keygen", "--secret", path("plain.key"), "--no-password" }).exitCode, 0);
    // Signing with an encrypted key reads the password once from standard input.
    ASSERT_EQ(run({ "sign", catalogue, "--secret", path("ours.key") }, 60000, "correct horse\n").exitCode, 0);
    ToolRun checked = minisign({ "-V", "-p", path("ours.pub"), "-m", catalogue });
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QLatin1String("Trusted comment: timestamp:"))) << checked.out.toStdString();
    // minisign reads the password for our encrypted key from standard input too. Our tool must
    // then verify minisign's signature.
    ASSERT_EQ(minisign({ "-S", "-s", path("ours.key"), "-m", catalogue }, "correct horse\n").exitCode, 0);
    EXPECT_EQ(run({ "verify", catalogue, "--public-key", path("ours.pub") }).exitCode, 0);
    ASSERT_EQ(minisign({ "-S", "-W", "-s", path("plain.key"), "-m", catalogue }).exitCode, 0);
    EXPECT_EQ(run({ "verify", catalogue, "--public-key", path("plain.pub") }).exitCode, 0);
}

TEST_F(WithMinisign, ItsKeysSignWithOurTool)
{
    // minisign's keys, with and without a password: the password-protected one is minisign's own
    // (tests/fixtures/minisign), the other made here.
    const QString catalogue = copy("clean.xml");
    for (const char *name : { "encrypted.key", "encrypted.pub" }) {
        ASSERT_TRUE(QFile::copy(test::fixturePath(QStringLiteral("minisign/") + QLatin1String(name)), path(name)));
        // The sign command refuses keys readable by others, and a checked-out fixture may have any
        // mode, so the mode is set to 0600 here.
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), 0600), 0) << "git keeps no modes";
    }
    ASSERT_EQ(minisign({ "-G", "-W", "-p", path("bare.pub"), "-s", path("bare.key") }).exitCode, 0);
    // Tries minisign's encrypted key with its password, then its bare key with empty input. Each
    // signature from our tool must pass minisign's own check.
    for (const auto &[key, pub, password] : { std::tuple { "encrypted.key", "encrypted.pub", QByteArray("kestrin-test-password\n") },
             std::tuple { "bare.key", "bare.pub", QByteArray() } }) {
        const ToolRun signing = run({ "sign", catalogue, "--secret", path(QLatin1String(key)) }, 60000, password);
        ASSERT_EQ(signing.exitCode, 0) << key << signing.err.toStdString();
        const ToolRun checked = minisign({ "-V", "-p", path(QLatin1String(pub)), "-m", catalogue });
        EXPECT_EQ(checked.exitCode, 0) << key << checked.out.toStdString() << checked.err.toStdString();
    }
    // The wrong password must be reported as such, not as a damaged key.
    const ToolRun wrong = run({ "sign", catalogue, "--secret", path("encrypted.key") }, 60000, "battery staple\n");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("wrong password"))) << wrong.err.toStdString();
}

TEST_F(WithMinisign, ItSignsWhatReleaseWrote)
{
    const QString catalogue = path("Kestrin.xml");
    ASSERT_TRUE(test::writeFile(catalogue, handKept(QStringLiteral("/Applications/Lumora.app"))));
    ASSERT_TRUE(test::writeFile(path("p.pkg"), "pkg"));
    // Release rewrites the file. minisign signs the result, and our verify must accept that
    // signature.
    ASSERT_EQ(releaseInto(catalogue, path("p.pkg")).exitCode, 0);
    ASSERT_EQ(minisign({ "-G", "-W", "-p", path("m.pub"), "-s", path("m.key") }).exitCode, 0);
    ASSERT_EQ(minisign({ "-S", "-W", "-s", path("m.key"), "-m", catalogue }).exitCode, 0);
    const ToolRun holds = run({ "verify", catalogue, "--public-key", path("m.pub") });
    EXPECT_EQ(holds.exitCode, 0) << holds.err.toStdString();
}

TEST_F(MakerTool, UsageHelpAndVersion)
{
    const ToolRun help = run({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    // Each command's synopsis must appear in --help exactly as written here.
    for (const char *line : { "lint FILE [--json] [--language CODE]", "digest PACKAGE...",
                              "keygen --secret KEYFILE [--public PUBFILE] [--no-password]",
                              "sign FILE --secret KEYFILE [--valid-for DAYS]", "verify FILE --public-key KEY...",
                              "release CATALOGUE --product CODE --version X.Y.Z --package FILE --url URL",
                              "rollout CATALOGUE [--at TIME] [--pause CODE | --resume CODE]" })
        EXPECT_TRUE(help.out.contains(QLatin1String(line))) << line;
    const ToolRun version = run({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    // Only the leading major version is fixed here, so later releases in that series still pass.
    EXPECT_TRUE(version.out.startsWith(QLatin1String("kestrin-catalogue 12."))) << version.out.toStdString();
    // No command, an unknown command, a missing file, an unknown option, an option without its
    // value, and sign without --secret: each is a usage error, status 64, with a message on
    // standard error.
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
