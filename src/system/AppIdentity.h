#pragma once

#include <QString>

namespace kestrin {

// Where the application lives and what it is called, as the platform reports it.
struct AppIdentity {
    QString executablePath;
    QString bundleIdentifier; // empty where there is no bundle or the bundle names none
    QString applicationName;  // the running process's name as the system reports it
};

// Needs a QCoreApplication.
AppIdentity currentAppIdentity();

// The folder that holds the application bundle: for an executable inside X.app/Contents/MacOS,
// the folder that holds X.app; otherwise (a build tree) the folder that holds the executable.
QString applicationFolderFor(const QString &executablePath);

// The bundle folder (X.app) when the executable lies in X.app/Contents/MacOS, otherwise empty.
QString bundleFolderFor(const QString &executablePath);

} // namespace kestrin
