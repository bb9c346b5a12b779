#include "SystemProxy.h"

namespace kestrin {

Proxy proxyFromSetting(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    Proxy proxy;
    if (scheme == QLatin1String("direct"))
        return proxy;
    struct Known {
        const char *scheme;
        Proxy::Kind kind;
        int port;
    };
    static const Known known[] = {
        { "http", Proxy::Kind::Http, 80 },
        { "https", Proxy::Kind::Https, 443 },
        { "socks4", Proxy::Kind::Socks4, 1080 },
        { "socks4a", Proxy::Kind::Socks4a, 1080 },
        { "socks5", Proxy::Kind::Socks5, 1080 },
        { "socks5h", Proxy::Kind::Socks5Hostname, 1080 },
        { "socks", Proxy::Kind::Socks5, 1080 },
    };
    proxy.kind = Proxy::Kind::Unusable;
    for (const Known &entry : known) {
        if (scheme == QLatin1String(entry.scheme)) {
            proxy.kind = entry.kind;
            proxy.port = url.port(entry.port);
            break;
        }
    }
    proxy.host = url.host();
    proxy.user = url.userName(QUrl::FullyDecoded);
    proxy.password = url.password(QUrl::FullyDecoded);
    if (proxy.host.isEmpty() || !url.isValid())
        proxy.kind = Proxy::Kind::Unusable;
    proxy.setting = url.isValid() ? url.toDisplayString(QUrl::RemovePassword) : QStringLiteral("(malformed)");
    return proxy;
}

Proxy chooseProxy(const QList<Proxy> &candidates)
{
    for (const Proxy &proxy : candidates) {
        if (proxy.kind != Proxy::Kind::Unusable)
            return proxy;
    }
    return candidates.isEmpty() ? Proxy() : candidates.first();
}

ProxyResolver systemProxyResolver()
{
    return [](const QUrl &url) { return chooseProxy(systemProxiesFor(url)); };
}

} // namespace kestrin
