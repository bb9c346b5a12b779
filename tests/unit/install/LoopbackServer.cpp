#include "LoopbackServer.h"

#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace kestrin::test {

char bodyByte(qint64 offset)
{
    // The byte depends only on its absolute offset, so a ranged or resumed body can be checked
    // piece by piece; offset 10 gives 310 & 0xFF = 54.
    return char((offset * 31 + offset / 4093) & 0xFF);
}

QByteArray bodyBytes(qint64 offset, qint64 size)
{
    // Uninitialized is enough because the loop fills every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = bodyByte(offset + i);
    return bytes;
}

// State of one client socket: `request` holds bytes not yet parsed, `answering` is set from the
// head being written until the answer ends, and `sent` and `limit` are absolute body offsets, so a
// range answer starts `sent` at its first byte.
struct LoopbackServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray request;
    bool answering = false;
    bool waiting = false; // a trickle's next piece is due later
    QString path;
    Answer answer;
    qint64 sent = 0; // the position in the body
    qint64 limit = 0;
};

// Looks through the recorded head line by line, matching the field name case-insensitively and
// trimming away the trailing carriage return; the first match wins, and an index out of range
// gives an empty value.
QByteArray LoopbackServer::requestHeader(int index, const QByteArray &name) const
{
    if (index < 0 || index >= heads.size())
        return {};
    for (const QByteArray &line : heads[index].split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

LoopbackServer::LoopbackServer(QObject *parent)
    : QObject(parent)
{
}

LoopbackServer::~LoopbackServer()
{
    // Live sockets are aborted before their Connection is deleted; a socket already gone leaves a
    // null QPointer.
    for (Connection *connection : m_connections) {
        if (connection->socket)
            connection->socket->abort();
        delete connection;
    }
}

bool LoopbackServer::listen()
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::accept);
    // Port 0 lets the system pick a free port; port() and url() report it.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool LoopbackServer::listenTls(const QSslCertificate &certificate, const QSslKey &key)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // Clients present no certificate, so none is asked for.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    m_tls = true;
    // A TLS connection is pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::accept);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString LoopbackServer::url(const QString &path) const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:"))
        + QString::number(port()) + path;
}

int LoopbackServer::openConnections() const
{
    int open = 0;
    for (const Connection *connection : m_connections)
        if (connection->socket && connection->socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

void LoopbackServer::accept()
{
    // Drains every pending connection on each signal.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new Connection;
        connection->socket = socket;
        m_connections << connection;
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readRequest(connection); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, connection] { pump(connection); });
        // When the socket is deleted, the Connection's QPointer turns null and later calls for it
        // return early.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before the signals were connected are read at once.
        readRequest(connection);
    }
}

