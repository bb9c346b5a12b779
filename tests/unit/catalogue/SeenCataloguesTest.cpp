// The memory of catalogues seen before: the user's state folder and the file in it, what a fresh
// user, a damaged file and a second run at the same time find, and who may read it.
#include "SeenCatalogues.h"
#include "TestSupport.h"
#include "UserState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrin;

namespace {

const QString kAddress = QStringLiteral("Kestrin.xml");
const QString kOther = QStringLiteral("Kestrin-beta.xml");
// How an earlier program keyed the record: by the catalogue's address.
const QString kOldKey = QStringLiteral("https://storage.example.invalid/bucket/lumora/mac/kestrin/Kestrin.xml");

mode_t modeOf(const QString &path)
{
    struct stat status { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

class SeenCatalogues : public ::testing::Test {
protected:
    // A folder that does not exist yet, two levels below the temporary one, as a new user's is.
    QString stateFolder() const { return root.filePath(QStringLiteral("share/Orvala Software/Kestrin")); }
    QString stateFile() const { return stateFolder() + QStringLiteral("/seen-catalogues.json"); }

    QTemporaryDir root;
    SeenCataloguesFile seen { UserStateFolder(stateFolder()) };
};

} // namespace

TEST(UserStateFolder, TheUsersOwnDataFolder)
{
    // Beside the user's other application data, named after the maker and the program.
    EXPECT_TRUE(UserStateFolder::defaultPath().endsWith(QLatin1String("/Orvala Software/Kestrin")))
        << UserStateFolder::defaultPath().toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(UserStateFolder::defaultPath()));
}

TEST_F(SeenCatalogues, AFreshUserHasSeenNothingAndIsToldSoOnce)
{
    const FreshnessStore::Seen first = seen.newestSeen(kAddress);
    EXPECT_FALSE(first.newest);
    EXPECT_FALSE(first.problemIsError) << "nothing is wrong with a new user";
    EXPECT_TRUE(first.problem.contains(QLatin1String("No catalogue was seen before"))) << first.problem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stateFolder())) << "reading makes nothing";
}

TEST_F(SeenCatalogues, TheNewestIsKeptPerCatalogueNameForTheUserOnly)
{
    EXPECT_EQ(seen.remember(kAddress, 1797140377), QString());
    EXPECT_EQ(seen.remember(kOther, 5), QString());
    EXPECT_EQ(seen.newestSeen(kAddress).newest, 1797140377);
    EXPECT_TRUE(seen.newestSeen(kAddress).problem.isEmpty());
    EXPECT_EQ(seen.newestSeen(kOther).newest, 5);
    EXPECT_FALSE(seen.newestSeen(QStringLiteral("Kestrin-nightly.xml")).newest);

    // An older one never sets it back (another run may have kept a newer one meanwhile).
    EXPECT_EQ(seen.remember(kAddress, 1797140000), QString());
    EXPECT_EQ(seen.newestSeen(kAddress).newest, 1797140377);
    EXPECT_EQ(seen.remember(kAddress, 1797140378), QString());
    EXPECT_EQ(SeenCataloguesFile(UserStateFolder(stateFolder())).newestSeen(kAddress).newest, 1797140378)
        << "the next run reads it";

    EXPECT_EQ(modeOf(stateFile()), 0600u);
    EXPECT_EQ(modeOf(stateFolder()), 0700u);
    EXPECT_EQ(QDir(stateFolder()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { ".seen-catalogues.json.lock", "seen-catalogues.json" }))
        << "no temporary file left behind; the lock's file stays, empty";
}

TEST_F(SeenCatalogues, AStateThatCannotBeUsedCountsAsNoneAndIsReplaced)
{
    const struct {
        const char *what;
        QByteArray content;
    } table[] = {
        { "not JSON", "\x01\x02garbage" },
        { "a JSON array", "[1797140377]" },
        { "a timestamp as text", R"({"catalogues":{")" + kAddress.toUtf8() + R"(":{"newestTimestamp":"1797140377"}}})" },
        { "a fraction", R"({"catalogues":{")" + kAddress.toUtf8() + R"(":{"newestTimestamp":1.5}}})" },
        { "negative", R"({"catalogues":{")" + kAddress.toUtf8() + R"(":{"newestTimestamp":-1}}})" },
        { "too large to read", QByteArray(SeenCataloguesFile::maxFileSize + 1, ' ') },
    };
    for (const auto &row : table) {
        ASSERT_TRUE(test::writeFile(stateFile(), row.content));
        const FreshnessStore::Seen state = seen.newestSeen(kAddress);
        EXPECT_FALSE(state.newest) << row.what;
        EXPECT_TRUE(state.problemIsError) << row.what;
        EXPECT_TRUE(state.problem.contains(QLatin1String("cannot be used"))) << row.what << state.problem.toStdString();
        EXPECT_EQ(seen.remember(kAddress, 7), QString()) << row.what;
        EXPECT_EQ(seen.newestSeen(kAddress).newest, 7) << row.what;
        QFile::remove(stateFile());
    }

    // A folder in the file's place cannot be replaced; the failure is said, never thrown.
    ASSERT_TRUE(QDir().mkpath(stateFile()));
    EXPECT_TRUE(seen.newestSeen(kAddress).problemIsError);
    EXPECT_TRUE(seen.remember(kAddress, 7).contains(QLatin1String("could not be kept")));
}

