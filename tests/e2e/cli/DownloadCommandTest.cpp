// kestrin --download through the window driver's headless path (the program's own runDownload,
// with the test's certificate authority): a debug catalogue next to the program, the package on a
// real nginx over HTTPS, the pkgutil stand-in on PATH judging its signature.
#include "E2eSupport.h"
#include "NginxServer.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::e2e;
using namespace std::chrono_literals;

namespace {

// Path of the package under the origin server's root; its file name is the one that ends up in the
// target folder.
const QString kPackage = QStringLiteral("p/Lumora-2.0.0.pkg");

// Each test starts with a fresh sandbox and origin server: an installed bundle at 1.0.0, 300 KiB
// of random package bytes served over HTTPS, a catalogue offering 2.0.0 with their SHA-256 and
// length, and a trusted signature report.
class DownloadCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test is skipped, not failed, where nginx is not available.
        if (!test::NginxServer::available())
            GTEST_SKIP() << "needs nginx (nginx-light), which scripts/lib.sh installs";
        ASSERT_TRUE(sandbox.valid());
        ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
        lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        // The bytes are random and new on every run, so a match shows that they came from this
        // server during this run.
        bytes.resize(300 * 1024);
        for (char &byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        ASSERT_TRUE(nginx.serve(kPackage, bytes));
        digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        folder = sandbox.path(QStringLiteral("packages"));
        environment = sandbox.environment();
        // The driver trusts the test server's certificate authority through this variable.
        environment.insert(QStringLiteral("KESTRIN_DRIVER_CA_FILE"), nginx.authorityFile());
        trustSignature(true);
        offer(QStringLiteral("2.0.0"));
    }

    // Rewrites the debug catalogue so that the product is offered at `version`, pointing at the
    // served package with the digest and length of `bytes`. Offering 1.0.0, the installed version,
    // offers no update.
    void offer(const QString &version)
    {
        sandbox.writeDebugCatalogue(catalogue({product(QStringLiteral("Lumora"), lumora, version,
            "<url isFree=\"yes\">" + nginx.url(QLatin1Char('/') + kPackage).toUtf8() + "</url><sha256>"
                + digest.toLatin1() + "</sha256><length>" + QByteArray::number(bytes.size()) + "</length>")}));
    }
    // Selects the report fixture that the pkgutil on PATH gives back: a notarized signature, or an
    // unsigned package.
    void trustSignature(bool trusted)
    {
        environment.insert(QStringLiteral("KESTRIN_STANDIN_PKGUTIL_REPORT"),
            test::fixturePath(trusted ? QStringLiteral("pkgutil/notarized-orvala.txt") : QStringLiteral("pkgutil/unsigned.txt")));
    }
    QStringList arguments(const QStringList &more = {}) const
    {
        // Product code P into `folder`, with any extra arguments such as --json appended.
        return QStringList{QStringLiteral("--download"), QStringLiteral("P"), QStringLiteral("--to"), folder} + more;
    }
    // Reads `environment` at call time, so changes made before the call apply to the run; the run
    // is allowed 60 seconds.
    Outcome download(const QStringList &more = {}) { return runProgram(sandbox.driver(), arguments(more), environment, 60s); }
    QString packagePath() const { return folder + QStringLiteral("/Lumora-2.0.0.pkg"); }
    QStringList leftInFolder() const
    {
        // Hidden and system entries are included, so a leftover temporary or lock file is caught.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // The administrator's settings of this machine (the system's scope: XDG_CONFIG_DIRS).
    void setSettings(const QByteArray &text)
    {
        const QString system = sandbox.path(QStringLiteral("etc-xdg"));
        // The file goes under an organisation and application subfolder, the path QSettings reads
        // in the system scope.
        ASSERT_TRUE(test::writeFile(system + QStringLiteral("/Orvala Software/Kestrin.conf"), text));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), system);
    }
    // One user of the machine: a home, caches and state of their own, and their own folder.
    QProcessEnvironment user(const QString &name) const
    {
        // A copy of the shared environment: settings and the CA file apply to every user, while
        // home, cache and data paths differ.
        QProcessEnvironment own = environment;
        const QString home = sandbox.path(QStringLiteral("users/") + name);
        own.insert(QStringLiteral("HOME"), home);
        own.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        own.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        return own;
    }
    int originGets() const
    {
        // Counts origin log lines for a GET of exactly the package path; the trailing space keeps
        // longer paths out.
        return int(nginx.requests().filter(QStringLiteral("GET /") + kPackage + QLatin1Char(' ')).size());
    }
    QList<QStringList> callsOf(const QString &program) const
    {
        QList<QStringList> found;
        // Keeps the recorded calls whose first element is `program`, in the order they were
        // recorded.
        for (const QStringList &call : sandbox.calls())
            if (call.value(0) == program)
                found << call;
        return found;
    }

    Sandbox sandbox;
    test::NginxServer nginx;
    QString lumora;
    QByteArray bytes;
    QString digest;
    QString folder;
    QProcessEnvironment environment;
};

} // namespace

