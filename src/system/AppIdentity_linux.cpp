#include "AppIdentity.h"

#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace kestrin {

AppIdentity currentAppIdentity()
{
    AppIdentity identity;
    identity.executablePath = QCoreApplication::applicationFilePath();
    // The name the kernel reports for this process, as ps shows it.
    QFile comm(QStringLiteral("/proc/self/comm"));
    if (comm.open(QIODevice::ReadOnly))
        identity.applicationName = QString::fromUtf8(comm.readAll().trimmed());
    if (identity.applicationName.isEmpty())
        identity.applicationName = QFileInfo(identity.executablePath).fileName();

    // Started from a bundle laid out as on macOS, the program takes its identifier and its name
    // from the bundle's Info.plist, as macOS gives them to a bundled application.
    const QString bundle = bundleFolderFor(identity.executablePath);
    if (!bundle.isEmpty()) {
        // A regular file only: a FIFO there would hold the start-up at open() for ever.
        if (const auto plist
            = readRegularFile(bundle + QStringLiteral("/Contents/Info.plist"), 4 * 1024 * 1024)) {
            const BundleNames names = bundleNamesFrom(*plist);
            identity.bundleIdentifier = names.identifier;
            if (!names.name.isEmpty())
                identity.applicationName = names.name;
        }
    }
    return identity;
}

} // namespace kestrin
