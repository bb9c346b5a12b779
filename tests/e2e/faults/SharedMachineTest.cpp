// Another user of the same machine against a windowed run. That user plants, in the shared
// temporary folder, something at every name a run once used there (the run's folder, the lock,
// QLockFile's companion, the socket) and at the name of the folder a run falls back to. The run is
// the real program as an unprivileged user (through setpriv: root passes every permission check
// and would hide the fault); the planted things belong to a second uid.
#include "E2eSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kestrin;
using namespace kestrin::e2e;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kUser = 65534; // the run's user (nobody on Debian)
constexpr uid_t kOther = 65533; // the other user of the machine

bool own(const QString &path, uid_t owner)
{
    return ::lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
}

bool plantFolder(const QString &path, uid_t owner)
{
    return ::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0 && own(path, owner);
}

bool plantFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0 && own(path, kOther);
}

// A socket file with nobody listening, as a run of the other user leaves it.
bool plantSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address { };
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (descriptor < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound && own(path, kOther);
}

struct Case {
    const char *name;
    // What stands at the user's run folder before the run (beyond the other user's things at the
    // old names), and where XDG_RUNTIME_DIR points.
    enum class Runtime { Own, Unset, Others } runtime;
    std::function<bool(const QString &fallback, const QString &ownRuntime)> plantFallback;
    int exitCode;
    const char *says; // a line the run must write, or nothing
};

} // namespace

TEST(SharedMachine, AnotherUsersThingsAtTheSharedNamesChangeNothingForThisUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    const Case cases[] = {
        { "the user's own runtime folder", Case::Runtime::Own, {}, 0, nullptr },
        { "no runtime folder: one of the user's own in the temporary folder", Case::Runtime::Unset, {}, 0, nullptr },
        { "a runtime folder of the other user is not taken", Case::Runtime::Others, {}, 0, nullptr },
        { "the other user made the fallback folder first", Case::Runtime::Unset,
            [](const QString &fallback, const QString &) { return plantFolder(fallback, kOther); }, 1,
            "is not a folder of this user's alone" },
        { "the fallback is the other user's link to a folder of this user", Case::Runtime::Unset,
            [](const QString &fallback, const QString &ownRuntime) {
                return ::symlink(QFile::encodeName(ownRuntime).constData(), QFile::encodeName(fallback).constData())
                    == 0 && own(fallback, kOther);
            },
            1, "is not a folder of this user's alone" },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Sandbox sandbox;
        ASSERT_TRUE(sandbox.valid());
        const QString lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        sandbox.writeDebugCatalogue(catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("1.0.0")) }));
        // The sandbox as a machine: a sticky temporary folder for all, the user's home and runtime
        // folder the user's own.
        ASSERT_EQ(::chmod(QFile::encodeName(sandbox.root()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(sandbox.tmp()).constData(), 01777), 0);
        for (const QString &folder : { sandbox.home(), sandbox.home() + QStringLiteral("/Documents"), sandbox.runRoot() })
            ASSERT_TRUE(own(folder, kUser));
        for (const QString &file : QDir(sandbox.home() + QStringLiteral("/Documents")).entryList(QDir::Files))
            ASSERT_TRUE(own(sandbox.home() + QStringLiteral("/Documents/") + file, kUser));

        const QString old = sandbox.tmp() + QLatin1Char('/') + appID();
        ASSERT_TRUE(plantFolder(old, kOther));
        ASSERT_TRUE(plantFifo(old + QStringLiteral(".lock")));
        ASSERT_TRUE(plantFifo(old + QStringLiteral(".lock.rmlock")));
        ASSERT_TRUE(plantSocket(old + QStringLiteral(".%1.socket").arg(kUser)));
        const QString others = sandbox.path(QStringLiteral("others-runtime"));
        ASSERT_TRUE(plantFolder(others, kOther));
        const QString fallback = sandbox.tmp() + QLatin1Char('/') + appID() + QStringLiteral("-%1").arg(kUser);
        if (row.plantFallback) {
            ASSERT_TRUE(row.plantFallback(fallback, sandbox.runRoot()));
        }

        QProcessEnvironment environment = sandbox.environment();
        if (row.runtime == Case::Runtime::Unset)
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else if (row.runtime == Case::Runtime::Others)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), others);
        const Outcome run = runProgram(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=%1").arg(kUser), QStringLiteral("--regid=%1").arg(kUser),
                QStringLiteral("--clear-groups"), QStringLiteral("--"), sandbox.program(), QStringLiteral("-silent") },
            environment, 30s);
        EXPECT_TRUE(run.endedInTime) << "nothing planted holds the start";
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
        EXPECT_EQ(sanitizerReport(run.err), QString()) << run.err.toStdString();
        if (row.says) {
            EXPECT_TRUE(run.err.contains(QLatin1String(row.says))) << run.err.toStdString();
        }

        // The other user's things are as they were, and nothing of the run is left in them.
        EXPECT_TRUE(QFileInfo(old).isDir());
        EXPECT_EQ(QFileInfo(old).ownerId(), kOther);
        for (const char *fifo : { ".lock", ".lock.rmlock" }) {
            struct stat found { };
            ASSERT_EQ(::lstat(QFile::encodeName(old + QLatin1String(fifo)).constData(), &found), 0);
            EXPECT_TRUE(S_ISFIFO(found.st_mode)) << fifo;
        }
        EXPECT_EQ(QDir(others).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        if (row.runtime != Case::Runtime::Own && !row.plantFallback) {
            struct stat made { };
            ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &made), 0);
            EXPECT_TRUE(S_ISDIR(made.st_mode));
            EXPECT_EQ(made.st_uid, kUser);
            EXPECT_EQ(made.st_mode & 0777, 0700u);
            EXPECT_EQ(QDir(fallback).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList()) << "the run's folder, lock and socket are gone with the run";
        }
    }
}
