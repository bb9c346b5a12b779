#include "BundleVersion.h"

#include "PropertyList.h"

#include <QFile>

namespace kestrin {

namespace {
// An Info.plist is a few kilobytes. A larger file is no bundle of ours and is not read at all.
constexpr qint64 kMaxInfoPlistSize = 4 * 1024 * 1024;
} // namespace

QByteArray bundleShortVersionOutput(const QString &bundlePath, const ProcessRunner &)
{
    QFile file(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxInfoPlistSize)
        return {};
    const QByteArray document = file.read(kMaxInfoPlistSize + 1);
    if (document.size() > kMaxInfoPlistSize)
        return {};
    const auto value = propertyListString(document, QStringLiteral("CFBundleShortVersionString"));
    if (!value)
        return {};
    return value->toUtf8() + '\n';
}

} // namespace kestrin