TEST_F(DownloadCommand, LeavesTheVerifiedPackageAndOpensNothing)
{
    const Outcome fetched = download();
    ASSERT_TRUE(fetched.endedInTime);
    EXPECT_EQ(fetched.exitCode, 0) << fetched.err.toStdString();
    // Standard output is one tab-separated line: path, version and digest.
    EXPECT_EQ(fetched.out, QStringLiteral("%1\t2.0.0\t%2\n").arg(packagePath(), digest));
    EXPECT_EQ(test::readAll(packagePath()), bytes);
    // Exactly the package and nothing else: a leftover part file or .lock fails this.
    EXPECT_EQ(leftInFolder(), QStringList{QStringLiteral("Lumora-2.0.0.pkg")}) << "no temporary file, no lock";
    // Standard error is no terminal here: a line per tenth, the last one whole.
    EXPECT_TRUE(fetched.err.contains(QLatin1String("kestrin: Lumora 2.0.0: 100 %\n"))) << fetched.err.toStdString();
    // One signature check, made on the final path.
    EXPECT_EQ(callsOf(QStringLiteral("pkgutil")),
        (QList<QStringList>{{QStringLiteral("pkgutil"), QStringLiteral("--check-signature"), packagePath()}}));
    EXPECT_EQ(callsOf(QStringLiteral("xdg-open")), QList<QStringList>()) << "never an installer";
    EXPECT_EQ(sanitizerReport(fetched.err), QString()) << fetched.err.toStdString();

    // Again: the package is in place; its bytes are not fetched twice, its signature is checked again.
    const Outcome again = download({QStringLiteral("--json")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QLatin1String("is in place already"))) << again.err.toStdString();
    // With --json, standard output is an array with one object per package.
    const QJsonArray listed = QJsonDocument::fromJson(again.out.toUtf8()).array();
    ASSERT_EQ(listed.size(), 1) << again.out.toStdString();
    EXPECT_EQ(listed[0][QStringLiteral("path")].toString(), packagePath());
    EXPECT_EQ(listed[0][QStringLiteral("version")].toString(), QStringLiteral("2.0.0"));
    EXPECT_EQ(listed[0][QStringLiteral("sha256")].toString(), digest);
    EXPECT_EQ(listed[0][QStringLiteral("productCode")].toString(), QStringLiteral("P"));

    // The run's evaluation is what --status reports.
    const Outcome status = runProgram(sandbox.program(), {QStringLiteral("--status")}, environment, 20s);
    EXPECT_EQ(status.exitCode, 0) << status.err.toStdString();
    // The fields are product code, installed version, offered version, state and an empty last
    // field.
    EXPECT_TRUE(status.out.contains(QLatin1String("P\t1.0.0\t2.0.0\tupdate-available\t\n"))) << status.out.toStdString();
}

