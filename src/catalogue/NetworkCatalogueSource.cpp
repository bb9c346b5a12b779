#include "NetworkCatalogueSource.h"

#include "BoundedCall.h"
#include "BuildSettings.h"
#include "CatalogueSignature.h"
#include "CurlTransfer.h"
#include "HttpGet.h"
#include "Reachability.h"
#include "SeenCatalogues.h"
#include "UserAgent.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

RetrievalResult failed(qint64 number, const QString &message)
{
    RetrievalResult result;
    result.outcome = RetrievalOutcome::Failed;
    result.errorNumber = number;
    result.errorMessage = message;
    return result;
}

RetrievalResult obtained(QByteArray text)
{
    RetrievalResult result;
    result.outcome = RetrievalOutcome::Obtained;
    result.text = std::move(text);
    return result;
}

QString tooLargeMessage()
{
    return QStringLiteral("The catalogue is larger than %1 MiB")
        .arg(NetworkCatalogueSource::maxCatalogueSize >> 20);
}

// Closes a file descriptor when the read is done, however it ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

RetrievalResult readCatalogueFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto failure = [&](int number) {
        return failed(number,
            QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(number))));
    };
    // Opened without waiting: a FIFO in the file's place (or at the end of a link) would otherwise
    // hold the run at open() until some writer came along, and none may ever come. Reads then block
    // as usual, so a pipe that does have a writer (--catalogue <(command)) is read to its end, and
    // a FIFO without one reads as empty.
    const Descriptor file { ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) };
    if (file.fd < 0)
        return failure(errno);
    struct stat status { };
    if (::fstat(file.fd, &status) != 0)
        return failure(errno);
    if (S_ISDIR(status.st_mode))
        return failure(EISDIR);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure(errno);

    QByteArray text;
    constexpr qint64 cap = NetworkCatalogueSource::maxCatalogueSize;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        if (count == 0)
            break;
        if (text.size() + count > cap)
            return failed(EFBIG, tooLargeMessage());
        text.append(buffer, count);
    }
    return obtained(std::move(text));
}

NetworkCatalogueSource::NetworkCatalogueSource(QUrl address, OnlineProbe isOnline,
    std::optional<QSslConfiguration> tls, QStringList publicKeys, std::shared_ptr<FreshnessStore> seen, Clock now)
    : m_address(std::move(address))
    , m_isOnline(std::move(isOnline))
    , m_trustedAuthorities(trustedAuthorities(tls))
    , m_publicKeys(std::move(publicKeys))
    , m_seen(std::move(seen))
    , m_now(std::move(now))
{
    if (!m_isOnline)
        m_isOnline = [] { return GlobalMod::AmIOnline(); };
    // The HTTP stack is set up with the source, at start-up, not when the request is made: the TLS
    // library and the name the program gives itself. (Not the proxy settings: their first reading
    // may fetch a PAC script, and only the request has a bound for that.)
    CurlTransfer::initialise();
    m_userAgent = userAgent();
    if (!m_seen)
        m_seen = std::make_shared<SeenCataloguesFile>();
    if (!m_now)
        m_now = [] { return QDateTime::currentSecsSinceEpoch(); };
}

QUrl NetworkCatalogueSource::defaultAddress()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromLatin1(BuildSettings::catalogueHost));
    url.setPath(QLatin1Char('/') + QLatin1String(BuildSettings::catalogueBucket) + QLatin1Char('/')
        + QLatin1String(BuildSettings::cataloguePath));
    return url;
}

