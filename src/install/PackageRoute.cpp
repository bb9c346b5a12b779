#include "PackageRoute.h"

#include <QFileInfo>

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

QString bundleProcessName(const QString &installedPath)
{
    QString path = installedPath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).completeBaseName();
}

bool isUpdaterItself(const QString &updateName)
{
    return updateName.compare(QLatin1String("Kestrin"), Qt::CaseInsensitive) == 0;
}

} // namespace kestrin
