#pragma once

#include "CurlTransfer.h"
#include "HttpResponse.h"
#include "SystemProxy.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace kestrin {

// Why an HTTP GET did not deliver an answer. A status the server answered with is no failure here:
// the caller judges the answer.
enum class HttpFailure {
    None,
    Unsupported, // the address is neither http nor https, or is malformed
    HostNotFound, // the name did not resolve
    Refused, // nobody answered the connection (refused, unreachable)
    TimedOut, // the connection could not be set up in time
    Interrupted, // the connection broke: reset, closed early, the body cut short
    Tls, // the server's (or the https proxy's) identity could not be verified
    Proxy, // the proxy could not be reached or would not connect
    ProxyUnusable, // the settings name a proxy we cannot speak to
    ProxyAuthentication, // the proxy wants credentials the settings do not hold (or refused them)
    InsecureRedirect, // a redirect to an address that is not https
    TooManyRedirects,
    Stopped, // the caller's head or sink said no
    Other,
};

// The text of one failure kind for the log ("interrupted"), never shown to users.
QLatin1String failureName(HttpFailure failure);

// The certificate authorities of a TLS configuration, as PEM: what HttpGet trusts beside the
// system's store. Empty for none (or no configuration).
QByteArray trustedAuthorities(const std::optional<QSslConfiguration> &tls);

// One HTTP GET on libcurl with the redirects followed by this code, so that each address meets its
// own rules: every hop asks the system's proxy settings for its own address (a "no proxy" list or a
// per-host rule holds after a redirect, too), at most `maxRedirects` hops, and only to https. An
// address whose proxy cannot be used fails, never silently direct.
//
// Driven by the event loop of the calling thread, like CurlTransfer.
class HttpGet : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        // Sent to every hop (none names credentials, so none can leak to another host).
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray caCertificates; // trustedAuthorities(); empty: the system's alone
        std::chrono::milliseconds connectTimeout { 0 }; // per hop; 0: curl's own
        qint64 readSize = 256 * 1024;
        int maxRedirects = 10;
        ProxyResolver proxies; // empty: the system's settings
    };

    struct Result {
        HttpFailure failure = HttpFailure::None;
        int curlCode = 0;
        // Everything known about what happened, for the log: curl's words, the address, the proxy.
        QString detail;
        int status = 0; // the final answer's, 0 when none arrived
        QUrl url; // the address of the last hop
        QString proxy; // the proxy of the last hop, as its setting reads; empty: direct
        int redirects = 0;

        bool ok() const { return failure == HttpFailure::None; }
    };

    // The final answer's head (after the redirects); false stops the transfer (Stopped).
    using Head = CurlTransfer::Head;
    using Sink = CurlTransfer::Sink;
    using Drained = CurlTransfer::Drained;
    // Called once, from the event loop, never from inside curl; the handler may destroy this object.
    using Finished = std::function<void(const Result &)>;

    struct Handlers {
        Head head;
        Sink sink;
        Drained drained;
        Finished finished;
    };

    explicit HttpGet(QObject *parent = nullptr);
    ~HttpGet() override;

    // Starts the request; returns at once (a failure before any connection is reported through
    // Finished from the event loop, too). One request per object.
    void start(Request request, Handlers handlers);
    // Stops without calling Finished.
    void abort();
    bool isRunning() const { return m_running; }

private:
    void startHop(const QUrl &url);
    bool hopHead(const HttpResponse &response);
    void hopFinished(const CurlTransfer::Result &result);
    void finish(Result result);
    void finishLater(Result result);
    void dropHop();

    Request m_request;
    Handlers m_handlers;
    QPointer<CurlTransfer> m_hop;
    QUrl m_url;
    QString m_proxy;
    std::optional<QUrl> m_redirect;
    bool m_redirectRefused = false;
    bool m_tooManyRedirects = false;
    int m_redirects = 0;
    bool m_running = false;
};

} // namespace kestrin
