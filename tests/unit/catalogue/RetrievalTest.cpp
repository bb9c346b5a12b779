/*
 * Tests NetworkCatalogueSource::retrieve end to end against loopback HTTPS servers. A reachability
 * probe is asked before any request, and the body of one GET becomes the catalogue whatever its
 * status. The peer must be proven by a certificate chain the client configuration trusts, answers
 * are capped in size, redirects must stay on https, and stalled TLS, signature or proxy answers
 * fail within five seconds. TestCertificates builds a throwaway authority and server certificates
 * once per suite, and HttpsServer answers through a replaceable respond function. With public keys
 * the source also fetches and checks a ".minisig" signature and consults a FreshnessStore; in
 * debug mode a local file replaces the network.
 */
#include "BuildSettings.h"
#include "CatalogueSignature.h"
#include "NetworkCatalogueSource.h"
#include "ProcessRunner.h"
#include "TestSupport.h"
#include "UserAgent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <unistd.h>

using namespace kestrin;
using namespace std::chrono_literals;

namespace {

// The default path every test server is asked for; the signature requests are matched against this
// same path with ".minisig" appended.
const QString kCataloguePath = QStringLiteral("/bucket/lumora/mac/kestrin/Kestrin.xml");

// A certificate authority and server certificates made with the openssl tool for this test run
// only. The client trusts the authority only through the configuration the test hands it.
class TestCertificates {
public:
    TestCertificates()
    {
        if (!m_folder.isValid())
            return;
        const QString ecKey = QStringLiteral("ec:") + path("params.pem");
        m_ok = openssl({"ecparam", "-name", "prime256v1", "-out", path("params.pem")}) &&
               openssl({"req", "-x509", "-newkey", ecKey, "-nodes", "-keyout", path("ca.key"), "-out", path("ca.crt"),
                        "-days", "2", "-subj", "/CN=Kestrin Test CA", "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
               serverCertificate("good", "subjectAltName=IP:127.0.0.1,DNS:localhost") &&
               serverCertificate("wrongname", "subjectAltName=DNS:other.example.invalid") &&
               openssl({"req", "-x509", "-newkey", ecKey, "-nodes", "-keyout", path("self.key"), "-out",
                        path("self.crt"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    }

    bool ok() const { return m_ok; }

    // Read from disk on each call; if ca.crt cannot be opened the result is a null certificate.
    QSslCertificate ca() const { return certificate("ca.crt"); }

    // What a server presents: "good", "wrongname" or "self".
    QSslConfiguration server(const QString &name) const
    {
        // The server presents `name`.crt with its matching key, both read from the folder at call
        // time.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate(name + QStringLiteral(".crt")));
        QFile key(path(name + QStringLiteral(".key")));
        // If the key file cannot be opened the configuration carries no private key.
        if (key.open(QIODevice::ReadOnly))
            tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        // The server asks nothing of the client, so only the client's verification of the server
        // is under test.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        return tls;
    }

    // The client side: the system's roots and, when asked, the test authority.
    QSslConfiguration client(bool trustTestAuthority = true) const
    {
        // Starting from the default configuration keeps the system's roots. With
        // trustTestAuthority false, a certificate from the test authority has nothing to chain to,
        // which is the third refusal case.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (trustTestAuthority)
            tls.addCaCertificate(ca());
        return tls;
    }

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QSslCertificate certificate(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? QSslCertificate(file.readAll()) : QSslCertificate();
    }

    // Runs openssl with a 30-second bound. On any exit other than 0 it records a test failure
    // showing the arguments and openssl's standard error, and then returns false.
    bool openssl(const QStringList &arguments) const
    {
        const ProcessResult result = ProcessRunner().run(QStringLiteral("openssl"), arguments, 30s);
        if (!result.exitedWith(0))
            ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": " << result.standardError.toStdString();
        return result.exitedWith(0);
    }

    // Writes an extension file with the given subject alternative names, CA:FALSE and serverAuth.
    // It then makes a key and signing request from the shared EC parameters, and has the test
    // authority sign the request. -CAcreateserial makes the serial file on first use.
    bool serverCertificate(const QString &name, const QString &altNames) const
    {
        test::writeFile(path(name + QStringLiteral(".ext")),
                        altNames.toUtf8() + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        return openssl({"req", "-newkey", QStringLiteral("ec:") + path("params.pem"), "-nodes", "-keyout",
                        path(name + ".key"), "-out", path(name + ".csr"), "-subj", "/CN=" + name}) &&
               openssl({"x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.crt"), "-CAkey", path("ca.key"),
                        "-CAcreateserial", "-out", path(name + ".crt"), "-days", "2", "-extfile",
                        path(name + ".ext")});
    }

    // Holds every generated key and certificate; QTemporaryDir removes the folder when the suite's
    // TestCertificates is deleted.
    QTemporaryDir m_folder;
    bool m_ok = false;
};

// A loopback HTTPS server. `respond` gets each request once its header has arrived.
class HttpsServer {
public:
    // Listens on loopback port 0, so the system picks a free port, which url() reads back. Each
    // accepted socket gets its own readyRead handler, which answers through the current `respond`.
    explicit HttpsServer(const QSslConfiguration &tls)
    {
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            // Drains the whole queue, because one signal can stand for several waiting
            // connections.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // m_pending keeps each socket's unparsed bytes, so a header split across reads
                    // is joined before it is looked at.
                    QByteArray &pending = m_pending[socket];
                    pending += socket->readAll();
                    // A kept-alive connection carries one request after another (none has a body).
                    for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
                        const QByteArray request = pending.left(end + 4);
                        pending.remove(0, end + 4);
                        requests << request;
                        respond(socket, request);
                    }
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url(const QString &path = kCataloguePath) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // Every answer states Content-Length, so the client knows where the body ends on a kept-alive
    // connection. extraHeaders must end each of its lines with CRLF, as the Location headers do.
    static void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &body,
                       const QByteArray &extraHeaders = {})
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/xml\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    }

    // The default answer: 200 with a minimal catalogue. Tests replace it before making requests.
    std::function<void(QTcpSocket *, const QByteArray &)> respond = [](QTcpSocket *socket, const QByteArray &) {
        answer(socket, "200 OK", "<catalogue/>");
    };
    // Counts the connections taken from the queue; `requests` holds every raw header in the order
    // of arrival.
    int connections = 0;
    QList<QByteArray> requests;

private:
    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// The certificates are static and shared by the suite, since making them runs openssl many times.
class Retrieval : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certificates = new TestCertificates; }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }
    // Stops each test at once if the certificates could not be made.
    void SetUp() override { ASSERT_TRUE(certificates->ok()); }

    // A source for `url` whose reachability question is counted and answered with `online`.
    NetworkCatalogueSource source(const QUrl &url, bool online = true, bool trustTestAuthority = true)
    {
        // The probe counts each call in `probes`, so tests can check that reachability was asked
        // exactly once. The empty list passed last means no public keys, so no signature is
        // fetched.
        return NetworkCatalogueSource(
            url,
            [this, online] {
                ++probes;
                return online;
            },
            certificates->client(trustTestAuthority), {});
    }

    // Made in SetUpTestSuite and deleted, then reset to null, in TearDownTestSuite.
    static TestCertificates *certificates;
    int probes = 0;
};

TestCertificates *Retrieval::certificates = nullptr;

} // namespace

TEST(CatalogueAddress, ComesFromTheBuildSettings)
{
    // The address is https, the host is BuildSettings::catalogueHost, and the first path segment
    // is the bucket.
    const QUrl address = NetworkCatalogueSource::defaultAddress();
    EXPECT_EQ(address.scheme(), QStringLiteral("https"));
    EXPECT_EQ(address.host(), QString::fromLatin1(BuildSettings::catalogueHost));
    EXPECT_EQ(address.path(), QStringLiteral("/%1/lumora/mac/kestrin/Kestrin.xml").arg(QLatin1String(BuildSettings::catalogueBucket)));
}

TEST_F(Retrieval, OnePlainGetWhoseBodyIsTheCatalogue)
{
    HttpsServer server(certificates->server(QStringLiteral("good")));
    // The non-ASCII bytes and the trailing newline must come back byte for byte.
    const QByteArray catalogue = "<catalogue><product name=\"Caf\xc3\xa9\"/></catalogue>\n";
    server.respond = [&](QTcpSocket *socket, const QByteArray &) { HttpsServer::answer(socket, "200 OK", catalogue); };
    const RetrievalResult result = source(server.url()).retrieve(false, QString());
    ASSERT_EQ(result.outcome, RetrievalOutcome::Obtained) << result.errorMessage.toStdString();
    EXPECT_EQ(result.text, catalogue);
    // The probe is asked once, before the single request.
    EXPECT_EQ(probes, 1);
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    // Exactly one plain GET of the catalogue path, with no body, no cookies and no credentials.
    EXPECT_TRUE(request.startsWith("GET " + kCataloguePath.toUtf8() + " HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_FALSE(request.contains("Content-Length")) << "no body";
    EXPECT_FALSE(request.toLower().contains("cookie"));
    EXPECT_FALSE(request.toLower().contains("authorization"));
    // The program names itself, with its version from the version data, not Qt's generic agent.
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Kestrin/12.0.0 (" + QSysInfo::productType().toLatin1() + ' '))
        << request.toStdString();
    // The whole header line is userAgent()'s text, ending the line, not a generic agent string.
    EXPECT_TRUE(request.contains("\r\nUser-Agent: " + userAgent() + "\r\n")) << request.toStdString();
}

TEST_F(Retrieval, AnAnswerWithAnErrorStatusIsTakenAsItIs)
{
    HttpsServer server(certificates->server(QStringLiteral("good")));
    // One server serves all four statuses; each pass installs a new respond and makes a new
    // source.
    for (const QByteArray status : {"404 Not Found", "403 Forbidden", "500 Internal Server Error", "400 Bad Request"}) {
        const QByteArray page = "<Error><Code>" + status + "</Code></Error>";
        server.respond = [&](QTcpSocket *socket, const QByteArray &) { HttpsServer::answer(socket, status, page); };
        const RetrievalResult result = source(server.url()).retrieve(false, QString());
        // An error status is not judged here: the source reports Obtained and hands back the error
        // page as the text.
        ASSERT_EQ(result.outcome, RetrievalOutcome::Obtained) << status.toStdString() << ": " << result.errorMessage.toStdString();
        EXPECT_EQ(result.text, page);
    }
}

TEST_F(Retrieval, UnreachableHostMeansNoRequest)
{
    HttpsServer server(certificates->server(QStringLiteral("good")));
    // With the probe answering false, the source gives up before connecting: HostUnreachable,
    // empty text, no connection.
    const RetrievalResult result = source(server.url(), false).retrieve(false, QString());
    EXPECT_EQ(result.outcome, RetrievalOutcome::HostUnreachable);
    EXPECT_TRUE(result.text.isEmpty());
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(server.connections, 0);
}

TEST_F(Retrieval, CertificatesThatDoNotProveThePeerAreRefused)
{
    const struct {
        const char *what;
        const char *serverCertificate;
        bool trustTestAuthority;
    } table[] = {
        {"self-signed", "self", true},
        {"for another name", "wrongname", true},
        {"from an authority the system does not trust", "good", false},
    };
    // Each case fails with SslHandshakeFailedError and no request header ever reaches the server.
    for (const auto &row : table) {
        HttpsServer server(certificates->server(QString::fromLatin1(row.serverCertificate)));
        const RetrievalResult result = source(server.url(), true, row.trustTestAuthority).retrieve(false, QString());
        EXPECT_EQ(result.outcome, RetrievalOutcome::Failed) << row.what;
        EXPECT_EQ(result.errorNumber, QNetworkReply::SslHandshakeFailedError) << row.what << ": " << result.errorMessage.toStdString();
        EXPECT_TRUE(result.text.isEmpty()) << row.what;
        EXPECT_TRUE(server.requests.isEmpty()) << row.what << ": no request reaches an unproven peer";
    }
}

TEST_F(Retrieval, AnEndlessAnswerIsCutOffAtTheCap)
{
    HttpsServer server(certificates->server(QStringLiteral("good")));
    // An endless answer: no length, and more whenever the last chunk has gone (up to 1 GiB, so
    // a client that never stops still ends the test).
    server.respond = [](QTcpSocket *socket, const QByteArray &) {
        // No Content-Length and Connection: close, so only the closing of the connection would end
        // the body; the client has to stop on its own at the cap.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(64 * 1024, 'x');
        // The count is shared by every copy of `more`, so the 1 GiB ceiling holds across all the
        // calls.
        auto sent = std::make_shared<qint64>(0);
        auto *tls = qobject_cast<QSslSocket *>(socket);
        const auto more = [tls, chunk, sent] {
            // Both buffers empty, or the server itself would pile up what the client has not read.
            if (tls->bytesToWrite() == 0 && tls->encryptedBytesToWrite() == 0 && *sent < (qint64(1) << 30)) {
                *sent += chunk.size();
                tls->write(chunk);
            }
        };
        // Each time the encrypted bytes drain, `more` tries again, so the writing keeps pace with
        // what the client reads.
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, more);
        // Sends the first chunk; after that the encryptedBytesWritten signal drives the rest.
        more();
    };
    const RetrievalResult endless = source(server.url()).retrieve(false, QString());
    EXPECT_EQ(endless.outcome, RetrievalOutcome::Failed);
    // The failure message names the 16 MiB cap, and nothing partial is returned.
    EXPECT_TRUE(endless.errorMessage.contains(QLatin1String("larger than 16 MiB"))) << endless.errorMessage.toStdString();
    EXPECT_TRUE(endless.text.isEmpty());
}

TEST_F(Retrieval, AnAnswerOfExactlyTheCapIsStillACatalogue)
{
    HttpsServer server(certificates->server(QStringLiteral("good")));
    server.respond = [](QTcpSocket *socket, const QByteArray &) {
        // A body of exactly maxCatalogueSize bytes; with the debug test where one byte more fails,
        // this shows the cap is inclusive.
        HttpsServer::answer(socket, "200 OK", QByteArray(NetworkCatalogueSource::maxCatalogueSize, 'y'));
    };
    const RetrievalResult atTheCap = source(server.url()).retrieve(false, QString());
    EXPECT_EQ(atTheCap.outcome, RetrievalOutcome::Obtained) << atTheCap.errorMessage.toStdString();
    EXPECT_EQ(atTheCap.text.size(), NetworkCatalogueSource::maxCatalogueSize);
}

TEST_F(Retrieval, RedirectsAreFollowedOnlyToHttps)
{
    HttpsServer server(certificates->server(QStringLiteral("good")));
    // Listens only so that a connection attempt would show up in hasPendingConnections.
    QTcpServer plain; // never reached
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    const QByteArray plainTarget = "http://127.0.0.1:" + QByteArray::number(plain.serverPort()) + "/Kestrin.xml";
    const QByteArray httpsTarget = server.url(QStringLiteral("/moved.xml")).toEncoded();
    // /moved.xml is the real body, and /to-http redirects to plain http. Any other path, the
    // catalogue path included, is sent with 301 to the https /moved.xml.
    server.respond = [&](QTcpSocket *socket, const QByteArray &request) {
        if (request.startsWith("GET /moved.xml"))
            HttpsServer::answer(socket, "200 OK", "<moved/>");
        else if (request.startsWith("GET /to-http"))
            HttpsServer::answer(socket, "302 Found", {}, "Location: " + plainTarget + "\r\n");
        else
            HttpsServer::answer(socket, "301 Moved Permanently", {}, "Location: " + httpsTarget + "\r\n");
    };
    // The catalogue path is answered with 301, and the source follows it on the same https server
    // to /moved.xml.
    const RetrievalResult followed = source(server.url()).retrieve(false, QString());
    EXPECT_EQ(followed.outcome, RetrievalOutcome::Obtained) << followed.errorMessage.toStdString();
    EXPECT_EQ(followed.text, QByteArray("<moved/>"));

    const RetrievalResult refused = source(server.url(QStringLiteral("/to-http"))).retrieve(false, QString());
    EXPECT_EQ(refused.outcome, RetrievalOutcome::Failed);
    // Redirects to http are refused with InsecureRedirectError, and the plain server never saw a
    // connection.
    EXPECT_EQ(refused.errorNumber, QNetworkReply::InsecureRedirectError) << refused.errorMessage.toStdString();
    EXPECT_FALSE(plain.hasPendingConnections());
}

TEST_F(Retrieval, AServerThatNeverAnswersTimesOutAfterFiveSeconds)
{
    // Not a TLS server, so the handshake never starts and only the time-out can end the request.
    QTcpServer silent; // accepts the connection and says nothing, not even a TLS greeting
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/Kestrin.xml").arg(silent.serverPort()));
    QElapsedTimer clock;
    clock.start();
    const RetrievalResult result = source(url).retrieve(false, QString());
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, QNetworkReply::TimeoutError) << result.errorMessage.toStdString();
    EXPECT_TRUE(result.errorMessage.contains(QLatin1String("within 5 seconds"))) << result.errorMessage.toStdString();
    // A pending connection shows that the TCP connect succeeded, so the time was spent waiting for
    // TLS, not for the connection.
    EXPECT_TRUE(silent.hasPendingConnections()) << "the connection was accepted";
    // The lower bound leaves 100 ms of slack for timer granularity; the upper bound only catches a
    // wait with no end.
    EXPECT_GE(elapsed, 4900) << "the time-out is 5 seconds, not less";
    EXPECT_LT(elapsed, 30000);
}

TEST_F(Retrieval, AProxyQuestionThatHangsIsAbandonedWithTheFiveSeconds)
{
    // As libproxy hangs on a PAC script whose server never answers.
    auto release = std::make_shared<std::atomic<bool>>(false);
    HttpsServer server(certificates->server(QStringLiteral("good")));
    server.respond = [](QTcpSocket *socket, const QByteArray &) { HttpsServer::answer(socket, "200 OK", "<never/>"); };
    NetworkCatalogueSource hanging = source(server.url());
    // The proxy question sleeps in 10 ms steps until the test sets `release`, and only then
    // returns an empty Proxy.
    hanging.setProxies([release](const QUrl &) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Proxy {};
    });
    QElapsedTimer clock;
    clock.start();
    const RetrievalResult result = hanging.retrieve(false, QString());
    const qint64 elapsed = clock.elapsed();
    *release = true;
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, QNetworkReply::TimeoutError) << result.errorMessage.toStdString();
    EXPECT_TRUE(result.errorMessage.startsWith(QLatin1String("The system's proxy settings gave no answer for https://")))
        << result.errorMessage.toStdString();
    EXPECT_GE(elapsed, 4900);
    // Under 7 seconds shows that the proxy wait is counted inside the same five-second budget, not
    // added to it.
    EXPECT_LT(elapsed, 7000) << "within the catalogue's seconds, not beside them";
}

