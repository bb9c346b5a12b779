#pragma once

// A loopback HTTP(S) server that tests start, with one scripted answer per path: a whole body, a
// body shorter than announced, no length, a stall, a close in the middle, any status, a redirect.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kestrin::test {

// The body the server generates: byte i of it, so a test can check what was written.
char bodyByte(qint64 offset);
QByteArray bodyBytes(qint64 offset, qint64 size);

struct Answer {
    enum class Then {
        Finish, // the body is complete (or `sendOnly` bytes of it were sent): keep the connection
        Stall, // send nothing more, keep the connection open
        Close, // close the connection in order
        Reset, // drop the connection at once (the peer sees a reset)
        Hold, // send nothing more until release(), then the rest of the body
    };
    int status = 200;
    qint64 bodySize = 0; // generated body of this size (see bodyByte)
    QByteArray content; // when not empty, the body as it stands instead (bodySize is then its size)
    bool announceLength = true; // send Content-Length; without it the end of the body is the close
    qint64 announcedLength = -1; // the Content-Length sent; -1: the real size
    qint64 sendOnly = -1; // send this many body bytes only; -1: all
    Then then = Then::Finish;
    QByteArray location; // a Location header (with status 301/302/307)
    QList<QPair<QByteArray, QByteArray>> headers; // further header fields, as they stand
    // Ranges: a request "Range: bytes=N-" (with an If-Range that names `etag`, or without one the
    // Last-Modified of `headers`, or none) gets a 206
    // with the body from byte N; `sendOnly` then still counts from the start of the body.
    bool ranges = false;
    QByteArray etag; // sent as ETag when not empty
    // A trickle: the body goes out in pieces of `pieceSize` bytes, one every `pieceDelayMs`.
    int pieceDelayMs = 0;
    qint64 pieceSize = 1024;
};

class LoopbackServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    // Plain HTTP on 127.0.0.1, any free port.
    bool listen();
    // HTTPS with this certificate and key.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key);

    void route(const QString &path, const Answer &answer) { m_routes.insert(path, { answer }); }
    // One answer per request, in order; the last one answers every request after it.
    void routeSequence(const QString &path, const QList<Answer> &answers) { m_routes.insert(path, answers); }
    // Lets every answer to `path` that holds (Then::Hold) go on to the end of its body.
    void release(const QString &path);
    QString url(const QString &path) const;
    quint16 port() const;

    // The paths asked for, in order, and the User-Agent each request named (empty when none).
    QStringList requests;
    QList<QByteArray> userAgents;
    QList<QByteArray> heads; // each request's whole head
    // The value of a header field of request `index` (empty when it has none).
    QByteArray requestHeader(int index, const QByteArray &name) const;
    // Connections that are still open (a stalled one among them).
    int openConnections() const;

private:
    struct Connection;
    void accept();
    void readRequest(Connection *connection);
    void pump(Connection *connection);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QString, QList<Answer>> m_routes;
    QList<Connection *> m_connections;
};

// A self-signed certificate for 127.0.0.1 and its key, made with the openssl program; false when it
// is not available.
bool makeLoopbackCertificate(QSslCertificate &certificate, QSslKey &key);

} // namespace kestrin::test
