#include "UserRunFolder.h"

#include "ErrorReport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

// A real folder of this user's that nobody else may list, enter or write.
bool isOwnPrivateFolder(const QString &path)
{
    struct stat found { };
    if (::lstat(QFile::encodeName(path).constData(), &found) != 0)
        return false;
    return S_ISDIR(found.st_mode) && found.st_uid == ::geteuid() && (found.st_mode & 077) == 0
           && (found.st_mode & S_IRWXU) == S_IRWXU;
}

} // namespace

QString userRunFolder(const QString &runtimeDir, const QString &temporaryRoot, const QString &appID)
{
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir) && isOwnPrivateFolder(runtimeDir))
        return QDir::cleanPath(runtimeDir);
    if (temporaryRoot.isEmpty())
        throw Error(ENOENT, QStringLiteral("no temporary-files folder"));
    const QString folder = QDir::cleanPath(QDir(temporaryRoot).absolutePath()) + QLatin1Char('/') + appID
                           + QLatin1Char('-') + QString::number(::geteuid());
    // mkdir does not follow a link planted at the name, and fails on anything already there;
    // what stands there is then judged by lstat alone.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        const int error = errno;
        throw Error(error, QStringLiteral("cannot create the folder %1").arg(folder));
    }
    if (!isOwnPrivateFolder(folder))
        throw Error(EACCES, QStringLiteral("%1 is not a folder of this user's alone").arg(folder));
    return folder;
}

QString userRunFolder(const QString &appID)
{
    return userRunFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), appID);
}

} // namespace kestrin
