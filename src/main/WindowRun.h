#pragma once

#include "Installation.h"
#include "Installations.h"
#include "Launcher.h"
#include "NetworkCatalogueSource.h"
#include "OfferState.h"
#include "ProcessRunner.h"
#include "QuitSignals.h"
#include "ScheduledNotice.h"
#include "frmMain.h"

#include <QPointer>

#include <functional>
#include <memory>

class App;

namespace kestrin {

class CatalogueSource;
class MessagePresenter;
class SingleRun;

// Everything a windowed run wires around the main window: the installations it looks at, the
// launcher, the download and hand-off, the exit status of a hidden run, the single-run claim and
// the orderly end on a signal.
// The program's entry uses it with the network catalogue and real dialogs; the end-to-end driver
// and tests use it with their own catalogue address and recorded messages, so what a test presses
// is wired exactly as the program is.
class WindowRun {
public:
    // `catalogue` and `messages` must outlive the run. `seams`: the installation's, for tests (the
    // real parts by default). `checkCompleted` is called when the run has completed a check (see
    // MainWindowServices::checkCompleted).
    // `offers`: the offer decision with the run's settings and the user's state, and the person's
    // choices kept there (MainWindowServices; their defaults without them where empty).
    struct OfferSeams {
        MainWindowServices::OfferDecision decide;
        std::function<UserChoices()> readChoices;
        std::function<QString(const UserChoices &choices)> keepChoices;
    };
    WindowRun(App &app, SingleRun &singleRun, CatalogueSource &catalogue, MessagePresenter &messages,
              InstallationSeams seams = {}, std::function<void()> checkCompleted = [] {}, OfferSeams offers = {});
    ~WindowRun();
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    // The program's offer decision and the person's choices: `policy` and the user's offer state
    // (both must outlive the run). Each decision ends an evaluation, which is recorded for
    // `kestrin --status` with the signed time of the catalogue `catalogue` last obtained (it too
    // must outlive the run).
    static OfferSeams offerSeamsFor(const Policy &policy, OfferStateFiles &state, const NetworkCatalogueSource &catalogue);

    frmMain *window() const { return m_window; }
    Installation &installation() { return *m_installation; }

    // Runs the event loop until the last window has gone. The exit status: the event loop's, or, on
    // Linux, why a hidden run had nothing to show (1 the launch failed, 2 no catalogue was obtained,
    // 3 the catalogue could not be read).
    int exec();

private:
    App &m_app;
    const ProcessRunner m_runner;
    const FileInstallationLookup m_installations;
    const Launcher m_launcher;
    QPointer<frmMain> m_window;
    int m_hiddenRunStatus = 0;
    std::unique_ptr<Installation> m_installation;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<ScheduledNotice> m_notice;
    QuitSignals m_signals;
};

} // namespace kestrin
