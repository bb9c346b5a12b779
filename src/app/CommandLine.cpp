/*
 * Turns the program's arguments into a CommandLine that says which kind of run to start, and reads
 * the quiet-check switch the window uses. parseCommandLine sends any command line without a
 * headless option to windowCommandLine, which reads only "--scheduled" and "--delay" and leaves
 * other words alone. A headless command line must consist only of known options, and the checks
 * after its loop enforce which options go together. Every rejection becomes a UsageError carrying
 * a message, and usageText is the matching help text.
 */
#include "CommandLine.h"

#include "DebugPrint.h"

namespace kestrin {

bool isSilentCommandLine(const QString &commandLine)
{
    return commandLine.contains(QStringLiteral("-silent"), Qt::CaseInsensitive);
}

bool readSilentMode(const QString &commandLine, bool scheduled)
{
    // A scheduled run is quiet whatever its command line says, so the command line is searched
    // only when `scheduled` is false.
    const bool silent = scheduled || isSilentCommandLine(commandLine);
    GlobalMod::DebugPrint(
        QStringLiteral("isSilent = ") + (silent ? QStringLiteral("True") : QStringLiteral("False")));
    return silent;
}

QString commandLineText(const QString &programPath, const QStringList &arguments)
{
    // Arguments are joined without quoting, so an argument that holds a blank reads as two words
    // in the result.
    return (QStringList{programPath} + arguments).join(QLatin1Char(' '));
}

namespace {

// Only kind and error are set; every other field keeps its default, so a caller must look at kind
// before reading anything else.
CommandLine usageError(const QString &message)
{
    CommandLine error;
    error.kind = RunKind::UsageError;
    error.error = message;
    return error;
}

// The window's command line: "--scheduled" and its "--delay SECONDS" are read, anything else is
// left alone.
CommandLine windowCommandLine(const QStringList &arguments)
{
    CommandLine result;
    // Taken from the whole list, so "--scheduled" may come before or after its "--delay".
    result.scheduled = arguments.contains(QLatin1String("--scheduled"));
    bool delayGiven = false;
    // Each "--delay" overwrites the last one, so the last one wins: "--delay 30 --delay=60" leaves
    // 60 seconds.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--delay")) {
            if (i + 1 >= arguments.size())
                return usageError(QStringLiteral("--delay needs a number of seconds"));
            // The next word is taken as the value even when it is an option: "--delay --scheduled"
            // makes the value "--scheduled", which toInt rejects.
            value = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--delay="))) {
            // sizeof counts the terminating NUL, so 9 - 1 = 8 is the prefix length: "--delay=30"
            // gives "30".
            value = argument.mid(int(sizeof("--delay=")) - 1);
        } else {
            continue;
        }
        bool number = false;
        const int seconds = value.toInt(&number);
        // toInt fails on text such as "30s" or "", so those end here as well as -1 and 3601.
        if (!number || seconds < 0 || seconds > kMaxDelaySeconds)
            return usageError(
                QStringLiteral("--delay takes a whole number of seconds from 0 to %1, not \"%2\"")
                    .arg(kMaxDelaySeconds)
                    .arg(value));
        result.delaySeconds = seconds;
        delayGiven = true;
    }
    // Checked after the loop, so the order of the two options makes no difference.
    if (delayGiven && !result.scheduled)
        return usageError(QStringLiteral("--delay goes with --scheduled"));
    return result;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    const auto has = [&](QLatin1String option) { return arguments.contains(option); };
    CommandLine result;
    // Help, then version, win over everything else: "--list --help" prints help and is not checked
    // further.
    if (has(QLatin1String("--help")) || has(QLatin1String("-h"))) {
        result.kind = RunKind::Help;
        return result;
    }
    if (has(QLatin1String("--version"))) {
        result.kind = RunKind::Version;
        return result;
    }
    // Only these words make a run headless; "--json" alone counts too and is rejected later as
    // needing --list.
    const bool headlessOption = std::any_of(arguments.begin(), arguments.end(), [](const QString &a) {
        return a == QLatin1String("--list") || a == QLatin1String("--json") || a == QLatin1String("--policy") ||
               a == QLatin1String("--status") || a == QLatin1String("--download") ||
               a == QLatin1String("--to") || a.startsWith(QLatin1String("--to=")) ||
               a == QLatin1String("--catalogue") || a.startsWith(QLatin1String("--catalogue="));
    });
    if (!headlessOption)
        return windowCommandLine(arguments);

