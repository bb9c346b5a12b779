// The command line. Input: one argument per line, the program's path not included.

#include "FuzzSupport.h"

#include "CommandLine.h"

#include <QByteArrayList>
#include <QStringList>

#include <algorithm>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments;
    if (size > 0) {
        for (const QByteArray &line : fuzz::bytes(data, size).split('\n'))
            arguments << fuzz::text(line);
    }
    const auto given = [&](const char *option) { return arguments.contains(QLatin1String(option)); };

    const CommandLine command = parseCommandLine(arguments);
    // A usage error always says what was wrong, and nothing else carries an error text.
    FUZZ_CHECK((command.kind == RunKind::UsageError) == !command.error.isEmpty());
    // --json belongs to the headless runs that print, --catalogue to the list only.
    if (command.json)
        FUZZ_CHECK(command.kind == RunKind::List || command.kind == RunKind::Policy || command.kind == RunKind::Status
                   || command.kind == RunKind::Download);
    if (!command.catalogueFile.isEmpty())
        FUZZ_CHECK(command.kind == RunKind::List);
    switch (command.kind) {
    case RunKind::Help:
        FUZZ_CHECK(given("--help") || given("-h"));
        break;
    case RunKind::Version:
        FUZZ_CHECK(given("--version") && !given("--help") && !given("-h"));
        break;
    case RunKind::List:
        FUZZ_CHECK(given("--list"));
        // Every argument was understood: a list option, or the file that follows --catalogue.
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString &argument = arguments.at(i);
            if (argument == QLatin1String("--catalogue"))
                ++i;
            else
                FUZZ_CHECK(argument == QLatin1String("--list") || argument == QLatin1String("--json") ||
                           argument.startsWith(QLatin1String("--catalogue=")));
        }
        if (std::any_of(arguments.cbegin(), arguments.cend(),
                        [](const QString &argument) { return argument.startsWith(QLatin1String("--catalogue")); }))
            FUZZ_CHECK(!command.catalogueFile.isEmpty());
        break;
    case RunKind::Policy:
        FUZZ_CHECK(given("--policy") && !given("--list"));
        break;
    case RunKind::Status:
        FUZZ_CHECK(given("--status") && !given("--list"));
        break;
    case RunKind::Download:
        FUZZ_CHECK(given("--download") && !command.products.isEmpty() && command.catalogueFile.isEmpty());
        break;
    case RunKind::Window:
        FUZZ_CHECK(!given("--list") && !given("--json") && !given("--catalogue") && !given("--policy")
                   && !given("--status") && !given("--download"));
        break;
    case RunKind::UsageError:
        break;
    }

    // "-silent" anywhere, the same whether looked for in one argument or in the joined line.
    const bool silent
        = isSilentCommandLine(commandLineText(QStringLiteral("/Applications/Kestrin.app"), arguments));
    FUZZ_CHECK(silent == std::any_of(arguments.cbegin(), arguments.cend(), [](const QString &argument) {
                   return argument.contains(QLatin1String("-silent"), Qt::CaseInsensitive);
               }));
    return 0;
}
