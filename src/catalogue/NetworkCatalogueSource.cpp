#include "NetworkCatalogueSource.h"

#include "BuildSettings.h"
#include "Reachability.h"
#include "UserAgent.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cerrno>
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

NetworkCatalogueSource::NetworkCatalogueSource(
    QUrl address, OnlineProbe isOnline, std::optional<QSslConfiguration> tls)
    : m_address(std::move(address))
    , m_isOnline(std::move(isOnline))
    , m_tls(std::move(tls))
{
    if (!m_isOnline)
        m_isOnline = [] { return GlobalMod::AmIOnline(); };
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

RetrievalResult NetworkCatalogueSource::retrieve(bool debugMode, const QString &appFolder)
{
    if (debugMode) {
        const QString debugFile = QDir(appFolder).filePath(QLatin1String(kDebugCatalogueName));
        // The file may have gone since the launch looked; then the network serves as usual.
        if (QFileInfo::exists(debugFile))
            return readCatalogueFile(debugFile);
    }
    if (!m_isOnline()) {
        RetrievalResult result;
        result.outcome = RetrievalOutcome::HostUnreachable;
        return result;
    }
    return fetch();
}

RetrievalResult NetworkCatalogueSource::fetch() const
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;
    // Starting from https this allows https targets only.
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkRequest request(m_address);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    QNetworkReply *reply = manager.get(request);
    // Keeps Qt from buffering much more than we take when we stop reading.
    reply->setReadBufferSize(256 * 1024);

    QByteArray body;
    bool tooLarge = false;
    bool timedOut = false;
    const auto take = [&] {
        while (!tooLarge && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(qMin<qint64>(reply->bytesAvailable(), 64 * 1024));
            if (body.size() + chunk.size() > maxCatalogueSize) {
                tooLarge = true;
                reply->abort();
                return;
            }
            body += chunk;
        }
    };

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the time-out is 5 seconds, not 4.75.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    take();

    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    delete reply;

    if (tooLarge)
        return failed(0, tooLargeMessage());
    if (timedOut)
        return failed(QNetworkReply::TimeoutError,
            QStringLiteral("No answer from %1 within %2 seconds")
                .arg(m_address.toDisplayString())
                .arg(timeout.count() / 1000));
    // A complete answer of the server is the catalogue text whatever its HTTP status: Qt reports
    // error statuses as the content (2xx) and server (4xx) error codes, and 400 as an invalid
    // operation. Anything else (no answer, a broken transfer, TLS, a refused redirect) is a failure.
    const bool httpStatusOnly = status.isValid()
        && ((error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
            || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError)
            || error == QNetworkReply::ProtocolInvalidOperationError);
    if (error != QNetworkReply::NoError && !httpStatusOnly)
        return failed(error, errorText);
    return obtained(std::move(body));
}

} // namespace kestrin