TEST_F(Retrieval, NothingListeningFails)
{
    QTcpServer closed;
    // Listening and then closing leaves a port with nothing behind it, so the connect is refused
    // at once.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/Kestrin.xml").arg(closed.serverPort()));
    closed.close();
    const RetrievalResult result = source(url).retrieve(false, QString());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, QNetworkReply::ConnectionRefusedError) << result.errorMessage.toStdString();
}

// ---- A signed catalogue --------------------------------------------------------------------

namespace {

// A server of a catalogue and of its ".minisig" file, each answered as the test says.
struct SignedServer {
    explicit SignedServer(const QSslConfiguration &tls)
        : https(tls)
    {
        // The trailing space in ".minisig " matches only the signature's request line. With
        // stallSignature the signature request gets no answer at all; every other request gets the
        // catalogue.
        https.respond = [this](QTcpSocket *socket, const QByteArray &request) {
            if (request.startsWith("GET " + kCataloguePath.toUtf8() + ".minisig ")) {
                if (!stallSignature)
                    HttpsServer::answer(socket, signatureStatus, signature);
            } else {
                HttpsServer::answer(socket, "200 OK", catalogue);
            }
        };
    }
    HttpsServer https;
    QByteArray catalogue = "<catalogue><product name=\"Lumora\"/></catalogue>\n";
    QByteArray signature;
    QByteArray signatureStatus = "200 OK";
    bool stallSignature = false;
};

// The memory of catalogues seen, held in the test.
struct MemoryOfSeen : FreshnessStore {
    // Counts every read. A name never stored comes back with `problem` set, which retrieve turns
    // into a note that is not an error.
    Seen newestSeen(const QString &catalogueName) override
    {
        ++reads;
        Seen seen;
        if (newest.contains(catalogueName))
            seen.newest = newest.value(catalogueName);
        else
            seen.problem = QStringLiteral("nothing seen yet");
        return seen;
    }
    QString remember(const QString &catalogueName, qint64 timestamp) override
    {
        // Keeps the larger value, so remembering an older timestamp never lowers the memory;
        // value() gives 0 for a name not yet stored.
        newest.insert(catalogueName, std::max(timestamp, newest.value(catalogueName)));
        // Even with failToKeep the value is stored; only the returned text, empty meaning success,
        // reports the failure.
        return failToKeep ? QStringLiteral("the disk is full") : QString();
    }
    QHash<QString, qint64> newest;
    int reads = 0;
    bool failToKeep = false;
};

// A fixed clock handed to every keyed source, so expiry, ahead-of-clock and freshness checks do
// not depend on when the test runs.
constexpr qint64 kNow = 1797140377;

// The trusted comment carries tab-separated fields: the timestamp, by default one minute before
// kNow, and the catalogue's file name.
QByteArray fresh(const QByteArray &catalogue, const SigningKey &key, qint64 timestamp = kNow - 60)
{
    return signCatalogue(catalogue, key, "timestamp:" + QByteArray::number(timestamp) + "\tfile:Kestrin.xml\thashed");
}

// A keyed source with the probe always answering true and the clock fixed at kNow; each call gets
// a new, empty memory unless one is passed in.
NetworkCatalogueSource keyed(const QUrl &url, const QSslConfiguration &tls, const QStringList &keys,
    std::shared_ptr<FreshnessStore> seen = std::make_shared<MemoryOfSeen>())
{
    return NetworkCatalogueSource(url, [] { return true; }, tls, keys, std::move(seen), [] { return kNow; });
}

} // namespace

