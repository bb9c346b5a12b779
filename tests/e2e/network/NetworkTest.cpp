// The download and the catalogue request against real servers: nginx from Debian over HTTPS,
// with a relay of ours that cuts or holds connections, tinyproxy as the system's proxy (plain, with
// credentials, and behind a TLS front), as users meet them.

#include "CurlTransfer.h"
#include "DownloadHarness.h"
#include "LoopbackServer.h"
#include "NetworkCatalogueSource.h"
#include "RealServers.h"
#include "Sha256.h"
#include "Standins.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <optional>

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kSize = 8 * 1048576 + 4321;

QByteArray package()
{
    static const QByteArray bytes = [] {
        QByteArray random(kSize, Qt::Uninitialized);
        QRandomGenerator generator(22);
        for (qint64 i = 0; i < kSize; i += 4) {
            const quint32 word = generator.generate();
            std::memcpy(random.data() + i, &word, size_t(std::min<qint64>(4, kSize - i)));
        }
        return random;
    }();
    return bytes;
}

PackageDigest digest()
{
    return addDigestElement({}, true, QString::fromLatin1(Sha256::of(package()).toHex()));
}

// Requests of the access log for `uri`, as "STATUS RANGE" ("206 bytes=2516582-").
QStringList requestsFor(const Nginx &nginx, const QString &uri)
{
    QStringList found;
    for (const QString &line : nginx.accessLog()) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields[0] == uri)
            found << fields[1] + QLatin1Char(' ') + QString(fields[2]).remove(QLatin1Char('"'));
    }
    return found;
}

class RealServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        authority = new RunAuthority;
        nginx = new Nginx(*authority);
        if (!authority->ok() || !nginx->start())
            return;
        for (const char *path : { "/Lumora.pkg", "/noranges/Lumora.pkg", "/trickle/Lumora.pkg", "/throttled/Lumora.pkg" })
            writeFile(nginx->served() + QLatin1String(path), package());
        writeFile(nginx->served() + QStringLiteral("/gzip/Lumora.pkg.gz"), QByteArray(5000, 'z'));
        writeFile(nginx->served() + QStringLiteral("/empty.pkg"), QByteArray());
        started = true;
    }
    static void TearDownTestSuite()
    {
        delete nginx;
        delete authority;
        nginx = nullptr;
        authority = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(started) << "nginx from Debian (nginx-light) and openssl are needed: " << nginx->errors().toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    cAutoUpdate::Settings settings() const
    {
        cAutoUpdate::Settings settings = fast();
        settings.tls = authority->trust();
        settings.partialsFolder = folder.filePath(QStringLiteral("partials"));
        return settings;
    }
    QString destination() const { return folder.filePath(QStringLiteral("Lumora.pkg")); }
    QStringList leftovers() const { return filesIn(folder.path()); }

    static RunAuthority *authority;
    static Nginx *nginx;
    static bool started;
    QTemporaryDir folder;
};

RunAuthority *RealServer::authority = nullptr;
Nginx *RealServer::nginx = nullptr;
bool RealServer::started = false;

} // namespace

