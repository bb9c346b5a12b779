// The time of the last completed check in the user's state folder.
#include "LastCheckFile.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrin;

TEST(LastCheckFile, KeepsTheTimeAndTakesWhatItCannotReadForNoCheck)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("state/Kestrin"));
    // The state folder is not created here, so recording a check must make it.
    LastCheckFile store { UserStateFolder(folder) };
    EXPECT_EQ(store.lastCompletedCheck(), std::nullopt) << "nothing kept yet";

    const QDateTime when = QDateTime::fromString(QStringLiteral("2025-03-10T12:34:56+02:00"), Qt::ISODate);
    store.recordCompletedCheck(when);
    EXPECT_EQ(store.lastCompletedCheck(), when);
    QFile file(folder + QStringLiteral("/last-check.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The +02:00 time is stored in UTC, 12:34:56 less two hours giving 10:34:56Z, as a single JSON
    // object followed by a newline.
    EXPECT_EQ(file.readAll(), QByteArray("{\"lastCompletedCheck\":\"2025-03-10T10:34:56Z\"}\n"));
    file.close();
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/last-check.json")).constData(), &status), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the user's own";

    // Each content must read as no check: empty, not an object, a missing or non-string field,
    // text that is no date, a time without a zone, and 5000 blanks.
    const QByteArray unreadable[] = {
        "",
        "not json",
        "[]",
        "{}",
        "{\"lastCompletedCheck\": 12}",
        "{\"lastCompletedCheck\": \"yesterday\"}",
        "{\"lastCompletedCheck\": \"2025-03-10T12:00:00\"}", // no zone: whose noon?
        QByteArray(5000, ' '),
    };
    for (const QByteArray &content : unreadable) {
        ASSERT_TRUE(test::writeFile(folder + QStringLiteral("/last-check.json"), content));
        // At stage 3 only error reports reach the log, so exactly one report per unreadable file
        // is expected.
        const test::LogCapture log(3);
        EXPECT_EQ(store.lastCompletedCheck(), std::nullopt) << content.left(60).constData();
        EXPECT_EQ(log.matching(QStringLiteral("App.LastCheck Error (")).size(), 1)
            << content.left(60).constData();
    }
    // Another record replaces whatever was there.
    store.recordCompletedCheck(when);
    EXPECT_EQ(store.lastCompletedCheck(), when);
}
