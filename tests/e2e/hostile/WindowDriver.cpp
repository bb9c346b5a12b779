// kestrin_window_driver: the program's window run, wired as src/main/main.cpp wires it (the same
// claim of the run, the same services, the same installation), with a person's press added, so
// that the end-to-end tests can reach what only a click reaches (a download, the release notes) in
// a process of its own that they can also kill. It takes kestrin's own arguments ("-silent"); with
// a headless one (--list) it runs that mode as the program does, with the catalogue source below.
//
// What the "person" does comes from the environment of this test helper:
//   KESTRIN_DRIVER_CATALOGUE_URL  fetch the catalogue from this address, the host counting as
//                                 reachable (a loopback server of the test), instead of the build's
//                                 address; the debug file next to the driver still comes first
//   KESTRIN_DRIVER_CATALOGUE_KEYS the catalogue's public keys, as a build configured with
//                                 KESTRIN_CATALOGUE_PUBLIC_KEYS set to this text has them (the
//                                 memory of catalogues seen is the user's, as the program's is)
//   KESTRIN_DRIVER_CA_FILE        a certificate authority (PEM file) the catalogue's TLS trusts
//                                 beside the system's, as one installed on the system would be
//   KESTRIN_DRIVER_OFFLINE        "1": the reachability question says the host cannot be reached
//   KESTRIN_DRIVER_PRESS          "update:ROW" or "notes:ROW": once the list is filled, a press on
//                                 that row's status icon or release-notes icon; "none": the person
//                                 leaves the window open and idle once it shows the list, and
//                                 says so ("moment: evaluated")
//   KESTRIN_DRIVER_KEYS           once the list is filled, instead of a press: these keys, separated
//                                 by spaces, in QKeySequence's portable text ("Ctrl+, Tab Down
//                                 Return"), typed one after another to the control that has the
//                                 keyboard; a window that comes up meanwhile gets the keyboard, as
//                                 a window manager gives it. Then the person closes the window
//   KESTRIN_DRIVER_BOUND_MS       how long to wait for the outcome of the press (default 20000)
//   KESTRIN_DRIVER_INTERRUPT      "ACTION:MOMENT": at one of the moments when the run lets the event
//                                 loop run inside a handler, ACTION "close" (the person closes the
//                                 main window) or "quit" (the system quits the application, as the
//                                 Dock's Quit or a logout does). MOMENT "catalogue" (while the
//                                 catalogue request runs), "pause" (in the pause before a message)
//                                 or "message" (while a message is open). ACTION "wait": nothing
//                                 is done, the moment is only told ("moment: MOMENT") for a test
//                                 that acts from outside (sends a signal)
//
// Messages are recorded instead of shown in a modal dialog that nobody would dismiss; with an
// interruption they are real dialogs as well, and each one that comes up is a "dialog:" line. At
// the end it prints what a person would see, one fact per line ("window:", "row:", "message:",
// "dialog:", "progress:", "memory:"), and ends with the status the program would end with.
#include "App.h"
#include "CatalogueSignature.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "Globals.h"
#include "Headless.h"
#include "HeadlessDownload.h"
#include "Installation.h"
#include "Installations.h"
#include "LastCheckFile.h"
#include "Launcher.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "ProcessRunner.h"
#include "ProductList.h"
#include "ScheduledRun.h"
#include "SingleRun.h"
#include "UserRunFolder.h"
#include "WindowRun.h"
#include "frmLogging.h"
#include "frmMain.h"
#include "wAutoUpdate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSslConfiguration>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// One line per fact: a line feed inside a text must not look like a fact of its own.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

class RecordedMessages : public kestrin::MessagePresenter {
public:
    void present(QWidget *mainWindow, const QString &message, const QString &explanation,
                 const QString &buttonCaption) override
    {
        shown << oneLine(message) + QLatin1Char('\t') + oneLine(explanation);
        if (onPresent)
            onPresent();
        if (dialogs)
            dialogs->present(mainWindow, message, explanation, buttonCaption);
    }
    // A question is recorded as a message with its two answers; the person says the second one.
    bool ask(QWidget *mainWindow, const QString &message, const QString &explanation, const QString &accept,
             const QString &decline) override
    {
        shown << oneLine(message) + QLatin1Char('\t') + oneLine(explanation) + QLatin1Char('\t') + accept +
                     QLatin1Char('|') + decline;
        if (onPresent)
            onPresent();
        return dialogs && dialogs->ask(mainWindow, message, explanation, accept, decline);
    }
    void dismiss() override
    {
        if (dialogs)
            dialogs->dismiss();
    }
    QStringList shown;
    // The program's own dialogs, when the run is to be interrupted while one waits or is open.
    std::unique_ptr<kestrin::DialogMessagePresenter> dialogs;
    std::function<void()> onPresent;
};

