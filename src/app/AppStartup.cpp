/*
 * Fills the process-wide globals at start-up and holds the pure helpers that derive them.
 * AppStartup reads the platform's identity once, then sets the application folder, the row colours
 * through QueryRowColours, the bundle identifier through usableBundleIdentifier and the title
 * through titleWithoutDebug. Each of the two entry points runs its steps inside guarded.
 */
#include "AppStartup.h"

#include "AppIdentity.h"
#include "Appearance.h"
#include "BuildSettings.h"
#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Globals.h"

#include <cerrno>

namespace kestrin {

RowColours rowColoursFrom(const QList<QColor> &systemColours)
{
    RowColours colours;
    // Any other count, such as none or three, keeps both defaults.
    if (systemColours.size() == 2) {
        // The mask drops the alpha byte, so an opaque 0xFFF0F0F0 is stored as 0xF0F0F0, the same
        // form as the defaults.
        colours.even = systemColours.at(0).rgb() & 0xFFFFFF;
        colours.odd = systemColours.at(1).rgb() & 0xFFFFFF;
    }
    return colours;
}

QString titleWithoutDebug(QString name)
{
    return name.remove(QStringLiteral(".debug"), Qt::CaseInsensitive);
}

QString usableBundleIdentifier(const QString &platformIdentifier)
{
    const QString id = platformIdentifier.trimmed();
    // The last test refuses an identifier with leading or trailing blanks instead of quietly using
    // its trimmed form. "." and ".." or a slash or NUL could not name one plain folder.
    const bool plainName = !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") &&
                           !id.contains(QLatin1Char('/')) && !id.contains(QChar(0)) &&
                           id == platformIdentifier;
    return plainName ? id : QString::fromLatin1(BuildSettings::fallbackBundleId);
}

QString unusableIdentifierMessage(const QString &platformIdentifier, const QString &used)
{
    // An empty identifier gets its own wording, since quoting "" would say nothing.
    if (platformIdentifier.isEmpty())
        return QStringLiteral("the bundle's Info.plist names no bundle identifier; using %1").arg(used);
    return QStringLiteral("the bundle identifier \"%1\" cannot name a folder; using %2").arg(platformIdentifier, used);
}

} // namespace kestrin

namespace GlobalMod {

void AppStartup()
{
    kestrin::guarded("GlobalMod.AppStartup", [] {
        const kestrin::AppIdentity identity = kestrin::currentAppIdentity();
        appFolder = kestrin::applicationFolderFor(identity.executablePath);
        QueryRowColours();
        appID = kestrin::usableBundleIdentifier(identity.bundleIdentifier);
        // A bundle without a usable identifier is damaged or tampered with; say so, the run goes on
        // under the fallback identifier.
        if (appID != identity.bundleIdentifier && !kestrin::bundleFolderFor(identity.executablePath).isEmpty())
            GlobalMod::DebugPrint(kestrin::errorReport(QStringLiteral("GlobalMod.AppStartup"), EINVAL,
                                                       kestrin::unusableIdentifierMessage(identity.bundleIdentifier, appID)));
        // For example, "Kestrin.Debug" becomes "Kestrin".
        appTitle = kestrin::titleWithoutDebug(identity.applicationName);
    });
}

void QueryRowColours()
{
    kestrin::guarded("GlobalMod.QueryRowColours", [] {
        // The defaults are stored before the system is asked, so the globals hold them even if the
        // query below does not complete.
        const kestrin::RowColours defaults;
        rowColourEven = defaults.even;
        rowColourOdd = defaults.odd;
        const kestrin::RowColours colours = kestrin::rowColoursFrom(kestrin::systemAlternatingRowColours());
        rowColourEven = colours.even;
        rowColourOdd = colours.odd;
    });
}

} // namespace GlobalMod
