/*
 * Replaces a file by making a uniquely named sibling with mkostemp, setting its mode, writing it,
 * syncing it, renaming it over the target, and then syncing the folder. Each failing step keeps
 * its errno and reports it as "path: reason"; success returns an empty string.
 */
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is tried again, and a write of zero bytes counts as failure, so the
        // loop cannot spin.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += count;
    }
    return true;
}

} // namespace

QString replaceFileAtomically(const QString &path, const QByteArray &bytes, mode_t mode)
{
    const QByteArray target = QFile::encodeName(path);
    // Beside the file, so that the rename stays inside one file system.
    QByteArray temporary = target + ".XXXXXX";
    // mkostemp rewrites the six X's in place, so temporary then holds the real name used by rename
    // and unlink.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1: cannot make a file beside it: %2").arg(path, systemError(errno));
    // The mode asked for is set exactly, whatever the umask.
    bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it.
    int number = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        number = errno;
    }
    if (written && ::rename(temporary.constData(), target.constData()) != 0) {
        written = false;
        number = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        return QStringLiteral("%1: %2").arg(path, systemError(number));
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed folder sync is ignored, because the file has already been replaced.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace kestrin