void LoopbackServer::readRequest(Connection *connection)
{
    // While an answer is still going out, further bytes wait in the buffer; they are picked up
    // after a keep-alive Finish.
    if (!connection->socket || connection->answering)
        return;
    connection->request += connection->socket->readAll();
    const qsizetype end = connection->request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Whatever follows the blank line may be the next request on a kept-alive connection.
    const QByteArray rest = connection->request.mid(end + 4);
    const QList<QByteArray> requestLine
        = connection->request.left(connection->request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    requests << path;
    QByteArray userAgent;
    for (const QByteArray &line : connection->request.left(end).split('\n')) {
        if (line.toLower().startsWith("user-agent:"))
            userAgent = line.mid(qsizetype(sizeof("user-agent:")) - 1).trimmed();
    }
    userAgents << userAgent;
    heads << connection->request.left(end);
    const int index = int(heads.size()) - 1;
    connection->answering = true;
    connection->path = path;
    QList<Answer> &answers = m_routes[path];
    // An unrouted path gets a 404 with a 9-byte generated body, stored so later requests get the
    // same.
    if (answers.isEmpty())
        answers.append(Answer { 404, 9 });
    // While more than one answer remains, each request consumes the front one; the last one is
    // never taken and answers every later request.
    connection->answer = answers.size() > 1 ? answers.takeFirst() : answers.first();
    if (!connection->answer.content.isEmpty())
        connection->answer.bodySize = connection->answer.content.size();
    const Answer &answer = connection->answer;

    qint64 from = 0;
    int status = answer.status;
    const QByteArray range = requestHeader(index, "Range");
    const QByteArray ifRange = requestHeader(index, "If-Range");
    // If-Range names the ETag, or without one the Last-Modified date among the further headers.
    QByteArray validator = answer.etag;
    for (const auto &[name, value] : answer.headers) {
        if (validator.isEmpty() && name.compare("Last-Modified", Qt::CaseInsensitive) == 0)
            validator = value;
    }
    // Only an open-ended "bytes=N-" is honoured, and only when If-Range is absent or exactly
    // matches the validator; "bytes=100-" on a 1000-byte body gives a 206 from byte 100, while N
    // of 0 or at least the body size falls back to the whole body.
    if (answer.ranges && range.startsWith("bytes=") && range.endsWith('-')
        && (ifRange.isEmpty() || ifRange == validator)) {
        from = range.mid(6, range.size() - 7).toLongLong();
        if (from > 0 && from < answer.bodySize)
            status = 206;
        else
            from = 0;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (answer.announceLength)
        head += "Content-Length: "
            + QByteArray::number((answer.announcedLength >= 0 ? answer.announcedLength : answer.bodySize) - from)
            + "\r\n";
    else
        head += "Connection: close\r\n";
    if (status == 206)
        head += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(answer.bodySize - 1) + '/'
            + QByteArray::number(answer.bodySize) + "\r\n";
    if (answer.ranges)
        head += "Accept-Ranges: bytes\r\n";
    if (!answer.etag.isEmpty())
        head += "ETag: " + answer.etag + "\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    connection->request = rest; // a kept-alive connection may bring the next request
    connection->sent = from;
    // sendOnly counts from the start of the body, so a range beginning past it gets limit = from
    // and sends no body at all.
    connection->limit = answer.sendOnly >= 0 ? std::min(answer.sendOnly, answer.bodySize) : answer.bodySize;
    if (connection->limit < from)
        connection->limit = from;
    connection->socket->write(head);
    // Starts the body at once; later writes are driven by bytesWritten or the trickle's timer.
    pump(connection);
}

namespace {
QByteArray bodyOf(const Answer &answer, qint64 offset, qint64 size)
{
    // Scripted content is sliced as it stands; otherwise the generated bytes for those offsets are
    // used.
    return answer.content.isEmpty() ? bodyBytes(offset, size) : answer.content.mid(offset, size);
}
} // namespace

void LoopbackServer::pump(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || !connection->answering)
        return;
    // A trickle writes one piece and then waits for its timer; `waiting` makes the bytesWritten
    // signals in between do nothing. Once every piece is out, control falls through to the end
    // handling below.
    if (connection->answer.pieceDelayMs > 0) {
        if (connection->waiting)
            return;
        if (connection->sent < connection->limit) {
            const qint64 size = std::min(connection->answer.pieceSize, connection->limit - connection->sent);
            socket->write(bodyOf(connection->answer, connection->sent, size));
            connection->sent += size;
            connection->waiting = true;
            QTimer::singleShot(connection->answer.pieceDelayMs, this, [this, connection] {
                connection->waiting = false;
                pump(connection);
            });
            return;
        }
    }
    constexpr qint64 chunk = 64 * 1024;
    // At most four 64 KiB chunks are queued at a time; each bytesWritten calls pump() again for
    // more.
    while (connection->sent < connection->limit && socket->bytesToWrite() < 4 * chunk) {
        const qint64 size = std::min(chunk, connection->limit - connection->sent);
        socket->write(bodyOf(connection->answer, connection->sent, size));
        connection->sent += size;
    }
    // The end is applied only after the last byte has left the socket's buffer.
    if (connection->sent < connection->limit || socket->bytesToWrite() > 0)
        return;
    const Answer &answer = connection->answer;
    // Complete means the whole body was meant to go out, not a sendOnly cut.
    const bool complete = connection->limit == answer.bodySize && answer.sendOnly < 0;
    if (answer.then == Answer::Then::Reset) {
        connection->answering = false;
        socket->abort();
        return;
    }
    // An unannounced length is only marked by the close, so a complete body without Content-Length
    // is always closed.
    if (answer.then == Answer::Then::Close || (complete && !answer.announceLength)) {
        connection->answering = false;
        socket->disconnectFromHost();
        return;
    }
    // A Finish whose body was cut by sendOnly leaves `answering` set: nothing more is sent, and
    // the connection stays open.
    if (complete && answer.then == Answer::Then::Finish) {
        // Kept alive for the next request.
        connection->answering = false;
        // A buffered next head raises no readyRead of its own, so it is parsed on a later
        // event-loop turn.
        if (connection->request.contains("\r\n\r\n"))
            QTimer::singleShot(0, this, [this, connection] { readRequest(connection); });
    }
    // Stall, and Hold until it is released: nothing more is sent; the connection stays open.
}

void LoopbackServer::release(const QString &path)
{
    // Held answers still open switch to Finish with the full body as their limit and carry on
    // sending from where they stopped.
    for (Connection *connection : m_connections) {
        if (!connection->socket || !connection->answering || connection->path != path
            || connection->answer.then != Answer::Then::Hold)
            continue;
        connection->answer.then = Answer::Then::Finish;
        connection->answer.sendOnly = -1;
        connection->limit = connection->answer.bodySize;
        pump(connection);
    }
    // Answers that start later do not hold either.
    for (Answer &answer : m_routes[path]) {
        if (answer.then == Answer::Then::Hold) {
            answer.then = Answer::Then::Finish;
            answer.sendOnly = -1;
        }
    }
}

bool makeLoopbackCertificate(QSslCertificate &certificate, QSslKey &key)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString keyFile = folder.filePath(QStringLiteral("key.pem"));
    const QString certificateFile = folder.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
            QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
            QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certificateFile });
    if (!openssl.waitForFinished(60'000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0)
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    QFile keyIn(keyFile);
    if (certificates.isEmpty() || !keyIn.open(QIODevice::ReadOnly))
        return false;
    certificate = certificates.first();
    key = QSslKey(&keyIn, QSsl::Rsa);
    return !key.isNull();
}

} // namespace kestrin::test
