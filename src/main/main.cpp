// Process entry: the headless modes need no display and no application window, so the command
// line is read before any application object exists.
#include "App.h"
#include "CommandLine.h"
#include "Headless.h"

#include <QStringList>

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
    return 0;
}
