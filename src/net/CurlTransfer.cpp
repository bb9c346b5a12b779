#include "CurlTransfer.h"

#include "TlsSetup.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <mutex>
#include <poll.h>

namespace kestrin {

namespace {

CURLM *multiOf(void *handle) { return static_cast<CURLM *>(handle); }
CURL *easyOf(void *handle) { return static_cast<CURL *>(handle); }

// The proxy as curl spells it; empty: go direct. The empty text is set, too: it keeps curl from
// reading proxy variables on its own.
QByteArray curlProxy(const Proxy &proxy)
{
    const char *scheme = nullptr;
    switch (proxy.kind) {
    case Proxy::Kind::Direct:
    case Proxy::Kind::Unusable:
        return QByteArray();
    case Proxy::Kind::Http:
        scheme = "http://";
        break;
    case Proxy::Kind::Https:
        scheme = "https://";
        break;
    case Proxy::Kind::Socks4:
        scheme = "socks4://";
        break;
    case Proxy::Kind::Socks4a:
        scheme = "socks4a://";
        break;
    case Proxy::Kind::Socks5:
        scheme = "socks5://";
        break;
    case Proxy::Kind::Socks5Hostname:
        scheme = "socks5h://";
        break;
    }
    QString host = proxy.host;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return scheme + QUrl::toAce(host) + ':' + QByteArray::number(proxy.port);
}

// A notifier curl no longer wants: only disabled at once, deleted later, because it may be the one
// whose signal is being handled.
void retire(QSocketNotifier *notifier)
{
    if (notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
}

// Whether curl speaks TLS through the library our TLS set-up knows.
bool tlsTunable()
{
    static const bool tunable = tls::speaksTo(curl_version_info(CURLVERSION_NOW)->ssl_version);
    return tunable;
}

// The authorities curl itself would read, as this libcurl was built to find them.
tls::SystemTrust curlsSystemTrust(CURL *easy)
{
    const char *bundle = nullptr;
    const char *folder = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &bundle);
    curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder);
    return { bundle ? QString::fromLocal8Bit(bundle) : QString(), folder ? QString::fromLocal8Bit(folder) : QString() };
}

// Called by curl as it sets up a TLS context, with the transfer's system trust.
CURLcode onTlsContext(CURL *, void *tlsContext, void *trust)
{
    return tls::useSystemTrust(tlsContext, *static_cast<const tls::SystemTrust *>(trust)) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

} // namespace

CurlTransfer::CurlTransfer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { step(CURL_SOCKET_TIMEOUT, 0); });
}

CurlTransfer::~CurlTransfer()
{
    release();
}

void CurlTransfer::initialise()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CurlTransfer::prepare()
{
    initialise();
    if (!tlsTunable())
        return;
    CURL *easy = curl_easy_init();
    if (!easy)
        return;
    tls::prepareSystemTrust(curlsSystemTrust(easy));
    curl_easy_cleanup(easy);
}

void CurlTransfer::start(const Request &request, Handlers handlers)
{
    initialise();
    m_handlers = std::move(handlers);
    m_response = HttpResponse();
    m_response.url = request.url;
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    CURL *easy = easyOf(m_easy);

    m_url = request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An abort while the name is still being looked up does not wait for the resolver.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(request.readSize));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    if (request.connectTimeout.count() > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    if (!request.caCertificates.isEmpty()) {
        m_caCertificates = request.caCertificates;
        curl_blob blob { m_caCertificates.data(), size_t(m_caCertificates.size()), CURL_BLOB_NOCOPY };
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO_BLOB, &blob);
    }
    if (request.caCertificates.isEmpty() && tlsTunable()) {
        m_systemTrust = request.systemTrust ? *request.systemTrust : curlsSystemTrust(easy);
        // A libcurl that knows no bundle and no folder has its own idea of trust (a fall-back to
        // the TLS library's defaults, where it was built with one); an empty store of ours would
        // only take that away.
        if (!m_systemTrust.bundle.isEmpty() || !m_systemTrust.folder.isEmpty()) {
            // The system's authorities come from the store read once for the process, not from
            // curl reading the bundle again for every connection. (The TLS to an https proxy,
            // rare, keeps curl's own reading.)
            curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &onTlsContext);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &m_systemTrust);
        }
    }
    m_proxy = curlProxy(request.proxy);
    curl_easy_setopt(easy, CURLOPT_PROXY, m_proxy.constData());
    if (!m_proxy.isEmpty()) {
        // Only the answer of the server counts as the head; the proxy's "200 Connection
        // established" is not one.
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!request.proxy.user.isEmpty()) {
            // curl copies option texts.
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, request.proxy.user.toUtf8().constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, request.proxy.password.toUtf8().constData());
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
        }
    }
    curl_slist *headers = nullptr;
    for (const auto &[name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).constData());
    m_headers = headers;
    if (headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    CURLM *multi = multiOf(m_multi);
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlTransfer::onSocket);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CurlTransfer::onTimer);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    // Starts through the timer callback: the first step runs from the event loop.
    curl_multi_add_handle(multi, easy);
}

