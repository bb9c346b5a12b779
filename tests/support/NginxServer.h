#pragma once

// A real nginx on the loopback, for the tests where a real web server's behaviour matters (HTTPS
// with a private certificate authority, static files as a storage bucket serves them). It runs
// from a prefix and configuration of its own in a temporary folder, on a free port, in the
// foreground as a child of the test (it ends with the test, even when the test is killed): the
// system's nginx service is neither used nor touched.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kestrin::test {

class NginxServer {
public:
    NginxServer();
    ~NginxServer();
    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // Whether nginx is installed here (Debian's nginx-light, which scripts/lib.sh installs).
    static bool available();

    // Answers requests for files whose name ends in `suffix` as a cache that still holds an
    // earlier upload would: from served() + "/stale" (same path below it), unless the request asks
    // past the caches with "Cache-Control: no-cache". Call before start().
    void serveStaleUnlessNoCache(const QString &suffix) { m_staleSuffix = suffix; }

    // Makes the certificate authority and the server's certificate for 127.0.0.1, and starts
    // nginx over HTTPS. False, with the reason in error(), when it could not.
    bool start();
    // Before start(): a caching proxy instead, over plain HTTP, as a site would put in front of
    // the maker's download host: requests under `prefix` ("/orvala") go to `origin` (an https
    // address whose certificate chains to `authority`), and its answers are kept in a cache of
    // its own (nginx's proxy_cache).
    void cacheFor(const QString &prefix, const QString &origin, const QString &authority);
    // Ends nginx (a cache that went away).
    void stop();
    // The requests served so far, one line each: "METHOD PATH STATUS" (the access log).
    QStringList requests() const;
    QString error() const { return m_error; }

    // The folder served at "/": files put there (readable by everyone) are served as they are.
    QString served() const;
    // Writes a file to serve, making its folders; `relative` is its path below served().
    bool serve(const QString &relative, const QByteArray &bytes) const;
    bool remove(const QString &relative) const;
    // https://127.0.0.1:PORT/ + path (http:// for a cache)
    QString url(const QString &path) const;
    // The certificate authority's certificate (PEM file) that the server's certificate chains to.
    QString authorityFile() const;

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    bool openssl(const QStringList &arguments);

    QTemporaryDir m_folder;
    QString m_cachePrefix; // a caching proxy when not empty
    QString m_origin;
    QString m_originAuthority;
    QProcess m_nginx;
    quint16 m_port = 0;
    QString m_staleSuffix;
    QString m_error;
};

} // namespace kestrin::test
