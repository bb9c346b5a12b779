#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrin {

// The whole content of the regular file at `path` (a symbolic link is followed), or nothing when
// there is no such file, it cannot be read, it is larger than `maxSize` bytes, or it is anything
// but a regular file. For the small files the program reads from bundles it does not own (an
// Info.plist): a FIFO, a device or a socket put in such a file's place is never read, so it can
// neither hold the run at open() nor feed it endless bytes.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize);

} // namespace kestrin
