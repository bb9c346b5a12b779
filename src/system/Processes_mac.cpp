#include "Processes.h"

#include "ErrorReport.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <libproc.h>
#include <sys/param.h>
#include <sys/proc_info.h>
#include <unistd.h>
#include <vector>

namespace kestrin {

QList<ProcessEntry> ProcessTable::processes() const
{
    // The list can grow between the two calls; the spare room covers the usual churn, and a
    // process started later is simply not seen, as with any snapshot.
    const int expected = ::proc_listallpids(nullptr, 0);
    if (expected <= 0)
        throw Error(errno, QStringLiteral("the process list cannot be read"));
    std::vector<pid_t> pids(size_t(expected) + 64);
    const int count = ::proc_listallpids(pids.data(), int(pids.size() * sizeof(pid_t)));
    if (count <= 0)
        throw Error(errno, QStringLiteral("the process list cannot be read"));

    QList<ProcessEntry> list;
    char path[PROC_PIDPATHINFO_MAXSIZE];
    for (int i = 0; i < count && size_t(i) < pids.size(); ++i) {
        const pid_t pid = pids[size_t(i)];
        if (pid <= 0)
            continue;
        // The kernel and zombies have no executable location; they are not ours to inspect.
        const int length = ::proc_pidpath(pid, path, sizeof path);
        if (length <= 0)
            continue;
        ProcessEntry process;
        process.pid = pid;
        process.executablePath = QFile::decodeName(QByteArray(path, length));
        process.name = process.executablePath.mid(process.executablePath.lastIndexOf(QLatin1Char('/')) + 1);
        if (process.name.isEmpty()) {
            char name[2 * MAXCOMLEN + 1] = {};
            if (::proc_name(pid, name, sizeof name) > 0)
                process.name = QString::fromUtf8(name);
        }
        list << process;
    }
    return list;
}

bool ProcessTable::kill(qint64 pid) const
{
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace kestrin
