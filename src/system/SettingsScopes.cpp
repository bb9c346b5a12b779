#include "SettingsScopes.h"

#include <QDir>
#include <QStringList>

namespace kestrin {

QList<SettingsFile> xdgSettingsFiles(
    const QString &configDirs, const QString &configHome, const QString &home)
{
    const QString name = QLatin1String(kSettingsOrganisation) + QLatin1Char('/')
        + QLatin1String(kSettingsApplication) + QStringLiteral(".conf");
    QStringList systemFolders { QStringLiteral("/etc/xdg") };
    for (const QString &folder : configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            systemFolders << QDir::cleanPath(folder);
    systemFolders.removeDuplicates();

    QList<SettingsFile> files;
    for (const QString &folder : systemFolders)
        files.append({ QDir(folder).filePath(name), QSettings::IniFormat, true });
    const QString userFolder
        = QDir::isAbsolutePath(configHome) ? configHome : QDir(home).filePath(QStringLiteral(".config"));
    files.append({ QDir(QDir::cleanPath(userFolder)).filePath(name), QSettings::IniFormat, false });
    return files;
}

} // namespace kestrin
