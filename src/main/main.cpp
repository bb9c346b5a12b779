// Process entry: the headless modes need no display and no application window, so the command
// line is read before any application object exists.
#include "App.h"
#include "CommandLine.h"
#include "Globals.h"
#include "Headless.h"
#include "LastCheckFile.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "OfferState.h"
#include "ScheduledRun.h"
#include "SingleRun.h"
#include "WindowRun.h"
#include "frmLogging.h"

#include <QDir>
#include <QStringList>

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

    App app(argc, argv);
    // A pre-release build shows every diagnostic line in the log window, from the first one on.
    kestrin::attachLogWindow(app);
    app.Opening(kestrin::commandLineText(QCoreApplication::applicationFilePath(), arguments.mid(1)),
                commandLine.scheduled);

    // One windowed run at a time for this user, claimed before the launch sequence empties the
    // temporary folder: a second run (a silent check while a person has the window open, or the
    // program started twice) would destroy the first one's download there. The second run tells
    // the first one, which shows its window when a person asked for it, and ends quietly.
    kestrin::SingleRun singleRun(kestrin::singleRunPlace(QDir::tempPath(), GlobalMod::appID));
    if (singleRun.claim(!app.isSilent) == kestrin::SingleRun::Claim::Second)
        return 0;

    const QUrl address = kestrin::NetworkCatalogueSource::addressFor(policy.channel(), policy.catalogueMirror());
    kestrin::NetworkCatalogueSource catalogue(address, kestrin::NetworkCatalogueSource::onlineProbeFor(address));
    catalogue.setChannel(policy.channel());
    kestrin::OfferStateFiles offerState;
    kestrin::DialogMessagePresenter messages;
    kestrin::WindowRun run(app, singleRun, catalogue, messages, {},
                           [&lastCheck] { lastCheck.recordCompletedCheck(kestrin::systemClock()); },
                           kestrin::WindowRun::offerSeamsFor(policy, offerState));
    return run.exec();
}
