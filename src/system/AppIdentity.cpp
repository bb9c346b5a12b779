/*
 * Finds where the application lives by path arithmetic on the X.app/Contents/MacOS layout, and
 * reads a bundle's identifier and name from its Info.plist text. applicationFolderFor uses the
 * bundle's parent folder when bundleFolderFor finds a bundle, and otherwise the executable's own
 * folder.
 */
#include "AppIdentity.h"

#include "PropertyList.h"

#include <QFileInfo>

namespace kestrin {

QString bundleFolderFor(const QString &executablePath)
{
    // Plain path arithmetic: the folders need not exist (and QDir::cdUp would insist they do).
    const QFileInfo macOS(QFileInfo(executablePath).absolutePath());
    if (macOS.fileName() != QLatin1String("MacOS"))
        return {};
    const QFileInfo contents(macOS.path());
    if (contents.fileName() != QLatin1String("Contents"))
        return {};
    const QFileInfo bundle(contents.path());
    // The suffix test ignores case: "/opt/Kestrin.APP/Contents/MacOS/kestrin" gives
    // "/opt/Kestrin.APP".
    if (!bundle.fileName().endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
        return {};
    return bundle.filePath();
}

QString applicationFolderFor(const QString &executablePath)
{
    const QString bundle = bundleFolderFor(executablePath);
    if (!bundle.isEmpty())
        return QFileInfo(bundle).absolutePath();
    return QFileInfo(executablePath).absolutePath();
}

BundleNames bundleNamesFrom(const QByteArray &infoPlist)
{
    BundleNames names;
    names.identifier = propertyListString(infoPlist, QStringLiteral("CFBundleIdentifier")).value_or(QString());
    for (const QString &key : {QStringLiteral("CFBundleDisplayName"), QStringLiteral("CFBundleName")}) {
        const QString name = propertyListString(infoPlist, key).value_or(QString());
        // A display name of only blanks falls through to CFBundleName, and the name that is kept
        // is stored untrimmed.
        if (!name.trimmed().isEmpty()) {
            names.name = name;
            break;
        }
    }
    return names;
}

} // namespace kestrin
