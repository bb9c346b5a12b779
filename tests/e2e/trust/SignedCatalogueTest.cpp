// The chain of trust end to end through the program's window run (the window driver, wired as the
// program wires it): the catalogue's server must prove itself, and a package must have the digest
// its entry names. The signed catalogue's own tests are in FreshCatalogueTest.cpp.
#include "E2eSupport.h"
#include "LoopbackServer.h"
#include "Sha256.h"
#include "TestSupport.h"

#include <QFile>

#include <algorithm>
#include <QSslCertificate>
#include <QSslKey>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::e2e;
using namespace std::chrono_literals;

namespace {

test::Answer text(const QByteArray &content, int status = 200)
{
    test::Answer answer;
    answer.status = status;
    answer.content = content;
    return answer;
}

} // namespace

TEST(SignedCatalogueTrust, WithoutTheAuthorityTheServerIsNotTrusted)
{
    // The run trusts the test's authority only because the test names it.
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.valid());
    QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
    QSslCertificate certificate;
    QSslKey key;
    if (!test::makeLoopbackCertificate(certificate, key))
        GTEST_SKIP() << "no openssl program to make a certificate";
    test::LoopbackServer server;
    ASSERT_TRUE(server.listenTls(certificate, key));
    server.route(QStringLiteral("/Kestrin.xml"), text("<catalogue/>"));
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"), server.url(QStringLiteral("/Kestrin.xml")));
    const Outcome outcome = runProgram(sandbox.driver(), {}, environment, 30s);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.err.contains(QLatin1String("frmMain.DownloadXML Error (6): "))) << outcome.err.toStdString();
}

// ---- The package digest, pressed through the window run --------------------------------------

namespace {

struct DigestRun {
    Outcome outcome;
    QList<QStringList> calls;
};

// Lumora 1.0.0 installed, 2.0.0 offered as a free package of 256 KiB on a loopback server whose
// catalogue entry carries `digestElement`; the person presses the update and the package
// utility's stand-in reports a trusted signature.
DigestRun pressUpdate(const QByteArray &digestElement)
{
    Sandbox sandbox;
    EXPECT_TRUE(sandbox.valid());
    const QString lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
    test::LoopbackServer server;
    EXPECT_TRUE(server.listen());
    server.route(QStringLiteral("/p/Lumora.pkg"), { .status = 200, .bodySize = 256 * 1024 });
    sandbox.writeDebugCatalogue(catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0"),
        "<url isFree=\"yes\">" + server.url(QStringLiteral("/p/Lumora.pkg")).toUtf8() + "</url>" + digestElement) }));
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QStringLiteral("update:0"));
    environment.insert(QStringLiteral("KESTRIN_STANDIN_PKGUTIL_REPORT"),
                       test::fixturePath(QStringLiteral("pkgutil/notarized-orvala.txt")));
    DigestRun run { runProgram(sandbox.driver(), {}, environment, 40s), {} };
    run.calls = sandbox.calls();
    return run;
}

bool called(const DigestRun &run, const char *name)
{
    return std::any_of(run.calls.begin(), run.calls.end(),
                       [&](const QStringList &call) { return call.value(0) == QLatin1String(name); });
}

} // namespace

TEST(PackageDigestEndToEnd, TheRightPackageIsValidatedAndOpened)
{
    const QByteArray digest = Sha256::of(test::bodyBytes(0, 256 * 1024)).toHex().toUpper();
    const DigestRun run = pressUpdate("<SHA256>" + digest + "</SHA256><Length>262144</Length>");
    ASSERT_TRUE(run.outcome.endedInTime);
    EXPECT_TRUE(run.outcome.out.contains(QLatin1String("title=Download complete"))) << run.outcome.out.toStdString();
    EXPECT_TRUE(called(run, "pkgutil"));
    EXPECT_TRUE(called(run, "xdg-open"));
}

TEST(PackageDigestEndToEnd, AnotherPackageIsNeverValidatedNorOpened)
{
    QByteArray other = test::bodyBytes(0, 256 * 1024);
    other[other.size() - 1] = char(other.at(other.size() - 1) ^ 1);
    constexpr const char *kDiffers = "title=Error (the package differs from the one the catalogue describes)";
    struct Case {
        QByteArray element;
        const char *title;
        const char *report;
    };
    const Case cases[] = {
        { "<sha256>" + Sha256::of(other).toHex() + "</sha256>", kDiffers, "cAutoUpdate.FileReceived Error (0): " },
        { "<sha256>9f86d081</sha256>", "title=Error (the catalogue's checksum for this package cannot be used)",
            "cAutoUpdate.FileReceived Error (0): " },
        // The server announces a byte more than the catalogue's length: refused before it is kept.
        { "<length>262143</length>", kDiffers, "cAutoUpdate.Error Error (0): " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.constData());
        const DigestRun run = pressUpdate(c.element);
        ASSERT_TRUE(run.outcome.endedInTime);
        EXPECT_FALSE(run.outcome.crashed);
        EXPECT_TRUE(run.outcome.out.contains(QLatin1String(c.title))) << run.outcome.out.toStdString();
        EXPECT_TRUE(run.outcome.out.contains(QLatin1String("package: present=0"))) << run.outcome.out.toStdString();
        EXPECT_TRUE(run.outcome.err.contains(QLatin1String(c.report))) << run.outcome.err.toStdString();
        EXPECT_FALSE(called(run, "pkgutil")) << "never validated";
        EXPECT_FALSE(called(run, "xdg-open")) << "never opened";
    }
}
