#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace kestrin {

// One proxy of the system's settings, or the direct way.
struct Proxy {
    enum class Kind {
        Direct,
        Http, // plain HTTP to the proxy (CONNECT for https addresses)
        Https, // TLS to the proxy, its certificate verified like a server's
        Socks4,
        Socks4a,
        Socks5,
        Socks5Hostname, // the proxy resolves the name
        Unusable, // the settings name a proxy we cannot speak to: never a reason to go direct
    };
    Kind kind = Kind::Direct;
    QString host;
    int port = 0;
    QString user; // empty: the proxy asks for no credentials (as far as the settings know)
    QString password;
    // The setting as the system gave it, without the password: for the log and for the error of an
    // unusable one.
    QString setting;

    bool operator==(const Proxy &) const = default;
};

// The scheme's proxy kind from a proxy address of the settings ("http://host:port",
// "https://user:secret@host:port", "socks5h://host", "direct://"); Unusable for a scheme we do not
// speak. A missing port takes the scheme's usual one (1080 for SOCKS, 443 for https, 80 otherwise).
Proxy proxyFromSetting(const QString &setting);

// Of the proxies the settings list for one address, in their order, the one to take: the first
// that can be used. A list that names only proxies that cannot be used gives the first of those
// (Unusable), so the caller reports it instead of going direct; an empty list is the direct way.
Proxy chooseProxy(const QList<Proxy> &candidates);

// The system's proxy settings, asked for each address on its own (so a redirect to another host
// meets that host's rules: "no proxy" lists, per-host exceptions, a PAC script). Linux asks
// libproxy (the environment's http_proxy, https_proxy and no_proxy, or the desktop's settings);
// macOS asks the system's network settings through Qt.
QList<Proxy> systemProxiesFor(const QUrl &url);

// Where a transfer asks which proxy serves an address: chooseProxy(systemProxiesFor(url)) unless a
// test says otherwise.
using ProxyResolver = std::function<Proxy(const QUrl &url)>;
ProxyResolver systemProxyResolver();

} // namespace kestrin
