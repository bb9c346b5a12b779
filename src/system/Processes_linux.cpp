#include "Processes.h"

#include "ErrorReport.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <dirent.h>
#include <memory>
#include <unistd.h>

namespace kestrin {

namespace {
// The kernel appends this to the executable's location once the file has been removed or replaced,
// which is just what an installer does to a running application.
constexpr char kDeletedSuffix[] = " (deleted)";

QString executableOf(const char *pidText)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%s/exe", pidText);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target);
    // Kernel threads and zombies have no executable; other users' processes refuse us theirs.
    if (length <= 0 || size_t(length) >= sizeof target)
        return {};
    QByteArray path(target, length);
    if (path.endsWith(kDeletedSuffix))
        path.chop(qsizetype(sizeof kDeletedSuffix) - 1);
    return QFile::decodeName(path);
}
} // namespace

QList<ProcessEntry> ProcessTable::processes() const
{
    const std::unique_ptr<DIR, int (*)(DIR *)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        throw Error(errno, QStringLiteral("the process list /proc cannot be read"));

    QList<ProcessEntry> list;
    while (const dirent *entry = ::readdir(proc.get())) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue; // not a process
        ProcessEntry process;
        process.pid = pid;
        process.executablePath = executableOf(entry->d_name);
        if (process.executablePath.isEmpty())
            continue;
        process.name = process.executablePath.mid(process.executablePath.lastIndexOf(QLatin1Char('/')) + 1);
        list << process;
    }
    return list;
}

bool ProcessTable::kill(qint64 pid) const
{
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace kestrin
