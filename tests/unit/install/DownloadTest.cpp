/*
 * Exercises the package download end to end: each test scripts a loopback HTTP or HTTPS server
 * with answers (status, size, headers, pacing, cut-offs, redirects), runs a Download harness into
 * a temporary folder, and checks the recorded window events, the final title, the requests the
 * server saw, the files left behind and the installation handoffs. The fixture gives every test a
 * fresh folder and a listening server. ScopedTmpfs supplies small or read-only file systems for
 * the disk-space and unwritable-folder cases. The later tests check that a catalogue SHA-256
 * digest gates installation, and that BackgroundDigest matches a one-shot hash however the data is
 * split.
 */
#include "BackgroundDigest.h"
#include "DownloadHarness.h"
#include "LoopbackServer.h"
#include "PackageDigest.h"
#include "RecordingWindows.h"
#include "Removal.h"
#include "Sha256.h"
#include "TestSupport.h"
#include "UserAgent.h"
#include "cAutoUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>
#ifdef __linux__
#include <sys/mount.h>
#endif

using namespace kestrin;
using namespace kestrin::test;
using namespace std::chrono_literals;

namespace {

// A small file system of its own, mounted for the life of the object where this process may mount
// (Linux only: elsewhere the tests that need one are skipped).
class ScopedTmpfs {
public:
    // The options string is handed to mount as the file system's data argument, for example
    // "size=64k,ro". A failed mount, typically for lack of privilege, leaves m_mounted false, so
    // callers must check mounted() and skip or rerun rather than write into an ordinary folder.
    ScopedTmpfs(const QString &where, [[maybe_unused]] const char *options)
        : m_where(QFile::encodeName(where))
    {
#ifdef __linux__
        // mount returns 0 on success; any other result, with errno set, counts as not mounted.
        m_mounted = ::mount("tmpfs", m_where.constData(), "tmpfs", 0, options) == 0;
#endif
    }
    // MNT_DETACH detaches the mount even while files inside it are still open, so the
    // QTemporaryDir holding the mount point can remove it afterwards.
    ~ScopedTmpfs()
    {
#ifdef __linux__
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
#endif
    }
    // Copying is deleted so that only one object ever unmounts a given mount.
    ScopedTmpfs(const ScopedTmpfs &) = delete;
    ScopedTmpfs &operator=(const ScopedTmpfs &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_where;
    bool m_mounted = false;
};

class DownloadTest : public ::testing::Test {
protected:
    // ASSERT here ends the test before its body runs if the temporary folder or the listening
    // socket could not be created.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
    }
    // Paths lie inside the per-test temporary folder; tests that run several downloads pass
    // distinct names so earlier packages do not collide.
    QString destination(const QString &name = QStringLiteral("Lumora.pkg")) const
    {
        return folder.filePath(name);
    }

    QTemporaryDir folder;
    LoopbackServer server;
};

} // namespace

// 3 MiB plus 123 bytes gives several pieces with a short last one, yet the progress text still
// rounds to "3 MB / 3 MB".
TEST_F(DownloadTest, WholeBodyIsWrittenAndHandedToTheInstallation)
{
    const qint64 size = 3 * 1048576 + 123;
    server.route(QStringLiteral("/mac/Lumora.pkg"), { .bodySize = size });
    Download download;
    ASSERT_TRUE(download.run(server.url(QStringLiteral("/mac/Lumora.pkg")), destination()));

    EXPECT_EQ(readAll(destination()), bodyBytes(0, size));
    EXPECT_EQ(download.connection->localPath, destination());
    // Exactly one installation handoff; false because the package is not the updater's own.
    ASSERT_EQ(download.installs, std::vector<bool> { false });
    EXPECT_EQ(download.window().events.first(), QStringLiteral("Associate"));
    EXPECT_EQ(download.window().events.at(1), QStringLiteral("Downloading Lumora 2.1.0"));
    EXPECT_EQ(download.window().events.last(), QStringLiteral("Installing"));
    // The window is associated with the very connection object the harness owns, not a copy.
    EXPECT_EQ(download.window().associated, download.connection.get());
    EXPECT_TRUE(download.connection->isAssociated());
    EXPECT_GT(download.window().progressEvents, 0);
    // The last progress report carries the full size as both received and total, so the bar ends
    // complete.
    EXPECT_EQ(download.window().lastReceived, size);
    EXPECT_EQ(download.window().lastTotal, size);
    EXPECT_EQ(download.title(), QStringLiteral("Installing..."));
    EXPECT_EQ(download.window().texts().progress, QStringLiteral("3 MB / 3 MB"));
    EXPECT_FALSE(download.connection->isTransferring());
    // The same name as the catalogue request gives, from the one place that makes it.
    ASSERT_EQ(server.userAgents.size(), 1);
    EXPECT_EQ(server.userAgents.first(), userAgent());
    EXPECT_TRUE(server.userAgents.first().startsWith("Kestrin/12.0.0 (")) << server.userAgents.first().constData();
    // The package as it is stored, never compressed on the way; the whole of it.
    EXPECT_EQ(server.requestHeader(0, "Accept-Encoding"), QByteArray("identity"));
    EXPECT_TRUE(server.requestHeader(0, "Range").isEmpty());
    // The temporary file became the package: nothing else is left beside it.
    EXPECT_EQ(filesIn(folder.path()), QStringList { QStringLiteral("Lumora.pkg") });
}

