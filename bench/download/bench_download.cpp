// Package download benchmark: the real download connection against curl, on one real web server
// (nginx, started by bench/download/run), over HTTPS with a certificate authority made for the run
// and over plain HTTP, in the same run.
//
//   bench_download --https BASE --http BASE --cacert FILE --served DIR [--runs N]
//       the whole comparison; writes its packages and catalogue into DIR, which the server serves
//   bench_download --child download URL FILE CAFILE [SHA256]
//   bench_download --child cancel URL FILE CAFILE
//   bench_download --child catalogue URL CAFILE
//       one measurement in a process of its own (used by the above)
//
// Every download runs in a fresh process, the connection's as well as curl's, so that the CPU time
// (user + system) and the peak resident memory come from the kernel's accounting of that process
// alone (wait4). Wall time is each client's own measure of the transfer, from the request to the
// last byte in the file: curl's time_total, the connection's clock around Update. The connection
// reports to the program's own progress window (on the offscreen platform), as in a run; its bar is
// what the progress figures watch. The CA is trusted through the connection's own TLS configuration
// and curl's --cacert; the program's defaults keep the system's roots.
//
// Exit status 0 when the HTTPS goals hold: 1 GiB at >= 0.9 of curl's throughput and <= 1.5 times
// its CPU time, 16 MiB at >= 0.8, peak memory growing by < 16 MiB from 16 MiB to 1 GiB, a progress
// report at least every 100 ms, a press on Cancel honoured within 100 ms, and 1 GiB with the
// package digest at >= 0.9 of both its own throughput without the digest and curl's.

#include "Evaluation.h"
#include "Installations.h"
#include "NetworkCatalogueSource.h"
#include "ProcessRunner.h"
#include "PackageDigest.h"
#include "Sha256.h"
#include "Texts.h"
#include "cAutoUpdate.h"
#include "wAutoUpdate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace kestrin;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// --- The child: one measurement through the program's own code ---------------------------------

// The connection shows its progress in the program's own progress window (on the offscreen
// platform), as in a run; its bar is watched as a person would watch it, each change a report.
class ReportClock {
public:
    explicit ReportClock(wAutoUpdate &window)
    {
        QObject::connect(window.pbDownload, &QProgressBar::valueChanged, window.pbDownload, [this] { report(); });
    }
    void report()
    {
        const qint64 now = clock.nsecsElapsed();
        // Gaps while the body streams; the wait for the first byte (connection, TLS handshake) is
        // the server's and is counted apart.
        if (reports > 0)
            longestGapNs = std::max(longestGapNs, now - lastReportNs);
        else
            firstReportNs = now;
        lastReportNs = now;
        ++reports;
    }

    QElapsedTimer clock;
    qint64 firstReportNs = 0;
    qint64 lastReportNs = 0;
    qint64 longestGapNs = 0;
    qint64 reports = 0;
};

QSslConfiguration trusting(const QString &caFile)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(caFile));
    return tls;
}

// A connection as the program starts one, with its progress window open; the window owns it.
struct Started {
    std::unique_ptr<wAutoUpdate> window;
    cAutoUpdate *connection = nullptr;
};

Started startDownload(wAutoUpdateWindows &windows, cAutoUpdate::InstallProduct install, const QString &url,
    const QString &caFile, const QString &sha256 = {}, const QString &partialsFolder = {})
{
    cAutoUpdate::Settings settings;
    settings.tls = trusting(caFile);
    settings.partialsFolder = partialsFolder;
    auto *connection = new cAutoUpdate(windows, std::move(install), settings);
    connection->UpdateName = QStringLiteral("Bench");
    connection->UpdateURL = url;
    if (!sha256.isEmpty())
        connection->UpdateSHA256 = addDigestElement({}, true, sha256);
    windows.open();
    return { std::unique_ptr<wAutoUpdate>(windows.window()), connection };
}

