#include "Launcher.h"

#include "ProcessRunner.h"

#include <QFileInfo>

namespace kestrin {

namespace {
// open(1) hands a file to the application the system associates with it, an address to the default
// browser and a bundle to Launch Services, bringing it to the front, and returns without waiting.
bool openWithSystem(const ProcessRunner &runner, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('-')))
        return false; // open would read that as an option
    return runner.startDetached(QStringLiteral("/usr/bin/open"), {target});
}
} // namespace

bool Launcher::openURL(const QString &url) const
{
    return openWithSystem(runner(), url);
}

bool Launcher::openFile(const QString &path) const
{
    if (path.isEmpty())
        return false;
    return openWithSystem(runner(), QFileInfo(path).absoluteFilePath());
}

bool Launcher::startApplication(const QString &bundlePath) const
{
    if (bundlePath.isEmpty())
        return false;
    // -n is not given: an already running copy is brought to the front rather than doubled.
    return openWithSystem(runner(), QFileInfo(bundlePath).absoluteFilePath());
}

} // namespace kestrin
