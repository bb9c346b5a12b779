// kestrin-catalogue: the maker's tool for the update catalogue. No window and no display: a plain
// QCoreApplication around the catalogue reader the updater itself uses.
#include "MakerTool.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return kestrin::runMakerTool(arguments, stdout, stderr);
}