    // The kind is provisional; the checks after the loop replace it or return an error.
    result.kind = RunKind::List;
    bool list = false;
    bool policy = false;
    bool status = false;
    bool download = false;
    bool to = false;
    // Unlike the window's loop, every word must be known here: "--list -silent" ends as "unknown
    // argument: -silent".
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--list")) {
            list = true;
        } else if (argument == QLatin1String("--policy")) {
            policy = true;
        } else if (argument == QLatin1String("--status")) {
            status = true;
        } else if (argument == QLatin1String("--download")) {
            // Codes run up to the first word starting with "-": "--download KX KY --json" gives
            // the products KX and KY, then reads --json.
            download = true;
            // The product codes follow it, up to the next option.
            while (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("-")))
                result.products << arguments.at(++i);
        } else if (argument == QLatin1String("--to") || argument.startsWith(QLatin1String("--to="))) {
            to = true;
            if (argument == QLatin1String("--to")) {
                if (i + 1 >= arguments.size())
                    return usageError(QStringLiteral("--to needs a folder"));
                result.downloadFolder = arguments.at(++i);
            } else {
                // sizeof("--to=") - 1 is 5, the prefix length, so "--to=" alone leaves an empty
                // folder, which is rejected just below.
                result.downloadFolder = argument.mid(int(sizeof("--to=")) - 1);
            }
            if (result.downloadFolder.isEmpty())
                return usageError(QStringLiteral("--to needs a folder"));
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
    // Counting the flags as 0 or 1 gives the number of modes named; "--list --status" makes 2.
    if (int(list) + int(policy) + int(status) + int(download) > 1)
        return usageError(QStringLiteral("--list, --policy, --status and --download are separate runs"));
    if (to && !download)
        return usageError(QStringLiteral("--to goes with --download"));
    if (download) {
        // Any word starting "--catalogue" counts, including the "--catalogue=" form.
        if (std::any_of(arguments.begin(), arguments.end(),
                [](const QString &a) { return a.startsWith(QLatin1String("--catalogue")); }))
            return usageError(QStringLiteral("--catalogue goes with --list"));
        if (result.products.isEmpty())
            return usageError(QStringLiteral("--download needs product codes, or \"all\""));
        // "all" together with a code, as in "--download all KX", is refused; "all" by itself is
        // accepted.
        if (result.products.size() > 1 && result.products.contains(QLatin1String("all")))
            return usageError(QStringLiteral("--download takes product codes or \"all\", not both"));
        result.kind = RunKind::Download;
        return result;
    }
    if (policy || status) {
        if (!result.catalogueFile.isEmpty()
            || std::any_of(arguments.begin(), arguments.end(),
                [](const QString &a) { return a.startsWith(QLatin1String("--catalogue")); }))
            return usageError(QStringLiteral("--catalogue goes with --list"));
        // The check at 203 rules out both being set, so policy alone decides between the two
        // kinds.
        result.kind = policy ? RunKind::Policy : RunKind::Status;
        return result;
    }
    // All that remains without --list is --json and/or --catalogue, since --to without --download
    // was refused above.
    if (!list)
        return usageError(QStringLiteral("--json and --catalogue go with --list"));
    // "--catalogue" without a following word already failed in the loop, so this catches
    // "--catalogue=" with nothing after the sign.
    if (result.catalogueFile.isEmpty() &&
        std::any_of(arguments.begin(), arguments.end(),
                    [](const QString &a) { return a.startsWith(QLatin1String("--catalogue")); }))
        return usageError(QStringLiteral("--catalogue needs a file"));
    return result;
}

QString usageText()
{
    // The text is written by hand: its 3600 restates kMaxDelaySeconds, and its exit statuses must
    // match whatever the run code returns.
    return QStringLiteral(
        "Usage: kestrin [-silent]\n"
        "       kestrin --scheduled [--delay SECONDS]\n"
        "       kestrin --list [--json] [--catalogue FILE]\n"
        "       kestrin --policy [--json]\n"
        "       kestrin --status [--json]\n"
        "       kestrin --download CODE... | all [--to DIR] [--json]\n"
        "       kestrin --help | --version\n"
        "\n"
        "Without options Kestrin opens its window, checks the update catalogue and lists the\n"
        "installed apps of the family with their status. -silent checks quietly: the window\n"
        "appears only when updates are offered and the user is an administrator.\n"
        "\n"
        "  --scheduled        the quiet check as the system's schedule starts it: as -silent,\n"
        "                     and it checks only when automatic checks are on and the last\n"
        "                     check lies the check interval back; an unreachable host, a\n"
        "                     catalogue that cannot be obtained or read, or no graphical\n"
        "                     session end it without a message, with exit status 0\n"
        "  --delay SECONDS    with --scheduled: wait this long first (at most 3600)\n"
        "  --list             print the evaluation without a window: one line per app,\n"
        "                     name, installed version, available version and status,\n"
        "                     separated by tabs\n"
        "  --json             with --list, --status, --download: print JSON instead\n"
        "  --catalogue FILE   with --list: evaluate FILE instead of fetching the catalogue,\n"
        "                     as an unchecked preview (no signature, no freshness)\n"
        "  --policy           print every setting's value and where it came from (the\n"
        "                     file that set it, or the default), without a request\n"
        "  --status           print what the last completed evaluation found (catalogue,\n"
        "                     channel, each app's versions, status and holds) and the time\n"
        "                     of the last completed check, without a request\n"
        "  --download CODE... | all\n"
        "                     fetch the updates a quiet check would offer now for these\n"
        "                     product codes (or all), with the window's checks of length,\n"
        "                     digest and signature, and print each package's path, version\n"
        "                     and sha256, separated by tabs; no installer is opened\n"
        "  --to DIR           with --download: leave the packages in DIR (default: the\n"
        "                     user's cache folder)\n"
        "  --help             show this text\n"
        "  --version          show the version\n"
        "\n"
        "Exit status of --list: 0 evaluated, 2 catalogue not obtained, 3 catalogue not\n"
        "readable, 64 usage error. Of --status: 0 printed, 3 no record or a damaged one.\n"
        "Of --download: as --list's, and 0 every offered update is in place (or none is\n"
        "offered), 4 a download failed, 5 a package's signature was refused.\n");
}

} // namespace kestrin