// The catalogue source, with a word to the driver when the request starts.
class WatchedCatalogue : public kestrin::CatalogueSource {
public:
    explicit WatchedCatalogue(kestrin::CatalogueSource &inner) : m_inner(inner) {}
    kestrin::RetrievalResult retrieve(bool debugMode, const QString &appFolder) override
    {
        if (onRequest)
            onRequest();
        return m_inner.retrieve(debugMode, appFolder);
    }
    std::function<void()> onRequest;

private:
    kestrin::CatalogueSource &m_inner;
};

struct Press {
    enum class Icon { Status, ReleaseNotes } icon = Icon::Status;
    int row = 0;
};

std::optional<Press> pressFromEnvironment()
{
    const QString text = qEnvironmentVariable("KESTRIN_DRIVER_PRESS");
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    Press press;
    press.icon = parts[0] == QLatin1String("notes") ? Press::Icon::ReleaseNotes : Press::Icon::Status;
    press.row = parts[1].toInt();
    return press;
}

// The person's keys (KESTRIN_DRIVER_KEYS), each to the control that has the keyboard then. A
// window that the key brought up gets the keyboard before the next key.
void type(const QStringList &keys)
{
    for (const QString &key : keys) {
        const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (sequence.isEmpty() || !target) {
            std::printf("keys: cannot type %s\n", key.toUtf8().constData());
            return;
        }
        const QWidgetList before = QApplication::topLevelWidgets();
        QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
        QCoreApplication::processEvents();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !before.contains(window)) {
                window->activateWindow();
                (void)QTest::qWaitForWindowActive(window, 2000);
            }
        }
    }
}

QString peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    return {};
}

// What the person sees, gathered while the windows still exist.
struct Seen {
    QStringList lines;

    void window(frmMain *window)
    {
        lines.clear();
        lines << QStringLiteral("window: visible=%1 title=%2")
                     .arg(window->isVisible() ? 1 : 0)
                     .arg(oneLine(window->windowTitle()));
        for (int row = 0; row < window->lstMain->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << oneLine(window->lstMain->cellText(row, column));
            lines << QStringLiteral("row: ") + cells.join(QLatin1Char('\t'));
        }
    }

    // The progress window, and whether the package it fetched is still where it was saved.
    void progress(wAutoUpdate *progress, const QString &package)
    {
        lines.removeIf([](const QString &line) {
            return line.startsWith(QLatin1String("progress:")) || line.startsWith(QLatin1String("package:"));
        });
        if (!package.isEmpty())
            lines << QStringLiteral("package: present=%1 %2")
                         .arg(QFileInfo::exists(package) ? 1 : 0)
                         .arg(oneLine(package));
        lines << QStringLiteral("progress: state=%1 title=%2 progress=%3 button=%4 plain=%5")
                     .arg(int(progress->state()))
                     .arg(oneLine(progress->stTitle->text()), oneLine(progress->stProgress->text()),
                         oneLine(progress->btnCancel->text()))
                     .arg(progress->stTitle->textFormat() == Qt::PlainText ? 1 : 0);
    }
};