QUrl NetworkCatalogueSource::addressFor(const QString &channel, const QUrl &mirror, const QUrl &base)
{
    QUrl address = base;
    if (!channel.isEmpty()) {
        QString path = address.path();
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        QString file = path.mid(slash + 1);
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        file = dot > 0 ? file.left(dot) + QLatin1Char('-') + channel + file.mid(dot) : file + QLatin1Char('-') + channel;
        address.setPath(path.left(slash + 1) + file);
    }
    if (mirror.isValid() && !mirror.isEmpty()) {
        QString prefix = mirror.path();
        while (prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        QUrl mirrored = mirror;
        mirrored.setPath(prefix + address.path());
        return mirrored;
    }
    return address;
}

NetworkCatalogueSource::OnlineProbe NetworkCatalogueSource::onlineProbeFor(const QUrl &address)
{
    if (address.host() == defaultAddress().host())
        return {};
    return [host = address.host()] { return GlobalMod::AmIOnline(&reachabilityFlags, host); };
}

NetworkCatalogueSource NetworkCatalogueSource::forChannel(const QString &channel, const QUrl &mirror)
{
    const QUrl address = addressFor(channel, mirror);
    NetworkCatalogueSource source(address, onlineProbeFor(address));
    source.setChannel(channel);
    return source;
}

QStringList NetworkCatalogueSource::buildPublicKeys()
{
    return publicKeysFromSetting(QString::fromLatin1(BuildSettings::cataloguePublicKeys));
}

namespace {

// What the waiting loop returns when one of the requests has ended (or the deadline has passed);
// anything else is the application quitting, which ends every running loop, or abort().
constexpr int kRequestEnded = 1;
constexpr int kAborted = 2;

} // namespace

RetrievalResult NetworkCatalogueSource::retrieve(bool debugMode, const QString &appFolder)
{
    m_lastSignedTimestamp.reset();
    if (debugMode) {
        const QString debugFile = QDir(appFolder).filePath(QLatin1String(kDebugCatalogueName));
        // The file may have gone since the launch looked; then the network serves as usual.
        if (QFileInfo::exists(debugFile))
            return readDebugFile(debugFile);
    }
    if (!m_isOnline()) {
        RetrievalResult result;
        result.outcome = RetrievalOutcome::HostUnreachable;
        return result;
    }
    RetrievalResult result = fetchChecked();
    m_lastSignedTimestamp = result.signedTimestamp;
    if (result.outcome == RetrievalOutcome::Failed && !m_channel.isEmpty())
        result.errorMessage = QStringLiteral("The catalogue of the channel \"%1\" could not be obtained: %2")
                                  .arg(m_channel, result.errorMessage);
    return result;
}

RetrievalResult NetworkCatalogueSource::readDebugFile(const QString &path) const
{
    RetrievalResult file = readCatalogueFile(path);
    if (m_publicKeys.isEmpty() || file.outcome != RetrievalOutcome::Obtained)
        return file;
    // A build with keys believes no unsigned catalogue, wherever it lies: the debug file would
    // otherwise be a way around every check for anyone who can write next to the program.
    const QString signaturePath = path + QLatin1String(kSignatureSuffix);
    const RetrievalResult signature = readCatalogueFile(signaturePath);
    if (signature.outcome != RetrievalOutcome::Obtained)
        return failed(signature.errorNumber,
            QStringLiteral("The debug catalogue needs its signature %1 in a build with keys: %2")
                .arg(QFileInfo(signaturePath).fileName(), signature.errorMessage));
    const TrustVerdict verdict = checkDebugCatalogue(file.text, signature.text, m_publicKeys, m_now());
    if (!verdict.accepted)
        return failed(0, QStringLiteral("The debug catalogue %1 is refused: %2").arg(path, verdict.reason));
    return file;
}

namespace {

// One GET whose body is collected up to a bound; an answer that goes past it is cut off. Several
// run side by side on one event loop under one deadline. The body is taken whatever the HTTP status.
class BoundedGet {
public:
    BoundedGet(HttpGet::Request request, qint64 cap, QEventLoop &loop)
        : m_cap(cap)
    {
        HttpGet::Handlers handlers;
        handlers.sink = [this](const char *data, qint64 size) {
            if (body.size() + size > m_cap) {
                tooLarge = true;
                return false;
            }
            body.append(data, qsizetype(size));
            return true;
        };
        handlers.finished = [this, &loop](const HttpGet::Result &outcome) {
            result = outcome;
            finished = true;
            loop.exit(kRequestEnded);
        };
        m_get.start(std::move(request), std::move(handlers));
    }

    void abort() { m_get.abort(); }

    // A complete answer of the server, whatever its status. Anything else (no answer, a broken
    // transfer, TLS, a refused redirect) is a failure of the exchange.
    bool answered() const { return finished && result.ok() && result.status > 0; }
    bool succeeded() const { return answered() && result.status >= 200 && result.status <= 299; }

    // The error number of a failed exchange, in the numbering of Qt's network errors that the log
    // has always shown for the catalogue.
    int errorNumber() const
    {
        // Stopped before it ended: the run is being closed or quit.
        if (!finished)
            return QNetworkReply::OperationCanceledError;
        switch (result.failure) {
        case HttpFailure::None:
            return QNetworkReply::NoError;
        case HttpFailure::Refused:
            return QNetworkReply::ConnectionRefusedError;
        case HttpFailure::HostNotFound:
            return QNetworkReply::HostNotFoundError;
        case HttpFailure::TimedOut:
            return QNetworkReply::TimeoutError;
        case HttpFailure::Interrupted:
            return QNetworkReply::RemoteHostClosedError;
        case HttpFailure::Tls:
            return QNetworkReply::SslHandshakeFailedError;
        case HttpFailure::Proxy:
        case HttpFailure::ProxyUnusable:
            return QNetworkReply::ProxyConnectionRefusedError;
        case HttpFailure::ProxyAuthentication:
            return QNetworkReply::ProxyAuthenticationRequiredError;
        case HttpFailure::InsecureRedirect:
            return QNetworkReply::InsecureRedirectError;
        case HttpFailure::TooManyRedirects:
            return QNetworkReply::TooManyRedirectsError;
        case HttpFailure::Unsupported:
            return QNetworkReply::ProtocolUnknownError;
        case HttpFailure::Stopped:
            return QNetworkReply::OperationCanceledError;
        case HttpFailure::Other:
            break;
        }
        return QNetworkReply::UnknownNetworkError;
    }

    QByteArray body;
    bool tooLarge = false;
    bool finished = false;
    HttpGet::Result result;

private:
    qint64 m_cap;
    HttpGet m_get;
};

} // namespace

QUrl NetworkCatalogueSource::signatureAddress() const
{
    QUrl url = m_address;
    url.setPath(url.path() + QLatin1String(kSignatureSuffix));
    return url;
}

void NetworkCatalogueSource::abort()
{
    if (m_running)
        m_running->exit(kAborted);
}

RetrievalResult NetworkCatalogueSource::fetchChecked()
{
    bool mismatch = false;
    RetrievalResult result = fetch(false, &mismatch);
    if (!mismatch)
        return result;
    // Most likely an upload that a cache has only half seen: the origin's pair decides, once. The
    // note is a report, so that a final release's log (error reports only) tells the maker too.
    const RetrievalNote note { true, 0,
        QStringLiteral("The catalogue and its signature did not match (%1); both fetched once more with "
                       "Cache-Control: no-cache")
            .arg(result.errorMessage) };
    RetrievalResult again = fetch(true, nullptr);
    again.notes.prepend(note);
    return again;
}

RetrievalResult NetworkCatalogueSource::fetch(bool pastCaches, bool *mismatch)
{
    // The proxy question may fetch and run a PAC script and has no time-out of its own: it is asked
    // on a thread of its own, within what is left of the request's seconds, and abandoned with them.
    const QDeadlineTimer proxyDeadline(timeout);
    const ProxyResolver proxies = m_proxies ? m_proxies : systemProxyResolver();
    std::optional<QUrl> proxyUnanswered;
    const auto boundedProxies = [&](const QUrl &url) {
        const auto left = std::chrono::milliseconds(std::max<qint64>(0, proxyDeadline.remainingTime()));
        if (std::optional<Proxy> proxy = callWithin<Proxy>(left, [proxies, url] { return proxies(url); }))
            return *proxy;
        proxyUnanswered = url;
        Proxy none;
        none.kind = Proxy::Kind::Unusable; // never a reason to go direct
        none.setting = QStringLiteral("(no answer)");
        return none;
    };
    const auto request = [this, pastCaches, &boundedProxies](const QUrl &url) {
        HttpGet::Request get;
        get.proxies = boundedProxies;
        get.url = url;
        get.headers.append({ QByteArrayLiteral("User-Agent"), m_userAgent });
        if (pastCaches)
            get.headers.append({ QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache") });
        get.caCertificates = m_trustedAuthorities;
        return get;
    };

    QEventLoop loop;
    m_running = &loop;
    BoundedGet catalogue(request(m_address), maxCatalogueSize, loop);
    // The signature travels beside the catalogue, over the same verified TLS and within the same
    // budget of time.
    std::optional<BoundedGet> signature;
    if (!m_publicKeys.isEmpty())
        signature.emplace(request(signatureAddress()), kMaxSignatureSize, loop);
    const auto finished = [&] { return catalogue.finished && (!signature || signature->finished); };
    const auto abortAll = [&] {
        catalogue.abort();
        if (signature)
            signature->abort();
    };

    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the time-out is 5 seconds, not 4.75.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        abortAll();
        loop.exit(kRequestEnded);
    });
    deadline.start(timeout);
    while (!finished() && !timedOut) {
        // A run that is being quit or closed is not held for the rest of the time-out: the
        // requests stop and the retrieval fails at once.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != kRequestEnded) {
            abortAll();
            break;
        }
    }
    deadline.stop();
    m_running = nullptr;
    abortAll();

    if (proxyUnanswered)
        return failed(QNetworkReply::TimeoutError,
            QStringLiteral("The system's proxy settings gave no answer for %1 within %2 seconds")
                .arg(proxyUnanswered->toDisplayString())
                .arg(timeout.count() / 1000));
    if (catalogue.tooLarge)
        return failed(0, tooLargeMessage());
    if (timedOut && !catalogue.answered())
        return failed(QNetworkReply::TimeoutError,
            QStringLiteral("No answer from %1 within %2 seconds")
                .arg(m_address.toDisplayString())
                .arg(timeout.count() / 1000));
    // A complete answer of the server is the catalogue text whatever its HTTP status.
    if (!catalogue.answered())
        return failed(catalogue.errorNumber(), catalogue.finished ? catalogue.result.detail : QStringLiteral("The request was stopped"));
    if (!signature)
        return obtained(std::move(catalogue.body));

    // With keys, the catalogue counts only when its signature holds; until then it is no catalogue.
    const QString signatureAt = signatureAddress().toDisplayString();
    if (signature->tooLarge)
        return failed(0,
            QStringLiteral("The catalogue's signature at %1 is larger than %2 bytes").arg(signatureAt).arg(kMaxSignatureSize));
    if (timedOut && !signature->answered())
        return failed(QNetworkReply::TimeoutError,
            QStringLiteral("No signature from %1 within %2 seconds").arg(signatureAt).arg(timeout.count() / 1000));
    if (!signature->answered())
        return failed(signature->errorNumber(),
            QStringLiteral("The catalogue's signature could not be fetched from %1: %2")
                .arg(signatureAt, signature->finished ? signature->result.detail : QStringLiteral("the request was stopped")));
    if (!signature->succeeded())
        return failed(QNetworkReply::ContentNotFoundError,
            QStringLiteral("The catalogue's signature is missing: %1 answered HTTP %2")
                .arg(signatureAt)
                .arg(signature->result.status));
    return trusted(std::move(catalogue.body), signature->body, mismatch);
}

RetrievalResult NetworkCatalogueSource::trusted(QByteArray catalogue, const QByteArray &signature, bool *mismatch) const
{
    // Per file name, not per address: a mirror has no memory of its own to replay from.
    const QString name = m_address.fileName();
    const FreshnessStore::Seen seen = m_seen->newestSeen(name);
    QList<RetrievalNote> notes;
    if (!seen.problem.isEmpty())
        notes.append({ seen.problemIsError, 0, seen.problem });
    const TrustVerdict verdict
        = checkPublishedCatalogue(catalogue, signature, m_publicKeys, m_address, m_now(), seen.newest);
    if (mismatch)
        *mismatch = verdict.mismatch;
    RetrievalResult result = verdict.accepted ? obtained(std::move(catalogue)) : failed(0, verdict.reason);
    if (verdict.accepted && !verdict.note.isEmpty())
        notes.append({ false, 0, verdict.note });
    if (verdict.accepted && verdict.timestamp) {
        result.signedTimestamp = verdict.timestamp;
        if (const QString problem = m_seen->remember(name, *verdict.timestamp); !problem.isEmpty())
            notes.append({ true, 0, problem });
    }
    result.notes = std::move(notes);
    return result;
}

} // namespace kestrin
