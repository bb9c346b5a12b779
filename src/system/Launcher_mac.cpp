#include "Launcher.h"

#include "ProcessRunner.h"

#include <QFileInfo>

namespace kestrin {

namespace {
const QString kOpen = QStringLiteral("/usr/bin/open");
} // namespace

// open(1) hands a file to the application the system associates with it, an address to the default
// browser and a bundle to Launch Services, bringing it to the front. Without -W it returns as soon
// as Launch Services has taken the target, with a non-zero status when it could not (no such file,
// no application for it, a damaged bundle).

bool Launcher::openURL(const QString &url) const
{
    if (url.isEmpty() || url.startsWith(QLatin1Char('-')))
        return false; // open would read that as an option
    return runner().startDetached(kOpen, {url});
}

bool Launcher::openFile(const QString &path) const
{
    if (path.isEmpty())
        return false;
    return handOver(kOpen, QFileInfo(path).absoluteFilePath());
}

bool Launcher::startApplication(const QString &bundlePath) const
{
    if (bundlePath.isEmpty())
        return false;
    // -n is not given: an already running copy is brought to the front rather than doubled.
    return handOver(kOpen, QFileInfo(bundlePath).absoluteFilePath());
}

} // namespace kestrin