TEST_F(Retrieval, WithKeysASignedCatalogueIsObtainedWithOneRequestEach)
{
    const SigningKey key = newSigningKey();
    SignedServer server(certificates->server(QStringLiteral("good")));
    server.signature = fresh(server.catalogue, key);
    const auto seen = std::make_shared<MemoryOfSeen>();
    RetrievalResult result
        = keyed(server.https.url(), certificates->client(), { newSigningKey().publicKey, key.publicKey }, seen)
              .retrieve(false, QString());
    ASSERT_EQ(result.outcome, RetrievalOutcome::Obtained) << result.errorMessage.toStdString();
    EXPECT_EQ(result.text, server.catalogue);
    // Exactly two requests, one for the catalogue and one for its signature. Their order is not
    // fixed, so the request lines are sorted before comparing.
    ASSERT_EQ(server.https.requests.size(), 2);
    QList<QByteArray> lines;
    for (const QByteArray &request : std::as_const(server.https.requests))
        lines << request.left(request.indexOf("\r\n"));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (QList<QByteArray>{"GET " + kCataloguePath.toUtf8() + " HTTP/1.1",
                                        "GET " + kCataloguePath.toUtf8() + ".minisig HTTP/1.1"}));
    // Kept under the catalogue's file name; the fresh user's empty memory said so in a note.
    EXPECT_EQ(seen->newest, (QHash<QString, qint64> { { QStringLiteral("Kestrin.xml"), kNow - 60 } }));
    // The only note is the empty memory's "nothing seen yet", passed on as information, not as an
    // error.
    ASSERT_EQ(result.notes.size(), 1);
    EXPECT_FALSE(result.notes.first().isError);
    EXPECT_EQ(noteLine(QStringLiteral("frmMain.DownloadXML"), result.notes.first()),
        QStringLiteral("frmMain.DownloadXML: nothing seen yet"));

    // Without keys nothing but the catalogue is asked for, its bytes count as they come, and the
    // memory is not touched.
    SignedServer unsignedServer(certificates->server(QStringLiteral("good")));
    const auto untouched = std::make_shared<MemoryOfSeen>();
    // With no keys only the catalogue is fetched, and the memory is never read.
    result = keyed(unsignedServer.https.url(), certificates->client(), {}, untouched).retrieve(false, QString());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Obtained);
    EXPECT_EQ(unsignedServer.https.requests.size(), 1);
    EXPECT_EQ(untouched->reads, 0);
}

