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

const QString kPackage = QStringLiteral("p/Lumora-2.0.0.pkg");

class DownloadCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::NginxServer::available())
            GTEST_SKIP() << "needs nginx (nginx-light), which scripts/lib.sh installs";
        ASSERT_TRUE(sandbox.valid());
        ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
        lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        bytes.resize(300 * 1024);
        for (char &byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        ASSERT_TRUE(nginx.serve(kPackage, bytes));
        digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        folder = sandbox.path(QStringLiteral("packages"));
        environment = sandbox.environment();
        environment.insert(QStringLiteral("KESTRIN_DRIVER_CA_FILE"), nginx.authorityFile());
        trustSignature(true);
        offer(QStringLiteral("2.0.0"));
    }

    void offer(const QString &version)
    {
        sandbox.writeDebugCatalogue(catalogue({product(QStringLiteral("Lumora"), lumora, version,
            "<url isFree=\"yes\">" + nginx.url(QLatin1Char('/') + kPackage).toUtf8() + "</url><sha256>"
                + digest.toLatin1() + "</sha256><length>" + QByteArray::number(bytes.size()) + "</length>")}));
    }
    void trustSignature(bool trusted)
    {
        environment.insert(QStringLiteral("KESTRIN_STANDIN_PKGUTIL_REPORT"),
            test::fixturePath(trusted ? QStringLiteral("pkgutil/notarized-orvala.txt") : QStringLiteral("pkgutil/unsigned.txt")));
    }
    QStringList arguments(const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--download"), QStringLiteral("P"), QStringLiteral("--to"), folder} + more;
    }
    Outcome download(const QStringList &more = {}) { return runProgram(sandbox.driver(), arguments(more), environment, 60s); }
    QString packagePath() const { return folder + QStringLiteral("/Lumora-2.0.0.pkg"); }
    QStringList leftInFolder() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QList<QStringList> callsOf(const QString &program) const
    {
        QList<QStringList> found;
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
    EXPECT_EQ(fetched.out, QStringLiteral("%1\t2.0.0\t%2\n").arg(packagePath(), digest));
    EXPECT_EQ(test::readAll(packagePath()), bytes);
    EXPECT_EQ(leftInFolder(), QStringList{QStringLiteral("Lumora-2.0.0.pkg")}) << "no temporary file, no lock";
    // Standard error is no terminal here: a line per tenth, the last one whole.
    EXPECT_TRUE(fetched.err.contains(QLatin1String("kestrin: Lumora 2.0.0: 100 %\n"))) << fetched.err.toStdString();
    EXPECT_EQ(callsOf(QStringLiteral("pkgutil")),
        (QList<QStringList>{{QStringLiteral("pkgutil"), QStringLiteral("--check-signature"), packagePath()}}));
    EXPECT_EQ(callsOf(QStringLiteral("xdg-open")), QList<QStringList>()) << "never an installer";
    EXPECT_EQ(sanitizerReport(fetched.err), QString()) << fetched.err.toStdString();

    // Again: the package is in place; its bytes are not fetched twice, its signature is checked again.
    const Outcome again = download({QStringLiteral("--json")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QLatin1String("is in place already"))) << again.err.toStdString();
    const QJsonArray listed = QJsonDocument::fromJson(again.out.toUtf8()).array();
    ASSERT_EQ(listed.size(), 1) << again.out.toStdString();
    EXPECT_EQ(listed[0][QStringLiteral("path")].toString(), packagePath());
    EXPECT_EQ(listed[0][QStringLiteral("version")].toString(), QStringLiteral("2.0.0"));
    EXPECT_EQ(listed[0][QStringLiteral("sha256")].toString(), digest);
    EXPECT_EQ(listed[0][QStringLiteral("productCode")].toString(), QStringLiteral("P"));

    // The run's evaluation is what --status reports.
    const Outcome status = runProgram(sandbox.program(), {QStringLiteral("--status")}, environment, 20s);
    EXPECT_EQ(status.exitCode, 0) << status.err.toStdString();
    EXPECT_TRUE(status.out.contains(QLatin1String("P\t1.0.0\t2.0.0\tupdate-available\t\n"))) << status.out.toStdString();
}

TEST_F(DownloadCommand, ExitStatusSaysWhatWentWrongAndNothingWrongStays)
{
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
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.contains(QLatin1String(row.said))) << result.err.toStdString();
        EXPECT_EQ(leftInFolder(), QStringList()) << "neither a package nor a part of one";
    }
}

TEST_F(DownloadCommand, ASecondRunForThePackageWaitsForTheFirst)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // The test holds the package's lock as a first run would.
    auto first = std::make_unique<QLockFile>(packagePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(first->tryLock(0));
    Running second(sandbox.driver(), arguments(), environment);
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(second.waitUntil([] { return false; }, 2s) == false && second.isRunning()) << "it waits";
    EXPECT_FALSE(QFileInfo::exists(packagePath())) << "and writes nothing meanwhile";
    first.reset();
    const Outcome done = second.finish(60s);
    EXPECT_TRUE(done.endedInTime);
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    EXPECT_TRUE(done.err.contains(QStringLiteral("kestrin: another download of %1 is under way; waiting for it\n").arg(packagePath())))
        << done.err.toStdString();
    EXPECT_EQ(test::readAll(packagePath()), bytes);
}
