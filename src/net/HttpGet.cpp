/*
 * Follows an HTTP GET across redirects, one CurlTransfer per hop. start checks the address and
 * calls startHop, which resolves that hop's proxy and launches a transfer whose head goes to
 * hopHead. hopHead records a wanted, refused or excessive redirect in member flags and stops the
 * hop, and hopFinished reads those flags when the hop ends. Every outcome passes through finish,
 * which reports once with the last hop's address, proxy and redirect count.
 */
#include "HttpGet.h"

#include <QSslCertificate>
#include <QTimer>

#include <curl/curl.h>

namespace kestrin {

namespace {

// Only these five statuses lead to a hop; a 300 or 304 reaches the caller's head like any other
// answer.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The proxy's CONNECT answer is judged before curl's code: 407 or 401 means credentials, and any
// other status outside 200–299 means a proxy failure. A status of 0 or a 2xx falls through to the
// switch.
HttpFailure classify(const CurlTransfer::Result &result, bool viaProxy)
{
    if (result.ok)
        return HttpFailure::None;
    if (result.stoppedByCaller)
        return HttpFailure::Stopped;
    // 407 as HTTP asks; some proxies answer a CONNECT with 401.
    if (result.proxyStatus == 407 || result.proxyStatus == 401)
        return HttpFailure::ProxyAuthentication;
    if (result.proxyStatus != 0 && (result.proxyStatus < 200 || result.proxyStatus > 299))
        return HttpFailure::Proxy;
    switch (CURLcode(result.curlCode)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::Unsupported;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return HttpFailure::Proxy;
    // Through a proxy, a name or connection failure counts as the proxy's, not the server's.
    case CURLE_COULDNT_RESOLVE_HOST:
        return viaProxy ? HttpFailure::Proxy : HttpFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return viaProxy ? HttpFailure::Proxy : HttpFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_WEIRD_SERVER_REPLY:
        return HttpFailure::Interrupted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpFailure::Tls;
    default:
        return HttpFailure::Other;
    }
}

} // namespace

QLatin1String failureName(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::None:
        return QLatin1String("none");
    case HttpFailure::Unsupported:
        return QLatin1String("unsupported address");
    case HttpFailure::HostNotFound:
        return QLatin1String("host not found");
    case HttpFailure::Refused:
        return QLatin1String("connection refused");
    case HttpFailure::TimedOut:
        return QLatin1String("timed out");
    case HttpFailure::Interrupted:
        return QLatin1String("interrupted");
    case HttpFailure::Tls:
        return QLatin1String("TLS");
    case HttpFailure::Proxy:
        return QLatin1String("proxy");
    case HttpFailure::ProxyUnusable:
        return QLatin1String("unusable proxy");
    case HttpFailure::ProxyAuthentication:
        return QLatin1String("proxy authentication");
    case HttpFailure::InsecureRedirect:
        return QLatin1String("redirect to an address that is not https");
    case HttpFailure::TooManyRedirects:
        return QLatin1String("too many redirects");
    case HttpFailure::Stopped:
        return QLatin1String("stopped");
    case HttpFailure::Other:
        break;
    }
    return QLatin1String("other");
}

// Certificates are concatenated in the configuration's order; no configuration, or one holding no
// certificates, gives an empty array, which means the system's store alone.
QByteArray trustedAuthorities(const std::optional<QSslConfiguration> &tls)
{
    QByteArray pem;
    if (tls) {
        for (const QSslCertificate &certificate : tls->caCertificates())
            pem += certificate.toPem();
    }
    return pem;
}

HttpGet::HttpGet(QObject *parent)
    : QObject(parent)
{
}

HttpGet::~HttpGet()
{
    dropHop();
}

void HttpGet::start(Request request, Handlers handlers)
{
    m_request = std::move(request);
    m_handlers = std::move(handlers);
    m_running = true;
    m_redirects = 0;
    // An unfetchable address is reported through finishLater, so Finished still arrives from the
    // event loop after start has returned. m_url is set so that the result names the address.
    if (!isFetchable(m_request.url)) {
        m_url = m_request.url;
        finishLater({ HttpFailure::Unsupported, 0,
            QStringLiteral("%1 is no http or https address").arg(m_request.url.toDisplayString()) });
        return;
    }
    startHop(m_request.url);
}

void HttpGet::abort()
{
    // Clearing m_running first makes any queued finishLater call return without reporting.
    m_running = false;
    dropHop();
}

