#pragma once

#include <QString>

namespace kestrin {

// The folder of this user alone that holds a windowed run's lock, its socket and its temporary
// folder. The shared temporary folder (/tmp on Linux) would let any other user of the machine
// hold or plant those names first and stop every run of ours; on macOS $TMPDIR is per user, on
// Linux it is not.
//
// `runtimeDir` ($XDG_RUNTIME_DIR, empty when unset) is taken when it is a real folder of this
// user that nobody else may enter; otherwise `<temporaryRoot>/<appID>-<uid>` is made for it. Either
// is accepted only when lstat shows a folder (not a link) owned by this user with no access for
// group or others; a folder of that name that fails this (another user's, made first) throws a
// kestrin::Error, since nothing in it could be trusted.
QString userRunFolder(const QString &runtimeDir, const QString &temporaryRoot, const QString &appID);

// The same from this process's environment: $XDG_RUNTIME_DIR and the temporary-files folder.
QString userRunFolder(const QString &appID);

} // namespace kestrin
