#include "Accounts.h"

#include <cerrno>
#include <grp.h>
#include <unistd.h>

#include <vector>

namespace kestrin {

QList<qint64> administratorGroupIds()
{
    // The groups that the common distributions give the right to use sudo.
    QList<qint64> groups;
    for (const char *name : {"sudo", "wheel", "admin"}) {
        group entry {};
        group *found = nullptr;
        // A group with many members needs a larger buffer; ERANGE asks for one.
        std::vector<char> buffer(16 * 1024);
        int error = 0;
        while ((error = ::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found)) == ERANGE
               && buffer.size() < (16u << 20))
            buffer.resize(buffer.size() * 4);
        if (error == 0 && found)
            groups << qint64(found->gr_gid);
    }
    return groups;
}

bool runsAsSuperUser()
{
    return ::geteuid() == 0;
}

} // namespace kestrin
