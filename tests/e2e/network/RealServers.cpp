/*
 * Runs real server programs as child processes for network tests, plus an in-process TCP relay,
 * each on its own loopback port and in its own temporary folder. RunAuthority uses openssl to make
 * a CA and a server certificate, which Nginx and TlsFront serve and clients trust through trust().
 * Each server writes its config, then Child starts the program and polls its port until it
 * answers. The port comes from freeLoopbackPort before the program binds it. Relay pairs each
 * accepted client with its own socket to the target and applies the plan entry matching that
 * connection's order.
 */
#include "RealServers.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace kestrin::test {

namespace {

// True only if the program finishes within 60 s, exits normally and returns 0; a program that
// cannot be started also gives false.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// True only when the file opens and every byte is written; a partial write counts as failure.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A missing or unreadable file reads as an empty string, so a log that was never written looks
// empty.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Readiness probe for Child::start: true once a TCP connection to the port succeeds within 200 ms.
bool answers(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(200);
}

} // namespace

// m_ok stays false if the folder or any openssl step fails; && skips the later steps after a
// failure.
RunAuthority::RunAuthority()
{
    if (!m_folder.isValid())
        return;
    const auto path = [&](const char *name) { return m_folder.filePath(QLatin1String(name)); };
    // The names on this certificate let either URL host, IP or localhost, validate. If this write
    // fails, the last openssl step cannot read the file and m_ok ends false.
    writeText(path("server.ext"), "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    m_ok = run(QStringLiteral("openssl"),
               { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Kestrin network test CA",
                   "-keyout", path("ca.key"), "-out", path("ca.pem") })
        && run(QStringLiteral("openssl"),
            { "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", path("server.key"), "-out",
                path("server.csr") })
        && run(QStringLiteral("openssl"),
            { "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", path("server.ext"), "-out", path("server.pem") });
    // nginx's workers and socat read these as another user when the test runs as root.
    QFile::setPermissions(m_folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

// Starting from the default configuration keeps the system CAs. If ca.pem is missing, fromPath
// adds nothing and only the defaults are trusted.
QSslConfiguration RunAuthority::trust() const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(caFile()));
    return tls;
}

// Port 0 lets the OS choose. The listener closes when the function returns, which frees the port
// for the caller's program. Gives 0 if listening fails.
quint16 freeLoopbackPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// SIGTERM first, with up to 5 s to exit, then a kill. Nothing happens if start was never called or
// the process has already ended.
Child::~Child()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