// Prints: seconds bytes reports longest-report-gap-ms. With a digest the connection checks the
// package against it, as for a catalogue entry that carries one.
int childDownload(const QString &url, const QString &file, const QString &caFile, const QString &sha256)
{
    wAutoUpdateWindows windows(nullptr, {});
    bool received = false;
    const Started started = startDownload(windows, [&](bool) { received = true; }, url, caFile, sha256);
    ReportClock reports(*started.window);
    QEventLoop loop;
    QObject::connect(started.connection, &cAutoUpdate::ended, &loop, &QEventLoop::quit);
    reports.clock.start();
    started.connection->Update(file);
    if (started.connection->isTransferring())
        loop.exec();
    const double seconds = double(reports.clock.nsecsElapsed()) / 1e9;
    if (!received) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(started.window->stTitle->text()));
        return 1;
    }
    std::printf("%.6f %lld %lld %.3f\n", seconds, QFileInfo(file).size(), reports.reports,
        double(reports.longestGapNs) / 1e6);
    return 0;
}

// While the package streams in, a press on Cancel arrives as events do, at the back of the queue;
// it is honoured when the handler has stopped the transfer. Before the press, small probes measure
// how long any event waits. Prints: press-to-stopped-ms longest-probe-wait-ms bytes-when-stopped
// bytes-written-after-that
int childCancel(const QString &url, const QString &file, const QString &caFile)
{
    // The press stops the connection as the program closing the window does: the bytes received
    // are kept in a folder for partial packages, where they can be measured.
    QTemporaryDir partials;
    const auto kept = [&] {
        const QFileInfoList files = QDir(partials.path()).entryInfoList({ QStringLiteral("*.partial") }, QDir::Files);
        return files.isEmpty() ? qint64(-1) : files.first().size();
    };
    wAutoUpdateWindows windows(nullptr, {});
    const Started started = startDownload(windows, [](bool) { }, url, caFile, {}, partials.path());
    cAutoUpdate &connection = *started.connection;
    QEventLoop loop;
    QObject::connect(&connection, &cAutoUpdate::ended, &loop, &QEventLoop::quit);

    QElapsedTimer clock;
    qint64 longestProbeNs = 0;
    double pressMs = -1;
    qint64 atPress = -1;
    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 posted = clock.nsecsElapsed();
        QMetaObject::invokeMethod(
            &loop, [&, posted] { longestProbeNs = std::max(longestProbeNs, clock.nsecsElapsed() - posted); },
            Qt::QueuedConnection);
    });
    // The press: once a quarter of the package is in, while it still streams at full speed. The
    // connection is stopped as the button stops it; the partial file stays, to be measured.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (started.window->pbDownload->value() < 256 * MiB)
            return;
        watch.stop();
        probe.stop();
        const qint64 posted = clock.nsecsElapsed();
        QMetaObject::invokeMethod(
            &loop,
            [&, posted] {
                connection.Disconnect();
                pressMs = double(clock.nsecsElapsed() - posted) / 1e6;
                atPress = kept();
                QTimer::singleShot(300, &loop, &QEventLoop::quit);
            },
            Qt::QueuedConnection);
    });
    clock.start();
    connection.Update(file);
    probe.start();
    watch.start();
    if (connection.isTransferring())
        loop.exec();
    if (pressMs < 0) {
        std::fprintf(stderr, "the transfer ended before the press: %s\n", qPrintable(started.window->stTitle->text()));
        return 1;
    }
    std::printf("%.3f %.3f %lld %lld\n", pressMs, double(longestProbeNs) / 1e6, atPress, kept() - atPress);
    return 0;
}

// From the request to the evaluated list, as a run does it. Prints: seconds rows
int childCatalogue(const QString &url, const QString &caFile)
{
    // The run's certificate authority is the benchmark's, not the users' (the program trusts the
    // system's store and loads no TLS configuration of Qt's): trusted before the clock starts.
    NetworkCatalogueSource source(QUrl(url), [] { return true; }, trusting(caFile));
    QElapsedTimer clock;
    clock.start();
    const RetrievalResult retrieved = source.retrieve(false, QString());
    if (retrieved.outcome != RetrievalOutcome::Obtained) {
        std::fprintf(stderr, "catalogue request failed: %s\n", qPrintable(retrieved.errorMessage));
        return 1;
    }
    const ProcessRunner runner;
    const FileInstallationLookup installations(runner);
    EvaluationContext context;
    context.language = QStringLiteral("en-GB");
    context.osVersionNumber = 10.911;
    context.installations = &installations;
    context.statusTexts = statusTexts();
    Evaluation evaluation = evaluateCatalogue(retrieved.text, context);
    sortRows(evaluation.rows);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("%.6f %lld\n", seconds, qint64(evaluation.rows.size()));
    return 0;
}

