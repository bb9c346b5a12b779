#pragma once

#include "BackgroundDigest.h"
#include "HttpGet.h"
#include "PackageDigest.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

class ProgressWindows;

// The download connection: fetches one installer package into a file while the progress window
// shows how far it has come, then hands over to the installation. One connection per download; the
// progress window owns it.
//
// The body streams to the file through one bounded buffer, so memory does not grow with the
// package; every piece of it passes receive() on its way to the file. The time-out is the time
// without any byte arriving, from the request on. Redirects are followed only where they are no less
// safe (never https to http); TLS peers are verified against the system's trust store. Only http and
// https addresses are fetched. The transfer itself is CurlTransfer's (libcurl on this thread's event
// loop); progress reaches the window at most every kProgressIntervalMs while bytes arrive.
class cAutoUpdate : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::chrono::milliseconds idleTimeout { 60'000 };
        // The bytes gathered before they are written out: few large writes, not one per TLS record.
        qint64 writeBufferSize = 1 << 20;
        // Trust settings for the peer; empty: the system's defaults.
        std::optional<QSslConfiguration> tls;
    };
    // The installation step; `isSelf` when the package is the updater's own.
    using InstallProduct = std::function<void(bool isSelf)>;

    cAutoUpdate(
        ProgressWindows &windows, InstallProduct install, Settings settings, QObject *parent = nullptr);
    cAutoUpdate(ProgressWindows &windows, InstallProduct install, QObject *parent = nullptr);
    ~cAutoUpdate() override;

    QString localPath; // the file the package is written to
    QString UpdateName; // the product's display name
    QString UpdateURL; // the address of the package
    QString UpdateVersion; // the version being fetched
    // The digest the package must have (the entry's "sha256"); None: the package is not checked.
    // A malformed one refuses the download before anything is fetched.
    PackageDigest UpdateSHA256;

    // Shows the progress window and starts the transfer into `destination`; returns at once.
    void Update(const QString &destination);
    // Stops a transfer still running and closes the file, without raising an event. No effect
    // after the end of the transfer.
    void Disconnect();
    bool isTransferring() const { return m_transfer != nullptr; }
    // Whether Update has handed the connection to a progress window, which then owns it.
    bool isAssociated() const { return m_associated; }

    // How often, at most, the progress window hears of bytes arriving.
    static constexpr qint64 kProgressIntervalMs = 50;

    // The connection's events, raised by the transfer.
    void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes);
    void FileReceived(const QString &url, int httpStatus, const QString &file);
    void Error(const QString &message);

signals:
    // The transfer has ended: FileReceived or Error has been handled.
    void ended();

private:
    void start();
    // The sink: each piece of the body, in order, on its way to the file.
    bool receive(const char *data, qint64 size);
    // Writes out what the buffer holds.
    bool flush();
    bool writeOut(const char *data, qint64 size);
    void headerReceived(qint64 announcedLength);
    void transferFinished(const HttpGet::Result &result);
    void idleExpired();
    void reportProgress();
    void fail(const QString &message);
    void stopTransfer();
    // The package's digest against the catalogue's, before anything else looks at the file. On a
    // mismatch the file is removed and the outcome reported; false then.
    bool packageMatchesDigest();
    void refusePackage(const QString &reason, const QString &report);

    ProgressWindows &m_windows;
    InstallProduct m_install;
    Settings m_settings;
    HttpGet *m_transfer = nullptr;
    QFile m_file;
    QByteArray m_pending; // the write buffer, allocated once per transfer
    QString m_writeError;
    // The digest of the body, fed where each piece is written to the file.
    std::unique_ptr<BackgroundDigest> m_digest;
    QTimer m_idle;
    QElapsedTimer m_clock;
    qint64 m_lastByteMs = 0;
    qint64 m_lastReportMs = -1;
    qint64 m_announced = -1;
    bool m_associated = false;
    qint64 m_received = 0;
};

} // namespace kestrin