void CurlTransfer::abort()
{
    release();
}

int CurlTransfer::onSocket(void *, int socket, int what, void *self, void *)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    auto &notifiers = transfer->m_notifiers;
    if (what == CURL_POLL_REMOVE) {
        const auto pair = notifiers.take(socket);
        retire(pair.first);
        retire(pair.second);
        return 0;
    }
    auto &pair = notifiers[socket];
    const auto want = [&](QSocketNotifier *&notifier, QSocketNotifier::Type type, bool wanted, int event) {
        if (wanted && !notifier) {
            notifier = new QSocketNotifier(qintptr(socket), type, transfer);
            connect(notifier, &QSocketNotifier::activated, transfer,
                [transfer, socket, event] { transfer->step(socket, event); });
        } else if (!wanted && notifier) {
            retire(notifier);
            notifier = nullptr;
        }
    };
    want(pair.first, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
    want(pair.second, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, CURL_CSELECT_OUT);
    return 0;
}

int CurlTransfer::onTimer(void *, long timeoutMs, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    if (timeoutMs < 0)
        transfer->m_timer.stop();
    else
        transfer->m_timer.start(int(timeoutMs));
    return 0;
}

size_t CurlTransfer::onBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    if (!transfer->m_handlers.sink(data, qint64(bytes))) {
        transfer->m_stoppedByCaller = true;
        return 0; // curl ends the transfer with a write error
    }
    return bytes;
}

size_t CurlTransfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    if (!transfer->headerLine(QByteArray::fromRawData(data, qsizetype(bytes))))
        return 0; // curl ends the transfer with a write error
    return bytes;
}

bool CurlTransfer::headerLine(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    if (line.startsWith("HTTP/")) {
        // A new status line: an informational answer before it is forgotten.
        const QList<QByteArray> parts = line.split(' ');
        m_response.status = parts.size() > 1 ? parts[1].toInt() : 0;
        m_response.headers.clear();
        return true;
    }
    if (!line.isEmpty()) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            m_response.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
        return true;
    }
    // The empty line ends a head; only a final answer's counts.
    if (m_response.status < 200 || m_headDone)
        return true;
    m_headDone = true;
    if (m_handlers.head && !m_handlers.head(m_response)) {
        m_stoppedByCaller = true;
        return false;
    }
    return true;
}

void CurlTransfer::step(int socket, int events)
{
    // curl takes one TLS record (16 KiB) per call; a whole pass of the event loop for each would
    // cost more than the record's decryption. While the socket stays readable, go on for a slice
    // of a few milliseconds, then let the loop run (progress, Cancel, timers).
    constexpr qint64 kSliceMs = 4;
    QElapsedTimer slice;
    slice.start();
    const QPointer<CurlTransfer> self(this);
    do
        drive(socket, events);
    while (self && m_multi && events == CURL_CSELECT_IN && stillReadable(socket) && slice.elapsed() < kSliceMs);
    if (self && m_multi && m_handlers.drained)
        m_handlers.drained();
}

bool CurlTransfer::stillReadable(int socket) const
{
    const auto notifiers = m_notifiers.value(socket);
    if (!notifiers.first || !notifiers.first->isEnabled())
        return false; // curl no longer reads it
    pollfd descriptor { socket, POLLIN, 0 };
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & POLLIN);
}

void CurlTransfer::drive(int socket, int events)
{
    if (!m_multi)
        return;
    int running = 0;
    curl_multi_socket_action(multiOf(m_multi), curl_socket_t(socket), events, &running);
    finishIfDone();
}

void CurlTransfer::finishIfDone()
{
    if (!m_multi)
        return;
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(multiOf(m_multi), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Result result;
        const CURLcode code = message->data.result;
        long status = 0;
        curl_easy_getinfo(easyOf(m_easy), CURLINFO_RESPONSE_CODE, &status);
        result.httpStatus = int(status);
        long proxyStatus = 0;
        curl_easy_getinfo(easyOf(m_easy), CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
        result.proxyStatus = int(proxyStatus);
        result.ok = code == CURLE_OK;
        result.curlCode = int(code);
        result.stoppedByCaller = m_stoppedByCaller;
        if (!result.ok)
            result.errorMessage = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
        Finished finished = std::move(m_handlers.finished);
        release();
        if (finished)
            finished(result);
        return;
    }
}

void CurlTransfer::release()
{
    m_timer.stop();
    if (m_multi) {
        // Removing the handle closes its connection and retires its notifiers through onSocket.
        curl_multi_remove_handle(multiOf(m_multi), easyOf(m_easy));
        curl_easy_cleanup(easyOf(m_easy));
        curl_multi_cleanup(multiOf(m_multi));
        m_multi = nullptr;
        m_easy = nullptr;
    }
    if (m_headers) {
        curl_slist_free_all(static_cast<curl_slist *>(m_headers));
        m_headers = nullptr;
    }
    for (const auto &pair : std::as_const(m_notifiers)) {
        retire(pair.first);
        retire(pair.second);
    }
    m_notifiers.clear();
}

} // namespace kestrin
