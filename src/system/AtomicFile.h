#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace kestrin {

// Replaces the file at `path` with `bytes` in one step: the bytes go to a new file of a fresh name
// beside it (created exclusively, so nothing planted under that name is followed), get `mode`,
// reach the disk, and are renamed over `path`. A reader finds the old content or the new one,
// never a part; a run that dies midway leaves the old file as it was. Whatever stands at `path`
// (even a symbolic link) is replaced, never written through. Empty when done, else why not.
QString replaceFileAtomically(const QString &path, const QByteArray &bytes, mode_t mode);

} // namespace kestrin
