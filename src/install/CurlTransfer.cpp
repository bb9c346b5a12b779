#include "CurlTransfer.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSocketNotifier>
#include <QPointer>
#include <QSslCertificate>

#include <curl/curl.h>

#include <mutex>
#include <poll.h>

namespace kestrin {

namespace {

CURLM *multiOf(void *handle) { return static_cast<CURLM *>(handle); }
CURL *easyOf(void *handle) { return static_cast<CURL *>(handle); }

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What Qt's system proxy settings say for `url`, as curl spells a proxy; empty: go direct. The
// empty text is set, too: it keeps curl from reading proxy variables on its own.
QByteArray proxyFor(const QUrl &url, QByteArray &user, QByteArray &password)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        const char *scheme = nullptr;
        if (proxy.type() == QNetworkProxy::NoProxy)
            return QByteArray();
        if (proxy.type() == QNetworkProxy::HttpProxy)
            scheme = "http://";
        else if (proxy.type() == QNetworkProxy::Socks5Proxy)
            scheme = "socks5h://";
        else
            continue;
        user = proxy.user().toUtf8();
        password = proxy.password().toUtf8();
        QString host = proxy.hostName();
        if (host.contains(QLatin1Char(':')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        return scheme + host.toUtf8() + ':' + QByteArray::number(proxy.port());
    }
    return QByteArray();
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

void CurlTransfer::start(const Request &request, Handlers handlers)
{
    initialiseCurl();
    m_handlers = std::move(handlers);
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    CURL *easy = easyOf(m_easy);

    m_url = request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Never from https down to http; from http, up to https as well.
    const bool secure = request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 50L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(request.readSize));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request.tls && !request.tls->caCertificates().isEmpty()) {
        for (const QSslCertificate &certificate : request.tls->caCertificates())
            m_caBundle += certificate.toPem();
        curl_blob blob { m_caBundle.data(), size_t(m_caBundle.size()), CURL_BLOB_NOCOPY };
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    QByteArray proxyUser, proxyPassword;
    m_proxy = proxyFor(request.url, proxyUser, proxyPassword);
    curl_easy_setopt(easy, CURLOPT_PROXY, m_proxy.constData());
    if (!proxyUser.isEmpty()) {
        // curl copies option texts.
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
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
        transfer->m_sinkRefused = true;
        return 0; // curl ends the transfer with a write error
    }
    return bytes;
}

size_t CurlTransfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    // The empty line ends one response's header (a redirect's as well as the final one's).
    if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n')) {
        curl_off_t length = -1;
        curl_easy_getinfo(easyOf(transfer->m_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (transfer->m_handlers.headerReceived)
            transfer->m_handlers.headerReceived(qint64(length));
    }
    return bytes;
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
        char *effective = nullptr;
        curl_easy_getinfo(easyOf(m_easy), CURLINFO_EFFECTIVE_URL, &effective);
        result.url = QString::fromUtf8(effective ? effective : m_url.constData());
        result.ok = code == CURLE_OK;
        if (!result.ok)
            result.errorMessage = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
        const bool refused = m_sinkRefused;
        Finished finished = std::move(m_handlers.finished);
        release();
        // The sink's own report of why it stopped stands; curl's write error adds nothing.
        if (finished && !refused)
            finished(result);
        else if (finished)
            finished(Result { false, QString(), result.httpStatus, result.url });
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
