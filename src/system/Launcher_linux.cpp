#include "Launcher.h"

#include "ProcessRunner.h"

#include <QFileInfo>

namespace kestrin {

namespace {
// xdg-open hands its one argument to the desktop's handler for it.
bool xdgOpen(const ProcessRunner &runner, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('-')))
        return false; // it would read that as an option
    return runner.startDetached(QStringLiteral("xdg-open"), {target});
}
} // namespace

bool Launcher::openURL(const QString &url) const
{
    return xdgOpen(runner(), url);
}

bool Launcher::openFile(const QString &path) const
{
    if (path.isEmpty())
        return false;
    // xdg-open returns once the desktop's handler has the file. Where it must run a handler itself
    // and that handler stays in front of it, the bound ends the wait and the open counts as failed.
    return handOver(QStringLiteral("xdg-open"), QFileInfo(path).absoluteFilePath());
}

bool Launcher::startApplication(const QString &bundlePath) const
{
    // Linux has no bundles; an installed copy is a folder laid out as one, whose executable bears
    // the bundle's name.
    const QFileInfo bundle(bundlePath);
    if (bundlePath.isEmpty())
        return false;
    const QString executable = bundle.absoluteFilePath() + QStringLiteral("/Contents/MacOS/") + bundle.completeBaseName();
    return runner().startDetached(executable, {});
}

} // namespace kestrin
