#pragma once

#include <QString>

namespace kestrin {

// Where the application lives and what it is called, as the platform reports it.
struct AppIdentity {
    QString executablePath;
    QString bundleIdentifier; // empty where there is no bundle or the bundle names none
    // The running application's name as the system reports it: in a bundle, the display name (or
    // else the name) its Info.plist gives; outside one, the process's name.
    QString applicationName;
};

// Needs a QCoreApplication.
AppIdentity currentAppIdentity();

// The folder that holds the application bundle: for an executable inside X.app/Contents/MacOS,
// the folder that holds X.app; otherwise (a build tree) the folder that holds the executable.
QString applicationFolderFor(const QString &executablePath);

// The bundle folder (X.app) when the executable lies in X.app/Contents/MacOS, otherwise empty.
QString bundleFolderFor(const QString &executablePath);

// What a bundle's Info.plist names: its identifier, and its display name or else its name (a name
// that is only blanks counts as none). Empty where it names nothing or is no readable list.
struct BundleNames {
    QString identifier;
    QString name;
};
BundleNames bundleNamesFrom(const QByteArray &infoPlist);

} // namespace kestrin
