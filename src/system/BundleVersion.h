#pragma once

#include <QByteArray>
#include <QString>

namespace kestrin {

class ProcessRunner;

// What the system's preferences tool prints for the bundle's CFBundleShortVersionString: the value
// followed by a line feed, or nothing when the Info.plist or the key is missing. On macOS it runs
// "defaults read"; on Linux, which has no such tool, it reads the bundle's Contents/Info.plist
// itself and answers as the tool would.
QByteArray bundleShortVersionOutput(const QString &bundlePath, const ProcessRunner &runner);

} // namespace kestrin