// --- The driver -----------------------------------------------------------------------------------

struct Process {
    bool ok = false;
    QByteArray out;
    double cpuSeconds = 0; // user + system
    qint64 peakKiB = 0;
    double wallSeconds = 0; // from the start of the process to its end
    double machineBusySeconds = -1; // every core's busy time meanwhile, this process's and all else; -1: unknown
};

// The processor time the whole machine has spent busy so far, summed over its cores (user, nice,
// system, interrupts; not idle, waiting for the disk or taken by a hypervisor). Linux only.
std::optional<double> machineBusySeconds()
{
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    if (fields.size() < 8 || fields[0] != "cpu")
        return std::nullopt;
    // user nice system idle iowait irq softirq
    const double ticks = fields[1].toDouble() + fields[2].toDouble() + fields[3].toDouble() + fields[6].toDouble()
        + fields[7].toDouble();
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// Runs a program with its standard output in a file, waits for it with wait4 and returns what the
// kernel accounted to it.
Process spawn(const QStringList &arguments)
{
    Process result;
    QTemporaryFile out;
    if (!out.open())
        return result;
    std::vector<QByteArray> encoded;
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.handle(), STDOUT_FILENO);
    const std::optional<double> busyBefore = machineBusySeconds();
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    result.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    if (const std::optional<double> busyAfter = machineBusySeconds(); busyBefore && busyAfter)
        result.machineBusySeconds = *busyAfter - *busyBefore;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.peakKiB = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.seek(0);
    result.out = out.readAll().trimmed();
    return result;
}

struct Sample {
    double wall = 0; // the transfer, by the client's own clock
    double cpu = 0;
    double peakMiB = 0;
    double processWall = 0;  // the client's process, from its start to its end
    double machineBusy = -1; // the whole machine's busy time meanwhile
};

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.front(), values.back() };
}

std::optional<Sample> viaCurl(const QString &url, const QString &file, const QString &caFile)
{
    const Process curl = spawn({ QStringLiteral("curl"), QStringLiteral("-s"), QStringLiteral("-f"),
        QStringLiteral("--cacert"), caFile, QStringLiteral("-w"), QStringLiteral("%{time_total}"),
        QStringLiteral("-o"), file, url });
    QFile::remove(file);
    if (!curl.ok)
        return std::nullopt;
    return Sample { curl.out.toDouble(), curl.cpuSeconds, double(curl.peakKiB) / 1024, curl.wallSeconds,
        curl.machineBusySeconds };
}

struct ConnectionSample {
    Sample sample;
    qint64 bytes = 0;
    double longestGapMs = 0;
};

std::optional<ConnectionSample> viaConnection(const QString &self, const QString &url, const QString &file,
    const QString &caFile, const QString &sha256 = {})
{
    QStringList arguments { self, QStringLiteral("--child"), QStringLiteral("download"), url, file, caFile };
    if (!sha256.isEmpty())
        arguments << sha256;
    const Process child = spawn(arguments);
    QFile::remove(file);
    const QList<QByteArray> fields = child.out.split(' ');
    if (!child.ok || fields.size() != 4)
        return std::nullopt;
    return ConnectionSample { { fields[0].toDouble(), child.cpuSeconds, double(child.peakKiB) / 1024,
                                  child.wallSeconds, child.machineBusySeconds },
        fields[1].toLongLong(), fields[3].toDouble() };
}

Spread scaled(const Spread &s, double factor)
{
    return { s.median * factor, s.min * factor, s.max * factor };
}

