#include "Sha256.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

QByteArray Sha256::of(QByteArrayView bytes)
{
    Sha256 digest;
    digest.add(bytes);
    return digest.finish();
}

std::optional<QByteArray> sha256OfFile(const QString &path, QString *error, qint64 *length)
{
    const auto failure = [&](int number) -> std::optional<QByteArray> {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(number));
        return std::nullopt;
    };
    // Opened without waiting, so that a FIFO cannot hold the run at open(), and looked at before
    // anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failure(errno);
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        const int number = errno;
        ::close(fd);
        return failure(number);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        if (error)
            *error = S_ISDIR(status.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                             : QStringLiteral("not a regular file (a pipe, a device or a socket)");
        return std::nullopt;
    }
    // Plain reads into one buffer: the digest keeps up with the disk, and memory stays flat
    // whatever the package's size.
    qint64 total = 0;
    Sha256 digest;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int number = errno;
            ::close(fd);
            return failure(number);
        }
        if (count == 0)
            break;
        digest.add(buffer.constData(), count);
        total += count;
    }
    ::close(fd);
    if (length)
        *length = total;
    return digest.finish();
}

} // namespace kestrin