TEST_F(RealServer, ErrorPagesEmptyAndCompressedAnswersFailWithTheirOwnSentence)
{
    const struct {
        const char *path;
        const char *title;
    } table[] = {
        { "/missing.pkg", "Error (the server answered 404 Not Found)" },
        { "/error.pkg", "Error (the server answered 500 Internal Server Error)" },
        { "/empty.pkg", "Error (the server sent an empty file)" },
        { "/gzip/Lumora.pkg", "Error (the server sent the package compressed)" },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.path);
        Download download(settings());
        ASSERT_TRUE(download.run(nginx->url(QString::fromLatin1(row.path)), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.title(), QString::fromUtf8(row.title));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
    // The 500 was asked five times, the others once.
    EXPECT_EQ(requestsFor(*nginx, QStringLiteral("/error.pkg")).size(), 5);
    EXPECT_EQ(requestsFor(*nginx, QStringLiteral("/missing.pkg")).size(), 1);
}

TEST_F(RealServer, ADownloadCutShortResumesWithRangeRequestsAndKeepsItsDigest)
{
    for (const double share : { 0.3, 0.6, 0.9 }) {
        SCOPED_TRACE(share);
        Relay relay(nginx->port());
        ASSERT_TRUE(relay.listen());
        relay.plan({ { qint64(double(kSize) * share), false } });
        const QString url = QStringLiteral("https://127.0.0.1:%1/Lumora.pkg").arg(relay.port());
        const qsizetype before = requestsFor(*nginx, QStringLiteral("/Lumora.pkg")).size();
        Download download(settings());
        download.connection->UpdateSHA256 = digest();
        download.connection->UpdateLength = kSize;
        ASSERT_TRUE(download.run(url, destination()));
        ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
        EXPECT_EQ(readAll(destination()), package());
        // The server saw the whole package asked for, then the rest of it from where the file ended.
        const QStringList seen = requestsFor(*nginx, QStringLiteral("/Lumora.pkg")).mid(int(before));
        ASSERT_EQ(seen.size(), 2) << seen.join(", ").toStdString();
        EXPECT_EQ(seen[0], QStringLiteral("200 -"));
        EXPECT_TRUE(seen[1].startsWith(QStringLiteral("206 bytes="))) << seen[1].toStdString();
        EXPECT_EQ(relay.connections(), 2);
        EXPECT_EQ(leftovers(), QStringList { QStringLiteral("Lumora.pkg") });
        QFile::remove(destination());
    }
}

TEST_F(RealServer, AServerThatDropsRangeSupportIsFetchedAgainWhole)
{
    Relay relay(nginx->port());
    ASSERT_TRUE(relay.listen());
    relay.plan({ { kSize / 2, false } });
    Download download(settings());
    download.connection->UpdateSHA256 = digest();
    ASSERT_TRUE(download.run(QStringLiteral("https://127.0.0.1:%1/noranges/Lumora.pkg").arg(relay.port()), destination()));
    ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
    EXPECT_EQ(readAll(destination()), package());
    const QStringList seen = requestsFor(*nginx, QStringLiteral("/noranges/Lumora.pkg"));
    ASSERT_EQ(seen.size(), 2) << seen.join(", ").toStdString();
    // Asked for a range, answered with the whole package: started over.
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("200 bytes="))) << seen.join(", ").toStdString();
}

TEST_F(RealServer, ATricklingServerIsAbandonedAndAskedAgain)
{
    cAutoUpdate::Settings slowLink = settings();
    slowLink.lowSpeedBytesPerSecond = 16 * 1024;
    slowLink.lowSpeedTime = 1s;
    Download download(slowLink);
    download.connection->UpdateSHA256 = digest();
    ASSERT_TRUE(download.run(nginx->url(QStringLiteral("/trickle/Lumora.pkg")), destination(), 60'000));
    // Each attempt gets a megabyte at full speed before the trickle: it resumes until complete.
    ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
    EXPECT_EQ(readAll(destination()), package());
    const QStringList seen = requestsFor(*nginx, QStringLiteral("/trickle/Lumora.pkg"));
    EXPECT_GE(seen.size(), 8) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.last().startsWith(QStringLiteral("206 bytes="))) << seen.last().toStdString();
}

TEST_F(RealServer, AThrottledDownloadShowsASteadyTimeLeftWithinAFifthOfTheTruth)
{
    // 512 KiB/s for about 8 MiB: some 16 s. The window's figure from the fifth second on is held
    // against the time the download then really took.
    Download download(settings());
    download.connection->UpdateSHA256 = digest();
    QSignalSpy ended(download.connection.get(), &cAutoUpdate::ended);
    QElapsedTimer clock;
    clock.start();
    download.connection->UpdateURL = nginx->url(QStringLiteral("/throttled/Lumora.pkg"));
    download.connection->Update(destination());
    struct Reading {
        qint64 atMs;
        QString text;
    };
    std::vector<Reading> readings;
    for (const qint64 at : { 5000, 6500, 8000 }) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() >= at; }, 10000));
        readings.push_back({ clock.elapsed(), download.window().texts().progress });
    }
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(30000));
    const qint64 endMs = clock.elapsed();
    ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
    const QRegularExpression seconds(QStringLiteral("\u00b7 [0-9.]+ [KM]B/s \u00b7 about (\\d+) s left$"));
    for (const Reading &reading : readings) {
        const QRegularExpressionMatch shown = seconds.match(reading.text);
        ASSERT_TRUE(shown.hasMatch()) << reading.atMs << " ms: " << reading.text.toStdString();
        const double truth = double(endMs - reading.atMs) / 1000.0;
        EXPECT_NEAR(shown.captured(1).toDouble(), truth, 0.2 * truth) << reading.atMs << " ms: " << reading.text.toStdString();
    }
}

