#include "InstallFlow.h"

#include "ErrorReport.h"
#include "HandOff.h"
#include "Launcher.h"
#include "PackageRoute.h"
#include "Processes.h"
#include "ProgressWindow.h"
#include "RunModes.h"
#include "Signature.h"
#include "Texts.h"

#include <QFile>

#include <cerrno>

namespace kestrin {

bool SignatureValidator::validate(const QString &packagePath) const
{
    return ValidateInstaller(packagePath, m_runner);
}

bool ProcessControl::IsAppRunning(const QString &bundlePath) const
{
    return GlobalMod::IsAppRunning(bundlePath);
}

void ProcessControl::KillRunningApp(const QString &bundlePath) const
{
    GlobalMod::KillRunningApp(bundlePath);
}

void InstallFlow::InstallProduct(bool isSelf, const ProductRef &selectedProduct, const QString &tempDir,
    QString &downloadedFile, RunModes &modes) const
{
    guarded("frmMain.InstallProduct", [&] {
        if (!selectedProduct)
            return;
        const QString installedPath = selectedProduct->installedPath;
        modes.updatingSelf = isSelf;

        if (!m_seams.validator.validate(downloadedFile)) {
            if (ProgressWindow *window = m_seams.windows.current())
                window->UpdateComplete(AppTexts::strInstallerNotSigned());
            QFile package(downloadedFile);
            if (package.exists() && !package.remove())
                throw Error(errno,
                    QStringLiteral("Cannot remove ") + downloadedFile + QStringLiteral(": ")
                        + package.errorString());
            return;
        }

        // Out of the temporary folder first, whichever product it is: that folder goes when the main
        // window closes, and the installer may not have read the package by then.
        const QString downloaded = downloadedFile;
        downloadedFile = m_seams.handOff.keep(downloaded, tempDir);
        // Nothing is ended and no success shown unless the package really went to the installer.
        if (!m_seams.launcher.openFile(downloadedFile)) {
            // Nobody will read it: back into the temporary folder, where Cancel or the close
            // removes it, and no hand-off folder is left to wait a day for a later launch.
            const QString kept = downloadedFile;
            m_seams.handOff.giveBack(kept, downloaded);
            downloadedFile = downloaded;
            throw Error(0, QStringLiteral("Cannot open ") + kept);
        }
        if (m_seams.handedOver)
            m_seams.handedOver(selectedProduct);

        if (modes.updatingSelf) {
            if (ProgressWindow *window = m_seams.windows.current())
                window->Close();
            if (m_seams.closeMainWindow)
                m_seams.closeMainWindow();
            return;
        }

        // The copy in the bundle being replaced, and only that one.
        if (m_seams.processes.IsAppRunning(installedPath))
            m_seams.processes.KillRunningApp(installedPath);
        if (ProgressWindow *window = m_seams.windows.current())
            window->UpdateComplete(QString());
    });
}

} // namespace kestrin
