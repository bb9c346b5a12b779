/*
 * Works out a folder named by an identifier directly inside the temporary-files folder, and
 * recreates it empty with owner-only permissions, throwing kestrin::Error with an errno code when
 * either step fails.
 */
#include "TempFolder.h"

#include "ErrorReport.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace kestrin {

QString temporaryFolderPath(const QString &temporaryRoot, const QString &appID)
{
    // Names that would resolve to the root, to its parent or to another folder are refused before
    // any path is built.
    if (appID.isEmpty() || appID == QLatin1String(".") || appID == QLatin1String("..") ||
        appID.contains(QLatin1Char('/')) || appID.contains(QChar(0)))
        throw Error(EINVAL, QStringLiteral("no folder of its own for the bundle identifier \"%1\"").arg(appID));
    if (temporaryRoot.isEmpty())
        throw Error(ENOENT, QStringLiteral("no temporary-files folder"));

    const QString root = QDir::cleanPath(QDir(temporaryRoot).absolutePath());
    QString folder = QDir::cleanPath(root + QLatin1Char('/') + appID);
    const QFileInfo rootInfo(root);
    const QFileInfo folderInfo(folder);
    // An existing entry whose canonical path is the root's, such as a link back to it, counts as
    // the root too.
    const bool isRoot = folder == root ||
                        (folderInfo.exists() && folderInfo.canonicalFilePath() == rootInfo.canonicalFilePath());
    if (isRoot || QFileInfo(folder).absolutePath() != root)
        throw Error(EINVAL, QStringLiteral("%1 is the temporary-files folder itself").arg(folder));
    return folder;
}

void recreateFolder(const QString &path, const std::function<void(const QString &)> &remove)
{
    const QFileInfo before(path);
    // exists() is false for a dangling link, so isSymLink() makes sure such a link is removed as
    // well.
    if (before.exists() || before.isSymLink())
        remove(path);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkdir(path, ownerOnly)) {
        const int error = errno;
        // errno can be zero when mkdir fails; EEXIST is reported then.
        throw Error(error ? error : EEXIST, QStringLiteral("cannot create the folder %1").arg(path));
    }
    const QFileInfo after(path);
    if (after.isSymLink() || !after.isDir())
        throw Error(ENOTDIR, QStringLiteral("%1 is not a plain folder").arg(path));
}

} // namespace kestrin
