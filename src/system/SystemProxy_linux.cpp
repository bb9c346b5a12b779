#include "SystemProxy.h"

#include <proxy.h>

#include <memory>
#include <mutex>

namespace kestrin {

namespace {

struct FactoryDeleter {
    void operator()(pxProxyFactory *factory) const { px_proxy_factory_free(factory); }
};

// One libproxy factory for the process: making one loads its modules. libproxy reads the settings
// again for every question, so a change of the environment or of the desktop's settings counts from
// the next address on.
pxProxyFactory *factory()
{
    static std::once_flag once;
    static std::unique_ptr<pxProxyFactory, FactoryDeleter> instance;
    std::call_once(once, [] { instance.reset(px_proxy_factory_new()); });
    return instance.get();
}

} // namespace

QList<Proxy> systemProxiesFor(const QUrl &url)
{
    QList<Proxy> proxies;
    pxProxyFactory *settings = factory();
    if (!settings)
        return proxies;
    char **answer = px_proxy_factory_get_proxies(settings, url.toEncoded().constData());
    if (!answer)
        return proxies;
    for (char **entry = answer; *entry; ++entry)
        proxies << proxyFromSetting(QString::fromUtf8(*entry));
    px_proxy_factory_free_proxies(answer);
    return proxies;
}

} // namespace kestrin
