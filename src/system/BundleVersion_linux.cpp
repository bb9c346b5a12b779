#include "BundleVersion.h"

#include "PropertyList.h"
#include "RegularFile.h"

namespace kestrin {

namespace {
// An Info.plist is a few kilobytes. A larger file is no bundle of ours and is not read at all.
constexpr qint64 kMaxInfoPlistSize = 4 * 1024 * 1024;
} // namespace

QByteArray bundleShortVersionOutput(const QString &bundlePath, const ProcessRunner &)
{
    // Only a regular file: the catalogue names the bundle, and an Info.plist that is a FIFO would
    // hold the evaluation at open() for ever, one that is a device would be read for nothing.
    const auto document
        = readRegularFile(bundlePath + QStringLiteral("/Contents/Info.plist"), kMaxInfoPlistSize);
    if (!document)
        return {};
    const auto value = propertyListString(*document, QStringLiteral("CFBundleShortVersionString"));
    if (!value)
        return {};
    return value->toUtf8() + '\n';
}

} // namespace kestrin
