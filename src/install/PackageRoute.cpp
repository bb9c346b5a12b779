/*
 * Chooses how an update is fetched and what the downloaded package is called. Only free products
 * whose address ends in .pkg are downloaded. The name is the last path segment of the address, and
 * the updater's own product is recognised by its name.
 */
#include "PackageRoute.h"


namespace kestrin {

UpdateRoute routeFor(const updateProduct &product)
{
    if (!product.isFree)
        return UpdateRoute::Browser;
    if (!product.updateURL.endsWith(QLatin1String(".pkg"), Qt::CaseInsensitive))
        return UpdateRoute::Browser;
    return UpdateRoute::Download;
}

std::optional<QString> packageFileName(const QString &updateURL)
{
    // lastIndexOf gives -1 when there is no slash, so the whole address becomes the name. An
    // address ending in "/" gives an empty name.
    QString name = updateURL.mid(updateURL.lastIndexOf(QLatin1Char('/')) + 1);
    for (QChar &c : name) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

bool isUpdaterItself(const QString &updateName)
{
    return updateName.compare(QLatin1String("Kestrin"), Qt::CaseInsensitive) == 0;
}

} // namespace kestrin
