#pragma once

#include "Accounts.h"
#include "BuildSettings.h"
#include "CheckSchedule.h"
#include "Evaluation.h"
#include "HiddenRun.h"
#include "Offer.h"
#include "Pictures.h"
#include "RunModes.h"
#include "SelfLocation.h"
#include "Texts.h"
#include "UpdateProduct.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QMenuBar;
class QPushButton;
class QTimer;

namespace kestrin {

class CatalogueSource;
class InstallationLookup;
class Launcher;
class MessagePresenter;
class PictureCanvas;
class PictureStore;
class ProductList;

// The body of frmMain::UpdateProgram: what starting the update of one product does (the browser,
// or the download with its progress window). The installation provides it; every way of starting
// an update (the status icon, a double click, the Update button) ends in one call of it, after
// frmMain::selectedProduct has been set to `product`. While a download is under way the body puts
// back the product being downloaded, so the hand-off never ends the wrong application.
using UpdateProgramBody = std::function<void(const ProductRef &product)>;

// The body of frmMain::InstallProduct: the hand-off of the downloaded package (the installation
// provides it). `isSelf` when the package is the updater's own.
using InstallProductBody = std::function<void(bool isSelf)>;

// The exit statuses of a run that ends because its hidden main window has nothing to show and
// nothing would let the user end it (see hiddenRunStaysAlive). 0 is every other end of a run.
namespace ExitStatus {
inline constexpr int launchFailed = 1;         // the launch sequence failed before the evaluation
inline constexpr int catalogueNotObtained = 2; // the first evaluation got no catalogue text
inline constexpr int catalogueNotReadable = 3; // the first evaluation could not read the catalogue
} // namespace ExitStatus

// What a scheduled run does instead of showing its window with updates offered (see
// MainWindowServices::noticeInstead).
enum class NoticeOutcome {
    ShowWindow, // nothing told otherwise (no notification service): the window, as before
    Wait, // a notification is up: its answer shows the window or ends the run
    EndQuietly, // the same updates were told of lately
};
// The answer to a notification: true shows the window as a person's run would, false ends the run.
using NoticeAnswered = std::function<void(bool showWindow)>;

// What the main window works with from outside. The references must outlive the window.
struct MainWindowServices {
    CatalogueSource &catalogue;
    const InstallationLookup &installations;
    const Launcher &launcher; // release notes (GotoURL) and the self-location check
    MessagePresenter &messages;
    // The administrator test.
    std::function<bool()> isAdminAccount = [] { return GlobalMod::IsAdminAccount(); };
    // The machine-wide Application Support folder that holds "Orvala Software/Kestrin.app".
    QString supportFolder = QString::fromUtf8(BuildSettings::supportFolder);
    // Whether a hidden window with nothing to show may keep the run going (the platform's answer).
    bool hiddenRunStaysAlive = kestrin::hiddenRunStaysAlive();
    // Where the window's pictures come from.
    PictureStore::Loader pictures = &PictureStore::compiledPicture;
    // Answers the later runs that wait for this one; a person's request for the window clears
    // silent mode. Asked just before a silent run closes, which would leave the request unread.
    std::function<void()> answerWaitingRuns = [] {};
    // Told when the catalogue text has been obtained (once a run), so that what depends on it can
    // be tidied: partial downloads of packages it no longer names.
    std::function<void(const QByteArray &catalogue)> catalogueObtained = [](const QByteArray &) {};
    // This run's one-run-per-user claim, handed to the installed copy when that one takes over.
    ClaimHandOver claim;
    // A check has completed: a catalogue obtained in this evaluation has been read to its end (the
    // schedule counts its interval from here). Not for the debug file, which is no check.
    std::function<void()> checkCompleted = [] {};
    // Whether each row's update is offered, a pinned row's status changed to say so. The program's
    // asks the run's settings and the user's state; this one the defaults alone.
    using OfferDecision = std::function<OfferedRows(QList<ProductRow> &rows)>;
    OfferDecision offerDecision = [](QList<ProductRow> &rows) {
        return kestrin::decideOffers(rows, Policy(), {}, {}, AppTexts::strHeldByAdministrator(), systemClock());
    };
    // A scheduled run that would show its window for the rows offered asks this first; `answered`
    // is called later, and only, when it returns Wait. Empty: the window, as before.
    std::function<NoticeOutcome(const QList<ProductRow> &offered, NoticeAnswered answered)> noticeInstead;
    // The sentence that says an update handed to the installer by an earlier run did not complete,
    // for one of the rows offered, with the row's name; asked once the list has appeared, and it
    // says so once (asking counts as telling). Empty: nothing to say.
    std::function<std::optional<std::pair<QString, QString>>(const QList<ProductRow> &offered)> incompleteUpdate;
    // What a person said about the updates on offer (the row menu's "Skip This Version", "Remind Me
    // Tomorrow"): read before a change, kept after it (empty when kept, else why not). The program's
    // keep them in the user's state, where its offer decision reads them; these keep them nowhere.
    std::function<UserChoices()> readChoices = [] { return UserChoices(); };
    std::function<QString(const UserChoices &choices)> keepChoices = [](const UserChoices &) { return QString(); };
    // The clock a reminder counts from.
    std::function<QDateTime()> clock = &systemClock;
};

} // namespace kestrin

