#include "SelfLocation.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Launcher.h"

#include <QDir>
#include <QFileInfo>

namespace kestrin {

namespace {
const QString kBundleName = QStringLiteral("Kestrin.app");
const QString kMakerFolder = QStringLiteral("Orvala Software");

// Resolved when it exists, otherwise a clean absolute path.
QString comparablePath(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}
} // namespace

bool sameBundleLocation(const QString &runningCopy, const QString &installedCopy)
{
    return QString::compare(comparablePath(runningCopy), comparablePath(installedCopy), Qt::CaseInsensitive) == 0;
}

bool CheckKestrin(const QString &appFolder, const QString &supportFolder, const Launcher &launcher,
    const ClaimHandOver &claim)
{
    return guarded("frmMain.CheckKestrin", true, [&] {
        // Where the running program would be if its bundle is called Kestrin.app; the actual name of
        // the running bundle is not looked at.
        const QString runningCopy = QDir::cleanPath(QDir(appFolder).absoluteFilePath(kBundleName));
        GlobalMod::DebugPrint(QStringLiteral("myPath = ") + QDir::toNativeSeparators(runningCopy));

        const QString makerFolder = QDir::cleanPath(QDir(supportFolder).absoluteFilePath(kMakerFolder));
        if (!QFileInfo::exists(makerFolder))
            return true;

        const QString installedCopy = makerFolder + QLatin1Char('/') + kBundleName;
        GlobalMod::DebugPrint(QStringLiteral("appSupportPath = ") + QDir::toNativeSeparators(installedCopy));
        if (!QFileInfo::exists(installedCopy))
            return true;

        if (sameBundleLocation(runningCopy, installedCopy)) {
            GlobalMod::DebugPrint(QStringLiteral("Running in app support"));
            return true;
        }
        GlobalMod::DebugPrint(QStringLiteral("Not running in app support"));
        claim.release();
        const bool started = guarded(
            "frmMain.CheckKestrin", false, [&] { return launcher.startApplication(installedCopy); });
        if (started)
            return false;
        // Ending this run without the installed copy started would leave the user with no updater
        // at all; carry on here instead, with the claim taken back. Unless another run has taken
        // it meanwhile: that one goes on, and this one ends as any second run does.
        const QString failure = QStringLiteral("the installed copy could not be started: ") + installedCopy;
        if (!claim.claimAgain()) {
            GlobalMod::DebugPrint(errorReport(QStringLiteral("frmMain.CheckKestrin"), 0, failure));
            return false;
        }
        throw Error(0, failure);
    });
}

} // namespace kestrin
