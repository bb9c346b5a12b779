/*
 * Tests how cAutoUpdate fetches a package from a LoopbackServer that plays scripted answers in
 * order. They cover resuming a cut transfer with Range and If-Range, starting over when an answer
 * does not continue the file, and checking the digest and length. They also cover waiting for
 * Retry-After, stopping on Cancel or Disconnect, and keeping partial files in a cache folder
 * across runs. Each fixture test gets fresh temporary folders and a listening server, drives a
 * Download harness, then reads its installs, its window's records and the headers the server
 * received. Unit tests of retryDelay and the PartialDownloads store close the file.
 */
#include "DownloadHarness.h"
#include "LoopbackServer.h"
#include "PartialDownloads.h"
#include "Sha256.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

#include <signal.h>
#include <sys/resource.h>

using namespace kestrin;
using namespace kestrin::test;
using namespace std::chrono_literals;

namespace {

// Three megabytes plus 321 bytes, so the size is no whole number of megabytes: kSize is 3146049,
// and kSize / 2 is 1573024, which rounds to "2 MB" in the resumption title.
constexpr qint64 kSize = 3 * 1048576 + 321;
// The validator every whole() answer carries; a resumed request must send it back in If-Range.
const QByteArray kEtag = "\"v1-5f3a\"";

// The expected digest, built from the hex of the body's SHA-256. Tests set it on the connection,
// so a finished file whose bytes differ from the body is refused.
PackageDigest digestOf(const QByteArray &body)
{
    return addDigestElement({}, true, QString::fromLatin1(Sha256::of(body).toHex()));
}

// The package served whole, with the validators and ranges of a static file server.
Answer whole()
{
    return { .bodySize = kSize, .ranges = true, .etag = kEtag };
}

// The same, cut off after `at` bytes.
Answer cutAt(qint64 at, Answer::Then then = Answer::Then::Reset)
{
    Answer answer = whole();
    answer.sendOnly = at;
    answer.then = then;
    return answer;
}

class Resume : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(cache.isValid());
        ASSERT_TRUE(server.listen());
    }
    QString destination() const { return folder.filePath(QStringLiteral("Lumora.pkg")); }
    QString url() const { return server.url(QStringLiteral("/Lumora.pkg")); }
    // Tests that inspect kept partials build their runs with these settings, so the kept files
    // land in the cache folder where they look.
    cAutoUpdate::Settings keeping() const
    {
        cAutoUpdate::Settings settings = fast();
        settings.partialsFolder = cache.filePath(QStringLiteral("partials"));
        return settings;
    }

    QTemporaryDir folder;
    QTemporaryDir cache;
    LoopbackServer server;
};

} // namespace

TEST_F(Resume, AnAttemptCutShortResumesWhereTheFileEnds)
{
    for (const double share : { 0.3, 0.6, 0.9 }) {
        SCOPED_TRACE(share);
        // For share 0.3, cut is 943814 (3146049 × 0.3, truncated), and the title checked below
        // rounds it to "Resuming at 1 MB"; 0.6 and 0.9 give 2 and 3 MB.
        const qint64 cut = qint64(double(kSize) * share);
        server.routeSequence(QStringLiteral("/Lumora.pkg"), { cutAt(cut), whole() });
        // Requests are counted from here because the server's log grows across rows; the
        // difference is this row's requests alone.
        const qsizetype before = server.heads.size();
        Download download;
        download.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
        ASSERT_TRUE(download.run(url(), destination()));
        ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
        EXPECT_EQ(readAll(destination()), bodyBytes(0, kSize));
        ASSERT_EQ(server.heads.size() - before, 2);
        // The first request asks for the whole file. The second must ask from exactly the cut and
        // carry the ETag, so that a file changed on the server is sent whole instead.
        const int second = int(server.heads.size()) - 1;
        EXPECT_TRUE(server.requestHeader(second - 1, "Range").isEmpty());
        EXPECT_EQ(server.requestHeader(second, "Range"), "bytes=" + QByteArray::number(cut) + '-');
        EXPECT_EQ(server.requestHeader(second, "If-Range"), kEtag);
        EXPECT_TRUE(download.window().events.contains(QStringLiteral("Resuming %1").arg(cut)))
            << download.window().events.join('\n').toStdString();
        EXPECT_EQ(download.window().titles.last(), QStringLiteral("Resuming at %1 MB").arg(qRound(double(cut) / 1048576)));
        // Only the finished package is left in the folder: no partial file survives a success.
        EXPECT_EQ(filesIn(folder.path()), QStringList { QStringLiteral("Lumora.pkg") });
        QFile::remove(destination());
    }
}

