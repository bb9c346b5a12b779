#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrin::test {

LogCapture::LogCapture(int stageCode) : m_logger(std::make_unique<Logger>(stageCode, &m_sink))
{
    installLogger(m_logger.get());
}

LogCapture::~LogCapture()
{
    installLogger(nullptr);
}

QStringList LogCapture::matching(const QString &text) const
{
    QStringList found;
    for (const QString &line : m_sink.lines)
        if (line.contains(text))
            found << line;
    return found;
}

QByteArray infoPlist(const QList<QPair<QString, QString>> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n<dict>\n";
    for (const auto &[key, value] : entries) {
        xml += "\t<key>" + key.toHtmlEscaped().toUtf8() + "</key>\n";
        xml += "\t<string>" + value.toHtmlEscaped().toUtf8() + "</string>\n";
    }
    xml += "</dict>\n</plist>\n";
    return xml;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString makeBundle(const QString &path, const BundleSpec &spec)
{
    QList<QPair<QString, QString>> entries;
    entries << qMakePair(QStringLiteral("CFBundleName"), QFileInfo(path).completeBaseName());
    if (!spec.bundleIdentifier.isEmpty())
        entries << qMakePair(QStringLiteral("CFBundleIdentifier"), spec.bundleIdentifier);
    if (spec.versionKey)
        entries << qMakePair(QStringLiteral("CFBundleShortVersionString"), spec.version);
    writeFile(path + QStringLiteral("/Contents/Info.plist"), infoPlist(entries));
    QDir().mkpath(path + QStringLiteral("/Contents/MacOS"));
    if (spec.exclusionMarker)
        writeFile(path + QStringLiteral("/Contents/PkgInfoExtra"), {});
    if (spec.editionMarker)
        writeFile(path + QStringLiteral("/Contents/Resources/.kestrin_list.txt"), {});
    return path;
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(KESTRIN_FIXTURES_DIR "/") + name;
}

} // namespace kestrin::test
