#pragma once

#include "BackgroundDigest.h"
#include "DownloadFailure.h"
#include "CurlTransfer.h"
#include "HttpGet.h"
#include "PackageDigest.h"
#include "PartialDownloads.h"
#include "SystemProxy.h"
#include "UpdateProduct.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kestrin {

class ProgressWindows;
struct RetryNotice;

// Where the package at `package` is in the cache at `cache`: the package's address with its
// scheme, host and port replaced by the cache's, and the cache's path put before its own
// ("https://cdn.example/lumora/p.pkg" through "http://cache.lan:8080/orvala" is
// "http://cache.lan:8080/orvala/lumora/p.pkg"). The query stays.
QUrl packageCacheAddress(const QUrl &package, const QUrl &cache);

// The download connection: fetches one installer package while the progress window shows how far
// it has come, then hands over to the installation. One connection per download; the progress
// window owns it.
//
// What counts as the package: only a final answer in 2xx, with a body, sent as it is (the request
// asks for the identity encoding; any other content encoding is refused), of the catalogue's length
// and digest when it names them. Nothing else is ever written under the package's name: the bytes
// go to a temporary file in the destination folder, created when the first byte of an accepted
// answer arrives, and renamed to the package's name only once it is complete and its length and
// digest hold. After a failure or a Cancel the destination folder holds neither.
//
// On a real network: a transient failure (a connection refused, reset or cut short, a stalled
// server, 408, 429 and 5xx but 501 and 505) is retried on its own with exponential back-off, and an
// attempt that follows one that allowed ranges resumes where the file ends (Range with If-Range, so
// a changed package starts over). A download that ends with a resumable partial package (a
// failure, a quit) keeps it in the user's cache folder, and the next download of the same package
// resumes from it. The connection and TLS are HttpGet's (libcurl on this thread's event loop).
class cAutoUpdate : public QObject {
    Q_OBJECT
public:
    struct Settings {
        // The time to set up one connection (name, TCP, proxy, TLS).
        std::chrono::milliseconds connectTimeout { 20'000 };
        // An attempt that receives less than this many bytes a second over lowSpeedTime ends.
        qint64 lowSpeedBytesPerSecond = 1024;
        std::chrono::milliseconds lowSpeedTime { 30'000 };
        RetryPolicy retry;
        // A package whose catalogue entry names no length stops at this size.
        qint64 sizeBound = qint64(16) << 30;
        // The bytes gathered before they are written out: few large writes, not one per TLS record.
        qint64 writeBufferSize = 1 << 20;
        // Trust settings for the peer; empty: the system's defaults.
        std::optional<QSslConfiguration> tls;
        // Where partial packages are kept between runs; empty: they are not kept.
        QString partialsFolder;
        // Which proxy serves an address; empty: the system's settings.
        ProxyResolver proxies;
        // The jitter of the back-off, in [0, 1); empty: random.
        std::function<double()> random;
        // A caching proxy of the maker's download host (an http or https address; empty: none). A
        // package with a digest is fetched through it (packageCacheAddress); when the cache cannot
        // be reached, answers with an error, or sends bytes whose length or digest do not hold,
        // the package is fetched once more from the maker's address, from the start, and the log
        // says why, unless `packageCacheOnly` forbids that. A package without a digest never comes
        // from the cache: nothing would prove its bytes.
        QUrl packageCache;
        bool packageCacheOnly = false;
    };
    // The installation step; `isSelf` when the package is the updater's own.
    using InstallProduct = std::function<void(bool isSelf)>;

    cAutoUpdate(
        ProgressWindows &windows, InstallProduct install, Settings settings, QObject *parent = nullptr);
    cAutoUpdate(ProgressWindows &windows, InstallProduct install, QObject *parent = nullptr);
    // Disconnects: a partial package is kept as a quit keeps it.
    ~cAutoUpdate() override;

    QString localPath; // the file the package is written to
    QString UpdateName; // the product's display name
    QString UpdateURL; // the address of the package
    QString UpdateVersion; // the version being fetched
    // The digest the package must have (the entry's "sha256"); None: the package is not checked.
    // A malformed one refuses the download before anything is fetched.
    PackageDigest UpdateSHA256;
    // The length the package must have (the entry's "length"); none: it stops at the size bound.
    std::optional<qint64> UpdateLength;
    // The entry's product: one partial package per product is kept.
    QString UpdateProductID;

    // The package of `product`, as its catalogue entry names it: the fields above.
    void setPackage(const updateProduct &product);

    // Shows the progress window and starts the transfer into `destination`; returns at once.
    void Update(const QString &destination);
    // Stops a transfer still running (or waiting to try again), without raising an event. The
    // bytes received so far are kept for a later download when they can be resumed; the
    // destination folder holds no partial package either way. No effect after the end.
    void Disconnect();
    // As Disconnect, but nothing is kept: the person does not want this package now.
    void Cancel();
    // While an attempt runs or the next one is awaited.
    bool isTransferring() const { return m_running; }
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
    void begin();
    void startAttempt();
    bool acceptHead(const HttpResponse &response);
    // The sink: each piece of the body, in order, on its way to the file.
    bool receive(const char *data, qint64 size);
    void attemptEnded(const HttpGet::Result &result);
    void attemptFailed(const DownloadFailure &failure);
    void retryNow();
    void complete(const QUrl &url, int status);
    void fail(DownloadFailure failure);
    void refusePackage(const DownloadFailure &failure, const QString &report);
    // The cache failed (`why`): the package again from the maker's address, from the start.
    // False when this download does not come from a cache, or must not leave it.
    bool leaveCache(const QString &why);
    void stopTransfer();
    // Ends the download quietly: `keep` leaves a resumable partial in the cache.
    void stop(bool keep);

    // A partial of an earlier run: moved (or, from another file system, copied) beside the package
    // and read for the digest before the request goes out; false when it cannot be taken up.
    bool takeUpKept(const PartialPackage &kept);
    // The kept bytes have been read (`whole`) or could not be: the request goes out.
    void keptChecked(quint64 check, bool whole);
    QString newTempPath() const;
    // The size of the open file as the system knows it; -1 when it cannot say.
    qint64 openFileSize() const;
    DownloadFailure writeFailure() const;
    // The file: opened at the first byte of an accepted answer.
    bool openFile();
    bool flush();
    // Writes to the file and hands the bytes to the digest.
    bool writeOut(const char *data, qint64 size);
    // Writes to the file only.
    bool writeFile(const char *data, qint64 size);
    void startOver();
    void closeFile();
    // Removes the temporary file, or keeps it in the cache when it can be resumed.
    void dropFile(bool keep);
    bool resumable() const;
    bool enoughSpace(qint64 total, DownloadFailure &failure) const;

    void watchSpeed();
    void reportProgress();
    void report(const QString &line) const;
    QString attemptText() const;

    ProgressWindows &m_windows;
    InstallProduct m_install;
    QString m_fetchFrom; // where the requests go: UpdateURL, or its place in the package cache
    bool m_fromCache = false;
    Settings m_settings;
    PartialDownloads m_partials;
    HttpGet *m_transfer = nullptr;
    bool m_running = false;
    bool m_associated = false;

    // The file and what it holds.
    QString m_tempPath; // empty until the first byte
    QFile m_file;
    QByteArray m_pending; // the write buffer, allocated once per transfer
    QString m_writeError;
    int m_writeErrno = 0;
    std::unique_ptr<BackgroundDigest> m_digest; // fed where each piece is written to the file
    qint64 m_received = 0; // bytes of the package the file holds (and the buffer)
    qint64 m_written = 0; // bytes the file holds, all of them seen by the digest
    qint64 m_total = -1; // the whole package's length, -1 when not known

    // The answer the bytes came from: what a resumed request must name.
    QByteArray m_etag;
    QByteArray m_lastModified;
    bool m_lastModifiedStrong = false; // the answer's Date was a second or more after it
    bool m_rangesAllowed = false;

    // This attempt.
    qint64 m_resumeFrom = 0; // the Range asked for, 0 for the whole
    // A partial of another file system being copied in; it stays in the store until the copy is whole.
    std::optional<PartialPackage> m_copiedFrom;
    quint64 m_checks = 0; // counts the checks of kept bytes, so a late answer of an old one is ignored
    std::optional<DownloadFailure> m_refusal; // why the head or the sink stopped the transfer
    bool m_startOver = false; // the answer did not continue the file: ask again for the whole
    int m_startOvers = 0; // immediate start-overs of this download (see ResumedAnswer.h)
    int m_status = 0;
    qint64 m_mostHeld = 0; // the most the file has held after a failed attempt
    int m_failuresInRow = 0;
    int m_attempts = 0; // in all
    bool m_resumed = false; // some bytes of the file came from before a resume
    bool m_fetchedAgain = false; // a resumed file failed its digest and was fetched once more

    QTimer m_retry;
    QTimer m_overall;
    QTimer m_speed;
    std::deque<std::pair<qint64, qint64>> m_speedSamples; // (ms, bytes received in the attempt)
    qint64 m_attemptBytes = 0;
    qint64 m_attemptStartMs = 0;
    QElapsedTimer m_clock;
    qint64 m_lastReportMs = -1;
    qint64 m_reported = -1; // the bytes the window last heard of
    QTimer m_progressLater;
};

} // namespace kestrin