// False if the program does not start within 10 s, exits before the port answers, or the port
// stays silent for 20 s; it polls every 20 ms. On false the process may still be running and is
// ended by the destructor.
bool Child::start(const QString &program, const QStringList &arguments, quint16 port)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(10'000))
        return false;
    const QDeadlineTimer deadline(20'000);
    while (!deadline.hasExpired()) {
        // Checking for exit first makes a program that dies at once fail quickly instead of
        // waiting out the deadline.
        if (m_process->state() == QProcess::NotRunning)
            return false;
        if (answers(port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

// readAll returns only buffered output not yet read, so a later call gives only newer text; stderr
// is included through the merged channels.
QString Child::output() const
{
    return m_process ? QString::fromUtf8(m_process->readAll()) : QString();
}

// Only a reference is kept, so the authority must outlive this object.
Nginx::Nginx(const RunAuthority &authority)
    : m_authority(authority)
{
}

// False when the folder is invalid or nginx is not at /usr/sbin/nginx. The subfolders match the
// location blocks below, and temp holds nginx's own temp paths.
bool Nginx::start()
{
    if (!m_folder.isValid() || !QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")))
        return false;
    const QString root = m_folder.path();
    for (const char *sub : { "served", "served/noranges", "served/gzip", "served/trickle", "served/throttled", "temp" })
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // The workers run as nobody when the test runs as root: they must reach the served files.
    for (const QString &folder : { root, served(), served() + QStringLiteral("/noranges"), served() + QStringLiteral("/gzip"),
             served() + QStringLiteral("/trickle"), served() + QStringLiteral("/throttled") })
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The port is chosen first because the config text names it.
    m_port = freeLoopbackPort();
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray prefix = QFile::encodeName(root);
    // daemon off keeps nginx in the foreground so the QProcess tracks it. Every pid, log and temp
    // path is under the folder. The ranges log format writes URI, status, quoted Range header and
    // body bytes. /trickle sends 1 MiB, then 2 KiB per second. Both redirects keep the same port.
    const QByteArray config = "daemon off;\n"
                              "worker_processes 1;\n"
                              "pid "
        + prefix + "/nginx.pid;\nerror_log " + prefix + "/error.log warn;\n"
        + "events { worker_connections 64; }\n"
          "http {\n"
          "  log_format ranges '$request_uri $status \"$http_range\" $body_bytes_sent';\n"
          "  access_log "
        + prefix + "/access.log ranges;\n"
        + "  default_type application/octet-stream;\n"
          "  client_body_temp_path "
        + prefix + "/temp/body;\n  proxy_temp_path " + prefix + "/temp/proxy;\n  fastcgi_temp_path " + prefix
        + "/temp/fastcgi;\n  uwsgi_temp_path " + prefix + "/temp/uwsgi;\n  scgi_temp_path " + prefix
        + "/temp/scgi;\n"
          "  server {\n"
          "    listen 127.0.0.1:"
        + port + " ssl;\n    ssl_certificate " + QFile::encodeName(m_authority.certificateFile())
        + ";\n    ssl_certificate_key " + QFile::encodeName(m_authority.keyFile()) + ";\n    root "
        + QFile::encodeName(served()) + ";\n"
        + "    location = /error.pkg { return 500; }\n"
          "    location /noranges/ { max_ranges 0; add_header Accept-Ranges bytes; }\n"
          "    location /gzip/ { gzip_static always; }\n"
          "    location /trickle/ { limit_rate_after 1m; limit_rate 2k; }\n"
          "    location /throttled/ { limit_rate 512k; }\n"
          "    location = /to-localhost { return 302 https://localhost:"
        + port + "/Lumora.pkg; }\n    location = /to-ip { return 302 https://127.0.0.1:" + port
        + "/Lumora.pkg; }\n"
          "  }\n"
          "}\n";
    // nginx is started only once the config exists.
    if (!writeText(root + QStringLiteral("/nginx.conf"), config))
        return false;
    // -e names the error log before the config is read, and -p makes relative paths resolve inside
    // the folder.
    return m_child.start(QStringLiteral("/usr/sbin/nginx"),
        { QStringLiteral("-p"), root, QStringLiteral("-e"), root + QStringLiteral("/error.log"), QStringLiteral("-c"),
            root + QStringLiteral("/nginx.conf") },
        m_port);
}

QString Nginx::url(const QString &path, const QString &host) const
{
    return QStringLiteral("https://%1:%2%3").arg(host).arg(m_port).arg(path);
}

// One entry per non-empty log line; the list is empty before any request.
QStringList Nginx::accessLog() const
{
    return readText(m_folder.filePath(QStringLiteral("access.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Nginx::errors() const
{
    return readText(m_folder.filePath(QStringLiteral("error.log")));
}

TinyProxy::TinyProxy(const QString &user, const QString &password)
    : m_user(user)
    , m_password(password)
{
}

// False if the folder is invalid or tinyproxy is not on PATH. LogLevel Connect makes the log hold
// the CONNECT lines that connects() parses.
bool TinyProxy::start()
{
    if (!m_folder.isValid() || QStandardPaths::findExecutable(QStringLiteral("tinyproxy")).isEmpty())
        return false;
    m_port = freeLoopbackPort();
    QByteArray config = "Port " + QByteArray::number(m_port) + "\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\n"
        + "LogLevel Connect\nLogFile \"" + QFile::encodeName(m_folder.filePath(QStringLiteral("tinyproxy.log")))
        + "\"\nPidFile \"" + QFile::encodeName(m_folder.filePath(QStringLiteral("tinyproxy.pid"))) + "\"\n";
    // Authentication is configured only when a user is given; the password may be empty.
    if (!m_user.isEmpty())
        config += "BasicAuth " + m_user.toUtf8() + ' ' + m_password.toUtf8() + '\n';
    if (!writeText(m_folder.filePath(QStringLiteral("tinyproxy.conf")), config))
        return false;
    // -d keeps tinyproxy in the foreground so Child can track and end it.
    return m_child.start(QStringLiteral("tinyproxy"),
        { QStringLiteral("-d"), QStringLiteral("-c"), m_folder.filePath(QStringLiteral("tinyproxy.conf")) }, m_port);
}

QStringList TinyProxy::connects() const
{
    static const QRegularExpression request(QStringLiteral("Request \\(file descriptor \\d+\\): CONNECT (\\S+)"));
    QStringList hosts;
    const QString log = readText(m_folder.filePath(QStringLiteral("tinyproxy.log")));
    for (auto match = request.globalMatch(log); match.hasNext();)
        hosts << match.next().captured(1);
    return hosts;
}

TlsFront::TlsFront(const RunAuthority &authority, quint16 target)
    : m_authority(authority)
    , m_target(target)
{
}

// socat ends TLS with the run's certificate and key, asks no client certificate (verify=0), forks
// per connection and forwards plain TCP to the target. If socat cannot start, Child::start returns
// false.
bool TlsFront::start()
{
    m_port = freeLoopbackPort();
    const QString listen = QStringLiteral("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,cert=%2,key=%3,verify=0")
                               .arg(m_port)
                               .arg(m_authority.certificateFile(), m_authority.keyFile());
    return m_child.start(QStringLiteral("socat"), { listen, QStringLiteral("TCP:127.0.0.1:%1").arg(m_target) }, m_port);
}

// One accepted client and its own socket to the target. passed counts server bytes already given
// to the client, and held is set once a hold step is reached.
struct Relay::Pair {
    QTcpSocket *client = nullptr;
    QTcpSocket *server = nullptr;
    Step step;
    qint64 passed = 0;
    bool held = false;
};

Relay::Relay(quint16 target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
}

// Pairs are freed only here. Aborting before the delete means any handler run by abort still finds
// its Pair alive.
Relay::~Relay()
{
    for (Pair *pair : std::as_const(m_pairs)) {
        if (pair->client)
            pair->client->abort();
        if (pair->server)
            pair->server->abort();
        delete pair;
    }
}

// The signal is connected before listening so no connection is missed. Port 0 lets the OS choose.
bool Relay::listen()
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &Relay::accept);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

// 0 before listen and when listening failed.
quint16 Relay::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void Relay::accept()
{
    // One signal can cover several pending connections, so all of them are drained.
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        auto *pair = new Pair;
        pair->client = client;
        pair->server = new QTcpSocket(this);
        // With a two-step plan, the third connection gets the default Step (after -1) and passes
        // everything. m_connections counts every accepted connection.
        pair->step = m_connections < m_plan.size() ? m_plan[m_connections] : Step {};
        ++m_connections;
        m_pairs << pair;
        // Reparented so the client's lifetime is tied to the relay rather than to m_server.
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [pair] {
            if (pair->server)
                pair->server->write(pair->client->readAll());
        });
        // Sends whatever the client has buffered once the target connection is up.
        connect(pair->server, &QTcpSocket::connected, this, [pair] { pair->server->write(pair->client->readAll()); });
        connect(pair->server, &QTcpSocket::readyRead, this, [pair] {
            // Unread data stays in the server socket, so nothing more reaches the client.
            if (pair->held)
                return; // nothing more reaches the client; the connection stays open
            QByteArray bytes = pair->server->readAll();
            // With after 100, passed 80 and a 50-byte chunk, 20 bytes are kept and passed becomes
            // 100. Reaching after exactly also triggers the step, so after 0 passes nothing.
            if (pair->step.after >= 0 && pair->passed + bytes.size() >= pair->step.after) {
                bytes.truncate(pair->step.after - pair->passed);
                pair->client->write(bytes);
                pair->passed = pair->step.after;
                if (pair->step.hold) {
                    pair->held = true;
                } else {
                    // The flush hands the truncated bytes to the OS before abort resets both
                    // connections.
                    pair->client->flush();
                    pair->client->abort();
                    pair->server->abort();
                }
                return;
            }
            // Below the limit, or with after -1, the whole chunk passes and is counted.
            pair->passed += bytes.size();
            pair->client->write(bytes);
        });
        connect(pair->server, &QTcpSocket::disconnected, this, [pair] {
            // A held connection stays open even after the server closes its side.
            if (!pair->held)
                pair->client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, this, [pair] { pair->server->disconnectFromHost(); });
        // Connecting only after every handler is wired means no early signal is lost.
        pair->server->connectToHost(QHostAddress::LocalHost, m_target);
    }
}

} // namespace kestrin::test
