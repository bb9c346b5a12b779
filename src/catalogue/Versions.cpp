#include "Versions.h"

#include "BundleVersion.h"
#include "ErrorReport.h"
#include "OSVersion.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringView>

#include <cmath>

namespace kestrin {

namespace {

// The digits a version part stands for, without leading zeros ("" for zero).
QStringView significantDigits(QStringView part)
{
    part = part.trimmed();
    qsizetype end = 0;
    while (end < part.size() && part.at(end).unicode() >= '0' && part.at(end).unicode() <= '9')
        ++end;
    QStringView digits = part.left(end);
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    return digits;
}

int compareParts(QStringView version, QStringView other)
{
    const QStringView a = significantDigits(version);
    const QStringView b = significantDigits(other);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

QString appVersionFromToolOutput(const QByteArray &output)
{
    if (output.isEmpty())
        return QStringLiteral("0.0");
    QString text = QString::fromUtf8(output);
    text.remove(QLatin1Char('\n'));
    return text;
}

double osVersionNumber(int major, int minor)
{
    const QString text = minor > 10
                             ? QString::number(major) + QStringLiteral(".9") + QString::number(minor)
                             : QString::number(major) + QLatin1Char('.') + QString::number(minor);
    return leadingNumber(text);
}

double osVersionNumberOrFallback(const std::optional<OSVersion> &running)
{
    return running ? osVersionNumber(running->major, running->minor) : kFallbackOSVersionNumber;
}

double leadingNumber(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    // A catalogue writer may put the value on its own line: every kind of leading white space goes.
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    const qsizetype start = i;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    bool digits = false;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < bytes.size() && bytes[i] == '.') {
        ++i;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // Not strtod: Qt's application object adopts the user's locale for the C library, and under a
    // locale with a decimal comma (German, French...) strtod stops at the point and reads "10.913"
    // as 10. QByteArray::toDouble always reads the point; it gives 0 for a number out of range.
    bool ok = false;
    const double value = bytes.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString osVersionDisplayText(double value)
{
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // "10.9" stands for "10." only where digits follow it (10.913 is 10.13); macOS 10.9 itself
    // stays 10.9 rather than becoming "10.".
    static const QRegularExpression encodedMinor(QStringLiteral("10\\.9(?=\\d)"));
    return text.replace(encodedMinor, QStringLiteral("10."));
}

} // namespace kestrin

namespace GlobalMod {

int CompareVersionNumbers(const QString &version, const QString &other) noexcept
{
    return kestrin::guarded("GlobalMod.CompareVersionNumbers", 0, [&] {
        if (version.compare(other, Qt::CaseInsensitive) == 0)
            return 0;
        const auto versionParts = QStringView(version).split(QLatin1Char('.'));
        const auto otherParts = QStringView(other).split(QLatin1Char('.'));
        if (versionParts.size() != 3 || otherParts.size() != 3)
            return 0;
        for (qsizetype i = 0; i < 3; ++i) {
            if (const int order = kestrin::compareParts(versionParts.at(i), otherParts.at(i)))
                return order;
        }
        return 0;
    });
}

QString GetAppVersion(const QString &bundlePath, const kestrin::ProcessRunner &runner) noexcept
{
    return kestrin::guarded("GlobalMod.GetAppVersion", QStringLiteral("0.0"), [&] {
        if (bundlePath.isEmpty() || !QFileInfo::exists(bundlePath))
            return QStringLiteral("0.0");
        return kestrin::appVersionFromToolOutput(kestrin::bundleShortVersionOutput(bundlePath, runner));
    });
}

} // namespace GlobalMod
