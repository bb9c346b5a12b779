#pragma once

#include <QByteArray>
#include <QString>

namespace kestrin {

class ProcessRunner;

// What the system's preferences tool prints for the bundle's CFBundleShortVersionString: the value
// followed by a line feed, or nothing when the Info.plist or the key is missing. Read in this
// process from the bundle's Contents/Info.plist (a regular file of at most 4 MiB): on macOS through
// Core Foundation's property-list reader, XML or binary; on Linux through our XML reader. The
// runner is no longer used: the preferences tool is not started.
QByteArray bundleShortVersionOutput(const QString &bundlePath, const ProcessRunner &runner);

} // namespace kestrin