// The main window: the product list with its Update button, the title, the logo and the version.
// It is created hidden; its launch sequence (two one-shot timers) prepares the run, evaluates the
// catalogue and then shows itself, closes itself or shows a message. Closing it ends the run.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // `runModes` (the application object in the program) must outlive the window; debug mode is
    // set here, silent mode read.
    frmMain(RunModes &runModes, const kestrin::MainWindowServices &services, QWidget *parent = nullptr);
    ~frmMain() override;

    static constexpr QSize designSize{816, 273};
    static constexpr int designMinimumWidth = 700;

    // Controls.
    QLabel *lblTitle;
    kestrin::ProductList *lstMain;
    QPushButton *btnUpdate;
    QLabel *lblVersion;
    kestrin::PictureCanvas *cnvLogo;
    QTimer *tmrLoadXML;
    QTimer *tmrLaunch;
    QMenuBar *KestrinMenu;

    // The downloaded installer package inside tempDir (set by the installation).
    QString downloadedFile;
    // The running macOS as an OS version number, read just before the first evaluation.
    double OSVersionNumber = 0.0;
    // The product whose update was asked for last.
    ProductRef selectedProduct;
    // This run's temporary folder; empty until the launch sequence has formed it.
    QString tempDir;
    // The catalogue text, fetched at most once per run and kept for every later evaluation.
    QByteArray xmlData;
    // Whether an evaluation has run to its end.
    bool xmlLoaded = false;

    // The body of UpdateProgram. Without one, UpdateProgram only records the product.
    void setUpdateProgram(kestrin::UpdateProgramBody body);
    // The body of InstallProduct. Without one, InstallProduct does nothing.
    void setInstallProduct(kestrin::InstallProductBody body);

    // The self-location check: False when the installed copy has been started and this run must end.
    bool CheckKestrin();
    // Obtains the catalogue text into xmlData; False when nothing was obtained.
    bool DownloadXML();
    double GetOSVersion();
    // The main step of the launch sequence (run by tmrLaunch).
    void LaunchMethod();
    // Evaluates the catalogue (fetching it first while xmlData is empty), refills the list, selects
    // `row` (no row when it is outside the list), and shows, closes or tells as the outcome asks.
    void LoadXMLData(int row);
    // Replaces the offer decision the window was made with (MainWindowServices::offerDecision).
    void setOfferDecision(kestrin::MainWindowServices::OfferDecision decision)
    {
        m_services.offerDecision = std::move(decision);
    }
    // Replaces where the person's choices are read and kept (MainWindowServices::readChoices).
    void setChoices(std::function<kestrin::UserChoices()> read,
                    std::function<QString(const kestrin::UserChoices &choices)> keep)
    {
        m_services.readChoices = std::move(read);
        m_services.keepChoices = std::move(keep);
    }
    void ShowMessage(const QString &message, const QString &explanation, const QString &buttonCaption);
    // Every way of starting an update ends here.
    void UpdateProgram(const ProductRef &product);
    // The downloaded package has arrived: validate it and hand it to the system installer.
    void InstallProduct(bool isSelf);

    // Whether an evaluation is under way (its catalogue request, its message included).
    bool isEvaluating() const { return m_evaluating > 0; }

