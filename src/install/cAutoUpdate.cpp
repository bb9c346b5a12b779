#include "cAutoUpdate.h"

#include "HttpGet.h"
#include "DebugPrint.h"
#include "ErrorReport.h"
#include "PackageRoute.h"
#include "ProgressWindow.h"
#include "UserAgent.h"

#include <QFile>
#include <QUrl>

namespace kestrin {

namespace {

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The request for a package: a plain GET that names the program, as the catalogue request does.
HttpGet::Request packageRequest(const QUrl &url, const cAutoUpdate::Settings &settings)
{
    HttpGet::Request request;
    request.url = url;
    request.headers.append({QByteArrayLiteral("User-Agent"), userAgent()});
    request.caCertificates = trustedAuthorities(settings.tls);
    return request;
}

} // namespace

cAutoUpdate::cAutoUpdate(ProgressWindows &windows, InstallProduct install, Settings settings, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_install(std::move(install))
    , m_settings(std::move(settings))
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &cAutoUpdate::idleExpired);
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
    // Unbuffered: our own buffer decides when to write, and a write that does not fit on the disk
    // fails then, during the transfer, not at a later flush.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail(m_file.errorString());
        return;
    }
    m_received = 0;
    m_announced = -1;
    m_lastReportMs = -1;
    m_writeError.clear();
    m_pending.reserve(qsizetype(m_settings.writeBufferSize));
    m_pending.resize(0);
    m_clock.start();
    m_lastByteMs = 0;
    m_digest.reset(UpdateSHA256.state == PackageDigest::State::Given ? new BackgroundDigest : nullptr);

    m_transfer = new HttpGet;
    HttpGet::Handlers handlers;
    handlers.sink = [this](const char *data, qint64 size) { return receive(data, size); };
    handlers.head = [this](const HttpResponse &response) {
        headerReceived(response.contentLength());
        return true;
    };
    // Written out whenever the network pauses, so the file holds what has arrived.
    handlers.drained = [this] {
        if (!flush())
            fail(m_writeError);
    };
    handlers.finished = [this](const HttpGet::Result &result) { transferFinished(result); };
    m_transfer->start(packageRequest(url, m_settings), std::move(handlers));
    m_idle.start(m_settings.idleTimeout);
}

void cAutoUpdate::transferFinished(const HttpGet::Result &result)
{
    if (!result.ok()) {
        fail(m_writeError.isEmpty() ? result.detail : m_writeError);
        return;
    }
    if (!flush()) {
        fail(m_writeError);
        return;
    }
    // A body that ends before the announced length is a broken transfer, not a package.
    if (m_announced >= 0 && m_received < m_announced) {
        fail(QStringLiteral("The connection ended after %1 of %2 bytes").arg(m_received).arg(m_announced));
        return;
    }
    const QPointer<cAutoUpdate> self(this);
    ReceivingProgressed(m_received, m_announced >= 0 ? m_announced : m_received);
    if (!self)
        return;
    stopTransfer();
    if (!packageMatchesDigest())
        return;
    FileReceived(result.url.toString(), result.status, localPath);
    if (self)
        emit ended();
}

bool cAutoUpdate::receive(const char *data, qint64 size)
{
    m_lastByteMs = m_clock.elapsed();
    if (m_pending.size() + size > m_settings.writeBufferSize && !flush())
        return false;
    if (size >= m_settings.writeBufferSize) {
        if (!writeOut(data, size)) // larger than the buffer: straight through
            return false;
    } else {
        m_pending.append(data, qsizetype(size));
    }
    m_received += size;
    if (m_lastReportMs < 0 || m_lastByteMs - m_lastReportMs >= kProgressIntervalMs)
        reportProgress();
    return true;
}

bool cAutoUpdate::flush()
{
    if (!writeOut(m_pending.constData(), m_pending.size()))
        return false;
    m_pending.resize(0);
    return true;
}

bool cAutoUpdate::writeOut(const char *data, qint64 size)
{
    // A write cut short (the disk filling up) reports its cause only when tried again.
    for (qint64 done = 0; done < size;) {
        const qint64 wrote = m_file.write(data + done, size - done);
        if (wrote <= 0) {
            m_writeError = m_file.errorString();
            return false;
        }
        done += wrote;
    }
    // The digest sees exactly what the file gets, as it gets it: nothing is read back.
    if (m_digest)
        m_digest->add(data, size);
    return true;
}

void cAutoUpdate::headerReceived(qint64 announcedLength)
{
    m_lastByteMs = m_clock.elapsed();
    m_announced = announcedLength;
}

void cAutoUpdate::reportProgress()
{
    m_lastReportMs = m_clock.elapsed();
    ReceivingProgressed(m_received, m_announced);
}

void cAutoUpdate::idleExpired()
{
    // The timer is not restarted for every piece that arrives; it looks at the last arrival when it
    // fires and waits on for the time that remains.
    const qint64 idle = m_clock.elapsed() - m_lastByteMs;
    const qint64 limit = m_settings.idleTimeout.count();
    if (idle < limit) {
        m_idle.start(int(limit - idle));
        return;
    }
    fail(QStringLiteral("Operation timed out"));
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
    if (m_transfer) {
        HttpGet *transfer = m_transfer;
        m_transfer = nullptr;
        transfer->abort();
        // Later: this may run inside the transfer's own event handler.
        transfer->deleteLater();
    }
    if (m_file.isOpen())
        m_file.close();
    m_pending = QByteArray();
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
