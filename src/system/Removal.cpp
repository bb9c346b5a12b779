#include "Removal.h"

#include "DebugPrint.h"
#include "ErrorReport.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Errors that mean "nothing there", as "rm -f" treats them.
bool isAbsence(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// Removes one tree below an open folder. Every step names its item relative to the folder that
// holds it (openat/unlinkat), so a folder swapped for a link half-way cannot lead the walk outside.
class TreeRemoval {
public:
    // The first error met; 0 when everything went.
    int firstError() const { return m_firstError; }

    void removeEntry(int parentFd, const char *name)
    {
        struct stat info {};
        if (::fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            note(errno);
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                note(errno);
                return;
            }
            removeContents(fd); // closes fd
            if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
                note(errno);
        } else if (::unlinkat(parentFd, name, 0) != 0) {
            note(errno);
        }
    }

private:
    void removeContents(int fd)
    {
        DIR *folder = ::fdopendir(fd);
        if (!folder) {
            note(errno);
            ::close(fd);
            return;
        }
        // Removing while reading is allowed but may skip entries on some file systems; read again
        // until a pass finds nothing it could remove.
        for (;;) {
            bool removedSome = false;
            bool failedSome = false;
            ::rewinddir(folder);
            while (const dirent *entry = ::readdir(folder)) {
                const char *name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                const int before = m_failures;
                removeEntry(::dirfd(folder), name);
                if (m_failures == before)
                    removedSome = true;
                else
                    failedSome = true;
            }
            if (!removedSome || failedSome)
                break;
        }
        ::closedir(folder);
    }

    void note(int error)
    {
        if (isAbsence(error))
            return; // gone meanwhile: that is what we wanted
        ++m_failures;
        if (m_firstError == 0)
            m_firstError = error;
    }

    int m_firstError = 0;
    int m_failures = 0;
};

// A removal that ran but left something behind: reported with the number and no message, as the
// shell command's exit status was; the caller is not told.
void reportFailure(int error)
{
    GlobalMod::DebugPrint(QStringLiteral("GlobalMod.DeleteUsingShell Shell Error (") + QString::number(error)
                          + QLatin1Char(')'));
}

} // namespace

namespace GlobalMod {

void DeleteUsingShell(const QString &path)
{
    kestrin::guarded("GlobalMod.DeleteUsingShell", [&] {
        if (path.isEmpty())
            throw kestrin::Error(EINVAL, QStringLiteral("no item to remove"));
        QByteArray native = QFile::encodeName(path);
        while (native.size() > 1 && native.endsWith('/'))
            native.chop(1);
        if (native.contains('\0'))
            throw kestrin::Error(EINVAL, QStringLiteral("the path holds a NUL character"));

        // The item is named relative to its folder; the folder's own path may pass through links.
        const qsizetype slash = native.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
        const QByteArray name = native.mid(slash + 1);
        if (name.isEmpty() || name == "." || name == "..")
            throw kestrin::Error(EINVAL, QStringLiteral("refusing to remove ") + path);

        const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) {
            if (isAbsence(errno))
                return;
            reportFailure(errno);
            return;
        }
        struct stat item {};
        struct stat root {};
        if (::fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            ::close(folderFd);
            if (isAbsence(error))
                return;
            reportFailure(error);
            return;
        }
        if (::stat("/", &root) == 0 && item.st_dev == root.st_dev && item.st_ino == root.st_ino) {
            ::close(folderFd);
            throw kestrin::Error(EINVAL, QStringLiteral("refusing to remove the root folder"));
        }

        TreeRemoval removal;
        removal.removeEntry(folderFd, name.constData());
        ::close(folderFd);
        if (removal.firstError() != 0)
            reportFailure(removal.firstError());
    });
}

} // namespace GlobalMod
