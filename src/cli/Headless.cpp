#include "Headless.h"

#include "AppIdentity.h"
#include "CheckSchedule.h"
#include "BuildSettings.h"
#include "DebugPrint.h"
#include "ErrorReport.h"
#include "Evaluation.h"
#include "Globals.h"
#include "HeadlessDownload.h"
#include "Installations.h"
#include "ListOutput.h"
#include "NetworkCatalogueSource.h"
#include "OSVersion.h"
#include "OfferState.h"
#include "Settings.h"
#include "SettingsScopes.h"
#include "StatusRecord.h"
#include "ProcessRunner.h"
#include "QuitSignals.h"
#include "SystemLog.h"
#include "Texts.h"
#include "Versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace kestrin {

namespace {

// Exit statuses of --list.
constexpr int kListed = 0;
constexpr int kNotObtained = 2;
constexpr int kNotReadable = 3;
constexpr int kUsage = 64;

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The catalogue text as a window run would get it, or the exit status that says why there is none.
// The reasons go to standard error: the offline message directly (the window shows it in a
// dialog), everything else as the window's report through the diagnostic log; a request that a
// signal stopped (`signalled` not 0) has no reason to tell.
std::optional<QByteArray> obtainCatalogue(const CommandLine &commandLine, CatalogueSource &source,
    const int &signalled, std::optional<qint64> &signedTimestamp)
{
    if (!commandLine.catalogueFile.isEmpty()) {
        // The maker's preview of a catalogue before it is published: nothing vouches for it.
        print(stderr,
            QStringLiteral("kestrin: %1 is an unchecked preview: neither its signature nor its age is checked\n")
                .arg(commandLine.catalogueFile));
        RetrievalResult file = readCatalogueFile(commandLine.catalogueFile);
        if (file.outcome == RetrievalOutcome::Obtained)
            return std::move(file.text);
        print(stderr, QStringLiteral("kestrin: %1\n").arg(file.errorMessage));
        return std::nullopt;
    }

    const bool debugMode
        = QFileInfo::exists(QDir(GlobalMod::appFolder).filePath(QLatin1String(kDebugCatalogueName)));
    RetrievalResult result = source.retrieve(debugMode, GlobalMod::appFolder);
    if (signalled != 0)
        return std::nullopt;
    for (const RetrievalNote &note : std::as_const(result.notes))
        GlobalMod::DebugPrint(noteLine(QStringLiteral("frmMain.DownloadXML"), note));
    switch (result.outcome) {
    case RetrievalOutcome::Obtained:
        signedTimestamp = result.signedTimestamp;
        return std::move(result.text);
    case RetrievalOutcome::HostUnreachable:
        print(stderr,
            QStringLiteral("kestrin: %1: %2\n").arg(GlobalMod::strError(), AppTexts::strNoInternet()));
        break;
    case RetrievalOutcome::Failed:
        GlobalMod::DebugPrint(
            errorReport(QStringLiteral("frmMain.DownloadXML"), result.errorNumber, result.errorMessage));
        break;
    }
    return std::nullopt;
}

} // namespace

int evaluateHeadless(
    const CommandLine &commandLine, CatalogueSource &source, const Policy &policy, HeadlessEvaluation &result)
{
    installTranslations(QLocale::system().uiLanguages());
    GlobalMod::appFolder = applicationFolderFor(QCoreApplication::applicationFilePath());

    // A signal stops the catalogue request, the one thing here that waits; the run then ends
    // with the shell's status for it, 128 + the signal's number, and prints nothing.
    int signalled = 0;
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &quitSignals, [&](int number) {
        signalled = number;
        source.abort();
    });
    std::optional<qint64> signedTimestamp;
    const std::optional<QByteArray> catalogue = obtainCatalogue(commandLine, source, signalled, signedTimestamp);
    if (signalled != 0)
        return 128 + signalled;
    if (!catalogue)
        return kNotObtained;

    const ProcessRunner runner;
    const FileInstallationLookup installations(runner);
    EvaluationContext context;
    context.language = GlobalMod::strLanguage();
    context.osVersionNumber = osVersionNumberOrFallback(runningMacOSVersion());
    context.installations = &installations;
    context.statusTexts = statusTexts();
    Evaluation evaluation = evaluateCatalogue(*catalogue, context);
    if (evaluation.error) {
        GlobalMod::DebugPrint(errorReport(
            QStringLiteral("frmMain.LoadXMLData"), evaluation.error->number, evaluation.error->message));
        return kNotReadable;
    }
    sortRows(evaluation.rows);
    OfferStateFiles state;
    state.setReadOnly(!commandLine.catalogueFile.isEmpty());
    const QDateTime now = systemClock();
    result.offered = applyPolicy(evaluation.rows, policy, state, AppTexts::strHeldByAdministrator(), now);
    result.rows = std::move(evaluation.rows);
    // The maker's preview is no evaluation of this machine's catalogue: it leaves the record alone.
    if (commandLine.catalogueFile.isEmpty())
        EvaluationRecordFile().keep(recordOf(result.rows, result.offered.offers, now, signedTimestamp, policy.channel()));
    return kListed;
}

int runList(const CommandLine &commandLine, CatalogueSource &source, const Policy &policy)
{
    // The diagnostic channel as in a window run, without the window: the system log, which also
    // writes to standard error.
    const SystemLogChannel log(BuildSettings::stageCode);
    HeadlessEvaluation evaluated;
    if (const int status = evaluateHeadless(commandLine, source, policy, evaluated); status != kListed)
        return status;
    print(stdout,
        commandLine.json ? QString::fromUtf8(listJson(evaluated.rows, evaluated.offered.offers))
                         : listText(evaluated.rows));
    return kListed;
}

int runHeadless(const CommandLine &commandLine, int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    switch (commandLine.kind) {
    case RunKind::Help:
        print(stdout, usageText());
        return 0;
    case RunKind::Version:
        print(stdout, QStringLiteral("Kestrin %1\n").arg(QLatin1String(BuildSettings::shortVersion)));
        return 0;
    case RunKind::UsageError:
        print(stderr, QStringLiteral("kestrin: %1\n\n").arg(commandLine.error) + usageText());
        return kUsage;
    case RunKind::List: {
        const Policy policy = readRunPolicy();
        NetworkCatalogueSource network = NetworkCatalogueSource::forChannel(policy.channel(), policy.catalogueMirror());
        return runList(commandLine, network, policy);
    }
    case RunKind::Policy: {
        const SystemLogChannel log(BuildSettings::stageCode);
        const Policy policy = readRunPolicy();
        print(stdout, commandLine.json ? QString::fromUtf8(policyJson(policy)) : policyText(policy));
        return 0;
    }
    case RunKind::Status:
        return runStatus(commandLine);
    case RunKind::Download: {
        const Policy policy = readRunPolicy();
        NetworkCatalogueSource network = NetworkCatalogueSource::forChannel(policy.channel(), policy.catalogueMirror());
        return runDownload(commandLine, network, policy);
    }
    case RunKind::Window:
        break;
    }
    return kUsage; // the window is no headless mode
}

} // namespace kestrin