QString figure(const Spread &s, int decimals = 2)
{
    return QStringLiteral("%1 [%2 - %3]")
        .arg(s.median, 0, 'f', decimals)
        .arg(s.min, 0, 'f', decimals)
        .arg(s.max, 0, 'f', decimals);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QStringLiteral("?");
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct Comparison {
    Spread throughputRatio; // curl's wall time / the connection's, per round
    Spread cpuRatio;        // the connection's CPU / curl's, per round
    Spread peakMiB;         // the connection's
    double longestGapMs = 0;
};

std::optional<Comparison> compare(const QString &self, const QString &label, const QString &url, qint64 size,
    int runs, const QString &target, const QString &caFile)
{
    std::vector<double> curlWall, curlCpu, curlPeak, ownWall, ownCpu, ownPeak, throughput, cpu;
    Comparison result;
    for (int round = 0; round < runs; ++round) {
        // Alternating, and each round starting with the other client, so neither always meets the
        // server's and the page cache's state the other left behind.
        std::optional<Sample> curl;
        std::optional<ConnectionSample> own;
        if (round % 2 == 0) {
            curl = viaCurl(url, target, caFile);
            own = viaConnection(self, url, target, caFile);
        } else {
            own = viaConnection(self, url, target, caFile);
            curl = viaCurl(url, target, caFile);
        }
        if (!curl || !own || own->bytes != size) {
            say(QStringLiteral("%1: a download failed").arg(label));
            return std::nullopt;
        }
        curlWall.push_back(curl->wall);
        curlCpu.push_back(curl->cpu);
        curlPeak.push_back(curl->peakMiB);
        ownWall.push_back(own->sample.wall);
        ownCpu.push_back(own->sample.cpu);
        ownPeak.push_back(own->sample.peakMiB);
        throughput.push_back(curl->wall / own->sample.wall);
        cpu.push_back(own->sample.cpu / curl->cpu);
        result.longestGapMs = std::max(result.longestGapMs, own->longestGapMs);
    }
    result.throughputRatio = spread(throughput);
    result.cpuRatio = spread(cpu);
    result.peakMiB = spread(ownPeak);
    const double mib = double(size) / MiB;
    const Spread cw = spread(curlWall), ow = spread(ownWall);
    say(QStringLiteral("%1, %2 runs each, median [min - max]").arg(label).arg(runs));
    say(QStringLiteral("  wall s        curl %1   connection %2").arg(figure(cw, 3), figure(ow, 3)));
    say(QStringLiteral("  MiB/s         curl %1   connection %2")
            .arg(mib / cw.median, 0, 'f', 0)
            .arg(mib / ow.median, 0, 'f', 0));
    say(QStringLiteral("  CPU s         curl %1   connection %2")
            .arg(figure(spread(curlCpu), 3), figure(spread(ownCpu), 3)));
    say(QStringLiteral("  peak RSS MiB  curl %1   connection %2")
            .arg(figure(spread(curlPeak), 1), figure(result.peakMiB, 1)));
    say(QStringLiteral("  throughput ratio (connection / curl) %1; CPU ratio %2; longest progress gap %3 ms")
            .arg(figure(result.throughputRatio), figure(result.cpuRatio))
            .arg(result.longestGapMs, 0, 'f', 1));
    return result;
}

bool makeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// A catalogue of 200 entries (for installations that are not there): the size of a real one.
QByteArray makeCatalogue()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
    for (int i = 0; i < 200; ++i)
        text += "  <product name=\"Product " + QByteArray::number(i)
            + "\" language=\"*\">\n    <productCode>P" + QByteArray::number(i)
            + "</productCode>\n    <path>/Applications/Product\\ " + QByteArray::number(i)
            + ".app</path>\n    <newVersion>3.1.0</newVersion>\n    <minVersion>2.0.0</minVersion>\n"
              "    <OSMin>10.913</OSMin>\n    <url isFree=\"yes\">https://example.invalid/p.pkg</url>\n"
              "    <releaseNotesURL>https://example.invalid/notes</releaseNotesURL>\n  </product>\n";
    return text + "</catalogue>\n";
}