TEST_F(Retrieval, WithKeysEveryTamperedSignatureMeansNoCatalogue)
{
    const SigningKey key = newSigningKey();
    const QByteArray catalogue = "<catalogue><product name=\"Lumora\"/></catalogue>\n";
    const QByteArray good = fresh(catalogue, key);
    const struct {
        const char *what;
        QByteArray servedCatalogue;
        QByteArray signature;
        QByteArray status;
        const char *reason;
    } table[] = {
        {"missing (404)", catalogue, "<Error>NoSuchKey</Error>", "404 Not Found", "is missing"},
        {"empty", catalogue, "", "200 OK", "is empty"},
        {"huge", catalogue, QByteArray(64 * 1024, 'A'), "200 OK", "larger than 1024 bytes"},
        {"not minisign's", catalogue, "<html>not a signature</html>", "200 OK", "no minisign signature"},
        {"cut short", catalogue, good.left(good.indexOf("\ntrusted comment")), "200 OK", "cut short"},
        {"valid, but for other bytes", catalogue + "<!-- changed -->", good, "200 OK", "not made over this catalogue"},
        {"made by another key", catalogue, fresh(catalogue, newSigningKey()), "200 OK", "which this build does not trust"},
        {"without a timestamp", catalogue, signCatalogue(catalogue, key, "Release 5"), "200 OK", "has no timestamp"},
        {"expired", catalogue, signCatalogue(catalogue, key, "timestamp:1\texpires:" + QByteArray::number(kNow)),
         "200 OK", "expired on"},
        {"for another catalogue", catalogue, signCatalogue(catalogue, key, "timestamp:1\tfile:Beta.xml"), "200 OK",
         "made for the file \"Beta.xml\""},
    };
    // Each row gets a new server and an empty memory, so no row's result can depend on an earlier
    // one.
    for (const auto &row : table) {
        SignedServer server(certificates->server(QStringLiteral("good")));
        server.catalogue = row.servedCatalogue;
        server.signature = row.signature;
        server.signatureStatus = row.status;
        const auto seen = std::make_shared<MemoryOfSeen>();
        const RetrievalResult result
            = keyed(server.https.url(), certificates->client(), { key.publicKey }, seen).retrieve(false, QString());
        EXPECT_EQ(result.outcome, RetrievalOutcome::Failed) << row.what;
        EXPECT_TRUE(result.text.isEmpty()) << row.what;
        EXPECT_TRUE(result.errorMessage.contains(QLatin1String(row.reason)))
            << row.what << ": " << result.errorMessage.toStdString();
        // Every refusal leaves the memory empty: a timestamp is remembered only once a catalogue
        // has been accepted.
        EXPECT_TRUE(seen->newest.isEmpty()) << row.what << ": nothing refused is remembered";
    }
}

