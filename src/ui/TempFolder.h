#pragma once

#include <QString>

#include <functional>

namespace kestrin {

// The program's temporary folder for one run: the folder named `appID` inside `temporaryRoot` (the
// user's temporary-files folder). It is emptied at every launch, so it must never be the shared
// temporary folder itself nor lie anywhere else: an `appID` that is empty, "." or "..", that holds a
// "/" or a NUL, or a folder of that name that resolves to the root itself is refused with a
// kestrin::Error.
QString temporaryFolderPath(const QString &temporaryRoot, const QString &appID);

// Empties the folder at `path` by removing it with `remove` (which must not follow symbolic links)
// when anything is there, then creates it afresh, readable only by this user. Throws kestrin::Error
// when it cannot be created, or when what stands there afterwards is not a plain folder (a link
// put in its place between removal and creation, for instance).
void recreateFolder(const QString &path, const std::function<void(const QString &)> &remove);

} // namespace kestrin
