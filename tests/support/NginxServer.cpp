/*
 * Runs a private nginx for tests. start() first makes a throwaway certificate authority and a
 * server certificate with openssl. It then writes an nginx.conf into the temporary folder and
 * launches nginx in the foreground on a freshly probed loopback port, trying again when that port
 * was taken in the meantime. The configuration is either a static HTTPS site rooted at served(),
 * which can answer one suffix from a stale copy, or, after cacheFor(), a plain-HTTP caching proxy
 * in front of an HTTPS origin. serveStaleUnlessNoCache() and cacheFor() only count when called
 * before start(); serve(), requests() and url() use the folder and port that start() set up.
 */
#include "NginxServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace kestrin::test {

namespace {

// A fixed absolute path, checked by available() and run by start(), so PATH plays no part.
constexpr char kNginx[] = "/usr/sbin/nginx";

// A port nobody listens on now. Another process may take it before nginx does; start() then tries
// again with another.
quint16 freePort()
{
    // Listening on port 0 lets the system pick an unused port. The probe closes when it goes out
    // of scope, which frees the port for nginx; zero when listening fails.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool accepting(quint16 port)
{
    // True once a TCP connection to the loopback port succeeds within 200 ms; start() polls this
    // to learn that nginx is listening.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

} // namespace

NginxServer::NginxServer() = default;

NginxServer::~NginxServer()
{
    // Only acts while nginx still runs; after 10 s without an exit it falls back to kill.
    if (m_nginx.state() != QProcess::NotRunning) {
        m_nginx.terminate(); // the master ends its workers
        if (!m_nginx.waitForFinished(10000)) {
            m_nginx.kill();
            m_nginx.waitForFinished();
        }
    }
}

bool NginxServer::available()
{
    return QFileInfo(QLatin1String(kNginx)).isExecutable();
}

bool NginxServer::openssl(const QStringList &arguments)
{
    // Allows up to a minute. A timeout, crash or non-zero exit puts the command line and openssl's
    // stderr into m_error.
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2")
                      .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

bool NginxServer::start()
{
    if (!available()) {
        m_error = QStringLiteral("%1 is missing (Debian's nginx-light)").arg(QLatin1String(kNginx));
        return false;
    }
    // Every file below lives in the temporary folder, so nothing can go on without it.
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // nginx's workers run as nobody when the test runs as root: they must reach the served files.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // served() holds the site's files; temp holds the body and proxy temporary folders that the
    // configuration names.
    QDir().mkpath(served());
    QDir().mkpath(path(QStringLiteral("temp")));

    // The run's own authority, and the server's certificate for 127.0.0.1 signed by it.
    if (!openssl({ "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Kestrin test CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
            "-keyout", path("ca.key"), "-out", authorityFile() })
        || !openssl({ "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", path("server.key"),
            "-out", path("server.csr") }))
        return false;
    QFile extensions(path(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n") < 0)
        return false;
    extensions.close();
    // Signs the request with the authority's key; -CAcreateserial lets openssl create the serial
    // number file it needs.
    if (!openssl({ "x509", "-req", "-in", path("server.csr"), "-CA", authorityFile(), "-CAkey", path("ca.key"),
            "-CAcreateserial", "-days", "2", "-extfile", path("server.ext"), "-out", path("server.pem") }))
        return false;

    // Up to five rounds, each with a new port and a rewritten nginx.conf. Only an "Address already
    // in use" failure leads to another round; any other failure returns at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        QFile configuration(path(QStringLiteral("nginx.conf")));
        if (!configuration.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString temp = path(QStringLiteral("temp"));
        // With a suffix, a regex location ending in the escaped suffix rewrites such requests to
        // /stale plus the same path, unless Cache-Control is exactly "no-cache". For example
        // ".xml" gives "location ~ \.xml$", so /c/list.xml is answered from
        // served()/stale/c/list.xml.
        const QString staleLocation = m_staleSuffix.isEmpty()
            ? QString()
            : QStringLiteral("    location ~ %1$ {\n"
                             "      if ($http_cache_control != \"no-cache\") { rewrite ^(.*)$ /stale$1 break; }\n"
                             "    }\n")
                  .arg(QRegularExpression::escape(m_staleSuffix));
        // The static site listens with TLS and the generated certificate. The cache listens on
        // plain HTTP and sends requests under the prefix to the origin, verified against the
        // origin's authority. It keeps 200 answers by URI for 7 days, and proxy_cache_lock makes
        // concurrent misses for one URI wait for a single upstream fetch.
        const QString site = m_cachePrefix.isEmpty()
            ? QStringLiteral(R"(
  server {
    listen 127.0.0.1:%1 ssl;
    ssl_certificate %2;
    ssl_certificate_key %3;
    root %4;
%5  }
)")
                  .arg(m_port)
                  .arg(path(QStringLiteral("server.pem")), path(QStringLiteral("server.key")), served(), staleLocation)
            : QStringLiteral(R"(
  proxy_cache_path %1 levels=1:2 keys_zone=packages:1m max_size=2g inactive=7d use_temp_path=off;
  server {
    listen 127.0.0.1:%2;
    location %3/ {
      proxy_pass %4/;
      proxy_ssl_trusted_certificate %5;
      proxy_ssl_verify on;
      proxy_cache packages;
      proxy_cache_key $uri;
      proxy_cache_valid 200 7d;
      proxy_cache_lock on;
      proxy_cache_lock_timeout 10m;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
    }
  }
)")
                  .arg(path(QStringLiteral("cache")))
                  .arg(m_port)
                  .arg(m_cachePrefix, m_origin, m_originAuthority);
        // daemon off keeps nginx as this QProcess's child. The pid file, the logs and every
        // temporary path point into the folder. The access log's "method uri status" format is
        // what requests() returns.
        configuration.write(QStringLiteral(R"(daemon off;
worker_processes 1;
pid %1;
error_log %2 warn;
events { worker_connections 64; }
http {
  log_format requests '$request_method $uri $status';
  access_log %4 requests;
  default_type application/octet-stream;
  client_body_temp_path %3/body;
  proxy_temp_path %3/proxy;
  fastcgi_temp_path %3/fastcgi;
  uwsgi_temp_path %3/uwsgi;
  scgi_temp_path %3/scgi;
%5}
)")
                                .arg(path(QStringLiteral("nginx.pid")), path(QStringLiteral("error.log")), temp,
                                    path(QStringLiteral("access.log")), site)
                                .toUtf8());
        configuration.close();
#ifdef __linux__
        // Ends with the test, however the test ends.
        m_nginx.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        // Merges stdout and stderr so that nginx's own output can be read in one piece for
        // m_error.
        m_nginx.setProcessChannelMode(QProcess::MergedChannels);
        // -p sets the prefix to the folder, -e sets the early error log, -c sets the
        // configuration.
        m_nginx.start(QLatin1String(kNginx),
            { QStringLiteral("-p"), m_folder.path(), QStringLiteral("-e"), path(QStringLiteral("error.log")),
                QStringLiteral("-c"), path(QStringLiteral("nginx.conf")) });
        if (!m_nginx.waitForStarted(10000)) {
            m_error = m_nginx.errorString();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        // Polls until the port accepts a connection. It gives up after 10 s, or as soon as nginx
        // exits, for example on a bind failure.
        while (m_nginx.state() == QProcess::Running && waited.elapsed() < 10000) {
            if (accepting(m_port))
                return true;
            QThread::msleep(50);
        }
        m_nginx.kill();
        m_nginx.waitForFinished();
        QFile log(path(QStringLiteral("error.log")));
        // nginx's output plus error.log become m_error; that text is what tells a port collision
        // apart from other failures.
        m_error = QString::fromLocal8Bit(m_nginx.readAll())
            + (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
        if (!m_error.contains(QLatin1String("Address already in use")))
            return false;
    }
    // Five collisions in a row end here, with m_error describing the last one.
    return false;
}

void NginxServer::cacheFor(const QString &prefix, const QString &origin, const QString &authority)
{
    // Only stores the settings. start() reads them when it writes the configuration, and url()
    // switches to http once the prefix is set.
    m_cachePrefix = prefix;
    m_origin = origin;
    m_originAuthority = authority;
}

void NginxServer::stop()
{
    // m_port and the folder stay as they are, so requests() can still read the access log after
    // nginx has ended.
    m_nginx.terminate();
    if (!m_nginx.waitForFinished(10000))
        m_nginx.kill();
    m_nginx.waitForFinished();
}

QStringList NginxServer::requests() const
{
    QFile log(path(QStringLiteral("access.log")));
    // Empty when the access log cannot be opened.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString NginxServer::served() const
{
    return path(QStringLiteral("served"));
}

bool NginxServer::serve(const QString &relative, const QByteArray &bytes) const
{
    const QString file = served() + QLatin1Char('/') + relative;
    // Every folder on the way readable by the workers.
    QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    for (; folder.startsWith(served()); folder = QFileInfo(folder).absolutePath())
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return false;
    out.close();
    // The file itself is readable by everyone. The result is false when making the folders,
    // writing, or this last change fails.
    return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool NginxServer::remove(const QString &relative) const
{
    // False when the file is missing or cannot be removed.
    return QFile::remove(served() + QLatin1Char('/') + relative);
}

QString NginxServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_cachePrefix.isEmpty() ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(path);
}

QString NginxServer::authorityFile() const
{
    // Written by start()'s first openssl call, so it exists only after start() has got that far.
    return path(QStringLiteral("ca.pem"));
}

} // namespace kestrin::test
