#include "Installation.h"

namespace kestrin {

Installation::Installation(
    InstallationHost host, const Launcher &launcher, const ProcessRunner &runner, InstallationSeams seams)
    : m_host(std::move(host))
    , m_signature(runner)
    , m_windows(m_host.mainWindow, m_host.refreshList)
    , m_starter({ launcher, m_windows,
          m_host.installProduct ? m_host.installProduct : [this](bool isSelf) { InstallProduct(isSelf); },
          std::move(seams.download) })
    , m_flow({ seams.validator ? *seams.validator : m_signature, launcher,
          seams.processes ? *seams.processes : m_systemProcesses,
          seams.handOff ? *seams.handOff : m_systemHandOff, m_windows, m_host.closeMainWindow })
{
}

void Installation::UpdateProgram(const ProductRef &product)
{
    m_starter.UpdateProgram(product, m_host.selectedProduct, m_host.tempDir, m_host.downloadedFile);
}

void Installation::StopDownload()
{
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
