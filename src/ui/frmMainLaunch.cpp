// The launch sequence of the main window: hidden at creation, then (from the event loop) debug
// mode, version, logo, a fresh temporary folder and the self-location check, and at last the armed
// evaluation timer. Closing the window removes the temporary folder.
#include "frmMain.h"

#include "App.h"
#include "Appearance.h"
#include "ErrorReport.h"
#include "Globals.h"
#include "HandOff.h"
#include "MessageDialog.h"
#include "PictureCanvas.h"
#include "Pictures.h"
#include "Removal.h"
#include "Retrieval.h"
#include "SelfLocation.h"
#include "TempFolder.h"
#include "UserRunFolder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cerrno>

using kestrin::guarded;

void frmMain::Opening()
{
    guarded("frmMain.Opening", [&] {
        hide();
        // Armed before the picture: one that cannot be loaded must not keep the run hidden for ever.
        tmrLaunch->start();
        cnvLogo->setBackdrop(kestrin::PictureName::logo);
    });
}

void frmMain::tmrLaunch_Action()
{
    LaunchMethod();
}

void frmMain::LaunchMethod()
{
    const bool ranToItsEnd = guarded("frmMain.LaunchMethod", false, [&] {
        m_runModes.isDebugMode =
            !GlobalMod::appFolder.isEmpty() &&
            QFileInfo::exists(QDir(GlobalMod::appFolder).filePath(QLatin1String(kestrin::kDebugCatalogueName)));

        lblVersion->setText(QStringLiteral("%1.%2.%3").arg(App::MajorVersion).arg(App::MinorVersion).arg(App::BugVersion));
        // A logo that cannot be loaded is reported, and the launch goes on without it.
        guarded("frmMain.LaunchMethod", [&] { cnvLogo->setBackdrop(logoFor(false)); });

        // Where this copy runs is settled before the folder is touched: a copy that hands over
        // leaves the folder, with the claim, to the installed copy, which may be using it already.
        if (!m_runModes.isDebugMode && !CheckKestrin()) {
            m_handedOver = true;
            close();
            return true;
        }

        tempDir = kestrin::temporaryFolderPath(kestrin::userRunFolder(GlobalMod::appID), GlobalMod::appID);
        kestrin::recreateFolder(tempDir, [](const QString &path) { GlobalMod::DeleteUsingShell(path); });
        // The updater's own packages that earlier runs handed to the installer, once no installer
        // can still be reading them.
        kestrin::ClearHandOffFolders(tempDir);

        if (m_runModes.isDebugMode)
            setWindowTitle(QStringLiteral("Kestrin: DEBUG"));
        tmrLoadXML->start();
        return true;
    });
    // A scheduled run that nobody started ends even where hidden runs may stay.
    if (!ranToItsEnd && !tmrLoadXML->isActive()
        && (!m_services.hiddenRunStaysAlive || m_runModes.isScheduled))
        endHiddenRun(kestrin::ExitStatus::launchFailed);
}

bool frmMain::CheckKestrin()
{
    return kestrin::CheckKestrin(GlobalMod::appFolder, m_services.supportFolder, m_services.launcher, m_services.claim);
}

QString frmMain::logoFor(bool partner) const
{
    const bool dark = kestrin::isDarkAppearance();
    if (partner)
        return dark ? kestrin::PictureName::partnerLogoDark : kestrin::PictureName::partnerLogo;
    return dark ? kestrin::PictureName::logoDark : kestrin::PictureName::logo;
}

void frmMain::endHiddenRun(int exitStatus)
{
    emit hiddenRunEnded(exitStatus);
    close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    tmrLaunch->stop();
    tmrLoadXML->stop();
    // A message waiting for its pause or open goes with the window, and so does a catalogue
    // request under way.
    m_services.messages.dismiss();
    m_services.catalogue.abort();
    // The download first: nothing may write into the folder once it is gone.
    emit closing();
    Closing();
    emit closed();
    // From the event loop, never from inside a loop that a handler of this window runs (the last
    // LoopScope to end deletes it then).
    if (m_loopsRunning == 0)
        deleteLater();
}

frmMain::~frmMain()
{
    // A run whose event loop was stopped without closing the window: the folder goes all the same.
    if (!m_closed && !tempDir.isEmpty())
        Closing();
}

void frmMain::Closing()
{
    guarded("frmMain.Closing", [&] {
        if (tempDir.isEmpty() && m_handedOver)
            return; // never this run's
        if (tempDir.isEmpty())
            throw kestrin::Error(ENOENT, QStringLiteral("the temporary folder was never set"));
        const QFileInfo folder(tempDir);
        if (folder.exists() || folder.isSymLink())
            GlobalMod::DeleteUsingShell(tempDir);
    });
}
