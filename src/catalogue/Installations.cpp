#include "Installations.h"

#include "Versions.h"

#include <QFileInfo>

namespace kestrin {

namespace {
// The same bound the system puts on a chain of links (MAXSYMLINKS); a loop ends here too.
constexpr int kMaxLinks = 32;
} // namespace

QString pathFromShellPath(const QString &shellPath)
{
    QString path;
    path.reserve(shellPath.size());
    for (qsizetype i = 0; i < shellPath.size(); ++i) {
        if (shellPath.at(i) == QLatin1Char('\\') && i + 1 < shellPath.size())
            ++i;
        path += shellPath.at(i);
    }
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

FileInstallationLookup::FileInstallationLookup(const ProcessRunner &runner)
    : m_runner(runner)
{
}

bool FileInstallationLookup::exists(const QString &path) const
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString FileInstallationLookup::appVersion(const QString &bundlePath) const
{
    return GlobalMod::GetAppVersion(bundlePath, m_runner);
}

QString FileInstallationLookup::resolvedPath(const QString &path) const
{
    QString current = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        const QFileInfo item(current);
        if (!item.isSymLink())
            return current;
        current = item.symLinkTarget();
        if (current.isEmpty())
            return path;
    }
    return current; // a loop: whatever it names does not exist
}

} // namespace kestrin
