// Package download benchmark: the real download connection against curl, on one loopback server,
// in the same run. For a 16 MiB and a 1 GiB package it prints each client's throughput, the
// connection's throughput as a ratio of curl's, and the connection's peak memory (VmHWM), each
// download in a fresh child process so one size's peak cannot hide another's.
//
//   bench_download [--keep-going]        the whole comparison
//   bench_download --child URL FILE [SHA256]  one download through the connection (used by the
//                                             above), checked against the digest when one is given
//
// The packages are sparse files made for the run and removed after it; nothing is stored in the
// repository. Exit status 0 when the connection reaches 0.9 of curl's throughput on 1 GiB and its
// peak memory grows by less than 16 MiB from 16 MiB to 1 GiB. The connection also downloads each
// package with the catalogue's sha256 set, as an entry that carries one does; that run keeps at
// least 0.9 of the connection's throughput without it.

#include "PackageDigest.h"
#include "ProgressWindow.h"
#include "Sha256.h"
#include "cAutoUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

using namespace kestrin;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The connection needs a progress window; the benchmark shows none.
class NoWindow : public ProgressWindow {
public:
    void Associate(cAutoUpdate *) override { }
    void Downloading(const QString &, const QString &) override { }
    void ReceivingProgressed(qint64, qint64) override { }
    void TransferFailed(const QString &message) override { failure = message; }
    void Installing() override { }
    void UpdateComplete(const QString &) override { }
    void Close() override { }
    void BringToFront() override { }
    QString failure;
};

class NoWindows : public ProgressWindows {
public:
    ProgressWindow &open() override { return window; }
    ProgressWindow *current() override { return &window; }
    NoWindow window;
};

qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

int runChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString url = QString::fromLocal8Bit(argv[2]);
    const QString file = QString::fromLocal8Bit(argv[3]);
    NoWindows windows;
    bool received = false;
    cAutoUpdate connection(windows, [&](bool) { received = true; });
    connection.UpdateName = QStringLiteral("Bench");
    connection.UpdateURL = url;
    if (argc == 5)
        connection.UpdateSHA256 = addDigestElement({}, true, QString::fromLatin1(argv[4]));
    QObject::connect(&connection, &cAutoUpdate::ended, &app, &QCoreApplication::quit);
    QElapsedTimer clock;
    clock.start();
    connection.Update(file);
    if (connection.isTransferring())
        app.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!received) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(windows.window.failure));
        return 1;
    }
    std::printf("%.6f %lld %lld\n", seconds, QFileInfo(file).size(), peakMemoryKiB());
    return 0;
}

struct Run {
    double seconds = 0;
    qint64 bytes = 0;
    qint64 peakKiB = -1;
    double throughput() const { return seconds > 0 ? double(bytes) / MiB / seconds : 0; }
};