int driver(const QStringList &arguments)
{
    const auto option = [&](const char *name) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
    };
    const QString https = option("--https"), http = option("--http"), caFile = option("--cacert"),
                  served = option("--served");
    const int runs = std::max(5, option("--runs").toInt());
    // --only PART[,PART...]: transfers, digest, cancel, catalogue (all by default). The goals of the
    // parts left out are not checked.
    const QStringList only = option("--only").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto wanted = [&](const char *part) { return only.isEmpty() || only.contains(QLatin1String(part)); };
    if (https.isEmpty() || http.isEmpty() || caFile.isEmpty() || served.isEmpty()) {
        std::fprintf(stderr, "usage: bench_download --https BASE --http BASE --cacert FILE --served DIR"
                             " [--runs N] [--only transfers,digest,cancel,catalogue]\n"
                             "(bench/download/run starts the server and passes these)\n");
        return 2;
    }
    if (!makeSparse(served + QStringLiteral("/small.pkg"), 16 * MiB)
        || !makeSparse(served + QStringLiteral("/large.pkg"), 1024 * MiB))
        return 2;
    QFile catalogue(served + QStringLiteral("/Kestrin.xml"));
    if (!catalogue.open(QIODevice::WriteOnly) || catalogue.write(makeCatalogue()) < 0)
        return 2;
    catalogue.close();
    QTemporaryFile targetFile(QDir::tempPath() + QStringLiteral("/bench-download-XXXXXX.pkg"));
    if (!targetFile.open())
        return 2;
    const QString target = targetFile.fileName();
    const QString self = QCoreApplication::applicationFilePath();

    say(QStringLiteral("load average at the start: %1").arg(loadAverage()));
    bool pass = true;
    const auto check = [&](bool holds, const QString &what) {
        say(QStringLiteral("  %1: %2").arg(holds ? QStringLiteral("pass") : QStringLiteral("FAIL"), what));
        pass = pass && holds;
    };

    std::optional<Comparison> results[2][2]; // [https, http][16 MiB, 1 GiB]
    const QString bases[] = { https, http };
    const char *schemes[] = { "HTTPS", "HTTP" };
    for (int scheme = 0; scheme < 2 && wanted("transfers"); ++scheme) {
        results[scheme][0] = compare(self, QStringLiteral("%1 16 MiB").arg(QLatin1String(schemes[scheme])),
            bases[scheme] + QStringLiteral("/small.pkg"), 16 * MiB, std::max(runs, 9), target, caFile);
        results[scheme][1] = compare(self, QStringLiteral("%1 1 GiB").arg(QLatin1String(schemes[scheme])),
            bases[scheme] + QStringLiteral("/large.pkg"), 1024 * MiB, runs, target, caFile);
        if (!results[scheme][0] || !results[scheme][1])
            return 2;
    }

    // The digest's cost: 1 GiB over HTTPS through the connection with the entry's sha256 set,
    // without it, and curl, in turns (each round starts with the next of the three). Beside the wall
    // times it notes the work: the client's processor time and the whole machine's busy time while
    // each ran. When the server shares the machine's cores, that work bounds what any schedule can
    // reach: a download that keeps the machine busy for W seconds of processor time on N cores lasts
    // at least W / N.
    if (wanted("digest")) {
        const QString large = served + QStringLiteral("/large.pkg");
        const std::optional<QByteArray> digest = sha256OfFile(large);
        if (!digest)
            return 2;
        const QString hex = QString::fromLatin1(digest->toHex());
        const QString url = https + QStringLiteral("/large.pkg");
        const double cores = double(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
        std::vector<double> ratio, againstCurl, bound, plainWall, checkedWall, curlWall, plainCpu, checkedCpu,
            plainBusy, checkedBusy, plainUse, checkedUse;
        for (int round = 0; round < runs; ++round) {
            std::optional<Sample> plain, checked, curl;
            const auto own = [&](const QString &sha256) -> std::optional<Sample> {
                const std::optional<ConnectionSample> sample = viaConnection(self, url, target, caFile, sha256);
                return sample ? std::optional(sample->sample) : std::nullopt;
            };
            for (int turn = 0; turn < 3; ++turn) {
                switch ((round + turn) % 3) {
                case 0:
                    plain = own(QString());
                    break;
                case 1:
                    checked = own(hex);
                    break;
                default:
                    curl = viaCurl(url, target, caFile);
                }
            }
            if (!plain || !checked || !curl) {
                say(QStringLiteral("HTTPS 1 GiB with sha256: a download failed"));
                return 2;
            }
            plainWall.push_back(plain->wall);
            checkedWall.push_back(checked->wall);
            curlWall.push_back(curl->wall);
            plainCpu.push_back(plain->cpu);
            checkedCpu.push_back(checked->cpu);
            ratio.push_back(plain->wall / checked->wall);
            againstCurl.push_back(curl->wall / checked->wall);
            if (plain->machineBusy > 0 && checked->machineBusy > 0) {
                plainBusy.push_back(plain->machineBusy);
                checkedBusy.push_back(checked->machineBusy);
                plainUse.push_back(plain->machineBusy / (cores * plain->processWall));
                checkedUse.push_back(checked->machineBusy / (cores * checked->processWall));
                bound.push_back(plain->processWall / (checked->machineBusy / cores));
            }
        }
        const Spread r = spread(ratio), c = spread(againstCurl);
        say(QStringLiteral("HTTPS 1 GiB with the entry's sha256, %1 runs each, median [min - max]").arg(runs));
        say(QStringLiteral("  wall s        without %1   with %2   curl %3")
                .arg(figure(spread(plainWall), 3), figure(spread(checkedWall), 3), figure(spread(curlWall), 3)));
        say(QStringLiteral("  client CPU s  without %1   with %2")
                .arg(figure(spread(plainCpu), 3), figure(spread(checkedCpu), 3)));
        if (!bound.empty()) {
            say(QStringLiteral("  machine busy  without %1 s (%2 of %3 cores)   with %4 s (%5)")
                    .arg(figure(spread(plainBusy), 2), figure(spread(plainUse), 2))
                    .arg(cores, 0, 'f', 0)
                    .arg(figure(spread(checkedBusy), 2), figure(spread(checkedUse), 2)));
        }
        say(QStringLiteral("  throughput ratio with / without %1; with / curl %2").arg(figure(r), figure(c)));
        if (!bound.empty()) {
            const Spread b = spread(bound);
            say(QStringLiteral("  the work with the digest, on %1 cores, allows with / without at most %2"
                               " (process lifetimes)")
                    .arg(cores, 0, 'f', 0)
                    .arg(figure(b)));
        }
        check(r.median >= 0.9, QStringLiteral("1 GiB with sha256 keeps >= 0.9 of its throughput without"));
        check(c.median >= 0.9, QStringLiteral("1 GiB with sha256 keeps >= 0.9 of curl's throughput"));
    }

    // Cancel while 1 GiB streams in over HTTPS.
    std::vector<double> press, probe;
    qint64 afterPress = 0;
    for (int round = 0; round < runs && wanted("cancel"); ++round) {
        const Process child = spawn({ self, QStringLiteral("--child"), QStringLiteral("cancel"),
            https + QStringLiteral("/large.pkg"), target, caFile });
        QFile::remove(target);
        const QList<QByteArray> fields = child.out.split(' ');
        if (!child.ok || fields.size() != 4) {
            say(QStringLiteral("the cancel run failed"));
            return 2;
        }
        press.push_back(fields[0].toDouble());
        probe.push_back(fields[1].toDouble());
        afterPress = std::max(afterPress, fields[3].toLongLong());
    }
    const Spread pressSpread = press.empty() ? Spread {} : spread(press);
    const Spread probeSpread = probe.empty() ? Spread {} : spread(probe);
    if (wanted("cancel"))
        say(QStringLiteral("Cancel while 1 GiB streams over HTTPS, %1 runs: press to stopped %2 ms;"
                       " longest wait of any event before it %3 ms; bytes written after the press %4")
            .arg(runs)
            .arg(figure(pressSpread), figure(probeSpread))
            .arg(afterPress));

    // The catalogue: from the request to the evaluated list, against curl fetching the document.
    std::vector<double> ownCatalogue, curlCatalogue, catalogueRatio;
    for (int round = 0; round < std::max(runs, 9) && wanted("catalogue"); ++round) {
        const Process child = spawn({ self, QStringLiteral("--child"), QStringLiteral("catalogue"),
            https + QStringLiteral("/Kestrin.xml"), caFile });
        const std::optional<Sample> curl = viaCurl(https + QStringLiteral("/Kestrin.xml"), target, caFile);
        if (!child.ok || !curl) {
            say(QStringLiteral("the catalogue request failed"));
            return 2;
        }
        ownCatalogue.push_back(child.out.split(' ').first().toDouble());
        curlCatalogue.push_back(curl->wall);
        catalogueRatio.push_back(ownCatalogue.back() / curl->wall);
    }
    if (wanted("catalogue"))
        say(QStringLiteral("Catalogue (%1 bytes) over HTTPS, request to evaluated list: %2 ms; curl fetching it %3"
                       " ms; ratio %4")
            .arg(makeCatalogue().size())
            .arg(figure(scaled(spread(ownCatalogue), 1000), 1), figure(scaled(spread(curlCatalogue), 1000), 1),
                figure(spread(catalogueRatio))));
    say(QStringLiteral("load average at the end: %1").arg(loadAverage()));

    say(QStringLiteral("Goals over HTTPS:"));
    if (wanted("transfers")) {
        const Comparison &small = *results[0][0], &large = *results[0][1];
        check(large.throughputRatio.median >= 0.9,
            QStringLiteral("1 GiB throughput >= 0.9 of curl's (%1)").arg(large.throughputRatio.median, 0, 'f', 2));
        check(large.cpuRatio.median <= 1.5,
            QStringLiteral("1 GiB CPU <= 1.5 x curl's (%1)").arg(large.cpuRatio.median, 0, 'f', 2));
        check(small.throughputRatio.median >= 0.8,
            QStringLiteral("16 MiB throughput >= 0.8 of curl's (%1)").arg(small.throughputRatio.median, 0, 'f', 2));
        const double growth = large.peakMiB.max - small.peakMiB.min;
        check(growth < 16,
            QStringLiteral("peak memory growth 16 MiB -> 1 GiB < 16 MiB (%1 MiB)").arg(growth, 0, 'f', 1));
        const double gap = std::max(large.longestGapMs, small.longestGapMs);
        check(gap <= 100, QStringLiteral("progress at least every 100 ms (longest gap %1 ms)").arg(gap, 0, 'f', 1));
    }
    if (wanted("cancel"))
        check(pressSpread.max <= 100 && afterPress == 0,
            QStringLiteral("Cancel honoured within 100 ms (slowest %1 ms)").arg(pressSpread.max, 0, 'f', 1));
    if (wanted("catalogue")) {
        const double ratio = spread(catalogueRatio).median;
        check(ratio <= 1.5,
            QStringLiteral("catalogue, request to evaluated list, within 1.5 x curl's time (%1)").arg(ratio, 0, 'f', 2));
    }
    return pass ? 0 : 1;
}

int child(const QStringList &arguments)
{
    const QString &what = arguments[2];
    if (what == QLatin1String("download") && arguments.size() == 6)
        return childDownload(arguments[3], arguments[4], arguments[5], QString());
    if (what == QLatin1String("download") && arguments.size() == 7)
        return childDownload(arguments[3], arguments[4], arguments[5], arguments[6]);
    if (what == QLatin1String("cancel") && arguments.size() == 6)
        return childCancel(arguments[3], arguments[4], arguments[5]);
    if (what == QLatin1String("catalogue") && arguments.size() == 5)
        return childCatalogue(arguments[3], arguments[4]);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        // A child shows the program's progress window, on no screen. What that platform cannot do
        // (raise a window) and where it keeps no runtime folder are no news for a measurement; the
        // child's standard error is for its own failures.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        QApplication app(argc, argv);
        return child(QCoreApplication::arguments());
    }
    QCoreApplication app(argc, argv);
    return driver(QCoreApplication::arguments());
}
