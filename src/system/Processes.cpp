#include "Processes.h"

#include "ErrorReport.h"

#include <QDir>
#include <QFileInfo>

namespace kestrin {

namespace {
QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

QString folderThreeLevelsUp(const QString &executablePath)
{
    // Plain path arithmetic: "/" counts as a folder, so /a/b/exe reaches "/", and /b/exe has too
    // few folders above it.
    QString folder = QDir::cleanPath(executablePath);
    for (int level = 0; level < 3; ++level) {
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || folder == QLatin1String("/"))
            return {};
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    return folder;
}

bool executableBelongsTo(const QString &executablePath, const QString &bundlePath)
{
    const QString bundle = folderThreeLevelsUp(executablePath);
    if (bundle.isEmpty() || bundlePath.isEmpty())
        return false;
    return QString::compare(bundle, withoutTrailingSlashes(QDir::cleanPath(bundlePath)), Qt::CaseInsensitive) == 0;
}

} // namespace kestrin

namespace {

// The processes whose executable lies in the bundle at `bundlePath`.
QList<kestrin::ProcessEntry> processesOf(const QString &bundlePath, const kestrin::ProcessTable &table)
{
    // The system reports executables with symbolic links resolved (on macOS /var is /private/var),
    // so an existing bundle is also compared by its resolved location.
    const QString resolved = QFileInfo(bundlePath).canonicalFilePath();
    QList<kestrin::ProcessEntry> found;
    const auto processes = table.processes();
    for (const kestrin::ProcessEntry &process : processes) {
        if (process.executablePath.isEmpty())
            continue;
        if (kestrin::executableBelongsTo(process.executablePath, bundlePath)
            || (!resolved.isEmpty() && kestrin::executableBelongsTo(process.executablePath, resolved)))
            found << process;
    }
    return found;
}

} // namespace

namespace GlobalMod {

bool IsAppRunning(const QString &bundlePath)
{
    return IsAppRunning(bundlePath, kestrin::ProcessTable());
}

bool IsAppRunning(const QString &bundlePath, const kestrin::ProcessTable &table)
{
    return kestrin::guarded(
        "GlobalMod.IsAppRunning", false, [&] { return !processesOf(bundlePath, table).isEmpty(); });
}

void KillRunningApp(const QString &bundlePath)
{
    KillRunningApp(bundlePath, kestrin::ProcessTable());
}

void KillRunningApp(const QString &bundlePath, const kestrin::ProcessTable &table)
{
    kestrin::guarded("GlobalMod.KillRunningApp", [&] {
        // By where it runs from, never by its name: another copy of the same application elsewhere
        // (another version, another user's work) is not the one being replaced. Whether the signal
        // arrived is not the caller's concern, as with any forced quit.
        const QList<kestrin::ProcessEntry> running = processesOf(bundlePath, table);
        for (const kestrin::ProcessEntry &process : running)
            table.kill(process.pid);
    });
}

} // namespace GlobalMod