// The catalogue source the environment describes (see the top of this file), with the settings'
// channel and mirror applied to its address as the program applies them to its own.
kestrin::NetworkCatalogueSource catalogueFromEnvironment(const kestrin::Policy &policy)
{
    const QString catalogueURL = qEnvironmentVariable("KESTRIN_DRIVER_CATALOGUE_URL");
    const QStringList keys = qEnvironmentVariableIsSet("KESTRIN_DRIVER_CATALOGUE_KEYS")
        ? kestrin::publicKeysFromSetting(qEnvironmentVariable("KESTRIN_DRIVER_CATALOGUE_KEYS"))
        : kestrin::NetworkCatalogueSource::buildPublicKeys();
    std::optional<QSslConfiguration> tls;
    if (qEnvironmentVariableIsSet("KESTRIN_DRIVER_CA_FILE")) {
        tls = QSslConfiguration::defaultConfiguration();
        tls->addCaCertificates(qEnvironmentVariable("KESTRIN_DRIVER_CA_FILE"));
    }
    const bool offline = qEnvironmentVariable("KESTRIN_DRIVER_OFFLINE") == QLatin1String("1");
    const QUrl base = catalogueURL.isEmpty() ? kestrin::NetworkCatalogueSource::defaultAddress() : QUrl(catalogueURL);
    const QUrl address = kestrin::NetworkCatalogueSource::addressFor(policy.channel(), policy.catalogueMirror(), base);
    kestrin::NetworkCatalogueSource source = catalogueURL.isEmpty()
        ? kestrin::NetworkCatalogueSource(address, {}, tls, keys)
        : kestrin::NetworkCatalogueSource(address, [offline] { return !offline; }, tls, keys);
    source.setChannel(policy.channel());
    return source;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The headless modes, as main.cpp runs them; --list with the environment's catalogue source.
    const kestrin::CommandLine commandLine = kestrin::parseCommandLine(arguments.mid(1));
    if (commandLine.kind == kestrin::RunKind::List) {
        QCoreApplication headless(argc, argv);
        const kestrin::Policy policy = kestrin::readRunPolicy();
        kestrin::NetworkCatalogueSource catalogue = catalogueFromEnvironment(policy);
        return kestrin::runList(commandLine, catalogue, policy);
    }
    if (commandLine.kind == kestrin::RunKind::Download) {
        QCoreApplication headless(argc, argv);
        const kestrin::Policy policy = kestrin::readRunPolicy();
        kestrin::NetworkCatalogueSource catalogue = catalogueFromEnvironment(policy);
        kestrin::DownloadSeams seams;
        if (qEnvironmentVariableIsSet("KESTRIN_DRIVER_CA_FILE")) {
            seams.download.tls = QSslConfiguration::defaultConfiguration();
            seams.download.tls->addCaCertificates(qEnvironmentVariable("KESTRIN_DRIVER_CA_FILE"));
        }
        return kestrin::runDownload(commandLine, catalogue, policy, seams);
    }
    if (commandLine.kind != kestrin::RunKind::Window)
        return kestrin::runHeadless(commandLine, argc, argv);

    const kestrin::Policy policy = kestrin::readWindowRunPolicy();
    kestrin::LastCheckFile lastCheck;
    if (commandLine.scheduled
        && !kestrin::scheduledRunGoesAhead(commandLine, lastCheck, &kestrin::systemClock, policy)) {
        std::printf("scheduled: no check\n");
        return 0;
    }

    App app(argc, argv);
    // A pre-release build shows every diagnostic line in the log window, from the first one on.
    kestrin::attachLogWindow(app);
    app.Opening(kestrin::commandLineText(QCoreApplication::applicationFilePath(), arguments.mid(1)),
                commandLine.scheduled);

    const QString runFolder
        = kestrin::guarded("App.SingleRun", QString(), [] { return kestrin::userRunFolder(GlobalMod::appID); });
    kestrin::SingleRun singleRun(kestrin::singleRunPlace(runFolder, GlobalMod::appID));
    if (singleRun.claim(!app.isSilent) == kestrin::SingleRun::Claim::Second) {
        std::printf("claim: second\n");
        return 0;
    }

    kestrin::NetworkCatalogueSource catalogue = catalogueFromEnvironment(policy);
    RecordedMessages messages;
    WatchedCatalogue watchedCatalogue(catalogue);
    // Wired exactly as the program's own window run.
    kestrin::OfferStateFiles offerState;
    kestrin::InstallationSeams installationSeams;
    installationSeams.download.packageCache = policy.packageCache();
    installationSeams.download.packageCacheOnly = policy.packageCacheOnly();
    kestrin::WindowRun run(app, singleRun, watchedCatalogue, messages, std::move(installationSeams),
                           [&lastCheck] { lastCheck.recordCompletedCheck(kestrin::systemClock()); },
                           kestrin::WindowRun::offerSeamsFor(policy, offerState, catalogue));
    const QPointer<frmMain> window = run.window();
    kestrin::Installation &installation = run.installation();
    QObject::connect(&singleRun, &kestrin::SingleRun::windowWanted, &app, [] {
        std::printf("claim: window wanted\n");
        std::fflush(stdout);
    });

    // The person: waits for the first evaluation, presses, waits for what the press brings, and
    // closes the window.
    const std::optional<Press> press = pressFromEnvironment();
    const bool stays = qEnvironmentVariable("KESTRIN_DRIVER_PRESS") == QLatin1String("none");
    const int bound = qEnvironmentVariableIsSet("KESTRIN_DRIVER_BOUND_MS")
        ? qEnvironmentVariableIntValue("KESTRIN_DRIVER_BOUND_MS")
        : 20000;
    Seen seen;
    bool evaluated = false;
    bool pressed = false;
    QElapsedTimer sincePress;
    QElapsedTimer sinceSettled;
    QString endedBy = QStringLiteral("the window closed");
    QObject::connect(window->tmrLoadXML, &QTimer::timeout, &app, [&] { evaluated = true; });
    const auto progressWindow = [&] { return installation.progressWindows().window(); };
    QTimer person;
    person.setInterval(25);
    // The person has seen enough and closes the window, as the program's close does its work.
    const auto finish = [&](const QString &reason) {
        endedBy = reason;
        person.stop();
        window->close();
    };
    QObject::connect(&person, &QTimer::timeout, &app, [&] {
        if (!window)
            return;
        if (!evaluated)
            return;
        seen.window(window);
        if (wAutoUpdate *progress = progressWindow())
            seen.progress(progress, window->downloadedFile);
        if (stays) {
            if (window->xmlLoaded && window->isVisible()) {
                person.stop();
                std::printf("moment: evaluated\n");
                std::fflush(stdout);
            }
            return;
        }
        if (const QStringList keys = qEnvironmentVariable("KESTRIN_DRIVER_KEYS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            !keys.isEmpty()) {
            if (window->xmlLoaded && window->isVisible()) {
                person.stop();
                window->activateWindow();
                (void)QTest::qWaitForWindowActive(window, 2000);
                type(keys);
                finish(QStringLiteral("keys typed"));
            }
            return;
        }
        if (!press) {
            finish(QStringLiteral("evaluated"));
            return;
        }
        if (!pressed) {
            pressed = true;
            sincePress.start();
            if (press->row >= window->lstMain->rowCount()) {
                finish(QStringLiteral("no such row"));
                return;
            }
            const kestrin::StatusCellGeometry geometry = window->lstMain->statusGeometry();
            const QRect cell = window->lstMain->cellRect(press->row, kestrin::ProductList::statusColumn);
            const int x
                = press->icon == Press::Icon::Status ? geometry.statusIconX + 2 : geometry.infoIconX + 2;
            QTest::mouseClick(
                window->lstMain->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + x, cell.center().y()));
            return;
        }
        wAutoUpdate *progress = progressWindow();
        const bool outcomeShown = progress
            && (progress->state() == kestrin::ProgressState::Finished
                || progress->state() == kestrin::ProgressState::TransferFailed);
        const bool noProgressWindow = !progress && sincePress.elapsed() > 1000;
        if (outcomeShown || noProgressWindow) {
            // Detached helpers (the browser, the installer) get a moment to be started.
            if (!sinceSettled.isValid())
                sinceSettled.start();
            if (sinceSettled.elapsed() > 300) {
                finish(QStringLiteral("outcome shown"));
            }
        } else if (sincePress.elapsed() > bound) {
            finish(QStringLiteral("bound reached"));
        }
    });
    person.start();

    // The interruption, if one is asked for.
    const QStringList interruption = qEnvironmentVariable("KESTRIN_DRIVER_INTERRUPT").split(QLatin1Char(':'));
    const QString moment = interruption.value(1);
    bool interrupted = false;
    const auto interrupt = [&] {
        if (std::exchange(interrupted, true))
            return;
        if (interruption.value(0) == QLatin1String("wait")) {
            std::printf("moment: %s\n", moment.toUtf8().constData());
            std::fflush(stdout);
            return;
        }
        person.stop();
        endedBy = QStringLiteral("interrupted");
        if (interruption.value(0) == QLatin1String("quit"))
            QCoreApplication::quit();
        else if (window)
            window->close();
    };
    QStringList dialogsSeen;
    QPointer<QMessageBox> lastDialog;
    QTimer dialogWatch;
    if (interruption.size() == 2) {
        messages.dialogs = std::make_unique<kestrin::DialogMessagePresenter>();
        if (moment == QLatin1String("catalogue"))
            watchedCatalogue.onRequest = [&] { QTimer::singleShot(100, &app, interrupt); };
        else if (moment == QLatin1String("pause"))
            messages.onPresent = [&] { QTimer::singleShot(50, &app, interrupt); };
        QObject::connect(&dialogWatch, &QTimer::timeout, &app, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == lastDialog)
                return;
            lastDialog = box;
            dialogsSeen << oneLine(box->text());
            if (moment == QLatin1String("message"))
                interrupt();
        });
        dialogWatch.start(10);
    }

    const int status = run.exec();
    person.stop();
    dialogWatch.stop();
    for (const QString &dialog : dialogsSeen)
        std::printf("dialog: %s\n", dialog.toUtf8().constData());
    for (const QString &line : seen.lines)
        std::printf("%s\n", line.toUtf8().constData());
    for (const QString &message : messages.shown)
        std::printf("message: %s\n", message.toUtf8().constData());
    std::printf("ended: %s\n", endedBy.toUtf8().constData());
    std::printf("memory: %s\n", peakMemory().toUtf8().constData());
    std::fflush(stdout);
    return status;
}
