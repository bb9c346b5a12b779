// Process entry: the headless modes need no display and no application window, so the command
// line is read before any application object exists.
#include "App.h"
#include "CommandLine.h"
#include "Globals.h"
#include "Headless.h"
#include "Installation.h"
#include "Installations.h"
#include "Launcher.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "ProcessRunner.h"
#include "ProductList.h"
#include "SingleRun.h"
#include "frmMain.h"

#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTimer>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const kestrin::CommandLine commandLine = kestrin::parseCommandLine(arguments.mid(1));
    if (commandLine.kind != kestrin::RunKind::Window)
        return kestrin::runHeadless(commandLine, argc, argv);

    App app(argc, argv);
    app.Opening(kestrin::commandLineText(arguments));

    // One windowed run at a time for this user, claimed before the launch sequence empties the
    // temporary folder: a second run (a silent check while a person has the window open, or the
    // program started twice) would destroy the first one's download there. The second run tells
    // the first one, which shows its window when a person asked for it, and ends quietly.
    kestrin::SingleRun singleRun(kestrin::singleRunPlace(QDir::tempPath(), GlobalMod::appID));
    if (singleRun.claim(!app.isSilent) == kestrin::SingleRun::Claim::Second)
        return 0;

    // The outside world of the main window. They outlive it: it is deleted below at the latest.
    const kestrin::ProcessRunner runner;
    const kestrin::FileInstallationLookup installations(runner);
    kestrin::NetworkCatalogueSource catalogue;
    const kestrin::Launcher launcher(runner);
    kestrin::DialogMessagePresenter messages;

    QPointer<frmMain> window = new frmMain(app, {.catalogue = catalogue,
                                                 .installations = installations,
                                                 .launcher = launcher,
                                                 .messages = messages});
    // A run that ends because its hidden window had nothing to show (Linux) says so by its exit
    // status: 1 the launch failed, 2 no catalogue was obtained, 3 the catalogue could not be read.
    int hiddenRunStatus = 0;
    QObject::connect(window, &frmMain::hiddenRunEnded, &app, [&](int status) { hiddenRunStatus = status; });

    // The download, its progress window and the hand-off to the system installer.
    kestrin::Installation installation(
        {.mainWindow = window,
         .selectedProduct = window->selectedProduct,
         .tempDir = window->tempDir,
         .downloadedFile = window->downloadedFile,
         .modes = app,
         .refreshList = [&] { window->LoadXMLData(window->lstMain->selectedRow()); },
         .closeMainWindow = [&] { window->close(); },
         .installProduct = [&](bool isSelf) { window->InstallProduct(isSelf); }},
        launcher, runner);
    window->setUpdateProgram([&](const ProductRef &product) { installation.UpdateProgram(product); });
    window->setInstallProduct([&](bool isSelf) { installation.InstallProduct(isSelf); });
    app.trackWindow(window);

    // A person started the program again: this run is theirs now. A launch still under way shows
    // the window at its end as any run a person starts; a window already evaluated comes forward.
    QObject::connect(&singleRun, &kestrin::SingleRun::windowWanted, window, [&] {
        app.isSilent = false;
        if (window->tmrLaunch->isActive() || window->tmrLoadXML->isActive())
            return;
        window->show();
        window->raise();
        window->activateWindow();
    });
    // The temporary folder goes with the main window, and the claim with it (an installed copy
    // that this run starts before it closes must not find the claim still held).
    QObject::connect(window, &QObject::destroyed, &singleRun, &kestrin::SingleRun::release);

    const int status = app.exec();
    delete window;
    return status != 0 ? status : hiddenRunStatus;
}
