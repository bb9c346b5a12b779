#include "WindowRun.h"

#include "App.h"
#include "BuildSettings.h"
#include "Pictures.h"
#include "ProductList.h"
#include "SingleRun.h"
#include "frmMain.h"

#include <QApplication>
#include <QTimer>

namespace kestrin {

WindowRun::WindowRun(App &app, SingleRun &singleRun, CatalogueSource &catalogue, MessagePresenter &messages,
                     std::function<void()> checkCompleted)
    : m_app(app), m_installations(m_runner), m_launcher(m_runner)
{
    // Every window of the run carries the logo; the desktop entry of the package has the bundle
    // identifier's name, which tells the desktop which entry the windows belong to.
    PictureStore pictures;
    QApplication::setWindowIcon(applicationIcon(pictures));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildSettings::fallbackBundleId));
    m_window = new frmMain(app, {.catalogue = catalogue,
                                 .installations = m_installations,
                                 .launcher = m_launcher,
                                 .messages = messages,
                                 .answerWaitingRuns = [&singleRun] { singleRun.answerWaiting(); },
                                 .checkCompleted = std::move(checkCompleted)});
    frmMain *window = m_window;
    QObject::connect(window, &frmMain::hiddenRunEnded, &app, [this](int status) { m_hiddenRunStatus = status; });

    // The download, its progress window and the hand-off to the system installer.
    m_installation = std::make_unique<Installation>(
        InstallationHost{.mainWindow = window,
                         .selectedProduct = window->selectedProduct,
                         .tempDir = window->tempDir,
                         .downloadedFile = window->downloadedFile,
                         .modes = app,
                         .refreshList = [this] { m_window->LoadXMLData(m_window->lstMain->selectedRow()); },
                         .closeMainWindow = [this] { m_window->close(); },
                         .installProduct = [this](bool isSelf) { m_window->InstallProduct(isSelf); }},
        m_launcher, m_runner);
    window->setUpdateProgram([this](const ProductRef &product) { m_installation->UpdateProgram(product); });
    window->setInstallProduct([this](bool isSelf) { m_installation->InstallProduct(isSelf); });
    app.trackWindow(window);

    // A person started the program again: this run is theirs now. A launch still under way shows
    // the window at its end as any run a person starts; a window already evaluated comes forward.
    QObject::connect(&singleRun, &SingleRun::windowWanted, window, [this] {
        m_app.isSilent = false;
        m_app.isScheduled = false;
        if (m_window->tmrLaunch->isActive() || m_window->tmrLoadXML->isActive())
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
