// The window's half of the catalogue evaluation: retrieval through the catalogue source, the rows
// of the evaluation in the list, sorting and selection, the partner branding, and the decision of
// what follows (show, close, message) carried out in its order.
#include "frmMain.h"

#include "DebugPrint.h"
#include "Decision.h"
#include "ErrorReport.h"
#include "Evaluation.h"
#include "Globals.h"
#include "OSVersion.h"
#include "PictureCanvas.h"
#include "ProductList.h"
#include "Retrieval.h"
#include "Texts.h"
#include "UpdateNotice.h"
#include "Versions.h"

#include <utility>

using kestrin::guarded;

namespace {

void addRows(kestrin::ProductList &list, const QList<kestrin::ProductRow> &rows)
{
    for (const kestrin::ProductRow &row : rows)
        list.addRow({row.name, row.installedVersion, row.availableVersion, row.statusText}, row.product);
}

} // namespace

void frmMain::tmrLoadXML_Action()
{
    guarded("frmMain.tmrLoadXML.Action", [&] {
        OSVersionNumber = GetOSVersion();
        const Evaluated outcome = evaluate(0);
        // The first evaluation did not get to the end: the window was never shown and nothing
        // would show it now. A window closed meanwhile has ended the run already.
        if (outcome == Evaluated::Completed || outcome == Evaluated::WindowClosed || isVisible())
            return;
        // Nobody waits for a scheduled check, on any system: it ends, and a host that cannot be
        // reached or a catalogue that cannot be had is an expected outcome, no failure (the
        // schedule's unit must not count as failed). The reason is in the log already.
        if (m_runModes.isScheduled) {
            close();
            return;
        }
        if (m_services.hiddenRunStaysAlive)
            return;
        endHiddenRun(outcome == Evaluated::NotObtained ? kestrin::ExitStatus::catalogueNotObtained
                                                       : kestrin::ExitStatus::catalogueNotReadable);
    });
}

double frmMain::GetOSVersion()
{
    return guarded("frmMain.GetOSVersion", kestrin::kFallbackOSVersionNumber,
                   [] { return kestrin::osVersionNumberOrFallback(kestrin::runningMacOSVersion()); });
}

bool frmMain::DownloadXML()
{
    return guarded("frmMain.DownloadXML", false, [&] {
        kestrin::RetrievalResult result;
        {
            const LoopScope loop(*this);
            result = m_services.catalogue.retrieve(m_runModes.isDebugMode, GlobalMod::appFolder);
        }
        for (const kestrin::RetrievalNote &note : std::as_const(result.notes))
            GlobalMod::DebugPrint(kestrin::noteLine(QStringLiteral("frmMain.DownloadXML"), note));
        // Closed while the request ran: nothing of it matters any more.
        if (m_closed)
            return false;
        switch (result.outcome) {
        case kestrin::RetrievalOutcome::Obtained:
            xmlData = std::move(result.text);
            m_services.catalogueObtained(xmlData);
            return true;
        case kestrin::RetrievalOutcome::HostUnreachable:
            // A laptop waking up offline: nobody asked, so nobody is told; the log says why.
            if (m_runModes.isScheduled) {
                const QString reason = QStringLiteral(
                    "the download host cannot be reached; the scheduled check ends without a message");
                GlobalMod::DebugPrint(kestrin::errorReport(QStringLiteral("frmMain.DownloadXML"), 0, reason));
                return false;
            }
            ShowMessage(GlobalMod::strError(), AppTexts::strNoInternet(), QStringLiteral("OK"));
            return false;
        case kestrin::RetrievalOutcome::Failed:
            break;
        }
        GlobalMod::DebugPrint(kestrin::errorReport(QStringLiteral("frmMain.DownloadXML"), result.errorNumber,
                                                   result.errorMessage));
        return false;
    });
}

void frmMain::LoadXMLData(int row)
{
    evaluate(row);
}