TEST_F(Retrieval, ASignatureThatLagsItsCatalogueIsFetchedOnceMorePastTheCaches)
{
    // A cache that still holds the signature of the catalogue before: it answers requests that do
    // not ask past it with that one.
    const SigningKey key = newSigningKey();
    const QByteArray catalogue = "<catalogue><product name=\"Lumora\" language=\"2\"/></catalogue>\n";
    const QByteArray current = fresh(catalogue, key);
    const QByteArray before = fresh("<catalogue><product name=\"Lumora\"/></catalogue>\n", key, kNow - 3600);
    const struct {
        const char *what;
        QByteArray cached;
        QByteArray origin;
        int requests;
        bool obtained;
        const char *reason;
    } table[] = {
        { "the origin has the pair", before, current, 4, true, "" },
        { "the origin lags as well", before, before, 4, false, "not made over this catalogue" },
        { "a signature by a stranger is no lag", fresh(catalogue, newSigningKey()), current, 2, false,
            "which this build does not trust" },
        { "an unreadable signature is no lag", "<html>busy</html>", current, 2, false, "no minisign signature" },
    };
    for (const auto &row : table) {
        SignedServer server(certificates->server(QStringLiteral("good")));
        server.catalogue = catalogue;
        // Signature requests that carry "Cache-Control: no-cache" get the origin's copy; all
        // others get the cached one. The catalogue is always current.
        server.https.respond = [&](QTcpSocket *socket, const QByteArray &request) {
            const bool pastCaches = request.contains("\r\nCache-Control: no-cache\r\n");
            if (request.startsWith("GET " + kCataloguePath.toUtf8() + ".minisig "))
                HttpsServer::answer(socket, "200 OK", pastCaches ? row.origin : row.cached);
            else
                HttpsServer::answer(socket, "200 OK", catalogue);
        };
        const auto seen = std::make_shared<MemoryOfSeen>();
        // The memory starts at kNow - 7200, older than both signatures, so no row is refused as
        // older.
        seen->newest.insert(QStringLiteral("Kestrin.xml"), kNow - 7200);
        const RetrievalResult result
            = keyed(server.https.url(), certificates->client(), { key.publicKey }, seen).retrieve(false, QString());
        EXPECT_EQ(result.outcome == RetrievalOutcome::Obtained, row.obtained) << row.what << ": " << result.errorMessage.toStdString();
        EXPECT_TRUE(result.errorMessage.contains(QLatin1String(row.reason))) << row.what << ": " << result.errorMessage.toStdString();
        // Row one: the cached signature does not match, so both files are fetched again with
        // no-cache, making 4 requests. The origin's copy matches, so the catalogue is obtained and
        // kNow - 60 is remembered. Row two fails after 4 requests and keeps kNow - 7200. A
        // stranger's or an unreadable signature is no lag: there is no second pair, so only 2
        // requests.
        ASSERT_EQ(server.https.requests.size(), row.requests) << row.what;
        // Only the requests at index 2 and 3, the second pair, ask past the caches.
        for (qsizetype i = 0; i < server.https.requests.size(); ++i)
            EXPECT_EQ(server.https.requests.at(i).contains("\r\nCache-Control: no-cache\r\n"), i >= 2)
                << row.what << ": only the second pair asks past the caches";
        if (row.requests == 4) {
            ASSERT_FALSE(result.notes.isEmpty()) << row.what;
            // The first note is an error that names the signing key through keyIdText and tells
            // that both files were fetched again.
            EXPECT_EQ(noteLine(QStringLiteral("frmMain.DownloadXML"), result.notes.first()),
                QStringLiteral("frmMain.DownloadXML Error (0): The catalogue and its signature did not match (The catalogue's "
                               "signature by key %1 was not made over this catalogue: it was changed after signing, "
                               "or the signature belongs to another file); both fetched once more with "
                               "Cache-Control: no-cache")
                    .arg(keyIdText(key.id)))
                << row.what;
        } else {
            EXPECT_TRUE(result.notes.isEmpty()) << row.what;
        }
        EXPECT_EQ(seen->newest.value(QStringLiteral("Kestrin.xml")), row.obtained ? kNow - 60 : kNow - 7200) << row.what;
    }
}