TEST_F(Resume, AnAnswerThatDoesNotContinueTheFileStartsOver)
{
    // Each row cuts the first answer halfway, then gives an answer that cannot continue those
    // bytes. The download must throw the half away and still end with the exact package.
    Answer noRanges = whole();
    noRanges.ranges = false; // a Range is ignored: 200 and the whole package
    Answer otherPackage = whole();
    otherPackage.etag = "\"v2\""; // If-Range no longer matches: 200 and the whole (new) package
    Answer wrongRange = whole();
    wrongRange.ranges = false;
    // A 206 whose Content-Range starts at 0 instead of at the kept half. It is not taken, so a
    // third request, answered by whole(), is needed.
    wrongRange.status = 206;
    wrongRange.headers = { { "Content-Range", "bytes 0-" + QByteArray::number(kSize - 1) + '/' + QByteArray::number(kSize) } };
    const struct {
        const char *what;
        QList<Answer> answers;
        int requests;
    } table[] = {
        { "the server no longer allows ranges", { cutAt(kSize / 2), noRanges }, 2 },
        { "the package changed on the server", { cutAt(kSize / 2), otherPackage }, 2 },
        { "a 206 that does not continue the file", { cutAt(kSize / 2), wrongRange, whole() }, 3 },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        server.routeSequence(QStringLiteral("/Lumora.pkg"), row.answers);
        const qsizetype before = server.heads.size();
        Download download;
        download.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
        ASSERT_TRUE(download.run(url(), destination()));
        ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
        EXPECT_EQ(readAll(destination()), bodyBytes(0, kSize));
        EXPECT_EQ(server.heads.size() - before, row.requests);
        EXPECT_EQ(filesIn(folder.path()), QStringList { QStringLiteral("Lumora.pkg") });
        QFile::remove(destination());
    }
}

