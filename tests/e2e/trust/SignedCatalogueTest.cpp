// A signed catalogue end to end: the program's window run (the window driver, wired as the program
// wires it, with the build's keys given as a build configured with KESTRIN_CATALOGUE_PUBLIC_KEYS
// has them) fetches the catalogue and its signature over real HTTPS from a loopback server whose
// certificate authority the run trusts beside the system's, as one installed on the system would be.
#include "CatalogueSignature.h"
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

struct Variant {
    const char *what;
    std::function<QByteArray(const QByteArray &catalogue)> servedCatalogue;
    std::function<test::Answer(const QByteArray &catalogue, const SigningKey &signer)> signature;
    bool accepted;
    const char *reason; // in the report, when refused
};

void PrintTo(const Variant &variant, std::ostream *os)
{
    *os << variant.what;
}

test::Answer text(const QByteArray &content, int status = 200)
{
    test::Answer answer;
    answer.status = status;
    answer.content = content;
    return answer;
}

QByteArray same(const QByteArray &catalogue)
{
    return catalogue;
}

const Variant kVariants[] = {
    { "signed by the build's key", same,
        [](const QByteArray &catalogue, const SigningKey &signer) { return text(signCatalogue(catalogue, signer.secret)); },
        true, "" },
    { "one byte of the catalogue changed after signing",
        [](const QByteArray &catalogue) { return QByteArray(catalogue).replace("2.0.0", "9.0.0"); },
        [](const QByteArray &catalogue, const SigningKey &signer) { return text(signCatalogue(catalogue, signer.secret)); },
        false, "not made over this catalogue by a trusted key" },
    { "signed by another key", same,
        [](const QByteArray &catalogue, const SigningKey &) { return text(signCatalogue(catalogue, newSigningKey().secret)); },
        false, "trusted key" },
    { "no signature beside it", same, [](const QByteArray &, const SigningKey &) { return text("Not Found", 404); },
        false, "is missing" },
    { "an empty signature", same,
        [](const QByteArray &, const SigningKey &) {
            test::Answer empty;
            empty.status = 200;
            return empty;
        },
        false, "is empty" },
    { "a signature that is no base64", same,
        [](const QByteArray &, const SigningKey &) { return text("<Error>AccessDenied</Error>"); }, false, "not base64" },
    { "a huge signature", same, [](const QByteArray &, const SigningKey &) { return text(QByteArray(1 << 20, 'A')); },
        false, "larger than 1024 bytes" },
};

class SignedCatalogue : public ::testing::TestWithParam<Variant> { };

} // namespace

TEST_P(SignedCatalogue, OverHttpsWithTheRealWindowRun)
{
    const Variant &variant = GetParam();
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.valid());
    QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
    const QString lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));

    QSslCertificate certificate;
    QSslKey key;
    if (!test::makeLoopbackCertificate(certificate, key))
        GTEST_SKIP() << "no openssl program to make a certificate";
    const QString authority = sandbox.path(QStringLiteral("authority.pem"));
    ASSERT_TRUE(test::writeFile(authority, certificate.toPem()));
    test::LoopbackServer server;
    ASSERT_TRUE(server.listenTls(certificate, key));

    const SigningKey signer = newSigningKey();
    const QByteArray catalogueText = catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0")) });
    server.route(QStringLiteral("/Kestrin.xml"), text(variant.servedCatalogue(catalogueText)));
    server.route(QStringLiteral("/Kestrin.xml.sig"), variant.signature(catalogueText, signer));

    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("KESTRIN_DRIVER_CA_FILE"), authority);
    environment.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"), server.url(QStringLiteral("/Kestrin.xml")));
    environment.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_KEYS"), newSigningKey().publicKey + QLatin1Char(';') + signer.publicKey);
    const Outcome outcome = runProgram(sandbox.driver(), {}, environment, 30s);

    ASSERT_TRUE(outcome.endedInTime) << variant.what;
    EXPECT_FALSE(outcome.crashed) << variant.what;
    EXPECT_TRUE(server.requests.contains(QStringLiteral("/Kestrin.xml.sig"))) << variant.what;
    if (variant.accepted) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.contains(QLatin1String("row: Lumora\t1.0.0\t2.0.0"))) << outcome.out.toStdString();
        EXPECT_FALSE(outcome.err.contains(QLatin1String(" Error ("))) << outcome.err.toStdString();
    } else {
        // What a failed retrieval shows: no list, the report in the log, the run's failure status.
        EXPECT_EQ(outcome.exitCode, 2) << variant.what << "\n" << outcome.out.toStdString();
        EXPECT_FALSE(outcome.out.contains(QLatin1String("row: "))) << variant.what;
        EXPECT_TRUE(outcome.err.contains(QLatin1String("frmMain.DownloadXML Error ("))) << variant.what << "\n" << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QLatin1String(variant.reason))) << variant.what << "\n" << outcome.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, SignedCatalogue, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant> &variant) {
                             return std::string("Variant") + std::to_string(variant.index);
                         });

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
    const DigestRun run = pressUpdate("<SHA256>" + digest + "</SHA256>");
    ASSERT_TRUE(run.outcome.endedInTime);
    EXPECT_TRUE(run.outcome.out.contains(QLatin1String("title=Download complete"))) << run.outcome.out.toStdString();
    EXPECT_TRUE(called(run, "pkgutil"));
    EXPECT_TRUE(called(run, "xdg-open"));
}

TEST(PackageDigestEndToEnd, AnotherPackageIsNeverValidatedNorOpened)
{
    QByteArray other = test::bodyBytes(0, 256 * 1024);
    other[other.size() - 1] = char(other.at(other.size() - 1) ^ 1);
    for (const QByteArray &element : { "<sha256>" + Sha256::of(other).toHex() + "</sha256>", QByteArray("<sha256>9f86d081</sha256>") }) {
        SCOPED_TRACE(element.constData());
        const DigestRun run = pressUpdate(element);
        ASSERT_TRUE(run.outcome.endedInTime);
        EXPECT_FALSE(run.outcome.crashed);
        EXPECT_TRUE(run.outcome.out.contains(QLatin1String("title=Error (the "))) << run.outcome.out.toStdString();
        EXPECT_TRUE(run.outcome.out.contains(QLatin1String("package: present=0"))) << run.outcome.out.toStdString();
        EXPECT_TRUE(run.outcome.err.contains(QLatin1String("cAutoUpdate.FileReceived Error (0): "))) << run.outcome.err.toStdString();
        EXPECT_FALSE(called(run, "pkgutil")) << "never validated";
        EXPECT_FALSE(called(run, "xdg-open")) << "never opened";
    }
}
