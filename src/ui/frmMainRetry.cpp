// An update that an earlier run handed to the installer and that did not complete: once the list has
// appeared, the window says so once and offers to try again.
#include "frmMain.h"

#include "ErrorReport.h"
#include "MessageDialog.h"
#include "ProductList.h"
#include "Texts.h"

using kestrin::guarded;

void frmMain::tellIncompleteUpdate()
{
    guarded("frmMain.TellIncompleteUpdate", [&] {
        if (!m_services.incompleteUpdate || m_closed)
            return;
        const std::optional<std::pair<QString, QString>> incomplete = m_services.incompleteUpdate(m_offered);
        if (!incomplete)
            return;
        const auto &[sentence, name] = *incomplete;
        bool again = false;
        {
            const LoopScope loop(*this);
            again = m_services.messages.ask(this, sentence, QString(), AppTexts::strTryAgain(), AppTexts::strNotNow());
        }
        // The window may have closed, or the list been filled anew, while the message was open.
        if (!again || m_closed)
            return;
        for (int row = 0; row < lstMain->rowCount(); ++row) {
            const ProductRef product = lstMain->rowTag(row);
            if (product && product->name == name) {
                lstMain->selectRow(row);
                UpdateProgram(product);
                return;
            }
        }
    });
}
