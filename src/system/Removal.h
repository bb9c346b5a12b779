#pragma once

#include <QString>

namespace GlobalMod {

// Removes the file or folder at `path` with everything in it, at once and without the Trash.
// No shell is involved, so no character in the path can change what is removed, and no symbolic
// link is followed: a link inside the folder is removed as a link and its target left alone; when
// `path` itself is a link, only the link goes. An absent path does nothing and logs nothing.
// Like "rm -rf", it removes what it can and then reports the first failure as
// "GlobalMod.DeleteUsingShell Shell Error (errno)". The root folder, "", "." and ".." as the last
// component are refused with an error report.
void DeleteUsingShell(const QString &path);

} // namespace GlobalMod