frmMain::Evaluated frmMain::evaluate(int row)
{
    return guarded("frmMain.LoadXMLData", Evaluated::NotReadable, [&] {
        if (m_closed)
            return Evaluated::WindowClosed;
        ++m_evaluating;
        struct Done {
            int &evaluating;
            ~Done() { --evaluating; }
        } done{m_evaluating};
        lstMain->removeAllRows();
        m_rows.clear();
        m_offers.clear();
        lstMain_SelectionChanged();
        const bool fetched = xmlData.isEmpty();
        if (fetched && !DownloadXML())
            return m_closed ? Evaluated::WindowClosed : Evaluated::NotObtained;

        const kestrin::EvaluationContext context{
            GlobalMod::strLanguage(), OSVersionNumber, &m_services.installations, kestrin::statusTexts()};
        kestrin::Evaluation evaluation = kestrin::evaluateCatalogue(xmlData, context);
        if (!evaluation.ranToItsEnd()) {
            // The rows made before the failure stay, unsorted; nothing after it happens.
            addRows(*lstMain, evaluation.rows);
            fitToTexts();
            GlobalMod::DebugPrint(kestrin::errorReport(QStringLiteral("frmMain.LoadXMLData"),
                                                       evaluation.error->number, evaluation.error->message));
            return Evaluated::NotReadable;
        }

        // Recorded before what follows, which may wait on a person for as long as they like.
        if (fetched && !m_runModes.isDebugMode)
            m_services.checkCompleted();

        kestrin::sortRows(evaluation.rows);
        // A quiet run shows itself only for what it may offer now; a person who asked sees every
        // update, staged or not. The list itself is the same for both.
        const kestrin::OfferedRows offered = m_services.offerDecision(evaluation.rows);
        const bool updateOffered = m_runModes.isSilent ? offered.anyQuietOffer : offered.anyPersonOffer;
        addRows(*lstMain, evaluation.rows);
        m_offered = kestrin::rowsOffered(evaluation.rows, offered, m_runModes.isSilent);
        fitToTexts();
        m_rows = evaluation.rows;
        m_offers = offered.offers;
        showMarks();
        if (lstMain->rowCount() > 0)
            lstMain->selectRow(row);

        if (kestrin::usesPartnerBranding(evaluation.flags)) {
            setWindowTitle(AppTexts::strFeldrisTitle());
            cnvLogo->setBackdrop(logoFor(true));
            cnvLogo->setAccessibleName(AppTexts::strFeldrisLogo());
        }

        // Loaded from here on: a refresh that runs while the decision is carried out (inside its
        // message) is a refresh, not a first load.
        const bool loadedBefore = std::exchange(xmlLoaded, true);
        carryOut(updateOffered, loadedBefore);
        return m_closed ? Evaluated::WindowClosed : Evaluated::Completed;
    });
}

void frmMain::carryOut(bool updateOffered, bool loadedBefore)
{
    const kestrin::Decision decision = kestrin::decideAfterEvaluation(updateOffered, m_runModes.isSilent, loadedBefore);
    if (decision.showFirst)
        showWindow();
    const bool administrator = decision.checkAdmin ? m_services.isAdminAccount() : true;
    const kestrin::Decision::Branch &branch = administrator ? decision.ifAdmin : decision.ifNotAdmin;
    if (branch.show && m_runModes.isScheduled && !loadedBefore && noticeInstead())
        return;
    if (branch.show)
        showWindow();
    switch (branch.message) {
    case kestrin::AfterMessage::None:
        break;
    case kestrin::AfterMessage::AdminWarning:
        ShowMessage(AppTexts::strWarning(), AppTexts::strSysAdmin(), AppTexts::strUnderstand());
        break;
    case kestrin::AfterMessage::NoUpdates:
        ShowMessage(AppTexts::strNoUpdates(), QString(), QStringLiteral("OK"));
        break;
    }
    if (!loadedBefore && !branch.close && !m_closed && isVisible())
        tellIncompleteUpdate();
    if (!branch.close || m_closed)
        return;
    // A person who started the program while this silent check was busy has asked for the window;
    // the request is read now, not after the close, which would leave it unanswered.
    if (m_runModes.isSilent) {
        m_services.answerWaitingRuns();
        if (!m_runModes.isSilent) {
            carryOut(updateOffered, loadedBefore);
            return;
        }
    }
    close();
}
