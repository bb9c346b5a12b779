#pragma once

#include "HttpResponse.h"
#include "SystemProxy.h"
#include "TlsSetup.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace kestrin {

// One HTTP GET exchange on libcurl (one address: redirects are not followed here, see HttpGet),
// driven by the Qt event loop of the calling thread: curl reads the socket when the loop says it is
// ready, and hands the body straight to the caller's sink, in the same thread and without a copy.
// (Qt's own client decrypts in a thread of its own and posts every TLS record to the caller as an
// event with a fresh buffer: three times curl's processor time on a large package; see
// bench/README.md.)
//
// Only http and https are spoken; TLS peers (and an https proxy) are verified against the system's
// store and the given certificate authorities; the proxy is the one the request names, never one
// curl finds by itself. A body shorter than its announced length is a failure. No request header is
// sent beyond what HTTP needs and what the request names.
class CurlTransfer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        // Extra request headers (name, value); none by default.
        QList<QPair<QByteArray, QByteArray>> headers;
        // Certificate authorities (PEM) trusted beside the system's; empty: the system's alone.
        QByteArray caCertificates;
        // Where the system's authorities are read from; none: where curl itself would read them.
        std::optional<tls::SystemTrust> systemTrust;
        Proxy proxy; // Unusable is refused before this point (HttpGet)
        // The time to set up the connection (name, TCP, proxy, TLS); 0: curl's own bound.
        std::chrono::milliseconds connectTimeout { 0 };
        // The largest piece curl reads (and hands to the sink) at once.
        qint64 readSize = 256 * 1024;
    };

    struct Result {
        bool ok = false;
        int curlCode = 0; // CURLcode; 0 when ok
        QString errorMessage; // curl's words, when not ok
        int httpStatus = 0; // 0 when no response arrived
        int proxyStatus = 0; // the proxy's answer to CONNECT, 0 when there was none
        bool stoppedByCaller = false; // the head or the sink said no
    };

    // The response's head has arrived (1xx answers are skipped); false stops the transfer.
    using Head = std::function<bool(const HttpResponse &)>;
    // The body, piece by piece, in order; false stops the transfer (it then fails).
    using Sink = std::function<bool(const char *data, qint64 size)>;
    // The transfer has handed over what had arrived and waits for the network again; called from
    // the event loop, not from inside curl (the handler may abort).
    using Drained = std::function<void()>;
    // The transfer has ended; called once, never from inside curl, after the transfer's resources
    // are released (the handler may destroy this object).
    using Finished = std::function<void(const Result &)>;

    struct Handlers {
        Head head;
        Sink sink;
        Drained drained;
        Finished finished;
    };

    explicit CurlTransfer(QObject *parent = nullptr);
    ~CurlTransfer() override;

    // Sets up libcurl and its TLS library for the process, once (later calls return at once).
    // start() does it when nobody has; a client that creates its requests ahead calls it then, so
    // that the first request does not pay for it.
    static void initialise();
    // initialise(), and the system's certificate authorities read now: a client that will connect
    // soon calls it while the person looks at the screen, so the press that starts a connection
    // does not wait for them.
    static void prepare();

    // Starts the request; returns at once. One request per object.
    // Head and Sink are called from inside curl: they must neither abort nor destroy it.
    void start(const Request &request, Handlers handlers);
    // Stops the transfer without calling Finished; the connection is closed at once, even while
    // the name is still being looked up.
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
    bool headerLine(const QByteArray &line);

    void *m_multi = nullptr; // CURLM
    void *m_easy = nullptr; // CURL
    void *m_headers = nullptr; // curl_slist
    QByteArray m_caCertificates;
    tls::SystemTrust m_systemTrust;
    QByteArray m_proxy;
    QByteArray m_url;
    char m_errorBuffer[256] = {};
    QHash<int, QPair<QSocketNotifier *, QSocketNotifier *>> m_notifiers; // read, write
    QTimer m_timer;
    Handlers m_handlers;
    HttpResponse m_response; // the head being read
    bool m_headDone = false;
    bool m_stoppedByCaller = false;
};

} // namespace kestrin