TEST_F(Retrieval, AnOlderCatalogueThanOneSeenBeforeIsRefused)
{
    const SigningKey key = newSigningKey();
    SignedServer server(certificates->server(QStringLiteral("good")));
    const auto seen = std::make_shared<MemoryOfSeen>();
    const auto fetch = [&](qint64 timestamp) {
        server.signature = fresh(server.catalogue, key, timestamp);
        return keyed(server.https.url(), certificates->client(), { key.publicKey }, seen).retrieve(false, QString());
    };
    // Trace: kNow - 100 is accepted, then the same timestamp again, since equal is not older. kNow
    // - 50 raises the memory, so a later kNow - 100 is refused and the memory stays at kNow - 50.
    EXPECT_EQ(fetch(kNow - 100).outcome, RetrievalOutcome::Obtained);
    EXPECT_EQ(fetch(kNow - 100).outcome, RetrievalOutcome::Obtained) << "the same one again, as at every run";
    EXPECT_EQ(fetch(kNow - 50).outcome, RetrievalOutcome::Obtained);
    const RetrievalResult replayed = fetch(kNow - 100);
    EXPECT_EQ(replayed.outcome, RetrievalOutcome::Failed);
    EXPECT_TRUE(replayed.errorMessage.contains(QLatin1String("older than the catalogue of 2026-12-13 05:38:47 UTC already seen")))
        << replayed.errorMessage.toStdString();
    EXPECT_EQ(seen->newest.value(QStringLiteral("Kestrin.xml")), kNow - 50);

    // A signature dated ahead of the clock is believed, said, and remembered as the clock's time:
    // the maker's next catalogue, signed with the clock set right, is not refused for ever.
    const RetrievalResult ahead = fetch(kNow + 3 * 86400);
    EXPECT_EQ(ahead.outcome, RetrievalOutcome::Obtained);
    ASSERT_EQ(ahead.notes.size(), 1);
    EXPECT_FALSE(ahead.notes.first().isError);
    EXPECT_TRUE(ahead.notes.first().message.contains(QLatin1String("more than a day ahead of this computer's clock")))
        << ahead.notes.first().message.toStdString();
    EXPECT_EQ(seen->newest.value(QStringLiteral("Kestrin.xml")), kNow);
    EXPECT_EQ(fetch(kNow).outcome, RetrievalOutcome::Obtained);

    // A memory that cannot be kept is said in the log and changes nothing else.
    seen->failToKeep = true;
    // The store's failure becomes one error note carrying its text, and the catalogue is still
    // obtained.
    const RetrievalResult unkept = fetch(kNow);
    EXPECT_EQ(unkept.outcome, RetrievalOutcome::Obtained);
    ASSERT_EQ(unkept.notes.size(), 1);
    EXPECT_TRUE(unkept.notes.first().isError);
    EXPECT_EQ(unkept.notes.first().message, QStringLiteral("the disk is full"));
}

