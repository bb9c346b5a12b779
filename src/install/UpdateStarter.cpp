/*
 * Starts the update of one product. While a progress window is open, a request only brings that
 * window forward. A browser route opens the product's address. Otherwise a new connection
 * downloads the package to a path built from the temporary folder and the file name in the
 * address. The unique_ptr owns the connection until a window has taken it.
 */
#include "UpdateStarter.h"

#include "ErrorReport.h"
#include "Launcher.h"
#include "PackageRoute.h"
#include "ProgressWindow.h"

#include <memory>

namespace kestrin {

void UpdateStarter::UpdateProgram(
    const ProductRef &product, ProductRef &selectedProduct, const QString &tempDir, QString &downloadedFile)
{
    guarded("frmMain.UpdateProgram", [&] {
        if (!product)
            return;
        // current() rather than open(): asking must not create a window.
        if (ProgressWindow *open = m_seams.windows.current()) {
            if (m_downloading)
                selectedProduct = m_downloading;
            open->BringToFront();
            return;
        }
        selectedProduct = product;
        if (routeFor(*product) == UpdateRoute::Browser) {
            m_seams.launcher.GotoURL(product->updateURL);
            return;
        }

        auto connection = std::make_unique<cAutoUpdate>(m_seams.windows, m_seams.install, m_seams.download);
        connection->setPackage(*product);

        const std::optional<QString> name = packageFileName(product->updateURL);
        if (!name)
            throw Error(0, QStringLiteral("No file name in the package address ") + product->updateURL);
        // Without a temporary folder the package would land in the file system's root.
        if (tempDir.isEmpty())
            throw Error(0, QStringLiteral("There is no temporary folder"));
        // Trailing slashes are removed one at a time: "/tmp//" becomes "/tmp", giving "/tmp/name".
        QString folder = tempDir;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        downloadedFile = folder + QLatin1Char('/') + *name;

        m_downloading = product;
        cAutoUpdate *started = connection.get();
        // If Update did not associate the connection with a window, the unique_ptr still owns it
        // and destroys it when the lambda ends, and the destructor stops the download.
        started->Update(downloadedFile);
        // From here on the progress window holds the connection for as long as it exists.
        if (started->isAssociated())
            (void)connection.release();
    });
}

} // namespace kestrin
