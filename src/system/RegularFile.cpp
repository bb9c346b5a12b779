#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; for a regular file the flag changes
    // nothing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer { fd };
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxSize)
        return std::nullopt;

    QByteArray content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            return content;
        // The file may grow while it is read.
        if (content.size() + count > maxSize)
            return std::nullopt;
        content.append(buffer, count);
    }
}

} // namespace kestrin