void HttpGet::startHop(const QUrl &url)
{
    m_url = url;
    m_redirect.reset();
    m_redirectRefused = false;
    m_tooManyRedirects = false;
    // Each hop asks for the proxy of its own address, so a redirect to another host can change or
    // drop the proxy.
    const Proxy proxy = m_request.proxies ? m_request.proxies(url) : systemProxyResolver()(url);
    m_proxy = proxy.setting;
    if (proxy.kind == Proxy::Kind::Unusable) {
        finishLater({ HttpFailure::ProxyUnusable, 0,
            QStringLiteral("The proxy setting %1 for %2 cannot be used").arg(proxy.setting, url.toDisplayString()) });
        return;
    }
    CurlTransfer::Request hop;
    hop.url = url;
    hop.headers = m_request.headers;
    hop.caCertificates = m_request.caCertificates;
    hop.proxy = proxy;
    hop.connectTimeout = m_request.connectTimeout;
    hop.readSize = m_request.readSize;
    m_hop = new CurlTransfer(this);
    CurlTransfer::Handlers handlers;
    handlers.head = [this](const HttpResponse &response) { return hopHead(response); };
    // Without a caller sink the body is read and discarded, since a sink returning false would end
    // the transfer as a failure.
    handlers.sink = m_handlers.sink ? m_handlers.sink : [](const char *, qint64) { return true; };
    handlers.drained = m_handlers.drained;
    handlers.finished = [this](const CurlTransfer::Result &result) { hopFinished(result); };
    m_hop->start(hop, std::move(handlers));
}

bool HttpGet::hopHead(const HttpResponse &response)
{
    const QByteArray location = response.header("Location");
    // A redirect status without a Location is not followed; its answer goes to the caller's head
    // as the final one.
    if (isRedirect(response.status) && !location.isEmpty()) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
        // Never to a less safe address, and from http only up.
        if (!isHttps(next) || !next.isValid() || next.host().isEmpty()) {
            m_redirectRefused = true;
            m_redirect = next;
        } else if (m_redirects >= m_request.maxRedirects) {
            m_tooManyRedirects = true;
        } else {
            m_redirect = next;
        }
        return false; // this hop's body is not wanted
    }
    return m_handlers.head ? m_handlers.head(response) : true;
}

void HttpGet::hopFinished(const CurlTransfer::Result &result)
{
    // This runs inside the hop's own Finished handler, so the hop is deleted later; m_hop is
    // cleared so that dropHop does not abort it.
    if (m_hop) {
        m_hop->deleteLater();
        m_hop = nullptr;
    }
    const QString where = m_proxy.isEmpty()
        ? m_url.toDisplayString()
        : QStringLiteral("%1 through the proxy %2").arg(m_url.toDisplayString(), m_proxy);
    // The redirect flags are read before curl's result, because a hop whose head returned false
    // ends as stopped by the caller, which classify would report as Stopped.
    if (m_redirectRefused) {
        finish({ HttpFailure::InsecureRedirect, 0,
            QStringLiteral("%1 redirects to %2, which is not https")
                .arg(where, m_redirect ? m_redirect->toDisplayString() : QString()),
            result.httpStatus });
        return;
    }
    if (m_tooManyRedirects) {
        finish({ HttpFailure::TooManyRedirects, 0,
            QStringLiteral("More than %1 redirects, the last from %2").arg(m_request.maxRedirects).arg(where),
            result.httpStatus });
        return;
    }
    // The counter rises before startHop, so hopHead on the next hop sees it; startHop also resets
    // the flags for that hop.
    if (m_redirect) {
        ++m_redirects;
        startHop(*m_redirect);
        return;
    }
    Result outcome;
    outcome.failure = classify(result, !m_proxy.isEmpty());
    outcome.curlCode = result.curlCode;
    outcome.status = result.httpStatus;
    if (!outcome.ok())
        outcome.detail = QStringLiteral("%1 (curl %2) at %3").arg(result.errorMessage).arg(result.curlCode).arg(where);
    // For example, "; the proxy answered 407 Proxy Authentication Required".
    if (result.proxyStatus != 0 && result.proxyStatus != 200)
        outcome.detail += QStringLiteral("; the proxy answered %1").arg(statusText(result.proxyStatus));
    finish(outcome);
}

void HttpGet::finish(Result result)
{
    if (!m_running)
        return;
    m_running = false;
    result.url = m_url;
    result.proxy = m_proxy;
    result.redirects = m_redirects;
    // The handler is moved out before the call, so it stays alive if it destroys this object, and
    // a later finish finds none.
    Finished finished = std::move(m_handlers.finished);
    if (finished)
        finished(result);
}

void HttpGet::finishLater(Result result)
{
    QTimer::singleShot(0, this, [this, result] { finish(result); });
}

void HttpGet::dropHop()
{
    if (m_hop) {
        // m_hop is cleared before abort, and abort does not call Finished, so hopFinished never
        // runs for a dropped hop.
        CurlTransfer *hop = m_hop;
        m_hop = nullptr;
        hop->abort();
        hop->deleteLater();
    }
}

} // namespace kestrin
