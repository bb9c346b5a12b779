#pragma once

#include "BackgroundDigest.h"
#include "PackageDigest.h"

#include <QByteArray>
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

class QNetworkAccessManager;
class QNetworkReply;

namespace kestrin {

class ProgressWindows;

// The download connection: fetches one installer package into a file while the progress window
// shows how far it has come, then hands over to the installation. One connection per download; the
// progress window owns it.
//
// The body streams to the file through a bounded read buffer, so memory does not grow with the
// package. The time-out is the time without any byte arriving, from the request on. Redirects are
// followed only where they are no less safe (never https to http); TLS peers are verified against
// the system's trust store. Only http and https addresses are fetched.
class cAutoUpdate : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::chrono::milliseconds idleTimeout { 60'000 };
        // What the HTTP client may hold for us before we write it out.
        qint64 readBufferSize = 1 << 20;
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
    bool isTransferring() const { return m_reply != nullptr; }
    // Whether Update has handed the connection to a progress window, which then owns it.
    bool isAssociated() const { return m_associated; }

    // The connection's events, raised by the transfer.
    void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes);
    void FileReceived(const QString &url, int httpStatus, const QString &file);
    void Error(const QString &message);

signals:
    // The transfer has ended: FileReceived or Error has been handled.
    void ended();

private:
    void start();
    void readAvailable();
    void transferFinished();
    void fail(const QString &message);
    void stopTransfer();
    // The package's digest against the catalogue's, before anything else looks at the file. On a
    // mismatch the file is removed and the outcome reported; false then.
    bool packageMatchesDigest();
    void refusePackage(const QString &reason, const QString &report);

    ProgressWindows &m_windows;
    InstallProduct m_install;
    Settings m_settings;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile m_file;
    QTimer m_idle;
    QByteArray m_chunk;
    // The digest of the body so far, fed at the one point where each piece is written.
    std::unique_ptr<BackgroundDigest> m_digest;
    bool m_associated = false;
    bool m_timedOut = false;
    qint64 m_written = 0;
};

} // namespace kestrin
