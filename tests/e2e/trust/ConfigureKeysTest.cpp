// The build setting KESTRIN_CATALOGUE_PUBLIC_KEYS as configure takes it: the build settings alone
// (tests/fixtures/cmake/build-settings) configured with what a maker might give. A setting that is
// given must name usable keys, checked with libsodium as the program checks them; only a setting
// left out makes a development build.
#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace kestrin;

namespace {

// succeeded stays false when cmake times out; header stays empty when no BuildSettings.h was
// generated.
struct Configured {
    bool succeeded = false;
    QString output;
    QByteArray header; // the generated BuildSettings.h
};

// nullopt leaves the -D option out entirely, while an empty string passes it with an empty value;
// the table tells these two cases apart. Each call configures in a fresh temporary build folder
// that is removed on return.
Configured configure(const std::optional<QString> &keys)
{
    QTemporaryDir build;
    QStringList arguments { QStringLiteral("-S"), test::fixturePath(QStringLiteral("cmake/build-settings")),
        QStringLiteral("-B"), build.path(), QStringLiteral("-DKESTRIN_SOURCE_DIR=") + QStringLiteral(KESTRIN_SOURCE_DIR),
        QStringLiteral("-DCMAKE_CXX_COMPILER=") + QStringLiteral(KESTRIN_CXX_COMPILER) };
    if (keys)
        arguments << QStringLiteral("-DKESTRIN_CATALOGUE_PUBLIC_KEYS=") + *keys;
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(KESTRIN_CMAKE_COMMAND), arguments);
    Configured result;
    // On timeout the result carries no output and no header.
    if (!cmake.waitForFinished(180000))
        return result;
    result.succeeded = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    // CMake wraps its messages; the words count, not where the lines break.
    result.output = QString::fromLocal8Bit(cmake.readAll()).simplified();
    QFile header(build.filePath(QStringLiteral("generated/BuildSettings.h")));
    if (header.open(QIODevice::ReadOnly))
        result.header = header.readAll();
    return result;
}

QString fixtureKey(const char *name)
{
    QFile file(test::fixturePath(QStringLiteral("minisign/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split('\n').value(1)) : QString();
}

// A minisign key line with another 32-byte point in it.
QString withPoint(const QString &line, const QByteArray &point)
{
    QByteArray raw = QByteArray::fromBase64(line.toLatin1());
    // Offset 10 skips minisign's 2-byte algorithm and 8-byte key id. A 32-byte point keeps the
    // decoded key at 42 bytes.
    raw.replace(10, 32, point);
    return QString::fromLatin1(raw.toBase64());
}

} // namespace

TEST(ConfigureKeys, UsableKeysAreBuiltInAndEverythingElseStopsConfigure)
{
    const QString plain = fixtureKey("plain.pub");
    const QString encrypted = fixtureKey("encrypted.pub");
    // 42 decoded bytes encode to 56 base64 characters.
    ASSERT_EQ(plain.size(), 56);
    QByteArray identity(32, '\0');
    // Little-endian y = 1 with the rest zero encodes the Ed25519 neutral point, which has small
    // order.
    identity[0] = 1;
    // Rows cover an omitted setting, valid keys, empty and separator-only values, bad base64,
    // wrong length, a wrong algorithm tag and invalid points. The mixed row shows that one bad key
    // fails the whole setting.
    const struct {
        const char *what;
        std::optional<QString> keys;
        const char *says; // in the output; on success, what the header holds
        bool succeeds;
    } table[] = {
        { "left out: a development build", std::nullopt, "a development build that checks no catalogue signature", true },
        { "one key", plain, "Catalogue signing keys: key ", true },
        { "two keys, with blanks", QStringLiteral(" %1 ; %2 ").arg(plain, encrypted), "Catalogue signing keys: key ", true },
        { "given empty", QString(), "names no key", false },
        { "only a separator", QStringLiteral(";"), "names no key", false },
        { "not base64", QStringLiteral("RWT-not-a-key"), "is not base64", false },
        { "the earlier raw Ed25519 key", QString::fromLatin1(QByteArray(32, 'k').toBase64()), "is not 42 bytes long", false },
        { "another algorithm", QString::fromLatin1((QByteArray("EE") + QByteArray::fromBase64(plain.toLatin1()).mid(2)).toBase64()),
            "names another algorithm", false },
        { "all zero", withPoint(plain, QByteArray(32, '\0')), "is not a valid Ed25519 public key", false },
        { "a point of small order", withPoint(plain, identity), "is not a valid Ed25519 public key", false },
        { "one good key and one bad", QStringLiteral("%1;%2").arg(plain, withPoint(plain, QByteArray(32, '\0'))),
            "is not a valid Ed25519 public key", false },
    };
    for (const auto &row : table) {
        const Configured result = configure(row.keys);
        EXPECT_EQ(result.succeeded, row.succeeds) << row.what << "\n" << result.output.toStdString();
        EXPECT_TRUE(result.output.contains(QLatin1String(row.says))) << row.what << "\n" << result.output.toStdString();
        // Failing rows are checked only for their status and the reported phrase.
        if (!row.succeeds)
            continue;
        if (!row.keys) {
            // A development build writes an empty key string into the header.
            EXPECT_TRUE(result.header.contains("cataloguePublicKeys[] = \"\";")) << result.header.constData();
        }
        for (const QString &key : { plain, encrypted }) {
            // Each fixture key that the setting names must appear verbatim in the generated
            // header.
            if (row.keys && row.keys->contains(key)) {
                EXPECT_TRUE(result.header.contains(key.toLatin1())) << row.what << "\n" << result.header.constData();
            }
        }
    }
}
