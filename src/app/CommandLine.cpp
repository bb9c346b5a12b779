#include "CommandLine.h"

#include "DebugPrint.h"

namespace kestrin {

bool isSilentCommandLine(const QString &commandLine)
{
    return commandLine.contains(QStringLiteral("-silent"), Qt::CaseInsensitive);
}

bool readSilentMode(const QString &commandLine)
{
    const bool silent = isSilentCommandLine(commandLine);
    GlobalMod::DebugPrint(
        QStringLiteral("isSilent = ") + (silent ? QStringLiteral("True") : QStringLiteral("False")));
    return silent;
}

QString commandLineText(const QString &programPath, const QStringList &arguments)
{
    return (QStringList{programPath} + arguments).join(QLatin1Char(' '));
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    const auto has = [&](QLatin1String option) { return arguments.contains(option); };
    CommandLine result;
    if (has(QLatin1String("--help")) || has(QLatin1String("-h"))) {
        result.kind = RunKind::Help;
        return result;
    }
    if (has(QLatin1String("--version"))) {
        result.kind = RunKind::Version;
        return result;
    }
    const bool headlessOption = std::any_of(arguments.begin(), arguments.end(), [](const QString &a) {
        return a == QLatin1String("--list") || a == QLatin1String("--json") ||
               a == QLatin1String("--catalogue") || a.startsWith(QLatin1String("--catalogue="));
    });
    if (!headlessOption)
        return result; // the window; it looks only for "-silent"

    const auto usageError = [](const QString &message) {
        CommandLine error;
        error.kind = RunKind::UsageError;
        error.error = message;
        return error;
    };
    result.kind = RunKind::List;
    bool list = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--list")) {
            list = true;
        } else if (argument == QLatin1String("--json")) {
            result.json = true;
        } else if (argument == QLatin1String("--catalogue")) {
            if (i + 1 >= arguments.size())
                return usageError(QStringLiteral("--catalogue needs a file"));
            result.catalogueFile = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--catalogue="))) {
            result.catalogueFile = argument.mid(int(sizeof("--catalogue=")) - 1);
        } else {
            return usageError(QStringLiteral("unknown argument: ") + argument);
        }
    }
    if (!list)
        return usageError(QStringLiteral("--json and --catalogue go with --list"));
    if (result.catalogueFile.isEmpty() &&
        std::any_of(arguments.begin(), arguments.end(),
                    [](const QString &a) { return a.startsWith(QLatin1String("--catalogue")); }))
        return usageError(QStringLiteral("--catalogue needs a file"));
    return result;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: kestrin [-silent]\n"
        "       kestrin --list [--json] [--catalogue FILE]\n"
        "       kestrin --help | --version\n"
        "\n"
        "Without options Kestrin opens its window, checks the update catalogue and lists the\n"
        "installed apps of the family with their status. -silent checks quietly: the window\n"
        "appears only when updates are offered and the user is an administrator.\n"
        "\n"
        "  --list             print the evaluation without a window: one line per app,\n"
        "                     name, installed version, available version and status,\n"
        "                     separated by tabs\n"
        "  --json             with --list: print one JSON array instead\n"
        "  --catalogue FILE   with --list: evaluate FILE instead of fetching the catalogue,\n"
        "                     as an unchecked preview (no signature, no freshness)\n"
        "  --help             show this text\n"
        "  --version          show the version\n"
        "\n"
        "Exit status of --list: 0 evaluated, 2 catalogue not obtained, 3 catalogue not\n"
        "readable, 64 usage error.\n");
}

} // namespace kestrin
