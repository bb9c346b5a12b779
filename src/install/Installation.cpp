/*
 * Connects the main window's state to the update path. The public constructor fills in the
 * partials folder and then hands off to a private one, which builds the signature check, the
 * progress windows, the starter and the install flow. Any test seam given takes the place of the
 * real part. UpdateProgram goes to the starter and InstallProduct goes to the flow, each with the
 * host's own selected product, temporary folder and downloaded file. PrunePartialDownloads acts on
 * the partials store, and StopDownload acts on the progress window's connection.
 */
#include "Installation.h"

#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Globals.h"
#include "PartialDownloads.h"

namespace kestrin {

namespace {
// The folder is settled here, before the private constructor reads seams.download twice: once for
// m_partialsFolder and once as the starter's settings. So the pruning and the downloads use the
// same folder.
InstallationSeams withPartialsFolder(InstallationSeams seams)
{
    if (seams.download.partialsFolder.isEmpty())
        seams.download.partialsFolder = PartialDownloads::defaultFolder(GlobalMod::appID);
    return seams;
}
} // namespace

Installation::Installation(
    InstallationHost host, const Launcher &launcher, const ProcessRunner &runner, InstallationSeams givenSeams)
    : Installation(std::move(host), launcher, runner, withPartialsFolder(std::move(givenSeams)), 0)
{
}

// The unnamed int only tells this overload apart from the public one. Members are built in
// declaration order, so m_signature, m_systemProcesses, m_systemHandOff and m_windows exist before
// m_starter and m_flow take references to them. m_partialsFolder copies the folder before
// seams.download is moved into the starter.
Installation::Installation(
    InstallationHost host, const Launcher &launcher, const ProcessRunner &runner, InstallationSeams seams, int)
    : m_host(std::move(host))
    , m_partialsFolder(seams.download.partialsFolder)
    , m_signature(runner)
    , m_windows(m_host.mainWindow, m_host.refreshList)
    , m_starter({ launcher, m_windows,
          m_host.installProduct ? m_host.installProduct : [this](bool isSelf) { InstallProduct(isSelf); },
          std::move(seams.download) })
    , m_flow({ seams.validator ? *seams.validator : m_signature, launcher,
          seams.processes ? *seams.processes : m_systemProcesses,
          seams.handOff ? *seams.handOff : m_systemHandOff, m_windows, m_host.closeMainWindow,
          std::move(seams.handedOver) })
{
}

void Installation::UpdateProgram(const ProductRef &product)
{
    // The host's references are passed on, so the starter reads and changes the main window's own
    // selected product and downloaded file.
    m_starter.UpdateProgram(product, m_host.selectedProduct, m_host.tempDir, m_host.downloadedFile);
}

void Installation::PrunePartialDownloads(const QByteArray &catalogue) const
{
    guarded("frmMain.LoadXMLData", [&] {
        // Errors in reading or pruning are reported under frmMain.LoadXMLData by guarded, not
        // thrown to the caller.
        const PartialDownloads partials(m_partialsFolder);
        // Most runs have kept nothing: then the catalogue is not read a second time for it.
        if (!partials.exists())
            return;
        const int removed = partials.prune(namedPackages(catalogue));
        if (removed > 0)
            GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadXMLData: %1 kept partial downloads removed").arg(removed));
    });
}

void Installation::StopDownload()
{
    // Either link may be missing: there may be no progress window, or a window with no connection.
    // In that case nothing is stopped.
    if (wAutoUpdate *window = m_windows.window())
        if (cAutoUpdate *connection = window->Updater())
            connection->Disconnect();
}

void Installation::InstallProduct(bool isSelf)
{
    m_flow.InstallProduct(
        isSelf, m_host.selectedProduct, m_host.tempDir, m_host.downloadedFile, m_host.modes);
}

} // namespace kestrin
