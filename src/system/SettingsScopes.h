#pragma once

#include <QList>
#include <QSettings>
#include <QString>

namespace kestrin {

// One settings file, read through QSettings.
struct SettingsFile {
    QString path;
    QSettings::Format format = QSettings::IniFormat;
    // The administrator's (a configuration profile, the machine's preferences, /etc/xdg): what it
    // sets, a person cannot change.
    bool systemScope = false;
};

// The names the settings are filed under on Linux: <organisation>/<application>.conf.
inline constexpr char kSettingsOrganisation[] = "Orvala Software";
inline constexpr char kSettingsApplication[] = "Kestrin";

// Where the settings are read from, the administrator's (the system scope) first:
//   macOS  the managed preferences of `bundleIdentifier`, which a configuration profile sets
//          (/Library/Managed Preferences/<user>/<id>.plist, then /Library/Managed Preferences/<id>.plist),
//          /Library/Preferences/<id>.plist, then the user's ~/Library/Preferences/<id>.plist
//   Linux  /etc/xdg/Orvala Software/Kestrin.conf, then the same name in each folder of
//          XDG_CONFIG_DIRS, then the user's $XDG_CONFIG_HOME/Orvala Software/Kestrin.conf
//          (~/.config without it)
QList<SettingsFile> settingsFiles(const QString &bundleIdentifier);

// The Linux list from the values of XDG_CONFIG_DIRS (folders separated by ':') and XDG_CONFIG_HOME
// and the home folder. A folder that is not absolute is passed over, as the XDG rules ask. /etc/xdg,
// where the administrator's file is documented, always counts and comes first: the user's
// environment names XDG_CONFIG_DIRS, and must not rank a folder of its choosing above it.
QList<SettingsFile> xdgSettingsFiles(
    const QString &configDirs, const QString &configHome, const QString &home);

} // namespace kestrin
