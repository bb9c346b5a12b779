#include "SystemProxy.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>

namespace kestrin {

// The network settings of System Configuration (manual proxies with their exceptions, automatic
// configuration by PAC), as Qt reads them. An "HTTPS proxy" of those settings is the proxy for
// https addresses, spoken to in plain HTTP (CONNECT), which is Qt's HttpProxy. Credentials that
// macOS keeps in the keychain for a proxy are not read here: such a proxy answers 407.
QList<Proxy> systemProxiesFor(const QUrl &url)
{
    QList<Proxy> proxies;
    const QList<QNetworkProxy> system = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &entry : system) {
        Proxy proxy;
        proxy.host = entry.hostName();
        proxy.port = entry.port();
        proxy.user = entry.user();
        proxy.password = entry.password();
        switch (entry.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            proxy = Proxy();
            break;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            proxy.kind = Proxy::Kind::Http;
            proxy.setting = QStringLiteral("http://%1:%2").arg(proxy.host).arg(proxy.port);
            break;
        case QNetworkProxy::Socks5Proxy:
            proxy.kind = Proxy::Kind::Socks5Hostname;
            proxy.setting = QStringLiteral("socks5h://%1:%2").arg(proxy.host).arg(proxy.port);
            break;
        default:
            proxy.kind = Proxy::Kind::Unusable;
            proxy.setting = QStringLiteral("proxy type %1 at %2:%3").arg(int(entry.type())).arg(proxy.host).arg(proxy.port);
            break;
        }
        proxies << proxy;
    }
    return proxies;
}

} // namespace kestrin
