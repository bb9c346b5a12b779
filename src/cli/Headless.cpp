#include "Headless.h"

#include "BuildSettings.h"

#include <QCoreApplication>

#include <cstdio>

namespace kestrin {

namespace {
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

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
        return 64;
    case RunKind::List:
    case RunKind::Window:
        break;
    }
    print(stderr, QStringLiteral("kestrin: --list is not built yet\n"));
    return 70;
}

} // namespace kestrin
