#pragma once

#include "UpdateProduct.h"
#include "cAutoUpdate.h"

#include <QString>

namespace kestrin {

class Launcher;
class ProgressWindows;

// What happens when the user asks for the update of a product: an update to buy, or an address
// that is no package, goes to the web browser; a free package is downloaded into the temporary
// folder by a new connection while the progress window shows how far it has come.
//
// The progress window exists once. While it is open, a further request brings it to the front and
// changes nothing else: the product being updated stays (or becomes again) the one the running
// download is for, since the installation reads it when the package has arrived.
class UpdateStarter {
public:
    struct Seams {
        const Launcher &launcher;
        ProgressWindows &windows;
        // What the connection calls when the whole package has arrived.
        cAutoUpdate::InstallProduct install;
        cAutoUpdate::Settings download;
    };
    explicit UpdateStarter(Seams seams)
        : m_seams(std::move(seams))
    {
    }

    // Sets `selectedProduct` and, for a download, `downloadedFile` (the package's path inside
    // `tempDir`). Reports under "frmMain.UpdateProgram".
    void UpdateProgram(const ProductRef &product, ProductRef &selectedProduct, const QString &tempDir,
        QString &downloadedFile);

private:
    Seams m_seams;
    // The product of the last download started.
    ProductRef m_downloading;
};

} // namespace kestrin