TEST_F(SeenCatalogues, OtherMembersOfTheFileAreKept)
{
    ASSERT_TRUE(test::writeFile(stateFile(), R"({"future":{"x":1},"catalogues":{")" + kOther.toUtf8()
        + R"(":{"newestTimestamp":3,"note":"kept"}}})"));
    EXPECT_EQ(seen.remember(kAddress, 9), QString());
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(document.value(QStringLiteral("future")).toObject().value(QStringLiteral("x")).toInt(), 1);
    const QJsonObject other = document.value(QStringLiteral("catalogues")).toObject().value(kOther).toObject();
    EXPECT_EQ(other.value(QStringLiteral("note")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(seen.newestSeen(kOther).newest, 3);
}

TEST_F(SeenCatalogues, ARecordKeyedByAddressCountsForItsFileName)
{
    const QString mirror = QStringLiteral("https://mirror.example.invalid/lumora/Kestrin.xml");
    ASSERT_TRUE(test::writeFile(stateFile(), R"({"catalogues":{")" + kOldKey.toUtf8()
        + R"(":{"newestTimestamp":1797140377,"note":"kept"},")" + mirror.toUtf8() + R"(":{"newestTimestamp":5}}})"));
    // Whatever host served it: a mirror replaying an older catalogue meets the newest of all.
    EXPECT_EQ(seen.newestSeen(kAddress).newest, 1797140377);
    EXPECT_FALSE(seen.newestSeen(kOther).newest);

    // The next write keeps it under the name alone, with the old entry's other members.
    EXPECT_EQ(seen.remember(kAddress, 1797140400), QString());
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject catalogues
        = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("catalogues")).toObject();
    EXPECT_EQ(catalogues.keys(), QStringList { kAddress });
    EXPECT_EQ(catalogues.value(kAddress).toObject().value(QStringLiteral("newestTimestamp")).toInteger(), 1797140400);
    EXPECT_EQ(catalogues.value(kAddress).toObject().value(QStringLiteral("note")).toString(), QStringLiteral("kept"));
}

TEST_F(SeenCatalogues, RunsWritingAtOnceKeepTheNewest)
{
    // Each process (a run) remembers rising timestamps of its own, interleaved with the others';
    // without a lock one run's read-change-write undoes another's newer one.
    constexpr int runs = 8;
    constexpr int writes = 100;
    QList<pid_t> children;
    for (int run = 0; run < runs; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SeenCataloguesFile own { UserStateFolder(stateFolder()) };
            bool kept = true;
            for (int write = 1; write <= writes; ++write)
                kept = own.remember(kAddress, qint64(write) * runs + run).isEmpty() && kept;
            ::_exit(kept ? 0 : 1);
        }
        children << child;
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write was kept or found a newer one";
    }
    EXPECT_EQ(seen.newestSeen(kAddress).newest, qint64(writes) * runs + runs - 1);
    EXPECT_EQ(QDir(stateFolder()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { ".seen-catalogues.json.lock", "seen-catalogues.json" }))
        << "no temporary file left behind";
}

TEST(UserStateFolder, AFifoInTheFilesPlaceIsNeverWaitedFor)
{
    QTemporaryDir folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("state.json"))).constData(), 0600), 0);
    const UserStateFolder::Contents contents = UserStateFolder(folder.path()).read(QStringLiteral("state.json"), 1024);
    EXPECT_EQ(contents.status, UserStateFolder::Contents::Status::Unreadable);
    EXPECT_TRUE(contents.error.contains(QLatin1String("not a regular file"))) << contents.error.toStdString();
}

TEST(UserStateFolder, AnUnreadableFileIsSaid)
{
    if (test::rerunWithoutRoot())
        return; // the superuser reads every file
    QTemporaryDir folder;
    const UserStateFolder state(folder.path());
    ASSERT_EQ(state.write(QStringLiteral("state.json"), "{}"), QString());
    ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("state.json")), QFileDevice::Permissions()));
    const UserStateFolder::Contents contents = state.read(QStringLiteral("state.json"), 1024);
    EXPECT_EQ(contents.status, UserStateFolder::Contents::Status::Unreadable);
    EXPECT_EQ(contents.errorNumber, EACCES);
}