TEST_F(DownloadCommand, ExitStatusSaysWhatWentWrongAndNothingWrongStays)
{
    // Each row holds a label for the trace, a change to the setup, the expected exit code and a
    // fragment expected on standard error.
    const struct {
        const char *what;
        std::function<void()> arrange;
        int exitCode;
        const char *said;
    } table[] = {
        {"nothing offered", [this] { offer(QStringLiteral("1.0.0")); }, 0, "kestrin: P: no update is offered\n"},
        {"other bytes than the catalogue's", [this] { ASSERT_TRUE(nginx.serve(kPackage, QByteArray(bytes.size(), 'x'))); }, 4, ""},
        {"no package there", [this] { ASSERT_TRUE(nginx.remove(kPackage)); }, 4, "kestrin: Lumora 2.0.0: "},
        {"a signature refused", [this] { trustSignature(false); }, 5, "is not trusted; the package is removed\n"},
    };
    // Each row first restores the good state (right bytes served, 2.0.0 offered, signature
    // trusted, empty folder), so no row depends on the changes of an earlier one.
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(nginx.serve(kPackage, bytes));
        offer(QStringLiteral("2.0.0"));
        trustSignature(true);
        QDir(folder).removeRecursively();
        row.arrange();
        const Outcome result = download();
        ASSERT_TRUE(result.endedInTime);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err.toStdString();
        // No row prints a result on standard output, including the nothing-offered row that exits
        // with 0.
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.contains(QLatin1String(row.said))) << result.err.toStdString();
        // After a digest mismatch, a missing package or a refused signature, nothing remains in
        // the folder, not even a partial file.
        EXPECT_EQ(leftInFolder(), QStringList()) << "neither a package nor a part of one";
    }
}

