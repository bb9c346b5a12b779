#include "Sha256.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kestrin {

QByteArray Sha256::of(QByteArrayView bytes)
{
    Sha256 digest;
    digest.add(bytes);
    return digest.finish();
}

std::optional<QByteArray> sha256OfFile(const QString &path, QString *error)
{
    const auto failure = [&](int number) -> std::optional<QByteArray> {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(number));
        return std::nullopt;
    };
    // Plain reads into one buffer: the digest keeps up with the disk, and memory stays flat
    // whatever the package's size.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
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
    }
    ::close(fd);
    return digest.finish();
}

} // namespace kestrin
