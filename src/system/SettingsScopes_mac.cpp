#include "SettingsScopes.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace kestrin {

QList<SettingsFile> settingsFiles(const QString &bundleIdentifier)
{
    // Read as property lists through QSettings. The managed preferences are the files the system
    // writes from a configuration profile: a profile for this user, then one for the computer.
    const QString name = bundleIdentifier + QStringLiteral(".plist");
    const QString managed = QStringLiteral("/Library/Managed Preferences");
    QList<SettingsFile> files;
    if (const passwd *user = ::getpwuid(::geteuid()); user && user->pw_name && *user->pw_name)
        files.append(
            { QDir(managed).filePath(QString::fromLocal8Bit(user->pw_name) + QLatin1Char('/') + name),
                QSettings::NativeFormat, true });
    files.append({ QDir(managed).filePath(name), QSettings::NativeFormat, true });
    // What `sudo defaults write /Library/Preferences/<id> ...` sets for every user of the Mac.
    files.append({ QStringLiteral("/Library/Preferences/") + name, QSettings::NativeFormat, true });
    files.append(
        { QDir::homePath() + QStringLiteral("/Library/Preferences/") + name, QSettings::NativeFormat, false });
    return files;
}

} // namespace kestrin
