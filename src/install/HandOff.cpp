/*
 * Parks a downloaded package in its own folder and later returns or discards it. keep moves the
 * package into a new, uniquely named folder beside tempDir's folder. giveBack moves it back or
 * deletes it, then removes that folder. ClearHandOffFolders sweeps such folders left beyond an
 * age, finding them by the prefix that keep uses. Failures in keep are thrown as Error with errno.
 */
#include "HandOff.h"

#include "ErrorReport.h"
#include "Removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {
QString handOffPrefix(const QString &tempDir)
{
    // cleanPath drops a trailing slash, so a tempDir of "/a/b/" gives "b.handoff-" rather than an
    // empty name.
    QString base = QDir::cleanPath(tempDir);
    return QFileInfo(base).fileName() + QStringLiteral(".handoff-");
}
} // namespace

QString PackageHandOff::keep(const QString &packagePath, const QString &tempDir) const
{
    const QString parent = QFileInfo(QDir::cleanPath(tempDir)).absolutePath();
    QTemporaryDir folder(parent + QLatin1Char('/') + handOffPrefix(tempDir) + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        throw Error(errno,
            QStringLiteral("Cannot create a hand-off folder beside ") + tempDir + QStringLiteral(": ")
                + folder.errorString());
    QString target = folder.filePath(QFileInfo(packagePath).fileName());
    // A rename within one folder's parent: the package never exists half-moved.
    if (::rename(QFile::encodeName(packagePath).constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is saved before the message is built, since building it may change errno.
        const int number = errno;
        throw Error(number,
            QStringLiteral("Cannot move ") + packagePath + QStringLiteral(" to ") + target
                + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(number)));
    }
    // Auto-removal is turned off only after the rename succeeds. A throw before this point lets
    // QTemporaryDir delete the empty folder.
    folder.setAutoRemove(false);
    return target;
}

bool PackageHandOff::giveBack(const QString &keptPath, const QString &packagePath) const
{
    const QString folder = QFileInfo(keptPath).absolutePath();
    // If the package cannot be moved back, the kept copy is deleted so the folder can be emptied.
    if (::rename(QFile::encodeName(keptPath).constData(), QFile::encodeName(packagePath).constData()) != 0)
        QFile::remove(keptPath);
    // The folder holds nothing else; rmdir refuses anything that is not an empty folder.
    ::rmdir(QFile::encodeName(folder).constData());
    return !QFileInfo::exists(folder);
}

int ClearHandOffFolders(const QString &tempDir, const QDateTime &now, std::chrono::hours keptFor)
{
    const QString parent = QFileInfo(QDir::cleanPath(tempDir)).absolutePath();
    const QString prefix = handOffPrefix(tempDir);
    // Example: keptFor of 24 hours makes a folder last modified before the same time the previous
    // day a candidate.
    const QDateTime oldest = now.addSecs(-qint64(std::chrono::seconds(keptFor).count()));
    int removed = 0;
    const QStringList names = QDir(parent).entryList(
        { prefix + QLatin1Char('*') }, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = parent + QLatin1Char('/') + name;
        struct stat info { };
        // lstat does not follow links, so a symbolic link bearing the prefix is not a directory
        // here and is skipped. A folder owned by another user is skipped too.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (QDateTime::fromSecsSinceEpoch(info.st_mtime, Qt::UTC) >= oldest)
            continue;
        GlobalMod::DeleteUsingShell(path);
        // Only folders that are gone after the shell deletion are counted.
        if (!QFileInfo::exists(path))
            ++removed;
    }
    return removed;
}

} // namespace kestrin