namespace {

// One GET of `url` trusting the system's authorities as read from `bundle`; curl's result.
CurlTransfer::Result getTrusting(const QString &url, const QString &bundle)
{
    CurlTransfer transfer;
    CurlTransfer::Request request;
    request.url = QUrl(url);
    request.systemTrust = tls::SystemTrust { bundle, QString() };
    std::optional<CurlTransfer::Result> result;
    transfer.start(request, { .head = {}, .sink = [](const char *, qint64) { return true; }, .drained = {},
                                .finished = [&](const CurlTransfer::Result &ended) { result = ended; } });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000))
        ADD_FAILURE() << "no end of the request to " << url.toStdString();
    return result.value_or(CurlTransfer::Result {});
}

} // namespace

TEST_F(RealServer, TheSystemsAuthoritiesAreReadOnceAndAgainWhenTheBundleChanges)
{
    const QByteArray system = readAll(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    const QByteArray withOurs = system + '\n' + readAll(authority->caFile());
    const QString bundle = folder.filePath(QStringLiteral("bundle.pem"));
    const QString url = nginx->url(QStringLiteral("/empty.pkg"));

    ASSERT_TRUE(writeFile(bundle, withOurs));
    CurlTransfer::Result result = getTrusting(url, bundle);
    EXPECT_TRUE(result.ok) << result.errorMessage.toStdString();
    EXPECT_EQ(result.httpStatus, 200);

    // The same file, size and time, whatever it now holds: what was read is used again.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(bundle).constData(), &before), 0);
    ASSERT_TRUE(writeFile(bundle, QByteArray(withOurs.size(), ' ')));
    const timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(bundle).constData(), times, 0), 0);
    result = getTrusting(url, bundle);
    EXPECT_TRUE(result.ok) << result.errorMessage.toStdString();

    // A changed bundle is read again: without the run's authority the server is not trusted, and
    // a bundle that cannot be read trusts nobody.
    ASSERT_TRUE(writeFile(bundle, system));
    result = getTrusting(url, bundle);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.httpStatus, 0);
    ASSERT_TRUE(QFile::remove(bundle));
    result = getTrusting(url, bundle);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.httpStatus, 0);
}

TEST_F(RealServer, ARunQuitHalfwayIsResumedByTheNextOne)
{
    Relay relay(nginx->port());
    ASSERT_TRUE(relay.listen());
    relay.plan({ { kSize / 2, true } });
    const QString url = QStringLiteral("https://127.0.0.1:%1/Lumora.pkg").arg(relay.port());
    const qsizetype before = requestsFor(*nginx, QStringLiteral("/Lumora.pkg")).size();
    {
        Download first(settings());
        first.connection->UpdateSHA256 = digest();
        first.connection->UpdateURL = url;
        first.connection->Update(destination());
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.window().lastReceived >= kSize * 2 / 5; }, 20'000));
        QTest::qWait(300);
        // The run quits: the progress window goes, and the connection with it.
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    EXPECT_EQ(filesIn(folder.filePath(QStringLiteral("partials"))).size(), 2);

    Download second(settings());
    second.connection->UpdateSHA256 = digest();
    ASSERT_TRUE(second.run(url, destination()));
    ASSERT_EQ(second.installs.size(), 1u) << second.title().toStdString();
    EXPECT_EQ(readAll(destination()), package());
    const QStringList seen = requestsFor(*nginx, QStringLiteral("/Lumora.pkg")).mid(int(before));
    ASSERT_EQ(seen.size(), 2) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("206 bytes="))) << seen[1].toStdString();
    EXPECT_TRUE(filesIn(folder.filePath(QStringLiteral("partials"))).isEmpty());
}

// ---- Proxies ----------------------------------------------------------------------------------

namespace {

class Proxies : public RealServer {
protected:
    void SetUp() override
    {
        RealServer::SetUp();
        ASSERT_TRUE(proxy.start()) << "tinyproxy from Debian is needed";
    }
    // The system's settings for the test, in the environment as a desktop session has them.
    void useProxy(const QString &setting, const QString &noProxy = QStringLiteral("localhost"))
    {
        https.emplace("https_proxy", setting);
        noProxyList.emplace("no_proxy", noProxy);
    }

    TinyProxy proxy;
    std::optional<ScopedEnv> https;
    std::optional<ScopedEnv> noProxyList;
};

} // namespace

