/*
 * Provides fakes for the main window's outside services and a harness that builds a frmMain wired
 * to them. FakeCatalogue and FakeInstallations answer from values a test sets beforehand, while
 * RecordingLauncher and RecordingMessages note each request and can run a hook at that moment.
 * catalogueXml turns Entry values into catalogue text for the fake catalogue to return.
 * WindowHarness::make hands these fakes, plus lambdas over the harness's own fields, to the
 * window. A test sets fields before calling make and reads the counters and lists afterwards.
 */
#pragma once

// Fakes for the main window's outside world, and a harness that builds a window with them.

#include "Evaluation.h"
#include "Globals.h"
#include "Launcher.h"
#include "MessageDialog.h"
#include "ProcessRunner.h"
#include "ProductList.h"
#include "Retrieval.h"
#include "RunModes.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace kestrin::test {

class FakeCatalogue : public CatalogueSource {
public:
    // Counts calls and keeps the last arguments so a test can check what the window asked for. It
    // returns whatever `result` holds, which is default-constructed until obtain or a test assigns
    // it.
    RetrievalResult retrieve(bool debugMode, const QString &appFolder) override
    {
        ++calls;
        lastDebugMode = debugMode;
        lastAppFolder = appFolder;
        return result;
    }
    // Marks the retrieval as Obtained with the given catalogue text, and sets the remaining
    // members to zero and empty.
    void obtain(const QByteArray &text) { result = {RetrievalOutcome::Obtained, text, 0, {}}; }

    RetrievalResult result;
    int calls = 0;
    bool lastDebugMode = false;
    QString lastAppFolder;
};

// Bundles by path with their versions; any other path named in `items` exists as well (markers).
class FakeInstallations : public InstallationLookup {
public:
    // A path exists if it is either a versioned bundle or a marker. For example, inserting
    // "/A.app" into `versions` makes both exists and appVersion see it.
    bool exists(const QString &path) const override { return versions.contains(path) || items.contains(path); }
    QString appVersion(const QString &bundlePath) const override
    {
        // A bundle with no recorded version reports "0.0" rather than an empty string.
        return versions.value(bundlePath, QStringLiteral("0.0"));
    }

    QMap<QString, QString> versions;
    QSet<QString> items;
};

class RecordingLauncher : public Launcher {
public:
    // None of the overrides below call the base class, so nothing is really opened or started.
    explicit RecordingLauncher(const ProcessRunner &runner) : Launcher(runner) {}
    // These overrides are const, so the recording lists are declared mutable.
    bool openURL(const QString &url) const override
    {
        urls << url;
        return true;
    }
    bool openFile(const QString &path) const override
    {
        files << path;
        return true;
    }
    bool startApplication(const QString &bundlePath) const override
    {
        applications << bundlePath;
        // The bundle is recorded before the hook runs, so the hook can already see it in
        // `applications`.
        return onStartApplication ? onStartApplication() : true;
    }

    // What starting an application does besides being noted; succeeds when empty.
    std::function<bool()> onStartApplication;
    mutable QStringList urls;
    mutable QStringList files;
    mutable QStringList applications;
};

class RecordingMessages : public MessagePresenter {
public:
    struct Shown {
        QString message;
        QString explanation;
        QString caption;
        bool windowVisible = false;
    };
    void present(QWidget *mainWindow, const QString &message, const QString &explanation,
                 const QString &buttonCaption) override
    {
        // Notes whether the window was showing at that moment; a null window counts as not
        // visible.
        shown.append({message, explanation, buttonCaption, mainWindow && mainWindow->isVisible()});
        if (onPresent)
            onPresent();
    }

    bool ask(QWidget *mainWindow, const QString &message, const QString &explanation, const QString &accept,
             const QString &decline) override
    {
        // Questions go into the same list as plain messages, with both button captions joined as
        // "accept|decline". This lets a test tell a question by its caption.
        shown.append({message, explanation, accept + QLatin1Char('|') + decline, mainWindow && mainWindow->isVisible()});
        if (onPresent)
            onPresent();
        // The answer depends only on `accepts`, never on the text asked.
        return accepts;
    }

    QList<Shown> shown;
    // What happens while a message is open (the event loop runs then).
    std::function<void()> onPresent;
    // The answer to a question: its first button.
    bool accepts = false;
};

// One catalogue entry for the user's language.
struct Entry {
    QString name;
    QString path;
    QString newVersion = QStringLiteral("2.0.0");
    QString minVersion = QStringLiteral("1.0.0");
    QString osMin;
    bool isFree = true;
    QString releaseNotesURL;
    QString url = QStringLiteral("https://downloads.example.test/app.pkg");
    bool critical = false;
};