// Both spellings must count as the updater's own package, so the name comparison ignores case.
TEST_F(DownloadTest, TheUpdatersOwnPackageIsInstalledAsSuch)
{
    server.route(QStringLiteral("/Kestrin.pkg"), { .bodySize = 1000 });
    for (const char *name : { "Kestrin", "kESTRIN" }) {
        Download download;
        download.connection->UpdateName = QString::fromLatin1(name);
        // A separate destination name keeps this package apart from any Lumora.pkg in the same
        // folder.
        ASSERT_TRUE(download.run(
            server.url(QStringLiteral("/Kestrin.pkg")), destination(QStringLiteral("Kestrin.pkg"))));
        EXPECT_EQ(download.installs, std::vector<bool> { true }) << name;
    }
}

TEST_F(DownloadTest, OnlyAnAnswerInTwoHundredsWithABodySentAsItIsIsAPackage)
{
    const struct {
        const char *what;
        QList<Answer> answers;
        const char *title;
        // The 500 row is the only transient case in the table, so it alone expects five requests;
        // every other row expects one.
        int requests; // permanent failures are not retried; transient ones are, five times in all
    } table[] = {
        { "404", { { .status = 404, .bodySize = 5000 } }, "Error (the server answered 404 Not Found)", 1 },
        { "403", { { .status = 403, .bodySize = 5000 } }, "Error (the server answered 403 Forbidden)", 1 },
        { "410", { { .status = 410, .bodySize = 5000 } }, "Error (the server answered 410 Gone)", 1 },
        { "an unknown status", { { .status = 499, .bodySize = 5000 } }, "Error (the server answered 499)", 1 },
        { "500 every time", { { .status = 500, .bodySize = 70'000 } },
            "Error (the server answered 500 Internal Server Error)", 5 },
        { "an empty 200", { { .status = 200, .bodySize = 0 } }, "Error (the server sent an empty file)", 1 },
        { "204", { { .status = 204, .bodySize = 0 } }, "Error (the server sent an empty file)", 1 },
        { "gzip although identity was asked for",
            { { .bodySize = 5000, .headers = { { "Content-Encoding", "gzip" } } } },
            "Error (the server sent the package compressed)", 1 },
        { "a redirect without a Location", { { .status = 302, .bodySize = 10 } }, "Error (the server answered 302 Found)", 1 },
    };
    // Each row gets its own server and folder, so request counts and leftover files cannot leak
    // between rows.
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        QTemporaryDir here;
        LoopbackServer site;
        ASSERT_TRUE(site.listen());
        site.routeSequence(QStringLiteral("/Lumora.pkg"), row.answers);
        Download download;
        ASSERT_TRUE(download.run(site.url(QStringLiteral("/Lumora.pkg")), here.filePath(QStringLiteral("Lumora.pkg"))));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.window().progress.state(), ProgressState::TransferFailed);
        EXPECT_EQ(download.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(download.window().texts().buttonCaption, QStringLiteral("Cancel"));
        EXPECT_EQ(site.requests.size(), row.requests);
        // Even a failed transfer must remove its partial file; the stream operator prints any
        // leftovers when this fails.
        EXPECT_TRUE(filesIn(here.path()).isEmpty()) << filesIn(here.path()).join(' ').toStdString();
        EXPECT_FALSE(download.connection->isTransferring());
    }
}

TEST_F(DownloadTest, TheUserReadsASentenceAndTheLogKeepsTheDetail)
{
    server.route(QStringLiteral("/Lumora.pkg"), { .status = 404, .bodySize = 5000 });
    // The log capture collects messages so the detailed report can be checked separately from the
    // short title.
    LogCapture log(3);
    Download download;
    ASSERT_TRUE(download.run(server.url(QStringLiteral("/Lumora.pkg")), destination()));
    EXPECT_EQ(download.title(), QStringLiteral("Error (the server answered 404 Not Found)"));
    // Only one report with this prefix is expected, and it must name the full URL that failed.
    const QStringList reports = log.matching(QStringLiteral("cAutoUpdate.Error Error (404): "));
    ASSERT_EQ(reports.size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(reports.first().contains(server.url(QStringLiteral("/Lumora.pkg")))) << reports.first().toStdString();

    // In German, too.
    EXPECT_EQ(userSentence({ DownloadProblem::Status, 404 }, QStringLiteral("de-DE")),
        QStringLiteral("der Server antwortete mit 404 Not Found"));
    // 2.1 × 2^30 bytes truncates to 2254857830 and prints as "2.1 GB", so a GB here is 2^30 bytes,
    // rounded to one decimal place.
    EXPECT_EQ(userSentence({ DownloadProblem::NoSpace, 0, std::nullopt, qint64(2.1 * (1 << 30)), qint64(0.4 * (1 << 30)) }),
        QStringLiteral("not enough free space: needs 2.1 GB, 0.4 GB free"));
    EXPECT_EQ(userSentence({ DownloadProblem::NoSpace, 0, std::nullopt, qint64(2.1 * (1 << 30)), qint64(0.4 * (1 << 30)) },
                  QStringLiteral("de-DE")),
        QStringLiteral("nicht genug freier Speicher: benötigt 2,1 GB, 0,4 GB frei"));

    // Each language writes its figures and units its own way.
    const struct {
        const char *language;
        qint64 needed;
        qint64 available;
        const char *sentence;
    } sizes[] = {
        {"fr-FR", qint64(1.5 * (1 << 30)), qint64(0.4 * (1 << 30)),
         "espace libre insuffisant\u00a0: 1,5\u00a0Go nécessaires, 0,4\u00a0Go disponibles"},
        {"fr-CA", 300 << 20, 12 << 20, "espace libre insuffisant\u00a0: 300\u00a0Mo nécessaires, 12\u00a0Mo disponibles"},
        {"ja-JP", qint64(1.5 * (1 << 30)), 12 << 20, "空き容量が足りません: 1.5 GB必要、空き0.0 GB"},
        {"ar-SA", qint64(1.5 * (1 << 30)), 12 << 20,
         "لا توجد مساحة خالية كافية: المطلوب ١٫٥ غيغابايت، المتاح ٠٫٠ غيغابايت"},
    };
    // The rows show the unit chosen from the needed size and applied to both figures: with 1.5 GB
    // needed, 12 MiB free prints as "0.0 GB", while fr-CA with 300 MiB needed prints both in MB.
    for (const auto &row : sizes)
        EXPECT_EQ(userSentence({ DownloadProblem::NoSpace, 0, std::nullopt, row.needed, row.available },
                      QString::fromLatin1(row.language)),
            QString::fromUtf8(row.sentence)) << row.language;
}
// Each row breaks the body differently, yet every one must end as a transfer failure after five
// attempts, with no package left.
TEST_F(DownloadTest, BrokenTransfersAreRetriedAndThenFailuresNotPackages)
{
    const struct {
        const char *path;
        Answer answer;
    } table[] = {
        // Fewer bytes than announced, then an orderly close.
        { "/short.pkg", { .bodySize = 2 * 1048576, .sendOnly = 300'000, .then = Answer::Then::Close } },
        // The connection dropped in the middle.
        { "/reset.pkg", { .bodySize = 2 * 1048576, .sendOnly = 500'000, .then = Answer::Then::Reset } },
        // Announced more than there is.
        { "/overstated.pkg", { .bodySize = 10'000, .announcedLength = 20'000, .then = Answer::Then::Close } },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.path);
        server.route(QString::fromLatin1(row.path), row.answer);
        // The fixture server is shared across rows, so its request list is cleared to count only
        // this row's attempts.
        server.requests.clear();
        Download download;
        ASSERT_TRUE(download.run(server.url(QString::fromLatin1(row.path)), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.window().progress.state(), ProgressState::TransferFailed);
        EXPECT_EQ(download.title(), QStringLiteral("Error (the connection was interrupted)"));
        EXPECT_EQ(download.window().texts().buttonCaption, QStringLiteral("Cancel"));
        EXPECT_FALSE(download.connection->isTransferring());
        // Five attempts, each from the start: the server allows no ranges.
        EXPECT_EQ(server.requests.size(), 5);
        // heads keeps accumulating across rows, so the loop walks back from the newest head over
        // as many heads as this row's requests and checks that none asked for a range.
        for (int i = 0; i < server.requests.size(); ++i)
            EXPECT_TRUE(server.requestHeader(int(server.heads.size()) - 1 - i, "Range").isEmpty());
        // Exactly one "2 of 5" retry event proves retries are numbered from the second attempt.
        EXPECT_EQ(download.window().events.count(QStringLiteral("Retrying 2 of 5 in 1 s")), 1)
            << download.window().events.join('\n').toStdString();
        EXPECT_EQ(download.window().titles.first(), QStringLiteral("Connection lost, retrying in 1 s (attempt 2 of 5)"));
        // Nothing is left for the installer, nor for Cancel to remove.
        EXPECT_TRUE(filesIn(folder.path()).isEmpty()) << filesIn(folder.path()).join(' ').toStdString();
    }
}
TEST_F(DownloadTest, NoLengthReadsToTheEndAndShowsWhatArrived)
{
    // 2,397,152 bytes sent in 128 KiB pieces every 40 ms, so reports arrive while the length is
    // still unknown.
    const qint64 size = 2 * 1048576 + 300'000;
    // In pieces, so that reports arrive while the transfer runs.
    server.route(QStringLiteral("/nolength.pkg"),
        { .bodySize = size, .announceLength = false, .pieceDelayMs = 40, .pieceSize = 128 * 1024 });
    Download download;
    ASSERT_TRUE(download.run(server.url(QStringLiteral("/nolength.pkg")), destination()));
    EXPECT_EQ(download.installs.size(), 1u);
    EXPECT_EQ(readAll(destination()), bodyBytes(0, size));
    // While the length is unknown the total is -1; the last report, at the end, knows it.
    EXPECT_TRUE(download.window().sawUnknownTotal);
    // Once the body ends, the received count becomes the total, and both round to 2 MB.
    EXPECT_EQ(download.window().texts().progress, QStringLiteral("2 MB / 2 MB"));
}

TEST_F(DownloadTest, TheLowSpeedLimitEndsAnAttemptThatTrickles)
{
    // The margins are wide: the server shares this thread, and a loaded machine may hold a piece
    // back for a while without it counting as slow.
    cAutoUpdate::Settings settings = fast();
    // The limit means under 1024 bytes per second, sustained for 1.5 s, ends an attempt.
    settings.lowSpeedBytesPerSecond = 1024;
    settings.lowSpeedTime = 1500ms;

    // A trickle that takes far longer than the window in all, but stays above the limit.
    server.route(
        QStringLiteral("/trickle.pkg"), { .bodySize = 24 * 512, .pieceDelayMs = 100, .pieceSize = 512 });
    Download slow(settings);
    ASSERT_TRUE(slow.run(server.url(QStringLiteral("/trickle.pkg")), destination(QStringLiteral("a.pkg"))));
    EXPECT_EQ(slow.installs.size(), 1u);
    EXPECT_EQ(QFile(destination(QStringLiteral("a.pkg"))).size(), 24 * 512);

    // A stall in the middle, and one below the limit: each attempt ends, the last one fails.
    server.route(QStringLiteral("/stall.pkg"),
        { .bodySize = 1048576, .sendOnly = 100'000, .then = Answer::Then::Stall });
    // 64 bytes every 200 ms is 320 B/s, below the 1024 B/s limit, whereas the stall route sends
    // 100,000 bytes and then nothing.
    server.route(QStringLiteral("/drip.pkg"), { .bodySize = 1048576, .pieceDelayMs = 200, .pieceSize = 64 });
    // Two attempts keep the test short: each path should be requested exactly twice.
    settings.retry.attempts = 2;
    for (const char *path : { "/stall.pkg", "/drip.pkg" }) {
        SCOPED_TRACE(path);
        Download stalled(settings);
        ASSERT_TRUE(stalled.run(server.url(QString::fromLatin1(path)), destination(QStringLiteral("b.pkg"))));
        EXPECT_TRUE(stalled.installs.empty());
        EXPECT_EQ(stalled.title(), QStringLiteral("Error (the server stopped sending)"));
        EXPECT_FALSE(stalled.connection->isTransferring());
        // Counting this path's entries, not the list's size, works because the server and its
        // request list are shared by both paths.
        EXPECT_EQ(server.requests.count(QString::fromLatin1(path)), 2);
    }
    // Stalled answers hold their sockets open; this waits until the client has closed every
    // connection it abandoned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5'000));
}
TEST_F(DownloadTest, UnreachableServerAndUnsupportedAddressesFail)
{
    // A port nobody listens on.
    auto closed = std::make_unique<LoopbackServer>();
    ASSERT_TRUE(closed->listen());
    const QString refused = closed->url(QStringLiteral("/x.pkg"));
    closed.reset();

    // Only the first row involves a server. The others are non-HTTP schemes, an https address with
    // no host, and a relative path, all refused before any request.
    const struct {
        QString url;
        const char *title;
    } table[] = {
        { refused, "Error (the server could not be reached)" },
        { QStringLiteral("file:///etc/passwd.pkg"), "Error (the package's address cannot be used)" },
        { QStringLiteral("ftp://127.0.0.1/x.pkg"), "Error (the package's address cannot be used)" },
        { QStringLiteral("data:,x.pkg"), "Error (the package's address cannot be used)" },
        { QStringLiteral("https:///x.pkg"), "Error (the package's address cannot be used)" },
        { QStringLiteral("x.pkg"), "Error (the package's address cannot be used)" },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.url.toStdString());
        Download download;
        ASSERT_TRUE(download.run(row.url, destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.window().progress.state(), ProgressState::TransferFailed);
        EXPECT_EQ(download.title(), QString::fromUtf8(row.title));
    }
    // Nothing was read from the local file system.
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
}
// The first block needs no file system tricks; the read-only case below depends on whether the
// process runs as root.
TEST_F(DownloadTest, VanishedOrUnwritableTemporaryFolderFails)
{
    server.route(QStringLiteral("/Lumora.pkg"), { .bodySize = 1000 });
    {
        Download download;
        ASSERT_TRUE(download.run(
            server.url(QStringLiteral("/Lumora.pkg")), folder.filePath(QStringLiteral("gone/Lumora.pkg"))));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.title(), QStringLiteral("Error (the package could not be saved)"));
        EXPECT_TRUE(server.requests.isEmpty()); // nothing was fetched
    }

    // The folder is created writable, then made read-only by permissions or by mounting a
    // read-only file system over it.
    const QString readOnly = folder.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(readOnly));
    std::unique_ptr<ScopedTmpfs> mount;
    if (::geteuid() == 0) {
        // Permissions do not stop the superuser; a read-only file system does, and where no file
        // system can be mounted, an unprivileged user meets the permissions instead.
        mount = std::make_unique<ScopedTmpfs>(readOnly, "size=64k,ro");
        if (!mount->mounted()) {
            // As root with no mount possible, the test hands over to a rerun under another user
            // and ends here.
            ASSERT_TRUE(rerunWithoutRoot()) << "neither a read-only mount nor another user here";
            return;
        }
    } else {
        // Owner read and execute but no write: listing works while creating the temporary file
        // fails.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    }
    Download download;
    ASSERT_TRUE(
        download.run(server.url(QStringLiteral("/Lumora.pkg")), readOnly + QStringLiteral("/Lumora.pkg")));
    EXPECT_TRUE(download.installs.empty());
    EXPECT_EQ(download.title(), QStringLiteral("Error (the package could not be saved)"));
    // The failed save must not leave a partial file in the read-only folder.
    EXPECT_TRUE(filesIn(readOnly).isEmpty());
}
TEST_F(DownloadTest, NotEnoughFreeSpaceFailsBeforeOrWhileWritingAndLeavesNothing)
{
    const QString small = folder.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkdir(small));
    // Not a whole number of the pieces that arrive: the last write is cut short before it fails.
    ScopedTmpfs mount(small, "size=1000k");
    if (!mount.mounted()) {
        // A developer's account may not mount; in a user namespace of its own it may.
        ASSERT_TRUE(rerunWhereMountingWorks()) << "no small file system can be mounted here";
        return;
    }
    const QString target = small + QStringLiteral("/big.pkg");

    // Known from the catalogue: refused before any request.
    server.route(QStringLiteral("/big.pkg"), { .bodySize = 3 * 1048576 });
    {
        Download download;
        // A length known from the catalogue lets the space check run before any connection is
        // made.
        download.connection->UpdateLength = 3 * 1048576;
        ASSERT_TRUE(download.run(server.url(QStringLiteral("/big.pkg")), target));
        EXPECT_TRUE(download.installs.empty());
        // A 1000 KiB file system prints as "1 MB free" against 3 MiB needed.
        EXPECT_EQ(download.title(), QStringLiteral("Error (not enough free space: needs 3 MB, 1 MB free)"));
        EXPECT_TRUE(server.requests.isEmpty());
    }
    // Known from the answer's length: refused before the first byte is written.
    {
        Download download;
        ASSERT_TRUE(download.run(server.url(QStringLiteral("/big.pkg")), target));
        EXPECT_EQ(download.title(), QStringLiteral("Error (not enough free space: needs 3 MB, 1 MB free)"));
        // This time the length comes from the answer's header, so one request is made but no byte
        // reaches the disk.
        EXPECT_EQ(server.requests.size(), 1);
        EXPECT_TRUE(filesIn(small).isEmpty());
    }
    // Not known: the disk fills up, the transfer fails, and the space is free again.
    server.route(QStringLiteral("/nolength.pkg"), { .bodySize = 3 * 1048576, .announceLength = false });
    {
        Download download;
        ASSERT_TRUE(download.run(server.url(QStringLiteral("/nolength.pkg")), target));
        // With no length announced, the shortage is found only when a write fails, so the sentence
        // gives no figures.
        EXPECT_EQ(download.title(), QStringLiteral("Error (not enough free space)"));
        EXPECT_FALSE(download.connection->isTransferring());
        EXPECT_TRUE(filesIn(small).isEmpty());
        // Two in all: one from the previous block, plus a single attempt here, because a full disk
        // is not retried.
        EXPECT_EQ(server.requests.size(), 2); // not retried
    }
}
// Both ways of stopping must leave no file, send no ended signal and leave the window's state
// untouched.
TEST_F(DownloadTest, DisconnectAndCancelStopTheTransferQuietlyAndLeaveNothing)
{
    server.route(QStringLiteral("/stall.pkg"),
        { .bodySize = 1048576, .sendOnly = 200'000, .then = Answer::Then::Stall });
    for (const bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "Cancel" : "Disconnect");
        Download download;
        QSignalSpy ended(download.connection.get(), &cAutoUpdate::ended);
        // Started with Update() directly so the test keeps control while bytes are still arriving.
        download.connection->UpdateURL = server.url(QStringLiteral("/stall.pkg"));
        download.connection->Update(destination());
        // 200,000 bytes is all the stall route sends before it goes silent, so the transfer is
        // still open at this point.
        ASSERT_TRUE(QTest::qWaitFor([&] { return download.window().lastReceived >= 200'000; }, 10'000));
        EXPECT_TRUE(download.connection->isTransferring());
        // Only the temporary file, under another name.
        ASSERT_EQ(filesIn(folder.path()).size(), 1);
        // While the transfer runs, only a ".part" file exists, never the package's final name.
        EXPECT_TRUE(filesIn(folder.path()).first().endsWith(QStringLiteral(".part")));

        if (cancel)
            download.connection->Cancel();
        else
            download.connection->Disconnect();
        EXPECT_FALSE(download.connection->isTransferring());
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
        QTest::qWait(200);
        // The short wait lets any queued signal arrive before the spy confirms that none was
        // emitted.
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_TRUE(download.installs.empty());
        // The window stays in the downloading state: neither failed nor finished is reported after
        // a quiet stop.
        EXPECT_EQ(download.window().progress.state(), ProgressState::Downloading);
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5'000));
        // A second Disconnect on a stopped transfer must do nothing.
        download.connection->Disconnect(); // again: no effect
    }
}
TEST_F(DownloadTest, RedirectsAreFollowedOnlyToHttps)
{
    // From http to http: refused, whatever the start.
    server.route(QStringLiteral("/real.pkg"), { .bodySize = 4096 });
    // The redirect target lies on the same plain-HTTP server, so following it would stay
    // unencrypted.
    server.route(QStringLiteral("/moved.pkg"),
        { .status = 302, .location = server.url(QStringLiteral("/real.pkg")).toLatin1() });
    Download download;
    ASSERT_TRUE(download.run(server.url(QStringLiteral("/moved.pkg")), destination()));
    EXPECT_TRUE(download.installs.empty());
    EXPECT_EQ(download.window().progress.state(), ProgressState::TransferFailed);
    EXPECT_EQ(download.title(), QStringLiteral("Error (the address leads to an unencrypted page)"));
    // Only the redirecting path was requested; its target never was.
    EXPECT_EQ(server.requests, QStringList { QStringLiteral("/moved.pkg") });
}

TEST_F(DownloadTest, TlsPeersAreVerifiedAndNeverDowngraded)
{
    QSslCertificate certificate;
    QSslKey key;
    // The self-signed certificate is made at run time; without openssl the test is skipped.
    if (!makeLoopbackCertificate(certificate, key))
        GTEST_SKIP() << "no openssl to make a certificate";
    LoopbackServer secure;
    ASSERT_TRUE(secure.listenTls(certificate, key));
    secure.route(QStringLiteral("/Lumora.pkg"), { .bodySize = 100'000 });
    secure.route(QStringLiteral("/downgrade.pkg"),
        { .status = 302, .location = server.url(QStringLiteral("/Lumora.pkg")).toLatin1() });
    // A relative Location resolves against the secure server itself.
    secure.route(QStringLiteral("/moved.pkg"), { .status = 301, .location = "/Lumora.pkg" });
    server.route(QStringLiteral("/Lumora.pkg"), { .bodySize = 100'000 });

    // A certificate nobody vouches for: not retried.
    {
        Download download;
        ASSERT_TRUE(download.run(secure.url(QStringLiteral("/Lumora.pkg")), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.window().progress.state(), ProgressState::TransferFailed);
        EXPECT_EQ(download.title(), QStringLiteral("Error (the server's identity could not be verified)"));
        // A certificate failure is permanent, so no retry event appears.
        EXPECT_FALSE(download.window().events.join(' ').contains(QStringLiteral("Retrying")));
    }

    cAutoUpdate::Settings trusting = fast();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(certificate);
    // Only this settings copy trusts the test certificate; downloads made without it still reject
    // the server.
    trusting.tls = tls;
    {
        Download download(trusting);
        ASSERT_TRUE(download.run(secure.url(QStringLiteral("/Lumora.pkg")), destination()));
        EXPECT_EQ(download.installs.size(), 1u);
        EXPECT_EQ(readAll(destination()), bodyBytes(0, 100'000));
    }
    // From https to https, a relative address: followed.
    {
        Download download(trusting);
        ASSERT_TRUE(download.run(secure.url(QStringLiteral("/moved.pkg")), destination(QStringLiteral("m.pkg"))));
        EXPECT_EQ(download.installs.size(), 1u);
        EXPECT_EQ(readAll(destination(QStringLiteral("m.pkg"))), bodyBytes(0, 100'000));
        // Only the last two entries are compared, since earlier blocks already requested from the
        // secure server.
        EXPECT_EQ(secure.requests.mid(secure.requests.size() - 2),
            (QStringList { QStringLiteral("/moved.pkg"), QStringLiteral("/Lumora.pkg") }));
    }
    // From https to http: not followed.
    {
        Download download(trusting);
        ASSERT_TRUE(
            download.run(secure.url(QStringLiteral("/downgrade.pkg")), destination(QStringLiteral("d.pkg"))));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.window().progress.state(), ProgressState::TransferFailed);
        // The plain server received nothing, so the https-to-http redirect was never followed.
        EXPECT_TRUE(server.requests.isEmpty());
    }
}

TEST_F(DownloadTest, TheSystemProxyCarriesTheRequest)
{
    // The loopback server stands in for the proxy: it is asked for the whole address.
    const QString address = QStringLiteral("http://packages.example.invalid/Lumora.pkg");
    // A proxy is asked for the absolute URL, so the route is keyed by the whole address; the
    // .invalid host itself never resolves.
    server.route(address, { .bodySize = 50'000 });
    const QByteArray saved = qgetenv("http_proxy");
    const QByteArray savedNoProxy = qgetenv("no_proxy");
    qputenv("http_proxy", server.url(QString()).toLatin1());
    qunsetenv("no_proxy");
    Download download;
    // The result is kept so the environment is restored before any assertion can end the test
    // early.
    const bool ended = download.run(address, destination());
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    // no_proxy is put back only if it existed; otherwise the unset above already left it as it
    // was.
    if (!savedNoProxy.isNull())
        qputenv("no_proxy", savedNoProxy);
    ASSERT_TRUE(ended);
    EXPECT_EQ(server.requests, QStringList { address });
    EXPECT_EQ(download.installs.size(), 1u);
    EXPECT_EQ(readAll(destination()), bodyBytes(0, 50'000));
}

// ---- The package digest ---------------------------------------------------------------------

namespace {

// Builds a catalogue-style digest from the lowercase hex SHA-256 of the given bytes.
PackageDigest digestOf(const QByteArray &body)
{
    return addDigestElement({}, true, QString::fromLatin1(Sha256::of(body).toHex()));
}

} // namespace

TEST_F(DownloadTest, APackageWithTheCataloguesDigestGoesOnToInstallation)
{
    // 3 MiB plus 77 bytes, so the hash covers a short final piece too.
    const qint64 size = 3 * 1048576 + 77; // several pieces, the last one short
    server.route(QStringLiteral("/Lumora.pkg"), { .bodySize = size });
    Download download;
    download.connection->UpdateSHA256 = digestOf(bodyBytes(0, size));
    ASSERT_TRUE(download.run(server.url(QStringLiteral("/Lumora.pkg")), destination()));
    EXPECT_EQ(download.installs, std::vector<bool> { false });
    EXPECT_EQ(readAll(destination()), bodyBytes(0, size));
}

TEST_F(DownloadTest, APackageThatDiffersFromItsDigestIsRemovedAndNeverInstalled)
{
    const qint64 size = 1048576 + 5;
    QByteArray lastByteChanged = bodyBytes(0, size);
    // XOR with 1 flips the lowest bit of the last byte, so the digest differs while the length
    // stays the same.
    lastByteChanged[size - 1] = char(lastByteChanged[size - 1] ^ 1);
    const struct {
        const char *what;
        Answer answer;
        PackageDigest expected;
    } table[] = {
        { "differing in its last byte", { .bodySize = size }, digestOf(lastByteChanged) },
        // Without a length only the digest can tell that the end is missing.
        { "cut short with no length announced",
            { .bodySize = size, .announceLength = false, .sendOnly = size - 1000, .then = Answer::Then::Close },
            digestOf(bodyBytes(0, size)) },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        server.route(QStringLiteral("/Lumora.pkg"), row.answer);
        LogCapture log(3);
        Download download;
        download.connection->UpdateSHA256 = row.expected;
        ASSERT_TRUE(download.run(server.url(QStringLiteral("/Lumora.pkg")), destination()));
        EXPECT_TRUE(download.installs.empty()) << "never validated, never opened";
        EXPECT_FALSE(QFile::exists(destination()));
        // The transfer itself finished; it is the digest that rejects the package, so the button
        // reads OK instead of Cancel.
        EXPECT_EQ(download.window().progress.state(), ProgressState::Finished);
        EXPECT_EQ(download.title(), QStringLiteral("Error (the package differs from the one the catalogue describes)"));
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
        EXPECT_EQ(download.window().texts().buttonCaption, QStringLiteral("OK"));
        const QStringList reports = log.matching(QStringLiteral("cAutoUpdate.FileReceived Error (0): "));
        ASSERT_EQ(reports.size(), 1) << log.lines().join('\n').toStdString();
        // The log report quotes the expected hex digest, so a mismatch can be traced to the
        // catalogue entry.
        EXPECT_TRUE(reports.first().contains(row.expected.hex())) << reports.first().toStdString();
    }
}

TEST_F(DownloadTest, AMalformedDigestRefusesTheDownloadBeforeAnyRequest)
{
    server.route(QStringLiteral("/Lumora.pkg"), { .bodySize = 1000 });
    // Rows: no value, eight hex digits where 64 are needed, and 64 characters that are not hex.
    for (const QString &written : { QString(), QStringLiteral("9f86d081"), QString(64, QLatin1Char('g')) }) {
        SCOPED_TRACE(written.toStdString());
        LogCapture log(3);
        Download download;
        download.connection->UpdateSHA256 = addDigestElement({}, !written.isEmpty(), written);
        // Precondition: each value must parse as Malformed, otherwise the row would test something
        // else.
        ASSERT_EQ(download.connection->UpdateSHA256.state, PackageDigest::State::Malformed);
        ASSERT_TRUE(download.run(server.url(QStringLiteral("/Lumora.pkg")), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_FALSE(QFile::exists(destination()));
        EXPECT_EQ(download.title(), QStringLiteral("Error (the catalogue's checksum for this package cannot be used)"));
        EXPECT_EQ(log.matching(QStringLiteral("cAutoUpdate.FileReceived Error (0): The package of Lumora 2.1.0 is not "
                                              "downloaded: ")).size(), 1)
            << log.lines().join('\n').toStdString();
    }
    // Checked after the loop: none of the malformed digests led to a request.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(BackgroundDigest, TheSameDigestAsInOneGoWhateverThePieces)
{
    // 5,000,011 bytes, filled with a varying pattern so that misplaced or repeated pieces change
    // the hash.
    QByteArray body(5 * 1000 * 1000 + 11, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 2654435761u >> 13);
    BackgroundDigest digest;
    QByteArray reused; // the caller's buffer, overwritten as soon as add() returns
    // Piece sizes grow as 1, 4, 13, 40, 121, … and wrap under 300,007, e.g. 265720 → 797160 %
    // 300007 + 1 = 197147, so many split points are covered.
    for (qsizetype at = 0, piece = 1; at < body.size(); at += piece, piece = piece * 3 % 300'007 + 1) {
        reused = body.mid(at, piece);
        digest.add(reused.constData(), reused.size());
        // Overwriting the buffer right after add() would corrupt the result unless add() copies or
        // consumes the bytes before it returns.
        reused.fill('x');
    }
    EXPECT_EQ(digest.finish(), Sha256::of(body));

    BackgroundDigest dropped; // ended without finish(): the thread ends with it
    // The object is destroyed with work pending; this must end cleanly, without finish() being
    // called.
    dropped.add(body.constData(), 1000);
}