TEST_F(Resume, ACacheReplayingOneStoredPartialAnswerIsAskedAgainOnceThenCountedAsAFailure)
{
    // Every request gets the same stored 206, from the middle of the file.
    Answer replayed = whole();
    // With ranges off, the server ignores the Range each request sends and returns this same 206
    // from the middle, so no request can ever fit.
    replayed.ranges = false;
    replayed.status = 206;
    replayed.headers = { { "Content-Range",
        "bytes " + QByteArray::number(kSize / 2) + '-' + QByteArray::number(kSize - 1) + '/' + QByteArray::number(kSize) } };
    server.routeSequence(QStringLiteral("/Lumora.pkg"), { replayed });
    LogCapture log;
    cAutoUpdate::Settings settings = fast();
    settings.retry.attempts = 3;
    Download download(settings);
    download.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
    // The 20-second limit covers the waits between attempts; the run has to end on its own within
    // it.
    ASSERT_TRUE(download.run(url(), destination(), 20'000)) << "it ends";
    EXPECT_TRUE(download.installs.empty());
    // One immediate start-over, then each misfit an attempt of its own: three in all.
    EXPECT_EQ(server.heads.size(), 4) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.matching(QStringLiteral(": starting over")).size(), 1);
    EXPECT_EQ(log.matching(QStringLiteral("again: the attempt failed (Content-Range")).size(), 3);
    // The bytes of the misfitting answers are not left behind in the folder.
    EXPECT_EQ(filesIn(folder.path()), QStringList());
}

TEST_F(Resume, AResumedPackageThatFailsItsDigestIsFetchedOnceMoreFromTheStart)
{
    // The rest of the package, after the resume, comes from other bytes.
    QByteArray other = bodyBytes(0, kSize);
    // Flipping bits of one byte near the end leaves the first half identical, so the resumed file
    // differs only in a byte that arrives after the resume.
    other[kSize - 10] = char(other[kSize - 10] ^ 0x55);
    Answer otherBytes { .content = other, .ranges = true, .etag = kEtag };
    server.routeSequence(QStringLiteral("/Lumora.pkg"), { cutAt(kSize / 2), otherBytes, whole() });
    LogCapture log(3);
    Download download;
    download.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
    ASSERT_TRUE(download.run(url(), destination()));
    ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
    EXPECT_EQ(readAll(destination()), bodyBytes(0, kSize));
    ASSERT_EQ(server.heads.size(), 3);
    // Request 1 is the resume. Request 2, the refetch after the digest failed, asks for the whole
    // file with no Range.
    EXPECT_FALSE(server.requestHeader(1, "Range").isEmpty());
    EXPECT_TRUE(server.requestHeader(2, "Range").isEmpty());
    EXPECT_EQ(log.matching(QStringLiteral("fetched once more from the start")).size(), 1);

    // Once: when the whole package fails as well, it is refused.
    server.routeSequence(QStringLiteral("/Lumora.pkg"), { cutAt(kSize / 2), otherBytes, otherBytes });
    QFile::remove(destination());
    Download refused;
    refused.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
    ASSERT_TRUE(refused.run(url(), destination()));
    EXPECT_TRUE(refused.installs.empty());
    EXPECT_EQ(refused.title(), QStringLiteral("Error (the package differs from the one the catalogue describes)"));
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
}

TEST_F(Resume, TheServerIsAskedAgainAfterTheTimeItNames)
{
    // A Retry-After of one second; the elapsed time is checked against 950 ms to allow for timer
    // slack.
    const Answer busy { .status = 503, .bodySize = 100, .headers = { { "Retry-After", "1" } } };
    server.routeSequence(QStringLiteral("/Lumora.pkg"), { busy, whole() });
    Download download;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(download.run(url(), destination()));
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_EQ(download.installs.size(), 1u);
    // The first retry title names attempt 2 of 5, five being the default attempt count also seen
    // in RetryPolicy below.
    EXPECT_EQ(download.window().titles.first(), QStringLiteral("Server busy, retrying in 1 s (attempt 2 of 5)"));

    // Longer than a minute: not waited for.
    const Answer later { .status = 503, .bodySize = 100, .headers = { { "Retry-After", "120" } } };
    // Only one request reaches this path: the 503 itself ends the run, and the title names that
    // status.
    server.routeSequence(QStringLiteral("/later.pkg"), { later, whole() });
    Download refused;
    ASSERT_TRUE(refused.run(server.url(QStringLiteral("/later.pkg")), destination()));
    EXPECT_EQ(refused.title(), QStringLiteral("Error (the server answered 503 Service Unavailable)"));
    EXPECT_EQ(server.requests.count(QStringLiteral("/later.pkg")), 1);
}

TEST_F(Resume, CancelDuringTheWaitEndsItAtOnce)
{
    // Five seconds of Retry-After keeps the download waiting long enough for the stop to land
    // inside the wait.
    const Answer busy { .status = 503, .bodySize = 100, .headers = { { "Retry-After", "5" } } };
    server.route(QStringLiteral("/Lumora.pkg"), busy);
    // Cancel and Disconnect are both checked. Either must end the wait within 100 ms, send no
    // further request and emit no ended signal in the 300 ms after.
    for (const bool cancel : { true, false }) {
        Download download;
        QSignalSpy ended(download.connection.get(), &cAutoUpdate::ended);
        download.connection->UpdateURL = url();
        const int before = int(server.requests.size());
        download.connection->Update(destination());
        ASSERT_TRUE(QTest::qWaitFor([&] { return download.window().events.join(' ').contains(QStringLiteral("Retrying")); }, 10'000));
        QElapsedTimer clock;
        clock.start();
        if (cancel)
            download.connection->Cancel();
        else
            download.connection->Disconnect();
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_FALSE(download.connection->isTransferring());
        QTest::qWait(300);
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_EQ(server.requests.size(), before + 1);
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    }
}

TEST_F(Resume, ARunQuitHalfwayLeavesAPartialThatTheNextRunResumes)
{
    // The partials live in the user's cache; the package comes to the run's folder, which may be a
    // tmpfs of its own (XDG_RUNTIME_DIR) or share the cache's file system.
    QTemporaryDir shm(QStringLiteral("/dev/shm/kestrin-resume-XXXXXX"));
    // One digest serves both runs, so the second run can find the partial the first kept under the
    // same address and digest.
    const PackageDigest digest = digestOf(bodyBytes(0, kSize));
    const QString partials = cache.filePath(QStringLiteral("partials"));
    for (const QString &runFolder : { folder.path(), shm.path() }) {
        SCOPED_TRACE(runFolder.toStdString());
        // The /dev/shm leg counts only if that folder lies on a device other than the cache's.
        // partials.section('/', 0, -2) is the cache folder itself, used because partials may not
        // exist yet. Without a second file system the leg is reported and skipped.
        if (runFolder == shm.path() && (!shm.isValid() || QStorageInfo(shm.path()).device() == QStorageInfo(partials.section('/', 0, -2)).device())) {
            ADD_FAILURE() << "no second file system at /dev/shm";
            continue;
        }
        const QString target = runFolder + QStringLiteral("/Lumora.pkg");
        // Stall leaves the connection open after the half, so the first run is still mid-transfer
        // when it is disconnected.
        server.routeSequence(QStringLiteral("/Lumora.pkg"), { cutAt(kSize / 2, Answer::Then::Stall), whole() });
        const qsizetype before = server.heads.size();
        LogCapture log(3);
        {
            Download first(keeping());
            first.connection->UpdateSHA256 = digest;
            first.connection->UpdateURL = url();
            first.connection->Update(target);
            // Waiting until the window reports half the bytes makes sure they arrived before the
            // run quits.
            ASSERT_TRUE(QTest::qWaitFor([&] { return first.window().lastReceived >= kSize / 2; }, 10'000));
            first.connection->Disconnect(); // the run quits
            EXPECT_TRUE(filesIn(runFolder).isEmpty());
            EXPECT_EQ(filesIn(partials).size(), 2); // the bytes and what resumes them
        }
        Download second(keeping());
        second.connection->UpdateSHA256 = digest;
        ASSERT_TRUE(second.run(url(), target));
        ASSERT_EQ(second.installs.size(), 1u) << second.title().toStdString();
        EXPECT_EQ(readAll(target), bodyBytes(0, kSize));
        ASSERT_EQ(server.heads.size() - before, 2);
        // The second run's one request asks only for the kept half onward, not for the whole file.
        EXPECT_EQ(server.requestHeader(int(before) + 1, "Range"), "bytes=" + QByteArray::number(kSize / 2) + '-');
        // The kept part is read before the rest is asked for, and the window says so meanwhile.
        EXPECT_EQ(second.window().events.mid(2, 2),
            QStringList({ QStringLiteral("Checking %1").arg(kSize / 2), QStringLiteral("Resuming %1").arg(kSize / 2) }));
        // 1573024 / 1048576 is about 1.5, which rounds to 2 MB.
        EXPECT_EQ(second.window().titles.first(), QStringLiteral("Resuming at 2 MB \u00b7 checking the part already downloaded"));
        EXPECT_TRUE(filesIn(partials).isEmpty());
        EXPECT_EQ(filesIn(runFolder), QStringList { QStringLiteral("Lumora.pkg") });
        // No "Cannot move" line is logged: the finished package reached the run folder from the
        // cache, even across file systems.
        EXPECT_TRUE(log.matching(QStringLiteral("Cannot move")).isEmpty()) << log.lines().join('\n').toStdString();
        QFile::remove(target);
    }

    // Cancel keeps nothing, here or for later.
    server.routeSequence(QStringLiteral("/Lumora.pkg"), { cutAt(kSize / 2, Answer::Then::Stall) });
    Download cancelled(keeping());
    cancelled.connection->UpdateURL = url();
    cancelled.connection->Update(destination());
    // Waiting for half the bytes makes the cancel land mid-transfer, at the point where a
    // Disconnect would have kept a partial.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.window().lastReceived >= kSize / 2; }, 10'000));
    cancelled.connection->Cancel();
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    EXPECT_TRUE(filesIn(partials).isEmpty());
}

TEST_F(Resume, ALastModifiedDateResumesOnlyWhenTheServerSentItASecondOrMoreLater)
{
    const QByteArray modified = "Tue, 01 Dec 2026 10:00:00 GMT";
    const struct {
        const char *what;
        QByteArray date;
        bool resumed;
    } table[] = {
        { "sent a minute later", "Tue, 01 Dec 2026 10:01:00 GMT", true },
        { "sent within the same second: the file may change again unseen", modified, false },
        { "no Date", {}, false },
    };
    const qint64 cut = kSize / 2;
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        // These answers carry no ETag, only Last-Modified, so that date is the only validator a
        // resume could send in If-Range.
        Answer dated { .bodySize = kSize, .headers = { { "Last-Modified", modified } }, .ranges = true };
        if (!row.date.isEmpty())
            dated.headers.append({ "Date", row.date });
        Answer first = dated;
        first.sendOnly = cut;
        first.then = Answer::Then::Reset;
        server.routeSequence(QStringLiteral("/Lumora.pkg"), { first, dated });
        const int before = int(server.heads.size());
        Download download;
        download.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
        ASSERT_TRUE(download.run(url(), destination()));
        ASSERT_EQ(download.installs.size(), 1u) << download.title().toStdString();
        EXPECT_EQ(readAll(destination()), bodyBytes(0, kSize));
        ASSERT_EQ(server.heads.size(), before + 2);
        // When resumed, the second request asks from the cut and sends Last-Modified as If-Range.
        // Otherwise it carries neither header and fetches the whole file.
        EXPECT_EQ(server.requestHeader(before + 1, "Range"), row.resumed ? "bytes=" + QByteArray::number(cut) + '-' : QByteArray());
        EXPECT_EQ(server.requestHeader(before + 1, "If-Range"), row.resumed ? modified : QByteArray());
        QFile::remove(destination());
    }
}

namespace {

// A limit on the size of the files this process writes, that lifts itself at the first write it
// refuses: the write fails, and the one after it, at the close, would succeed.
class FileSizeLimitOnce {
public:
    // Saves the current limit and SIGXFSZ action first, so the destructor can restore both. The
    // handler is installed before the soft limit drops to `bytes`, so it is already in place when
    // the first write goes over.
    explicit FileSizeLimitOnce(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        struct sigaction lift {};
        // A captureless lambda converts to the plain function pointer that sa_handler needs. It
        // sets the soft limit to the hard one, so only the first refused write fails.
        lift.sa_handler = [](int) {
            struct rlimit none {};
            getrlimit(RLIMIT_FSIZE, &none);
            none.rlim_cur = none.rlim_max;
            setrlimit(RLIMIT_FSIZE, &none);
        };
        sigaction(SIGXFSZ, &lift, &m_action);
        struct rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit applies to the whole process, so it and the handler are put back before later
    // tests write files.
    ~FileSizeLimitOnce()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        sigaction(SIGXFSZ, &m_action, nullptr);
    }
    // Copying would restore the saved limit and handler twice.
    FileSizeLimitOnce(const FileSizeLimitOnce &) = delete;
    FileSizeLimitOnce &operator=(const FileSizeLimitOnce &) = delete;

private:
    struct rlimit m_before {};
    struct sigaction m_action {};
};

} // namespace

TEST_F(Resume, AFailedWriteKeepsOnlyTheBytesWrittenWhole)
{
    server.route(QStringLiteral("/Lumora.pkg"), whole());
    const PackageDigest digest = digestOf(bodyBytes(0, kSize));
    {
        // The second megabyte fits only in half.
        const FileSizeLimitOnce limit(1048576 + 524288);
        Download download(keeping());
        download.connection->UpdateSHA256 = digest;
        ASSERT_TRUE(download.run(url(), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_TRUE(download.title().startsWith(QStringLiteral("Error ("))) << download.title().toStdString();
    }
    // The partial is looked up by address and digest hex, as a later run would look for it.
    const std::optional<PartialPackage> kept =
        PartialDownloads(cache.filePath(QStringLiteral("partials"))).find(url(), digest.hex());
    ASSERT_TRUE(kept);
    // Whole pieces, as the digest saw them: nothing written twice.
    EXPECT_GT(kept->size, 0);
    // The kept size cannot exceed the limit, since nothing beyond it could be written.
    EXPECT_LE(kept->size, 1048576 + 524288);
    EXPECT_EQ(readAll(kept->file), bodyBytes(0, kept->size));
}

TEST_F(Resume, BytesTheDownloadDidNotWriteAreNoPackage)
{
    // Another program appends to the file while the last byte is awaited.
    Answer held = whole();
    // Hold sends all but the last byte and then waits until release() is called.
    held.sendOnly = kSize - 1;
    held.then = Answer::Then::Hold;
    server.route(QStringLiteral("/Lumora.pkg"), held);
    Download download;
    download.connection->UpdateSHA256 = digestOf(bodyBytes(0, kSize));
    download.connection->UpdateLength = kSize;
    download.connection->UpdateURL = url();
    download.connection->Update(destination());
    ASSERT_TRUE(QTest::qWaitFor([&] { return download.window().lastReceived >= kSize - 1; }, 10'000));
    // The in-progress file is hidden in the destination folder and matches the pattern below;
    // exactly one must exist.
    const QStringList parts = QDir(folder.path()).entryList({ QStringLiteral(".Lumora.pkg.*.part") }, QDir::Files | QDir::Hidden);
    ASSERT_EQ(parts.size(), 1);
    // Waiting until the file holds kSize - 1 bytes puts the 100 foreign bytes after all of the
    // download's own bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(folder.filePath(parts.first())).size() == kSize - 1; }, 10'000));
    QFile part(folder.filePath(parts.first()));
    ASSERT_TRUE(part.open(QIODevice::Append));
    part.write(QByteArray(100, 'x'));
    part.close();
    QSignalSpy ended(download.connection.get(), &cAutoUpdate::ended);
    server.release(QStringLiteral("/Lumora.pkg"));
    ASSERT_TRUE(ended.wait(10'000));
    // Once the last byte is released, the run ends without installing and leaves nothing in the
    // folder.
    EXPECT_TRUE(download.installs.empty());
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
}

TEST_F(Resume, TheCataloguesLengthBoundsThePackage)
{
    // Each row gives a body that cannot match the catalogue length kSize. A single request per row
    // shows the mismatch is not retried.
    const struct {
        const char *what;
        Answer answer;
        int requests;
    } table[] = {
        { "a different length announced", { .bodySize = kSize + 1 }, 1 },
        { "more than the length, none announced", { .bodySize = kSize + 500'000, .announceLength = false }, 1 },
        { "less than the length, none announced", { .bodySize = kSize - 1, .announceLength = false }, 1 },
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        server.route(QStringLiteral("/Lumora.pkg"), row.answer);
        const qsizetype before = server.heads.size();
        Download download;
        download.connection->UpdateLength = kSize;
        ASSERT_TRUE(download.run(url(), destination()));
        EXPECT_TRUE(download.installs.empty());
        // The window reaches Finished with the difference error rather than stopping in another
        // state.
        EXPECT_EQ(download.window().progress.state(), ProgressState::Finished);
        EXPECT_EQ(download.title(), QStringLiteral("Error (the package differs from the one the catalogue describes)"));
        EXPECT_EQ(server.heads.size() - before, row.requests);
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
        // Stopped as soon as the difference showed: never more than the length was taken.
        EXPECT_LE(download.window().lastReceived, kSize);
    }
    // The same length with a matching body installs, so the check accepts an exact fit.
    server.route(QStringLiteral("/Lumora.pkg"), whole());
    Download exact;
    exact.connection->UpdateLength = kSize;
    ASSERT_TRUE(exact.run(url(), destination()));
    EXPECT_EQ(exact.installs.size(), 1u);
}

TEST_F(Resume, WithoutALengthThePackageStopsAtTheBound)
{
    cAutoUpdate::Settings settings = fast();
    // A 1 MB bound against a 2 MB body. Both an announced and an unannounced length must end in
    // the "larger than 1 MB" error.
    settings.sizeBound = 1048576;
    for (const bool announced : { true, false }) {
        SCOPED_TRACE(announced);
        server.route(QStringLiteral("/Lumora.pkg"), { .bodySize = 2 * 1048576, .announceLength = announced });
        Download download(settings);
        ASSERT_TRUE(download.run(url(), destination()));
        EXPECT_TRUE(download.installs.empty());
        EXPECT_EQ(download.title(), QStringLiteral("Error (the package is larger than 1 MB)"));
        EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    }
}

TEST(RetryDelay, GrowsWithJitterHonoursRetryAfterAndEnds)
{
    const RetryPolicy policy;
    const DownloadFailure lost { DownloadProblem::Interrupted };
    using ms = std::chrono::milliseconds;
    // The rows fit a delay of 500 ms × 2^(failures − 1) × (1 + random), truncated to whole
    // milliseconds. For example, failures 3 with random 0.5 gives 2000 × 1.5 = 3000, and failures
    // 1 with 0.999 gives 999.
    const struct {
        int failures;
        double random;
        std::optional<ms> delay;
    } table[] = {
        { 1, 0.0, ms(500) }, { 1, 0.999, ms(999) }, { 2, 0.0, ms(1000) }, { 3, 0.5, ms(3000) },
        { 4, 1.0, ms(8000) }, { 5, 0.0, std::nullopt }, // five attempts in all
    };
    for (const auto &row : table)
        EXPECT_EQ(retryDelay(policy, lost, row.failures, row.random), row.delay) << row.failures << ' ' << row.random;
    RetryPolicy many = policy;
    // Twenty attempts keep ten failures short of the end. The formula then gives 500 × 512 × 2 =
    // 512000 ms, which is held to 30000.
    many.attempts = 20;
    EXPECT_EQ(retryDelay(many, lost, 10, 1.0), ms(30'000)); // capped

    // What the server asks for, up to a minute, never less.
    DownloadFailure busy { DownloadProblem::Status, 503 };
    busy.retryAfterSeconds = 7;
    // Seven seconds from the server replace the 500 ms backoff of a first failure.
    EXPECT_EQ(retryDelay(policy, busy, 1, 0.0), ms(7000));
    busy.retryAfterSeconds = 0;
    EXPECT_EQ(retryDelay(policy, busy, 1, 0.0), ms(500));
    busy.retryAfterSeconds = 61;
    EXPECT_EQ(retryDelay(policy, busy, 1, 0.0), std::nullopt);
    // Numbers whose milliseconds do not fit a 64-bit count are as far beyond the bound.
    for (const qint64 huge : { qint64(9'300'000'000'000'000), std::numeric_limits<qint64>::max() }) {
        busy.retryAfterSeconds = huge;
        EXPECT_EQ(retryDelay(policy, busy, 1, 0.0), std::nullopt) << huge;
    }

    // Permanent failures end at once.
    for (const DownloadFailure &permanent :
        { DownloadFailure { DownloadProblem::Status, 404 }, DownloadFailure { DownloadProblem::Status, 501 },
            DownloadFailure { DownloadProblem::Unverified }, DownloadFailure { DownloadProblem::Unencrypted },
            DownloadFailure { DownloadProblem::Differs }, DownloadFailure { DownloadProblem::ProxyUnusable } })
        EXPECT_EQ(retryDelay(policy, permanent, 1, 0.0), std::nullopt) << int(permanent.problem) << ' ' << permanent.status;
    // These statuses are retried with the ordinary first delay, while 501 above ends at once.
    for (const int status : { 408, 429, 500, 502, 503, 504 })
        EXPECT_EQ(retryDelay(policy, { DownloadProblem::Status, status }, 1, 0.0), ms(500)) << status;
}

TEST(PartialDownloadsStore, KeepsOnePerProductAndPrunesTheOldAndTheUnnamed)
{
    QTemporaryDir root;
    const PartialDownloads store(root.filePath(QStringLiteral("partials")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each call rewrites the same 1000-byte scratch file and keeps it with a total of 5000 and a
    // saved time ageDays before now.
    const auto keep = [&](const QString &url, const QString &product, qint64 ageDays) {
        const QString file = root.filePath(QStringLiteral("bytes"));
        test::writeFile(file, QByteArray(1000, 'x'));
        PartialPackage package;
        package.url = url;
        package.product = product;
        package.etag = kEtag;
        package.total = 5000;
        package.saved = now.addDays(-ageDays);
        return store.keep(file, package);
    };
    ASSERT_TRUE(keep(QStringLiteral("https://h/a-1.pkg"), QStringLiteral("A"), 1));
    ASSERT_TRUE(keep(QStringLiteral("https://h/a-2.pkg"), QStringLiteral("A"), 0)); // replaces a-1
    ASSERT_TRUE(keep(QStringLiteral("https://h/b.pkg"), QStringLiteral("B"), 8)); // too old
    ASSERT_TRUE(keep(QStringLiteral("https://h/c.pkg"), QStringLiteral("C"), 2)); // no longer named
    ASSERT_TRUE(keep(QStringLiteral("https://h/d.pkg"), QStringLiteral("D"), 6));
    // The records were kept without a digest, and an empty digest finds them.
    EXPECT_FALSE(store.find(QStringLiteral("https://h/a-1.pkg"), QString()));
    ASSERT_TRUE(store.find(QStringLiteral("https://h/a-2.pkg"), QString()));
    EXPECT_EQ(store.find(QStringLiteral("https://h/a-2.pkg"), QString())->size, 1000);
    // Another digest is another package.
    EXPECT_FALSE(store.find(QStringLiteral("https://h/a-2.pkg"), QString(64, QLatin1Char('a'))));
    // A file that is not a kept package, placed to check that prune removes it.
    test::writeFile(store.folder() + QStringLiteral("/stray.partial"), "x");

    const QList<NamedPackage> named { { QStringLiteral("https://h/a-2.pkg"), {} }, { QStringLiteral("https://h/b.pkg"), {} },
        { QStringLiteral("https://h/d.pkg"), {} } };
    // The count of 2 is b, too old at 8 days, and c, absent from the named list. d at 6 days
    // stays, so the age limit lies between those two. The stray file goes as well but is not
    // counted.
    EXPECT_EQ(store.prune(named, now), 2);
    EXPECT_TRUE(store.find(QStringLiteral("https://h/a-2.pkg"), QString()));
    EXPECT_TRUE(store.find(QStringLiteral("https://h/d.pkg"), QString()));
    EXPECT_FALSE(store.find(QStringLiteral("https://h/b.pkg"), QString()));
    EXPECT_FALSE(store.find(QStringLiteral("https://h/c.pkg"), QString()));
    EXPECT_EQ(filesIn(store.folder()).size(), 4); // two partials with their records; no stray

    // Without a catalogue that can be read, only age counts.
    EXPECT_EQ(store.prune(std::nullopt, now.addDays(8)), 2);
    EXPECT_TRUE(filesIn(store.folder()).isEmpty());
    // namedPackages reads product addresses from catalogue XML and gives nullopt when the text is
    // not a catalogue.
    EXPECT_EQ(namedPackages("<catalogue><product name=\"A\"><url>https://h/a.pkg</url></product></catalogue>")->size(), 1);
    EXPECT_FALSE(namedPackages("not a catalogue"));
}
