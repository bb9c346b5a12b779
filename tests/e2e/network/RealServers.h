#pragma once

// The real servers the network tests talk to, each started for one test from Debian's own
// packages on free loopback ports, in folders of their own (the system's services are neither used
// nor touched): nginx over HTTPS, tinyproxy, socat as the TLS front of an https proxy, and a relay
// of our own that cuts or holds a connection where a test says.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kestrin::test {

// A certificate authority made for one run, and a server certificate it signed for 127.0.0.1 and
// localhost.
class RunAuthority {
public:
    RunAuthority();
    bool ok() const { return m_ok; }
    QString caFile() const { return m_folder.filePath(QStringLiteral("ca.pem")); }
    QString certificateFile() const { return m_folder.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return m_folder.filePath(QStringLiteral("server.key")); }
    // The system's defaults and this authority.
    QSslConfiguration trust() const;

private:
    QTemporaryDir m_folder;
    bool m_ok = false;
};

// A free TCP port on the loopback address.
quint16 freeLoopbackPort();

// A program of ours running for the life of the object; ended (and waited for) with it.
class Child {
public:
    ~Child();
    bool start(const QString &program, const QStringList &arguments, quint16 port);
    QString output() const;

private:
    std::unique_ptr<QProcess> m_process;
};

// nginx serving a folder over HTTPS on 127.0.0.1, with a few places that misbehave on purpose:
//   /error.pkg            500
//   /noranges/...         says it takes ranges, but ignores Range: 200 and the whole file (as a
//                         server farm with one machine that lost range support would)
//   /gzip/...             sends the file's .gz beside it with Content-Encoding gzip, whatever was asked
//   /trickle/...          the first MiB at full speed, then a trickle
//   /throttled/...        512 KiB/s from the first byte
//   /to-localhost, /to-ip 302 to /Lumora.pkg on the other name of the same server
// The access log has one line per request: "URI STATUS RANGE BYTES".
class Nginx {
public:
    explicit Nginx(const RunAuthority &authority);
    bool start();
    QString served() const { return m_folder.filePath(QStringLiteral("served")); }
    quint16 port() const { return m_port; }
    QString url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;
    QStringList accessLog() const;
    QString errors() const;

private:
    const RunAuthority &m_authority;
    QTemporaryDir m_folder;
    quint16 m_port = 0;
    Child m_child;
};

// tinyproxy on 127.0.0.1, asking for credentials when given some. Its log names every CONNECT.
class TinyProxy {
public:
    explicit TinyProxy(const QString &user = {}, const QString &password = {});
    bool start();
    quint16 port() const { return m_port; }
    // The hosts it was asked to connect to ("127.0.0.1:443"), in order.
    QStringList connects() const;

private:
    QTemporaryDir m_folder;
    QString m_user;
    QString m_password;
    quint16 m_port = 0;
    Child m_child;
};

// socat in front of a proxy: TLS to the client with the run's certificate, plain TCP behind.
class TlsFront {
public:
    TlsFront(const RunAuthority &authority, quint16 target);
    bool start();
    quint16 port() const { return m_port; }

private:
    const RunAuthority &m_authority;
    quint16 m_target;
    quint16 m_port = 0;
    Child m_child;
};

// A TCP relay in front of a server, on this thread's event loop: connection n is cut (reset) or
// held (nothing more passes, the connection stays open) once `after` bytes have come from the
// server, as its step says; connections beyond the plan pass everything.
class Relay : public QObject {
    Q_OBJECT
public:
    struct Step {
        qint64 after = -1; // -1: pass everything
        bool hold = false; // false: cut
    };
    explicit Relay(quint16 target, QObject *parent = nullptr);
    ~Relay() override;
    bool listen();
    quint16 port() const;
    void plan(const QList<Step> &steps) { m_plan = steps; }
    int connections() const { return m_connections; }

private:
    struct Pair;
    void accept();

    quint16 m_target;
    std::unique_ptr<QTcpServer> m_server;
    QList<Step> m_plan;
    int m_connections = 0;
    QList<Pair *> m_pairs;
};

} // namespace kestrin::test