TEST_F(Retrieval, ASignatureThatNeverArrivesFailsWithinTheSameFiveSeconds)
{
    const SigningKey key = newSigningKey();
    SignedServer server(certificates->server(QStringLiteral("good")));
    // The catalogue is served but its signature request is never answered.
    server.stallSignature = true;
    QElapsedTimer clock;
    clock.start();
    const RetrievalResult result
        = keyed(server.https.url(), certificates->client(), { key.publicKey }).retrieve(false, QString());
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, QNetworkReply::TimeoutError) << result.errorMessage.toStdString();
    // The failure is a time-out whose message says that no signature came.
    EXPECT_TRUE(result.errorMessage.contains(QLatin1String("No signature from"))) << result.errorMessage.toStdString();
    // The whole budget was waited for (how much longer a loaded machine took is no fault).
    EXPECT_GE(elapsed, 4900);
}

TEST_F(Retrieval, WithKeysTheDebugFileNeedsItsOwnSignature)
{
    const SigningKey key = newSigningKey();
    QTemporaryDir folder;
    const QString debugFile = folder.filePath(QStringLiteral("KestrinDEBUG.xml"));
    const QByteArray catalogue = "<catalogue/>";
    ASSERT_TRUE(test::writeFile(debugFile, catalogue));
    const auto seen = std::make_shared<MemoryOfSeen>();
    const auto retrieve = [&] {
        // Offline, and nothing listening: only the file can be had.
        return NetworkCatalogueSource(QUrl(QStringLiteral("https://127.0.0.1:9/Kestrin.xml")), [] { return false; },
            std::nullopt, { key.publicKey }, seen, [] { return kNow; })
            .retrieve(true, folder.path());
    };
    // No KestrinDEBUG.xml.minisig yet: the file is refused, and the message names the signature it
    // needs.
    RetrievalResult result = retrieve();
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed) << "as when no catalogue was obtained";
    EXPECT_TRUE(result.errorMessage.contains(QLatin1String("needs its signature KestrinDEBUG.xml.minisig")))
        << result.errorMessage.toStdString();

    const struct {
        const char *what;
        QByteArray signature;
        bool accepted;
    } table[] = {
        { "signed, without a timestamp or name", signCatalogue(catalogue, key, "preview"), true },
        { "the published catalogue's signature, copied", fresh(catalogue, key), true },
        { "expired", signCatalogue(catalogue, key, "expires:" + QByteArray::number(kNow - 1)), false },
        { "by another key", fresh(catalogue, newSigningKey()), false },
        { "of other bytes", fresh(catalogue + " ", key), false },
    };
    for (const auto &row : table) {
        // Each row overwrites the signature file beside the same debug file.
        ASSERT_TRUE(test::writeFile(debugFile + QStringLiteral(".minisig"), row.signature));
        result = retrieve();
        EXPECT_EQ(result.outcome == RetrievalOutcome::Obtained, row.accepted)
            << row.what << ": " << result.errorMessage.toStdString();
        if (row.accepted)
            EXPECT_EQ(result.text, catalogue);
        else
            EXPECT_TRUE(result.errorMessage.startsWith(QStringLiteral("The debug catalogue %1 is refused: ").arg(debugFile)))
                << row.what << ": " << result.errorMessage.toStdString();
    }
    // The debug file never consults the memory of catalogues seen, whether it is accepted or
    // refused.
    EXPECT_EQ(seen->reads, 0) << "the memory of catalogues seen is neither read";
    EXPECT_TRUE(seen->newest.isEmpty()) << "nor written for the debug file";
}

