#include "BundleVersion.h"

#include "RegularFile.h"

#include <CoreFoundation/CoreFoundation.h>

namespace kestrin {

namespace {
// The same bound as on Linux: an Info.plist is a few kilobytes; a larger file is not read at all.
constexpr qint64 kMaxInfoPlistSize = 4 * 1024 * 1024;

// Releases a Core Foundation object at the end of its scope.
template <typename T>
class CFOwned {
public:
    explicit CFOwned(T ref) : m_ref(ref) {}
    ~CFOwned()
    {
        if (m_ref)
            CFRelease(m_ref);
    }
    CFOwned(const CFOwned &) = delete;
    CFOwned &operator=(const CFOwned &) = delete;
    T get() const { return m_ref; }

private:
    T m_ref;
};
} // namespace

// The bundle's Contents/Info.plist is read here, in this process, through Core Foundation's
// property-list reader (XML and binary lists alike), not by starting "defaults read": a process per
// catalogue entry made a large catalogue slow, and defaults answers from the preferences cache,
// which can still hold the version from before an installation that has just run. The answer is
// the tool's: the value and a line feed, or nothing.
QByteArray bundleShortVersionOutput(const QString &bundlePath, const ProcessRunner &)
{
    // Only a regular file: the catalogue names the bundle, and an Info.plist that is a FIFO would
    // hold the evaluation at open() for ever, one that is a device would be read for nothing.
    const auto document
        = readRegularFile(bundlePath + QStringLiteral("/Contents/Info.plist"), kMaxInfoPlistSize);
    if (!document || document->isEmpty())
        return {};

    const CFOwned<CFDataRef> data(CFDataCreateWithBytesNoCopy(
        kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(document->constData()), document->size(), kCFAllocatorNull));
    if (!data.get())
        return {};
    const CFOwned<CFPropertyListRef> list(
        CFPropertyListCreateWithData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    if (!list.get() || CFGetTypeID(list.get()) != CFDictionaryGetTypeID())
        return {};

    // Made from a QString, not with CFSTR, whose expansion is a C-style cast.
    const CFOwned<CFStringRef> key(QStringLiteral("CFBundleShortVersionString").toCFString());
    const void *value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(list.get()), key.get());
    if (!value)
        return {};
    // defaults prints a string as it stands and a number in decimal; any other kind of value is no
    // version the evaluation could read, so it gets nothing.
    if (CFGetTypeID(value) == CFStringGetTypeID())
        return QString::fromCFString(static_cast<CFStringRef>(value)).toUtf8() + '\n';
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        const auto number = static_cast<CFNumberRef>(value);
        if (CFNumberIsFloatType(number)) {
            double real = 0;
            CFNumberGetValue(number, kCFNumberDoubleType, &real);
            return QByteArray::number(real, 'g', 17) + '\n';
        }
        long long integer = 0;
        CFNumberGetValue(number, kCFNumberLongLongType, &integer);
        return QByteArray::number(integer) + '\n';
    }
    return {};
}

} // namespace kestrin
