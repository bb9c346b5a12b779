/*
 * Helpers shared by the tests: a log capture that installs a Logger writing into a list, builders
 * of hostile or plist XML and of fake macOS bundles, and small file helpers. It also reruns the
 * current GoogleTest case in a child process. rerunWithoutRoot() and rerunWhereMountingWorks()
 * decide whether a rerun is needed and choose the setpriv or unshare wrapper. rerunCurrentTest()
 * then runs the test binary again with a filter for the current test only and a marker variable
 * that makes the child's own rerun calls return false. The child's exit and output become
 * assertions of the parent's test.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace kestrin::test {

// m_sink is declared before m_logger, so the sink the logger writes to is built first and
// destroyed last.
LogCapture::LogCapture(int stageCode) : m_logger(std::make_unique<Logger>(stageCode, &m_sink))
{
    installLogger(m_logger.get());
}

LogCapture::~LogCapture()
{
    // Installs nullptr rather than any earlier logger, so the logger of an enclosing capture is
    // not restored.
    installLogger(nullptr);
}

QStringList LogCapture::matching(const QString &text) const
{
    // A case-sensitive substring match, kept in capture order.
    QStringList found;
    for (const QString &line : m_sink.lines)
        if (line.contains(text))
            found << line;
    return found;
}

QByteArray deepXml()
{
    // A million "<a>" openings, 3,000,000 bytes reserved up front, never closed: deeper than any
    // depth limit and not well-formed.
    QByteArray text;
    text.reserve(3'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        text += "<a>";
    return text;
}

QByteArray billionLaughsXml()
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    // Entity i holds ten references to entity i-1, and entity 1 holds ten references to the plain
    // "lol". So &lol9; expands to 10^9 copies of "lol" from a document of under a kilobyte.
    for (int i = 1; i <= 9; ++i) {
        text += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            text += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
        text += "\">\n";
    }
    return text + "]>\n<catalogue><product name=\"&lol9;\"/></catalogue>\n";
}

QByteArray externalEntityXml(const QString &file)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE catalogue [<!ENTITY leak SYSTEM \"file://" + file.toUtf8()
        + "\">]>\n<catalogue><product name=\"&leak;\"><path>/Applications/Lumora.app</path>"
          "<newVersion>2.0.0</newVersion></product></catalogue>\n";
}

QByteArray infoPlist(const QList<QPair<QString, QString>> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n<dict>\n";
    // Keys and values are HTML-escaped, so &, < and > stay text in the plist.
    for (const auto &[key, value] : entries) {
        xml += "\t<key>" + key.toHtmlEscaped().toUtf8() + "</key>\n";
        xml += "\t<string>" + value.toHtmlEscaped().toUtf8() + "</string>\n";
    }
    xml += "</dict>\n</plist>\n";
    return xml;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the parent folders first. True only when every byte was written; empty bytes give an
    // empty file.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString makeBundle(const QString &path, const BundleSpec &spec)
{
    QList<QPair<QString, QString>> entries;
    // The bundle name is the base name without its extension: "/tmp/Foo.app" gives "Foo". Whether
    // the short-version key appears depends on versionKey alone. The marker files are empty.
    entries << qMakePair(QStringLiteral("CFBundleName"), QFileInfo(path).completeBaseName());
    if (!spec.bundleIdentifier.isEmpty())
        entries << qMakePair(QStringLiteral("CFBundleIdentifier"), spec.bundleIdentifier);
    if (spec.versionKey)
        entries << qMakePair(QStringLiteral("CFBundleShortVersionString"), spec.version);
    writeFile(path + QStringLiteral("/Contents/Info.plist"), infoPlist(entries));
    QDir().mkpath(path + QStringLiteral("/Contents/MacOS"));
    if (spec.exclusionMarker)
        writeFile(path + QStringLiteral("/Contents/PkgInfoExtra"), {});
    if (spec.editionMarker)
        writeFile(path + QStringLiteral("/Contents/Resources/.kestrin_list.txt"), {});
    return path;
}

QString fixturePath(const QString &name)
{
    // The macro is a string literal, joined to "/" at compile time.
    return QStringLiteral(KESTRIN_FIXTURES_DIR "/") + name;
}

namespace {
// The variable being set marks a child; its value is not read.
constexpr char kRerunMarker[] = "KESTRIN_TEST_RERUN";
// The unprivileged user the root-only cases run as (nobody on Debian).
constexpr int kUnprivilegedId = 65534;

// Runs this test program with `wrapper` in front of it, for the current test only, and reports
// the child's failure (with its output) as this test's failure.
void rerunCurrentTest(const QStringList &wrapper, const QString &why, bool unprivileged)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // "Suite.Name" makes the child run exactly this test.
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()));
    QString program = QCoreApplication::applicationFilePath();

    // A folder of the child's own for its temporary files; for an unprivileged child also a copy
    // of the program it can reach, should the build tree lie under a folder only root may enter.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestrin-rerun-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    // The unprivileged child's home must be owned by 65534. wrapper.mid(1) drops "setpriv", so the
    // probe runs "setpriv <ids> -- test -x program" as that user. If the user cannot execute the
    // binary, a copy owned by it inside the home is run instead.
    if (unprivileged) {
        ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kUnprivilegedId, kUnprivilegedId), 0);
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), wrapper.mid(1) + QStringList{QStringLiteral("test"),
                                                   QStringLiteral("-x"), program});
        probe.waitForFinished(10'000);
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            const QString copy = home.path() + QStringLiteral("/") + QFileInfo(program).fileName();
            ASSERT_TRUE(QFile::copy(program, copy));
            ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), kUnprivilegedId, kUnprivilegedId), 0);
            program = copy;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The marker makes the child's own rerun calls return false. TMPDIR and HOME point into the
    // private folder, and dropping XDG_RUNTIME_DIR keeps the child off the parent's runtime
    // folder.
    environment.insert(QLatin1String(kRerunMarker), QStringLiteral("1"));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("GTEST_OUTPUT")); // the parent writes the report

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(home.path());
    // The child runs the wrapper's program with the wrapper's options, then the binary and the
    // filter, for example "unshare --user --map-root-user --mount -- <binary> --gtest_filter=S.T".
    child.start(wrapper.first(), wrapper.mid(1) + QStringList{program, filter});
    // Allows 10 s to start and 4 minutes to finish; a failure there fails the test, and the
    // assertion returns early.
    const bool finished = child.waitForStarted(10'000) && child.waitForFinished(240'000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << why.toStdString() << ": " << wrapper.join(u' ').toStdString()
                          << " did not run: " << child.errorString().toStdString() << "\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << why.toStdString() << ":\n" << output.toStdString();
    // A child that ran nothing (a filter that matched no test) must not pass for one that passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

bool canMountHere()
{
    QTemporaryDir where;
    const QByteArray path = QFile::encodeName(where.path());
    // Tries a 64 KiB tmpfs on a fresh temporary folder and detaches it at once; success means this
    // process may mount.
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k") != 0)
        return false;
    ::umount2(path.constData(), MNT_DETACH);
    return true;
}
} // namespace

bool isRerunChild()
{
    return qEnvironmentVariableIsSet(kRerunMarker);
}

bool rerunWithoutRoot(const QList<qint64> &groups)
{
    // A rerun happens only when running as root and not already inside a child.
    if (::geteuid() != 0 || isRerunChild())
        return false;
    QStringList numbers;
    for (const qint64 group : groups)
        numbers << QString::number(group);
    // An empty group list gives --clear-groups; {20, 100} gives --groups=20,100. The call returns
    // true however the child fared, since its result is already recorded as assertions.
    rerunCurrentTest({QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kUnprivilegedId),
                      QStringLiteral("--regid=%1").arg(kUnprivilegedId),
                      groups.isEmpty() ? QStringLiteral("--clear-groups")
                                       : QStringLiteral("--groups=") + numbers.join(u','),
                      QStringLiteral("--")},
                     QStringLiteral("as an unprivileged user"), true);
    return true;
}

bool rerunWhereMountingWorks()
{
    // A child returns false before probing, because || stops at isRerunChild(). The child is not
    // unprivileged, so no copy of the binary is made.
    if (isRerunChild() || canMountHere())
        return false;
    rerunCurrentTest({QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                      QStringLiteral("--mount"), QStringLiteral("--")},
                     QStringLiteral("in a user namespace that may mount"), false);
    return true;
}

} // namespace kestrin::test