TEST_F(Proxies, EachRedirectHopAsksTheSettingsForItsOwnAddress)
{
    useProxy(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()));
    const QString ip = QStringLiteral("127.0.0.1:%1").arg(nginx->port());
    const QString name = QStringLiteral("localhost:%1").arg(nginx->port());

    // From a proxied host to one on the no-proxy list: the second hop goes direct.
    Download toDirect(settings());
    ASSERT_TRUE(toDirect.run(nginx->url(QStringLiteral("/to-localhost")), destination()));
    ASSERT_EQ(toDirect.installs.size(), 1u) << toDirect.title().toStdString();
    EXPECT_EQ(proxy.connects(), QStringList { ip });

    // The reverse: the second hop goes through the proxy.
    QFile::remove(destination());
    Download toProxied(settings());
    ASSERT_TRUE(toProxied.run(nginx->url(QStringLiteral("/to-ip"), QStringLiteral("localhost")), destination()));
    ASSERT_EQ(toProxied.installs.size(), 1u) << toProxied.title().toStdString();
    EXPECT_EQ(proxy.connects(), (QStringList { ip, ip }));
    EXPECT_FALSE(proxy.connects().contains(name));

    // The catalogue request takes the same way.
    const RetrievalResult catalogue
        = NetworkCatalogueSource(QUrl(nginx->url(QStringLiteral("/Lumora.pkg"))), [] { return true; }, authority->trust(), {})
              .retrieve(false, QString());
    EXPECT_EQ(catalogue.outcome, RetrievalOutcome::Obtained) << catalogue.errorMessage.toStdString();
    EXPECT_EQ(proxy.connects().size(), 3);
}

TEST_F(Proxies, AProxyThatAsksForCredentialsGetsThoseOfTheSettings)
{
    TinyProxy guarded(QStringLiteral("alice"), QStringLiteral("s3cret"));
    ASSERT_TRUE(guarded.start());
    useProxy(QStringLiteral("http://alice:s3cret@127.0.0.1:%1").arg(guarded.port()));
    Download download(settings());
    ASSERT_TRUE(download.run(nginx->url(QStringLiteral("/Lumora.pkg")), destination()));
    ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
    EXPECT_FALSE(guarded.connects().isEmpty());

    QFile::remove(destination());
    useProxy(QStringLiteral("http://alice:wrong@127.0.0.1:%1").arg(guarded.port()));
    LogCapture log(3);
    Download refused(settings());
    ASSERT_TRUE(refused.run(nginx->url(QStringLiteral("/Lumora.pkg")), destination()));
    EXPECT_TRUE(refused.installs.empty());
    EXPECT_EQ(refused.title(), QStringLiteral("Error (the proxy refused the name and password)"));
    // The password never reaches the log.
    EXPECT_FALSE(log.lines().join('\n').contains(QLatin1String("wrong"))) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Proxies, AnHttpsProxyIsSpokenToOverVerifiedTls)
{
    TlsFront front(*authority, proxy.port());
    ASSERT_TRUE(front.start()) << "socat from Debian is needed";
    useProxy(QStringLiteral("https://127.0.0.1:%1").arg(front.port()));
    Download download(settings());
    ASSERT_TRUE(download.run(nginx->url(QStringLiteral("/Lumora.pkg")), destination()));
    ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
    EXPECT_EQ(proxy.connects().size(), 1);

    // A proxy whose certificate nobody vouches for is not talked to.
    QFile::remove(destination());
    cAutoUpdate::Settings untrusting = settings();
    untrusting.tls.reset();
    Download unverified(untrusting);
    ASSERT_TRUE(unverified.run(nginx->url(QStringLiteral("/Lumora.pkg")), destination()));
    EXPECT_TRUE(unverified.installs.empty());
    EXPECT_EQ(unverified.title(), QStringLiteral("Error (the server's identity could not be verified)"));
    EXPECT_EQ(proxy.connects().size(), 1);
}

TEST_F(Proxies, AProxySettingThatCannotBeUsedIsAnErrorNeverADirectConnection)
{
    for (const QString &setting : { QStringLiteral("quic://127.0.0.1:%1").arg(proxy.port()), QStringLiteral("http://") }) {
        SCOPED_TRACE(setting.toStdString());
        useProxy(setting);
        const qsizetype before = nginx->accessLog().size();
        Download download(settings());
        ASSERT_TRUE(download.run(nginx->url(QStringLiteral("/Lumora.pkg")), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.title(), QStringLiteral("Error (the proxy of the network settings cannot be used)"));
        EXPECT_EQ(nginx->accessLog().size(), before) << "nothing went direct";
    }
}