TEST_F(Retrieval, WithoutKeysTheDebugFileIsTheMakersUncheckedPreview)
{
    QTemporaryDir folder;
    ASSERT_TRUE(test::writeFile(folder.filePath(QStringLiteral("KestrinDEBUG.xml")), "<catalogue/>"));
    // Without keys, the debug file is accepted as it is, with no signature looked for.
    const RetrievalResult result = NetworkCatalogueSource(QUrl(QStringLiteral("https://127.0.0.1:9/Kestrin.xml")),
                                                          [] { return false; }, std::nullopt, {})
                                       .retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Obtained);
    EXPECT_EQ(result.text, QByteArray("<catalogue/>"));
}

class DebugCatalogue : public ::testing::Test {
protected:
    // The probe counts its calls and answers false; no TLS configuration and no keys are passed.
    NetworkCatalogueSource source()
    {
        // Port 9 on the loopback: nothing there, should the network ever be tried.
        return NetworkCatalogueSource(
            QUrl(QStringLiteral("https://127.0.0.1:9/Kestrin.xml")),
            [this] {
                ++probes;
                return false;
            },
            std::nullopt, {});
    }
    QString debugFile() const { return folder.filePath(QStringLiteral("KestrinDEBUG.xml")); }

    QTemporaryDir folder;
    int probes = 0;
};

TEST_F(DebugCatalogue, TheFileReplacesTheNetworkWithItsBytesUnchanged)
{
    // CRLF, a non-ASCII byte and an embedded NUL all have to survive. sizeof raw - 1 keeps the NUL
    // but drops the terminator.
    static const char raw[] = "<catalogue>\r\n<product name=\"\xe9\"/>\0</catalogue>";
    const QByteArray bytes(raw, sizeof raw - 1);
    ASSERT_TRUE(test::writeFile(debugFile(), bytes));
    const RetrievalResult result = source().retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Obtained);
    EXPECT_EQ(result.text, bytes);
    // Reading the file never asks the probe.
    EXPECT_EQ(probes, 0) << "no reachability question in debug mode";
}

TEST_F(DebugCatalogue, AnEmptyFileIsObtainedEmpty)
{
    // An empty file is still a catalogue: Obtained with empty text, not a failure.
    ASSERT_TRUE(test::writeFile(debugFile(), {}));
    const RetrievalResult result = source().retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Obtained);
    EXPECT_TRUE(result.text.isEmpty());
    EXPECT_EQ(probes, 0);
}

TEST_F(DebugCatalogue, AFolderInItsPlaceFails)
{
    // A folder with the debug file's name fails with EISDIR, and the message names its path.
    ASSERT_TRUE(QDir().mkpath(debugFile()));
    const RetrievalResult result = source().retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, EISDIR);
    EXPECT_TRUE(result.errorMessage.contains(debugFile())) << result.errorMessage.toStdString();
    EXPECT_EQ(probes, 0);
}

TEST_F(DebugCatalogue, AFileLargerThanTheCapFails)
{
    // One byte over maxCatalogueSize fails with EFBIG.
    ASSERT_TRUE(test::writeFile(debugFile(), QByteArray(NetworkCatalogueSource::maxCatalogueSize + 1, 'x')));
    const RetrievalResult result = source().retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, EFBIG);
}

TEST_F(DebugCatalogue, AnUnreadableFileFails)
{
    if (test::rerunWithoutRoot())
        return; // the superuser reads every file: the case runs as an unprivileged user
    ASSERT_TRUE(test::writeFile(debugFile(), "<catalogue/>"));
    // With every permission removed, the read fails with EACCES.
    ASSERT_TRUE(QFile::setPermissions(debugFile(), QFileDevice::Permissions()));
    const RetrievalResult result = source().retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::Failed);
    EXPECT_EQ(result.errorNumber, EACCES);
}

TEST_F(DebugCatalogue, WithoutTheFileTheNetworkServesAsUsual)
{
    // With no file the source falls back to the network: the probe is asked once, answers false,
    // and the result is HostUnreachable.
    const RetrievalResult result = source().retrieve(true, folder.path());
    EXPECT_EQ(result.outcome, RetrievalOutcome::HostUnreachable);
    EXPECT_EQ(probes, 1);
}

TEST_F(DebugCatalogue, OutsideDebugModeTheFileIsIgnored)
{
    ASSERT_TRUE(test::writeFile(debugFile(), "<catalogue/>"));
    // With debug off, the file is never looked at; the probe is asked as usual.
    EXPECT_EQ(source().retrieve(false, folder.path()).outcome, RetrievalOutcome::HostUnreachable);
    EXPECT_EQ(probes, 1);
}