TEST_F(DownloadCommand, ASecondRunForThePackageWaitsForTheFirst)
{
    // The folder must exist for the lock file to be created in it.
    ASSERT_TRUE(QDir().mkpath(folder));
    // The test holds the package's lock as a first run would.
    auto first = std::make_unique<QLockFile>(packagePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(first->tryLock(0));
    Running second(sandbox.driver(), arguments(), environment);
    ASSERT_TRUE(second.started());
    // waitUntil with a predicate that is never true returns false after two seconds, and the
    // process must still be running, held by the lock.
    EXPECT_TRUE(second.waitUntil([] { return false; }, 2s) == false && second.isRunning()) << "it waits";
    EXPECT_FALSE(QFileInfo::exists(packagePath())) << "and writes nothing meanwhile";
    // Releasing the lock lets the second run go on and download.
    first.reset();
    const Outcome done = second.finish(60s);
    EXPECT_TRUE(done.endedInTime);
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_TRUE(done.err.contains(QStringLiteral("kestrin: another download of %1 is under way; waiting for it\n").arg(packagePath())))
        << done.err.toStdString();
    EXPECT_EQ(test::readAll(packagePath()), bytes);
}

// A site's cache (nginx's proxy_cache) in front of the maker's host: the package passes the origin
// once for all users; a cache that is gone or lies costs a fetch from the maker's address, not
// the download; PackageCacheOnly keeps a site without internet from trying.
TEST_F(DownloadCommand, APackageCacheServesTheSiteAndTheMakerStandsBehindIt)
{
    test::NginxServer cache;
    // The cache server proxies a path prefix to the origin's root and trusts the origin's
    // certificate authority.
    cache.cacheFor(QStringLiteral("/orvala"), nginx.url(QString()), nginx.authorityFile());
    ASSERT_TRUE(cache.start()) << cache.error().toStdString();
    // Written in the system scope, so every user below reads the same cache setting.
    setSettings("[General]\nPackageCache=" + cache.url(QStringLiteral("/orvala")).toUtf8() + "\n");

    // Three users, each with a separate home and folder, each downloading the whole catalogue.
    for (const QString &name : {QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cem")}) {
        SCOPED_TRACE(name.toStdString());
        const QString to = sandbox.path(QStringLiteral("users/") + name + QStringLiteral("/packages"));
        const Outcome fetched = runProgram(sandbox.driver(), {QStringLiteral("--download"), QStringLiteral("all"),
            QStringLiteral("--to"), to}, user(name), 60s);
        EXPECT_EQ(fetched.exitCode, 0) << fetched.err.toStdString();
        EXPECT_EQ(test::readAll(to + QStringLiteral("/Lumora-2.0.0.pkg")), bytes);
    }
    // Every user got a 200 from the cache, while the origin saw a single GET: the cache fetched
    // once and served the rest.
    EXPECT_EQ(cache.requests().filter(QStringLiteral("GET /orvala/") + kPackage + QStringLiteral(" 200")).size(), 3)
        << cache.requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(originGets(), 1) << nginx.requests().join(QLatin1Char('\n')).toStdString();

    // The cache gone: the maker's address, once, and the log says why.
    cache.stop();
    // Emptied so that the package must be fetched again rather than found in place.
    QDir(folder).removeRecursively();
    const Outcome fellBack = download();
    EXPECT_EQ(fellBack.exitCode, 0) << fellBack.err.toStdString();
    EXPECT_TRUE(fellBack.err.contains(QLatin1String("The package cache failed for "))) << fellBack.err.toStdString();
    EXPECT_EQ(test::readAll(packagePath()), bytes);
    // The fallback fetched from the origin exactly once more.
    EXPECT_EQ(originGets(), 2);

    // ... unless the site forbids it.
    setSettings("[General]\nPackageCache=" + cache.url(QStringLiteral("/orvala")).toUtf8() + "\nPackageCacheOnly=true\n");
    QDir(folder).removeRecursively();
    const Outcome cacheOnly = download();
    // Exit 4, the same as the fetch failures in the table above, while the origin count stays at
    // 2.
    EXPECT_EQ(cacheOnly.exitCode, 4) << cacheOnly.err.toStdString();
    EXPECT_TRUE(cacheOnly.err.contains(QLatin1String("PackageCacheOnly forbids the maker's address"))) << cacheOnly.err.toStdString();
    EXPECT_EQ(originGets(), 2);
    EXPECT_EQ(leftInFolder(), QStringList());

    // A "cache" with other bytes under the package's name: the digest refuses them, the maker's
    // bytes are kept.
    test::NginxServer liar;
    ASSERT_TRUE(liar.start()) << liar.error().toStdString();
    // Same length as the real package but different bytes, so only the digest can tell them apart.
    ASSERT_TRUE(liar.serve(QStringLiteral("orvala/") + kPackage, QByteArray(bytes.size(), 'x')));
    setSettings("[General]\nPackageCache=" + liar.url(QStringLiteral("/orvala")).toUtf8() + "\n");
    const QString authorities = sandbox.path(QStringLiteral("authorities.pem"));
    // One CA file holds both servers' authorities, so the second server's TLS is accepted and the
    // refusal can only come from the digest.
    ASSERT_TRUE(test::writeFile(authorities, test::readAll(nginx.authorityFile()) + test::readAll(liar.authorityFile())));
    environment.insert(QStringLiteral("KESTRIN_DRIVER_CA_FILE"), authorities);
    QDir(folder).removeRecursively();
    const Outcome refused = download();
    // Exit 0: the mismatch is logged, the origin supplies the right bytes with a third GET, and
    // only the good package stays.
    EXPECT_EQ(refused.exitCode, 0) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("has the SHA-256 "))) << refused.err.toStdString();
    EXPECT_EQ(test::readAll(packagePath()), bytes);
    EXPECT_EQ(leftInFolder(), QStringList{QStringLiteral("Lumora-2.0.0.pkg")});
    EXPECT_EQ(originGets(), 3);
}
