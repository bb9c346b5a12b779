#include "WindowRun.h"

#include "App.h"
#include "BuildSettings.h"
#include "CurlTransfer.h"
#include "HandOffRecord.h"
#include "Texts.h"
#include "Pictures.h"
#include "ProductList.h"
#include "SingleRun.h"
#include "StatusRecord.h"
#include "frmMain.h"

#include <QApplication>
#include <QTimer>

namespace kestrin {

namespace {

// The update an earlier run handed to the installer that did not complete, told once: the
// sentence and the product's name.
std::optional<std::pair<QString, QString>> incompleteUpdateToTell(const QList<ProductRow> &offered)
{
    const HandOffsFile handOffs;
    const QDateTime now = systemClock();
    const std::optional<HandOff> incomplete = incompleteHandOff(handOffs.read(), offered, now);
    if (!incomplete)
        return std::nullopt;
    handOffs.markTold(*incomplete, now);
    const QString language = spokenLanguage({ GlobalMod::strLanguage() });
    return std::make_pair(incompleteText(*incomplete, AppTexts::strIncompleteUpdate(), QLocale(language)),
        incomplete->name);
}

} // namespace

WindowRun::WindowRun(App &app, SingleRun &singleRun, CatalogueSource &catalogue, MessagePresenter &messages,
                     InstallationSeams seams, std::function<void()> checkCompleted,
                     OfferSeams offers)
    : m_app(app), m_installations(m_runner), m_launcher(m_runner)
{
    // Each package the installer is given is recorded, so that a later run can tell when the
    // update did not complete.
    if (!seams.handedOver)
        seams.handedOver = [](const ProductRef &product) {
            if (product)
                HandOffsFile().recordHandOff(product->name, product->latestVersion, systemClock());
        };
    // Every window of the run carries the logo; the desktop entry of the package has the bundle
    // identifier's name, which tells the desktop which entry the windows belong to.
    PictureStore pictures;
    QApplication::setWindowIcon(applicationIcon(pictures));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildSettings::fallbackBundleId));
    // A scheduled run with updates to offer tells of them through the desktop's notifications.
    m_notifications = systemNotifications(QGuiApplication::applicationDisplayName(),
        QString::fromLatin1(BuildSettings::fallbackBundleId), QStringLiteral("kestrin"));
    m_notice = std::make_unique<ScheduledNotice>(*m_notifications);
    auto *window = new frmMain(app, {.catalogue = catalogue,
                                 .installations = m_installations,
                                 .launcher = m_launcher,
                                 .messages = messages,
                                 .answerWaitingRuns = [&singleRun] { singleRun.answerWaiting(); },
                                 .catalogueObtained = [this](const QByteArray &text) {
                                     m_installation->PrunePartialDownloads(text);
                                     // The list comes up next and a press on Update may follow:
                                     // the system's authorities are read while it is looked at,
                                     // not after the press (nothing to do when the catalogue
                                     // came over HTTPS and read them already).
                                     QTimer::singleShot(0, [] { CurlTransfer::prepare(); });
                                 },
                                 // The installed copy claims the run as it starts.
                                 .claim = {.release = [&singleRun] { singleRun.release(); },
                                           .claimAgain =
                                               [&singleRun, &app] {
                                                   return singleRun.claim(!app.isSilent) !=
                                                          SingleRun::Claim::Second;
                                               }},
                                 .checkCompleted = std::move(checkCompleted),
                                 .noticeInstead =
                                     [this](const QList<ProductRow> &offered, NoticeAnswered answered) {
                                         return m_notice->offer(offered, std::move(answered));
                                     },
                                 .incompleteUpdate = &incompleteUpdateToTell});
    if (offers.decide)
        window->setOfferDecision(std::move(offers.decide));
    if (offers.readChoices && offers.keepChoices)
        window->setChoices(std::move(offers.readChoices), std::move(offers.keepChoices));
    m_window = window;
    QObject::connect(window, &frmMain::hiddenRunEnded, &app, [this](int status) { m_hiddenRunStatus = status; });

    // The download, its progress window and the hand-off to the system installer. The window may
    // be gone by the time one of these is called (a progress window outliving it).
    m_installation = std::make_unique<Installation>(
        InstallationHost{.mainWindow = window,
                         .selectedProduct = window->selectedProduct,
                         .tempDir = window->tempDir,
                         .downloadedFile = window->downloadedFile,
                         .modes = app,
                         .refreshList =
                             [this] {
                                 if (m_window)
                                     m_window->LoadXMLData(m_window->lstMain->selectedRow());
                             },
                         .closeMainWindow =
                             [this] {
                                 if (m_window)
                                     m_window->close();
                             },
                         .installProduct =
                             [this](bool isSelf) {
                                 if (m_window)
                                     m_window->InstallProduct(isSelf);
                             }},
        m_launcher, m_runner, std::move(seams));
    window->setUpdateProgram([this](const ProductRef &product) { m_installation->UpdateProgram(product); });
    window->setInstallProduct([this](bool isSelf) { m_installation->InstallProduct(isSelf); });
    // The transfer stops before the closing window removes the folder it writes into.
    QObject::connect(window, &frmMain::closing, window, [this] { m_installation->StopDownload(); });
    app.trackMainWindow(window);

    // A person started the program again: this run is theirs now. A run whose list is not there yet
    // (the launch, or the first evaluation with its catalogue request under way) shows the window
    // at the end of that evaluation, as any run a person starts; a window already evaluated comes
    // forward.
    QObject::connect(&singleRun, &SingleRun::windowWanted, window, [this] {
        m_app.isSilent = false;
        m_app.isScheduled = false;
        if (m_window->tmrLaunch->isActive() || m_window->tmrLoadXML->isActive() ||
            (!m_window->xmlLoaded && m_window->isEvaluating()))
            return;
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
    // The temporary folder goes when the main window closes, and the claim with it (an installed
    // copy that this run starts before it closes must not find the claim still held, and a person
    // who starts the program once this run is ending must get a run of their own).
    QObject::connect(window, &frmMain::closed, &singleRun, &SingleRun::release);
    QObject::connect(window, &QObject::destroyed, &singleRun, &SingleRun::release);

    // A logout, `kill` or a closed terminal ends the run as the application's Quit does: every
    // window closes, the main window first, and its closing clears the folder.
    QObject::connect(&m_signals, &QuitSignals::received, &app, [] { QCoreApplication::quit(); });
}

WindowRun::OfferSeams WindowRun::offerSeamsFor(
    const Policy &policy, OfferStateFiles &state, const NetworkCatalogueSource &catalogue)
{
    return {.decide =
                [&policy, &state, &catalogue](QList<ProductRow> &rows) {
                    const QDateTime now = systemClock();
                    const OfferedRows offered
                        = applyPolicy(rows, policy, state, AppTexts::strHeldByAdministrator(), now);
                    EvaluationRecordFile().keep(
                        recordOf(rows, offered.offers, now, catalogue.lastSignedTimestamp(), policy.channel()));
                    return offered;
                },
            .readChoices = [&state] { return state.choices(); },
            .keepChoices = [&state](const UserChoices &choices) { return state.keepChoices(choices); }};
}

WindowRun::~WindowRun()
{
    delete m_window;
}

int WindowRun::exec()
{
    const int status = m_app.exec();
    delete m_window;
    return status != 0 ? status : m_hiddenRunStatus;
}

} // namespace kestrin
