#pragma once

#include "DebugPrint.h"
#include "LogSink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable QString values in GoogleTest's failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kestrin::test {

// Collects lines in a list.
class ListSink : public LogSink {
public:
    void write(const QString &line) override { lines << line; }
    QStringList lines;
};

// Routes GlobalMod::DebugPrint into `lines` for the life of the object, as a build with the given
// stage code would (3: only error reports; anything else: every line).
class LogCapture {
public:
    explicit LogCapture(int stageCode = 0);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_sink.lines; }
    // Lines that contain `text`.
    QStringList matching(const QString &text) const;

private:
    ListSink m_sink;
    std::unique_ptr<Logger> m_logger;
};

// Writes a folder laid out as a macOS application bundle: Contents/Info.plist with the given short
// version (no key when `version` is null), and optional marker files. Returns the bundle's path.
struct BundleSpec {
    QString version = QStringLiteral("1.0.0");
    bool versionKey = true;
    bool exclusionMarker = false; // Contents/PkgInfoExtra
    bool editionMarker = false;   // Contents/Resources/.kestrin_list.txt
    QString bundleIdentifier;
};
QString makeBundle(const QString &path, const BundleSpec &spec = {});

// An Info.plist document holding the given keys and string values.
QByteArray infoPlist(const QList<QPair<QString, QString>> &entries);

// Hostile catalogue texts, for the tests that hand them to the updater and to the maker's lint:
// a million nested elements; the "billion laughs" (nine levels of entities, each ten of the one
// below); an entity that names the local `file`, which must never be read.
QByteArray deepXml();
QByteArray billionLaughsXml();
QByteArray externalEntityXml(const QString &file);

// The folder of test fixtures in the source tree.
QString fixturePath(const QString &name);

// Writes `bytes` to `path`, creating folders; returns success.
bool writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString &path);

// Running the current test again in a child process of this test program, for cases the
// machine's privileges decide: permissions do not bind root (CI runs as root), and mounting a small
// file system needs privileges a developer's account lacks. The child runs only the current test;
// its outcome becomes this test's outcome.
//
//   if (test::rerunWithoutRoot()) return;    // as root: ran again as an unprivileged user
//   if (test::rerunWhereMountingWorks()) return; // cannot mount: ran again in a user namespace
//
// Both return false, and do nothing, when the test can run here as it is (already unprivileged,
// or able to mount) and inside the child itself.
bool rerunWithoutRoot(const QList<qint64> &groups = {}); // the child's only groups
bool rerunWhereMountingWorks();
// Whether this process is such a child.
bool isRerunChild();

} // namespace kestrin::test