signals:
    // The run ends with this exit status because the window stayed hidden with nothing to show
    // (only where hidden runs may not stay alive). The window closes right after.
    void hiddenRunEnded(int exitStatus);
    // The window is closing: what works in its temporary folder (a download) stops now, before
    // the folder goes.
    void closing();
    // The window has closed: the run is ending (the window itself goes a moment later).
    void closed();

protected:
    // Closing ends the run: the timers stop, a message goes, the temporary folder is removed. The
    // window is deleted once no handler of its own that lets the event loop run is under way.
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Evaluated { Completed, NotObtained, NotReadable, WindowClosed };
    // Held while a handler lets the event loop run (a message, the catalogue request).
    class LoopScope;

    void Opening();
    void Closing();
    // The design's least width, or more where the language's title, headings or the rows' statuses
    // need it to be read whole; a narrower window widens.
    void fitToTexts();
    void tmrLaunch_Action();
    void tmrLoadXML_Action();
    void lstMain_SelectionChanged();
    void lstMain_CellPressed(int row, int column, int x, int y);
    void lstMain_DoublePressed();
    // The row's menu: "Update" and "Release Notes", each only where the row's icons offer it; then,
    // for a row whose update a person is offered, what they can say about it (kestrin::choicesFor).
    void lstMain_ContextMenu(int row, const QPoint &globalPos);
    // Keeps the person's choice about `product` and puts the rows' marks right.
    void keepChoice(const ProductRef &product, kestrin::PersonChoice choice);
    // Each row's mark from its offer: "skipped" beside the status of a skipped version.
    void showMarks();
    // A press on the status icon area starts an update wherever the row is not up to date.
    bool rowOffersUpdate(int row) const;
    // A press on the release-notes area opens them wherever the product has an address for them.
    static bool rowOffersReleaseNotes(const ProductRef &product);
    void btnUpdate_Pressed();

    Evaluated evaluate(int row);
    void carryOut(bool updateOffered, bool loadedBefore);
    // A scheduled run's notification in place of the window: true when the window is not shown now.
    bool noticeInstead();
    // An update of an earlier run that did not complete: said once, with "Try Again" and "Not Now".
    void tellIncompleteUpdate();
    void showWindow();
    void endHiddenRun(int exitStatus);
    QString logoFor(bool partner) const;

    RunModes &m_runModes;
    kestrin::MainWindowServices m_services;
    std::unique_ptr<kestrin::PictureStore> m_pictures;
    kestrin::UpdateProgramBody m_updateProgram;
    kestrin::InstallProductBody m_installProduct;
    // The row whose update the last press on the list started, or -1: the double click that this
    // press begins must not start it a second time.
    int m_pressStartedUpdate = -1;
    // How many handlers of this window run the event loop right now, and whether it has closed.
    int m_loopsRunning = 0;
    bool m_closed = false;
    // The rows of the last evaluation that ran to its end, in the list's order, and their offers.
    QList<kestrin::ProductRow> m_rows;
    QList<kestrin::Offer> m_offers;
    // How many evaluations are under way (a refresh may run inside the message of another).
    int m_evaluating = 0;
    // The installed copy has taken over: the temporary folder and the claim are its own.
    bool m_handedOver = false;
    // The rows the last evaluation offers.
    QList<kestrin::ProductRow> m_offered;
};

// A close while a handler of the window runs the event loop would, in Qt, delete the window inside
// that loop, under the handler (and a dialog it owns). Its deletion waits for the last such
// handler to return; the handlers look at whether the window closed once the loop is back.
class frmMain::LoopScope {
public:
    explicit LoopScope(frmMain &window) : m_window(window) { ++m_window.m_loopsRunning; }
    ~LoopScope()
    {
        if (--m_window.m_loopsRunning == 0 && m_window.m_closed)
            m_window.deleteLater();
    }
    LoopScope(const LoopScope &) = delete;
    LoopScope &operator=(const LoopScope &) = delete;

private:
    frmMain &m_window;
};
