/*
 * Keeps small per-user files in one folder: it reads them whole, parses them as JSON objects,
 * replaces them, and locks them between runs. read() opens without blocking, checks the open
 * descriptor with fstat, then reads in chunks up to a size cap, and readObject() builds on it.
 * write() makes the folder chain and hands the bytes to replaceFileAtomically. A caller that
 * reads, changes and writes a file takes lock() first, which polls flock on a hidden lock file
 * until a deadline. The returned Lock owns the descriptor until it is destroyed. Descriptor closes
 * file descriptors on every early return along these paths.
 */
#include "UserState.h"

#include "AtomicFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Closes the descriptor on any return path; whoever takes ownership sets `fd` to -1 first.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Makes `path` and the folders above it that are missing, each for the user only.
bool makeFolder(const QString &path)
{
    // A relative path is resolved against the current folder, for example "a/../b" run from
    // /home/u becomes /home/u/b, which is then made one prefix at a time: /home, /home/u,
    // /home/u/b.
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString built;
    for (const QString &part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        built += QLatin1Char('/') + part;
        // EEXIST is accepted for whatever already stands at a prefix, and an existing folder keeps
        // its own mode; only folders made here get 0700.
        if (::mkdir(QFile::encodeName(built).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status { };
    // stat follows links, so a link to a folder passes.
    return ::stat(QFile::encodeName(absolute).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

UserStateFolder::UserStateFolder(QString path)
    : m_path(std::move(path))
{
}

QString UserStateFolder::defaultPath()
{
    // ~/Library/Application Support on macOS, the XDG data folder on Linux: Qt knows both, and
    // neither depends on the names the running program gave itself.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Orvala Software/Kestrin");
}

UserStateFolder::Contents UserStateFolder::read(const QString &name, qint64 maxSize) const
{
    Contents contents;
    const QString path = QDir(m_path).filePath(name);
    // Clears `bytes` so that no partly read content leaves with an Unreadable result.
    const auto unreadable = [&](int number, const QString &why) {
        contents.status = Contents::Status::Unreadable;
        contents.errorNumber = number;
        contents.error = QStringLiteral("%1: %2").arg(path, why);
        contents.bytes.clear();
        return contents;
    };
    // Without waiting: a FIFO in the file's place must not hold the run.
    Descriptor file { ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) };
    if (file.fd < 0) {
        const int number = errno;
        // ENOTDIR counts as missing too: a part of the path is a file, so nothing can be kept
        // there yet.
        if (number == ENOENT || number == ENOTDIR) {
            contents.status = Contents::Status::Missing;
            return contents;
        }
        return unreadable(number, systemError(number));
    }
    struct stat status { };
    if (::fstat(file.fd, &status) != 0)
        return unreadable(errno, systemError(errno));
    // Checked on the opened descriptor, so the check and the read concern the same file.
    if (!S_ISREG(status.st_mode))
        return unreadable(0, QStringLiteral("not a regular file"));
    if (status.st_size > maxSize)
        return unreadable(EFBIG, QStringLiteral("larger than %1 bytes").arg(maxSize));
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return unreadable(errno, systemError(errno));
        if (count == 0)
            break;
        // The size is checked again while reading because the file may grow after fstat: with
        // maxSize 1000, a file of 900 bytes that has grown to 1200 gives one read of 1200 and
        // fails here.
        if (contents.bytes.size() + count > maxSize)
            return unreadable(EFBIG, QStringLiteral("larger than %1 bytes").arg(maxSize));
        contents.bytes.append(buffer, count);
    }
    contents.status = Contents::Status::Read;
    return contents;
}

UserStateFolder::Object UserStateFolder::readObject(const QString &name, qint64 maxSize) const
{
    const Contents contents = read(name, maxSize);
    Object read;
    switch (contents.status) {
    case Contents::Status::Missing:
        read.status = Object::Status::Missing;
        return read;
    case Contents::Status::Unreadable:
        read.status = Object::Status::Unreadable;
        read.errorNumber = contents.errorNumber;
        read.error = contents.error;
        return read;
    case Contents::Status::Read:
        break;
    }
    // Invalid or empty JSON, and a top-level array, all give a document that is not an object, so
    // they become NotAnObject with an empty `object`.
    const QJsonDocument document = QJsonDocument::fromJson(contents.bytes);
    read.status = document.isObject() ? Object::Status::Read : Object::Status::NotAnObject;
    read.object = document.object();
    return read;
}

QString UserStateFolder::write(const QString &name, const QByteArray &bytes) const
{
    if (!makeFolder(m_path))
        return QStringLiteral("%1: %2").arg(m_path, systemError(errno));
    return replaceFileAtomically(QDir(m_path).filePath(name), bytes, S_IRUSR | S_IWUSR);
}

UserStateFolder::Lock::~Lock()
{
    ::close(m_descriptor); // and with it the lock
}

// `problem` is written without a null check on each failure, so callers must pass one.
std::unique_ptr<UserStateFolder::Lock> UserStateFolder::lock(
    const QString &name, std::chrono::milliseconds patience, QString *problem) const
{
    if (!makeFolder(m_path)) {
        *problem = QStringLiteral("%1: %2").arg(m_path, systemError(errno));
        return nullptr;
    }
    // For `name` "state.json" the lock file is ".state.json.lock".
    const QString path = QDir(m_path).filePath(QLatin1Char('.') + name + QStringLiteral(".lock"));
    // Never through a link, and a FIFO in its place neither holds the open nor is taken.
    Descriptor file;
    // O_CLOEXEC keeps a child process from inheriting the descriptor and holding the lock after
    // this object is gone.
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
        S_IRUSR | S_IWUSR);
    struct stat status { };
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *problem = QStringLiteral("%1: %2").arg(path, file.fd < 0 ? systemError(errno) : QStringLiteral("not a regular file"));
        return nullptr;
    }
    // Polled in short steps: the holder keeps it for one read and one write.
    const QDeadlineTimer deadline(patience);
    while (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *problem = QStringLiteral("%1: %2").arg(path, systemError(errno));
            return nullptr;
        }
        // The deadline is checked only after a failed try, so a patience of 0 still makes one
        // attempt.
        if (deadline.hasExpired()) {
            *problem = QStringLiteral("%1 is held by another run").arg(path);
            return nullptr;
        }
        QThread::msleep(5);
    }
    auto held = std::make_unique<Lock>(file.fd);
    // Handed to the Lock, so the Descriptor must not close it.
    file.fd = -1;
    return held;
}

} // namespace kestrin