std::optional<Run> viaConnection(
    const QString &self, const QString &url, const QString &file, const QString &sha256 = {})
{
    QProcess child;
    QStringList arguments { QStringLiteral("--child"), url, file };
    if (!sha256.isEmpty())
        arguments << sha256;
    child.start(self, arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return std::nullopt;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    QFile::remove(file);
    if (fields.size() != 3)
        return std::nullopt;
    return Run { fields[0].toDouble(), fields[1].toLongLong(), fields[2].toLongLong() };
}

std::optional<Run> viaCurl(const QString &url, const QString &file)
{
    // curl's own measure of the transfer, like the child's: neither counts starting the process.
    QProcess curl;
    curl.start(QStringLiteral("curl"),
        { QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-w"), QStringLiteral("%{time_total}"),
            QStringLiteral("-o"), file, url });
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        return std::nullopt;
    Run run { curl.readAllStandardOutput().trimmed().toDouble(), QFileInfo(file).size(), -1 };
    QFile::remove(file);
    return run;
}

bool makeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 4 || argc == 5) && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (!work.isValid())
        return 2;
    const QString served = work.filePath(QStringLiteral("served"));
    QDir().mkpath(served);
    const struct {
        const char *name;
        qint64 size;
    } packages[] = { { "small.pkg", 16 * MiB }, { "large.pkg", 1024 * MiB } };
    for (const auto &package : packages)
        if (!makeSparse(served + QLatin1Char('/') + QLatin1String(package.name), package.size))
            return 2;

    QProcess server;
    server.start(QStringLiteral("python3"), { QStringLiteral(KESTRIN_BENCH_SERVER), served });
    if (!server.waitForReadyRead(10'000)) {
        std::fprintf(stderr, "the loopback server did not start\n");
        return 2;
    }
    const QString base = QStringLiteral("http://127.0.0.1:")
        + QString::fromLatin1(server.readLine().trimmed()) + QLatin1Char('/');
    const QString self = QCoreApplication::applicationFilePath();
    const QString target = work.filePath(QStringLiteral("download.pkg"));

    // Each client three times, alternating, best run kept: the page cache and the scheduler settle.
    // [size][0] curl, [1] the connection, [2] the connection checking the package's sha256.
    std::optional<Run> best[2][3];
    for (int size = 0; size < 2; ++size) {
        const QString url = base + QLatin1String(packages[size].name);
        const std::optional<QByteArray> sha256
            = sha256OfFile(served + QLatin1Char('/') + QLatin1String(packages[size].name));
        if (!sha256)
            return 2;
        for (int round = 0; round < 3; ++round) {
            const std::optional<Run> curl = viaCurl(url, target);
            const std::optional<Run> ours = viaConnection(self, url, target);
            const std::optional<Run> checked = viaConnection(self, url, target, QString::fromLatin1(sha256->toHex()));
            if (!curl || !ours || !checked || curl->bytes != packages[size].size || ours->bytes != packages[size].size
                || checked->bytes != packages[size].size) {
                std::fprintf(stderr, "a download of %s failed\n", packages[size].name);
                server.kill();
                server.waitForFinished();
                return 2;
            }
            if (!best[size][0] || curl->seconds < best[size][0]->seconds)
                best[size][0] = curl;
            if (!best[size][1] || ours->seconds < best[size][1]->seconds)
                best[size][1] = ours;
            if (!best[size][2] || checked->seconds < best[size][2]->seconds)
                best[size][2] = checked;
            // Peak memory: the highest of the runs, not the best.
            best[size][1]->peakKiB = std::max(best[size][1]->peakKiB, ours->peakKiB);
        }
    }
    server.kill();
    server.waitForFinished();

    QTextStream out(stdout);
    for (int size = 0; size < 2; ++size)
        out << packages[size].size / MiB << " MiB: curl " << qRound(best[size][0]->throughput())
            << " MiB/s, cAutoUpdate " << qRound(best[size][1]->throughput()) << " MiB/s, ratio "
            << QString::number(best[size][1]->throughput() / best[size][0]->throughput(), 'f', 2)
            << ", cAutoUpdate peak " << best[size][1]->peakKiB << " KiB; with sha256 "
            << qRound(best[size][2]->throughput()) << " MiB/s, ratio to without "
            << QString::number(best[size][2]->throughput() / best[size][1]->throughput(), 'f', 2) << ", to curl "
            << QString::number(best[size][2]->throughput() / best[size][0]->throughput(), 'f', 2) << "\n";
    const double ratio = best[1][1]->throughput() / best[1][0]->throughput();
    const qint64 growthKiB = best[1][1]->peakKiB - best[0][1]->peakKiB;
    const bool fastEnough = ratio >= 0.9;
    const bool bounded = growthKiB < 16 * 1024;
    const double digestRatio = best[1][2]->throughput() / best[1][1]->throughput();
    const bool digestCheap = digestRatio >= 0.9;
    out << "throughput ratio on 1 GiB (cAutoUpdate / curl): " << QString::number(ratio, 'f', 2)
        << (fastEnough ? " (>= 0.90: pass)" : " (< 0.90: FAIL)") << "\n";
    out << "peak memory growth from 16 MiB to 1 GiB: " << growthKiB << " KiB"
        << (bounded ? " (< 16384 KiB: pass)" : " (>= 16384 KiB: FAIL)") << "\n";
    out << "throughput ratio on 1 GiB with sha256 (to without): " << QString::number(digestRatio, 'f', 2)
        << (digestCheap ? " (>= 0.90: pass)" : " (< 0.90: FAIL)") << "\n";
    out.flush();
    return fastEnough && bounded && digestCheap ? 0 : 1;
}
