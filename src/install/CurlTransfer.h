#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QSocketNotifier;

namespace kestrin {

// One HTTP GET on libcurl, driven by the Qt event loop of the calling thread: curl reads the socket
// when the loop says it is ready, and hands the body straight to the caller's sink, in the same
// thread and without a copy. (Qt's own client decrypts in a thread of its own and posts every TLS
// record to the caller as an event with a fresh buffer: three times curl's processor time on a large
// package; see bench/README.md.)
//
// What it keeps from the connection it replaces: only http and https are spoken; redirects are
// followed only where they are no less safe (from https only to https); TLS peers are verified
// (against the system's store, or the certificate authorities of the given configuration); the
// system's proxy settings apply; a body shorter than its announced length is a failure; the body
// is taken whatever the HTTP status. No request header is sent beyond what HTTP needs and what
// the request names.
class CurlTransfer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        // Extra request headers (name, value); none by default.
        QList<QPair<QByteArray, QByteArray>> headers;
        // Trust settings for the peer; empty: the system's defaults.
        std::optional<QSslConfiguration> tls;
        // The largest piece curl reads (and hands to the sink) at once.
        qint64 readSize = 256 * 1024;
    };

    struct Result {
        bool ok = false;
        QString errorMessage; // when not ok
        int httpStatus = 0;   // 0 when no response arrived
        QString url;          // the address finally fetched, after redirects
    };

    // The body, piece by piece, in order; false stops the transfer (it then fails).
    using Sink = std::function<bool(const char *data, qint64 size)>;
    // The response's header has arrived; the announced length, or -1.
    using HeaderReceived = std::function<void(qint64 announcedLength)>;
    // The transfer has handed over what had arrived and waits for the network again; called from
    // the event loop, not from inside curl (the handler may abort).
    using Drained = std::function<void()>;
    // The transfer has ended; called once, never from inside curl, after the transfer's resources
    // are released (the handler may destroy this object).
    using Finished = std::function<void(const Result &)>;

    struct Handlers {
        Sink sink;
        HeaderReceived headerReceived;
        Drained drained;
        Finished finished;
    };

    explicit CurlTransfer(QObject *parent = nullptr);
    ~CurlTransfer() override;

    // Starts the request; returns at once. One request per object.
    // Sink and HeaderReceived are called from inside curl: they must neither abort nor destroy it.
    void start(const Request &request, Handlers handlers);
    // Stops the transfer without calling Finished; the connection is closed.
    void abort();
    bool isRunning() const { return m_multi != nullptr; }

private:
    static int onSocket(void *easy, int socket, int what, void *self, void *socketData);
    static int onTimer(void *multi, long timeoutMs, void *self);
    static size_t onBody(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);

    void step(int socket, int events);
    void drive(int socket, int events);
    bool stillReadable(int socket) const;
    void finishIfDone();
    void release();

    void *m_multi = nullptr; // CURLM
    void *m_easy = nullptr;  // CURL
    void *m_headers = nullptr; // curl_slist
    QByteArray m_caBundle;
    QByteArray m_proxy;
    QByteArray m_url;
    char m_errorBuffer[256] = {};
    QHash<int, QPair<QSocketNotifier *, QSocketNotifier *>> m_notifiers; // read, write
    QTimer m_timer;
    Handlers m_handlers;
    bool m_sinkRefused = false;
};

} // namespace kestrin
