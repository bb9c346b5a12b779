#include "cAutoUpdate.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "PackageRoute.h"
#include "ProgressWindow.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace kestrin {

namespace {

// Chunks taken from the HTTP client and written out at once.
constexpr qsizetype kChunkSize = 256 * 1024;

// The errors QNetworkReply derives from an HTTP status. A response with such a status still has
// a body, and the body is what counts: it is saved and goes on to validation like any other.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

cAutoUpdate::cAutoUpdate(ProgressWindows &windows, InstallProduct install, Settings settings, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_install(std::move(install))
    , m_settings(std::move(settings))
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_settings.idleTimeout);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        fail(QStringLiteral("Operation timed out"));
    });
}

cAutoUpdate::cAutoUpdate(ProgressWindows &windows, InstallProduct install, QObject *parent)
    : cAutoUpdate(windows, std::move(install), Settings {}, parent)
{
}

cAutoUpdate::~cAutoUpdate()
{
    stopTransfer();
}

void cAutoUpdate::Update(const QString &destination)
{
    guarded("cAutoUpdate.Update", [&] {
        ProgressWindow &window = m_windows.open();
        window.Associate(this);
        m_associated = true;
        window.Downloading(UpdateName, UpdateVersion);
        localPath = destination;
        start();
    });
}

void cAutoUpdate::start()
{
    if (UpdateSHA256.state == PackageDigest::State::Malformed) {
        // A maker's slip in the catalogue must not quietly switch the check off.
        refusePackage(QStringLiteral("The catalogue's sha256 for this package cannot be used"),
            QStringLiteral("The package of %1 %2 is not downloaded: %3")
                .arg(UpdateName, UpdateVersion, UpdateSHA256.problem));
        return;
    }
    const QUrl url(UpdateURL, QUrl::StrictMode);
    if (!isFetchable(url)) {
        fail(QStringLiteral("Unsupported address: ") + UpdateURL);
        return;
    }
    m_file.setFileName(localPath);
    // Unbuffered: a write that does not fit on the disk fails here and now, not at a later flush.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail(m_file.errorString());
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_settings.tls)
        request.setSslConfiguration(*m_settings.tls);
    m_timedOut = false;
    m_written = 0;
    m_chunk.resize(kChunkSize);
    m_digest.reset(UpdateSHA256.state == PackageDigest::State::Given ? new BackgroundDigest : nullptr);
    m_reply = m_network->get(request);
    m_reply->setReadBufferSize(m_settings.readBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &cAutoUpdate::readAvailable);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { m_idle.start(); });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_idle.start();
        ReceivingProgressed(received, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &cAutoUpdate::transferFinished);
    m_idle.start();
}

void cAutoUpdate::readAvailable()
{
    if (!m_reply)
        return;
    m_idle.start();
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const qint64 got = m_reply->read(m_chunk.data(), m_chunk.size());
        if (got <= 0)
            break;
        // A write cut short (the disk filling up) reports its cause only when tried again.
        for (qint64 done = 0; done < got;) {
            const qint64 wrote = m_file.write(m_chunk.constData() + done, got - done);
            if (wrote <= 0) {
                fail(m_file.errorString());
                return;
            }
            done += wrote;
        }
        if (m_digest)
            m_digest->add(m_chunk.constData(), got);
        m_written += got;
    }
}

void cAutoUpdate::transferFinished()
{
    if (!m_reply)
        return;
    readAvailable();
    if (!m_reply)
        return; // the last write failed and has been reported
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error))) {
        fail(m_reply->errorString());
        return;
    }
    // A body that ends before the announced length is a broken transfer, not a package. (A body
    // the client decompressed has no announced length of its own to compare with.)
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed();
    const bool decoded = !encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0;
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!decoded && announced.isValid() && m_written < announced.toLongLong()) {
        fail(QStringLiteral("The connection ended after %1 of %2 bytes")
                 .arg(m_written)
                 .arg(announced.toLongLong()));
        return;
    }
    const QString url = m_reply->url().toString();
    stopTransfer();
    if (!packageMatchesDigest())
        return;
    const QPointer<cAutoUpdate> self(this);
    FileReceived(url, status.toInt(), localPath);
    if (self)
        emit ended();
}

void cAutoUpdate::fail(const QString &message)
{
    stopTransfer();
    const QPointer<cAutoUpdate> self(this);
    Error(message);
    if (self)
        emit ended();
}

bool cAutoUpdate::packageMatchesDigest()
{
    if (!m_digest)
        return true;
    const QByteArray received = m_digest->finish();
    m_digest.reset();
    if (received == UpdateSHA256.bytes)
        return true;
    refusePackage(QStringLiteral("The package does not match the catalogue's sha256"),
        QStringLiteral("The package of %1 %2 from %3 has the SHA-256 %4, the catalogue names %5; it is removed")
            .arg(UpdateName, UpdateVersion, UpdateURL, QString::fromLatin1(received.toHex()), UpdateSHA256.hex()));
    return false;
}

void cAutoUpdate::refusePackage(const QString &reason, const QString &report)
{
    // Removed before anything can validate or open it; a file that cannot be removed is reported too.
    if (QFile::exists(localPath) && !QFile::remove(localPath))
        GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.FileReceived"), 0,
            QStringLiteral("Cannot remove the refused package %1").arg(localPath)));
    GlobalMod::DebugPrint(errorReport(QStringLiteral("cAutoUpdate.FileReceived"), 0, report));
    const QPointer<cAutoUpdate> self(this);
    guarded("cAutoUpdate.FileReceived", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->UpdateComplete(reason);
    });
    if (self)
        emit ended();
}

void cAutoUpdate::stopTransfer()
{
    m_idle.stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file.isOpen())
        m_file.close();
}

void cAutoUpdate::Disconnect()
{
    stopTransfer();
}

void cAutoUpdate::ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes)
{
    guarded("cAutoUpdate.ReceivingProgressed", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->ReceivingProgressed(bytesReceived, totalBytes);
    });
}

void cAutoUpdate::FileReceived(const QString &url, int httpStatus, const QString &file)
{
    Q_UNUSED(url)
    Q_UNUSED(httpStatus)
    Q_UNUSED(file)
    guarded("cAutoUpdate.FileReceived", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->Installing();
        if (m_install)
            m_install(isUpdaterItself(UpdateName));
    });
}

void cAutoUpdate::Error(const QString &message)
{
    // An exception escaping a Qt event handler would end the process, so this handler, too, keeps
    // it to a report.
    guarded("cAutoUpdate.Error", [&] {
        if (ProgressWindow *window = m_windows.current())
            window->TransferFailed(message);
    });
}

} // namespace kestrin
