#pragma once

#include "HandOff.h"
#include "InstallFlow.h"
#include "UpdateProduct.h"
#include "UpdateStarter.h"
#include "cAutoUpdate.h"
#include "wAutoUpdate.h"

#include <QString>

#include <functional>

class QWidget;
struct RunModes;

namespace kestrin {

class Launcher;
class ProcessRunner;

// What the installation needs of the main window: its state for the update in hand, and three of
// its actions. The references must outlive the Installation.
struct InstallationHost {
    QWidget *mainWindow; // the progress window stands in front of it
    ProductRef &selectedProduct;
    const QString &tempDir;
    QString &downloadedFile;
    RunModes &modes; // updatingSelf
    // LoadXMLData with the row selected in the list.
    std::function<void()> refreshList;
    std::function<void()> closeMainWindow;
    // frmMain.InstallProduct, which the connection calls when the package has arrived (empty: this
    // installation's own InstallProduct).
    std::function<void(bool isSelf)> installProduct;
};

// Seams for tests; a null pointer takes the real part.
struct InstallationSeams {
    const PackageValidator *validator = nullptr;
    const ProcessControl *processes = nullptr;
    const PackageHandOff *handOff = nullptr;
    // Empty partialsFolder: the user's (PartialDownloads::defaultFolder).
    cAutoUpdate::Settings download;
    // Told of each package handed to the installer; nothing by default.
    std::function<void(const ProductRef &product)> handedOver;
};

// The installation as the main window uses it: starting an update (the browser or the download
// with its progress window) and the hand-off once the package has arrived.
class Installation {
public:
    Installation(InstallationHost host, const Launcher &launcher, const ProcessRunner &runner,
        InstallationSeams seams = {});
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    // The body of frmMain.UpdateProgram.
    void UpdateProgram(const ProductRef &product);
    // The body of frmMain.InstallProduct.
    void InstallProduct(bool isSelf);
    // Removes the kept partial downloads that are too old or whose package `catalogue` no longer
    // names (all of them when it cannot be read).
    void PrunePartialDownloads(const QByteArray &catalogue) const;
    // Stops a transfer under way, quietly (the main window is closing; the folder it writes into
    // goes next). The progress window stays until it goes with the main window.
    void StopDownload();

    wAutoUpdateWindows &progressWindows() { return m_windows; }

private:
    Installation(InstallationHost host, const Launcher &launcher, const ProcessRunner &runner, InstallationSeams seams, int);

    InstallationHost m_host;
    QString m_partialsFolder;
    SignatureValidator m_signature;
    ProcessControl m_systemProcesses;
    PackageHandOff m_systemHandOff;
    wAutoUpdateWindows m_windows;
    UpdateStarter m_starter;
    InstallFlow m_flow;
};

} // namespace kestrin