// Each entry becomes a product with language "*" and a productCode equal to its name. Name, path,
// url and release notes are HTML-escaped, but the versions and OSMin go in as written. OSMin,
// critical and releaseNotesURL appear only when set, and isFree false becomes isFree="no".
inline QByteArray catalogueXml(const QList<Entry> &entries)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n");
    for (const Entry &e : entries) {
        xml += QStringLiteral("<product name=\"%1\" language=\"*\">").arg(e.name.toHtmlEscaped());
        xml += QStringLiteral("<productCode>%1</productCode>").arg(e.name.toHtmlEscaped());
        xml += QStringLiteral("<path>%1</path>").arg(e.path.toHtmlEscaped());
        xml += QStringLiteral("<newVersion>%1</newVersion>").arg(e.newVersion);
        xml += QStringLiteral("<minVersion>%1</minVersion>").arg(e.minVersion);
        if (!e.osMin.isEmpty())
            xml += QStringLiteral("<OSMin>%1</OSMin>").arg(e.osMin);
        xml += QStringLiteral("<url isFree=\"%1\">%2</url>")
                   .arg(e.isFree ? QStringLiteral("yes") : QStringLiteral("no"), e.url.toHtmlEscaped());
        if (e.critical)
            xml += QStringLiteral("<critical>true</critical>");
        if (!e.releaseNotesURL.isEmpty())
            xml += QStringLiteral("<releaseNotesURL>%1</releaseNotesURL>").arg(e.releaseNotesURL.toHtmlEscaped());
        xml += QStringLiteral("</product>\n");
    }
    xml += QStringLiteral("</catalogue>\n");
    return xml.toUtf8();
}

// A main window with fakes all round. The launch timer is stopped unless `launch` is asked for,
// so tests that look at the window alone are not overtaken by the launch sequence.
class WindowHarness {
public:
    WindowHarness() = default;
    // Copying is deleted because the service lambdas capture `this`, so a copy's window would
    // still update the original harness.
    WindowHarness(const WindowHarness &) = delete;
    WindowHarness &operator=(const WindowHarness &) = delete;
    ~WindowHarness()
    {
        // The QPointer is null if the window is already gone, and deleting null does nothing.
        // Flushing deferred deletes here, before the members are destroyed, lets objects scheduled
        // with deleteLater go while the fakes they use still exist.
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmMain &make(bool launch = false)
    {
        MainWindowServices services{.catalogue = catalogue,
                                    .installations = installations,
                                    .launcher = launcher,
                                    .messages = messages,
                                    .isAdminAccount =
                                        [this] {
                                            ++adminChecks;
                                            // Lets a test check whether the administrator check
                                            // happened before or after the window was shown.
                                            windowVisibleAtAdminCheck = window && window->isVisible();
                                            return administrator;
                                        },
                                    .supportFolder = supportFolder,
                                    .hiddenRunStaysAlive = hiddenRunStaysAlive,
                                    .pictures = pictures,
                                    .answerWaitingRuns = answerWaitingRuns,
                                    .claim = claim,
                                    .checkCompleted = [this] { ++checksCompleted; },
                                    .offerDecision =
                                        [this](QList<ProductRow> &rows) {
                                            // Offers are decided with a default Policy against the
                                            // harness's current choices and clock.
                                            return decideOffers(rows, Policy(), choices, {},
                                                                AppTexts::strHeldByAdministrator(), now);
                                        },
                                    .noticeInstead = noticeInstead,
                                    .incompleteUpdate = incompleteUpdate,
                                    .readChoices = [this] { return choices; },
                                    .keepChoices =
                                        [this](const UserChoices &kept) {
                                            // A non-empty keepFailure simulates a failed save: the
                                            // choices stay unchanged and the failure text is
                                            // returned.
                                            if (keepFailure.isEmpty())
                                                choices = kept;
                                            return keepFailure;
                                        },
                                    .clock = [this] { return now; }};
        window = new frmMain(modes, services);
        if (!launch)
            window->tmrLaunch->stop();
        // Requested updates are collected instead of run.
        window->setUpdateProgram([this](const ProductRef &product) { updates << product; });
        QObject::connect(window.data(), &frmMain::hiddenRunEnded, [this](int status) { exitStatuses << status; });
        // Set even when the window deletes itself after closing, once settle has flushed the
        // deletion.
        QObject::connect(window.data(), &QObject::destroyed, [this] { destroyed = true; });
        return *window;
    }

    // Lets the deferred deletion of a closed window happen.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A product list row whose bundle is installed (in the fake lookup) at `version`.
    void install(const QString &path, const QString &version) { installations.versions.insert(path, version); }

    FakeCatalogue catalogue;
    FakeInstallations installations;
    // Declared before launcher, because members are built in declaration order and launcher needs
    // the runner in its constructor.
    ProcessRunner runner;
    RecordingLauncher launcher{runner};
    RecordingMessages messages;
    RunModes modes;
    bool administrator = true;
    bool hiddenRunStaysAlive = false;
    QString supportFolder = QStringLiteral("/nonexistent-support-folder");
    PictureStore::Loader pictures = &PictureStore::compiledPicture;
    std::function<void()> answerWaitingRuns = [] {};
    // The run's claim, handed over when the installed copy takes over.
    ClaimHandOver claim;
    std::function<NoticeOutcome(const QList<ProductRow> &, NoticeAnswered)> noticeInstead;
    std::function<std::optional<std::pair<QString, QString>>(const QList<ProductRow> &)> incompleteUpdate;
    // The person's choices as kept, the decision's and the reminders' clock, and why keeping them
    // fails (empty: it does not).
    UserChoices choices;
    // A fixed clock keeps date-dependent decisions and reminders repeatable.
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
    QString keepFailure;
    int adminChecks = 0;
    int checksCompleted = 0;
    bool windowVisibleAtAdminCheck = false;
    QList<ProductRef> updates;
    QList<int> exitStatuses;
    bool destroyed = false;
    // Goes null when the window is destroyed by any path, which the destructor and the
    // administrator-check lambda rely on.
    QPointer<frmMain> window;
};

} // namespace kestrin::test
