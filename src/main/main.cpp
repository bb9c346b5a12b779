// Process entry: the headless modes need no display and no application window, so the command
// line is read before any application object exists.
#include "App.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "Globals.h"
#include "GraphicalSession.h"
#include "Headless.h"
#include "LastCheckFile.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "OfferState.h"
#include "ScheduledRun.h"
#include "SingleRun.h"
#include "UserRunFolder.h"
#include "WindowRun.h"
#include "frmLogging.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const kestrin::CommandLine commandLine = kestrin::parseCommandLine(arguments.mid(1));
    if (commandLine.kind != kestrin::RunKind::Window)
        return kestrin::runHeadless(commandLine, argc, argv);

    // The time of the last completed check, kept per user: a scheduled run looks at it (and ends
    // here, before it has a window, when no check is due); every run that completes a check records
    // it.
    // The settings in force, read once for the run: whether a scheduled one checks, the catalogue
    // followed, and what is offered.
    const kestrin::Policy policy = kestrin::readWindowRunPolicy();
    kestrin::LastCheckFile lastCheck;
    if (commandLine.scheduled
        && !kestrin::scheduledRunGoesAhead(commandLine, lastCheck, &kestrin::systemClock, policy))
        return 0;

    // Qt would abort (status 134) when it finds no display; a person gets a sentence instead.
    if (!kestrin::missingGraphicalSession().isEmpty()) {
        std::fputs("no display to open the window on; `kestrin --list` works without one\n", stderr);
        return 1;
    }

    App app(argc, argv);
    // A pre-release build shows every diagnostic line in the log window, from the first one on.
    kestrin::attachLogWindow(app);
    app.Opening(kestrin::commandLineText(QCoreApplication::applicationFilePath(), arguments.mid(1)),
                commandLine.scheduled);

    // One windowed run at a time for this user, claimed before the launch sequence empties the
    // temporary folder: a second run (a silent check while a person has the window open, or the
    // program started twice) would destroy the first one's download there. The second run tells
    // the first one, which shows its window when a person asked for it, and ends quietly.
    // The guard and the folder live in a folder of this user's alone: in the shared /tmp another
    // user could hold or plant them first. Without one the run goes on unguarded and the launch
    // reports the folder it could not have.
    const QString runFolder
        = kestrin::guarded("App.SingleRun", QString(), [] { return kestrin::userRunFolder(GlobalMod::appID); });
    kestrin::SingleRun singleRun(kestrin::singleRunPlace(runFolder, GlobalMod::appID));
    if (singleRun.claim(!app.isSilent) == kestrin::SingleRun::Claim::Second)
        return 0;

    kestrin::NetworkCatalogueSource catalogue
        = kestrin::NetworkCatalogueSource::forChannel(policy.channel(), policy.catalogueMirror());
    kestrin::OfferStateFiles offerState;
    kestrin::DialogMessagePresenter messages;
    // Packages through the site's cache, where the administrator names one.
    kestrin::InstallationSeams installation;
    installation.download.packageCache = policy.packageCache();
    installation.download.packageCacheOnly = policy.packageCacheOnly();
    kestrin::WindowRun run(app, singleRun, catalogue, messages, std::move(installation),
                           [&lastCheck] { lastCheck.recordCompletedCheck(kestrin::systemClock()); },
                           kestrin::WindowRun::offerSeamsFor(policy, offerState, catalogue));
    return run.exec();
}
