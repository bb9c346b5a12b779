// Time from the start of a process to the filled, shown main window, on the demo catalogue (the
// four demo bundles of scripts/demo and its debug catalogue next to the program).
//
// Each run is a process of its own: this benchmark starts itself again as the "window run", which
// does what src/main/main.cpp does (the application object, the claim of the run, the real
// services, frmMain, the installation), with the demo catalogue next to it, on the offscreen
// platform. The run notes the moment the list, filled with the demo's rows, is first painted in the
// shown window, and reports it against the moment the parent started it (the monotonic clock is
// the same for both processes), so the figure includes starting the process, loading the libraries
// and creating the application.
//
// The launch sequence waits for two 200 ms timers: they are the floor, and the figure that tells is
// the time above it. The reference is that floor as measured in the same process, right after the
// window was shown: two chained 200 ms timers of the same kind as frmMain's.
//
// Run: build/bench/startup/bench_startup (a Release or RelWithDebInfo build gives the figures worth
// quoting).
#include "App.h"
#include "CommandLine.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "NetworkCatalogueSource.h"
#include "ProductList.h"
#include "SingleRun.h"
#include "WindowRun.h"
#include "frmMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

constexpr char kSpawnedAt[] = "KESTRIN_BENCH_SPAWNED_NS";
constexpr int kRuns = 7;

// A message would wait for a person; on the demo catalogue an administrator sees none, and no
// other user's figure should include a dialog's half-second pause.
class NoMessages : public kestrin::MessagePresenter {
public:
    void present(QWidget *, const QString &, const QString &, const QString &) override { }
};

// Notes the first paint of the list once the window is shown with its rows.
class FirstPaint : public QObject {
public:
    FirstPaint(frmMain &window, std::function<void()> painted)
        : m_window(window)
        , m_painted(std::move(painted))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted && m_window.isVisible()
            && m_window.lstMain->rowCount() > 0) {
            // After this paint has been handled: the rows are on the screen.
            QTimer::singleShot(0, this, std::exchange(m_painted, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmMain &m_window;
    std::function<void()> m_painted;
};

// The window run, wired as the program wires it.
int windowRun(int argc, char **argv)
{
    const qint64 spawned = qEnvironmentVariable(kSpawnedAt).toLongLong();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    App app(argc, argv);
    app.Opening(kestrin::commandLineText(QCoreApplication::applicationFilePath(), arguments.mid(1)));
    kestrin::SingleRun singleRun(kestrin::singleRunPlace(QDir::tempPath(), GlobalMod::appID));
    if (singleRun.claim(!app.isSilent) == kestrin::SingleRun::Claim::Second)
        return 2;

    kestrin::NetworkCatalogueSource catalogue;
    NoMessages messages;

    const qint64 constructed = nowNs();
    // The window run exactly as the program wires it.
    kestrin::WindowRun run(app, singleRun, catalogue, messages);
    const QPointer<frmMain> window = run.window();

    int rows = 0;
    FirstPaint firstPaint(*window, [&] {
        const qint64 painted = nowNs();
        rows = window->lstMain->rowCount();
        // The reference: the floor of the launch sequence, measured now that the loop is idle.
        QElapsedTimer floor;
        QEventLoop loop;
        QTimer first, second;
        for (QTimer *timer : { &first, &second }) {
            timer->setSingleShot(true);
            timer->setInterval(200);
        }
        QObject::connect(&first, &QTimer::timeout, &second, qOverload<>(&QTimer::start));
        QObject::connect(&second, &QTimer::timeout, &loop, &QEventLoop::quit);
        floor.start();
        first.start();
        loop.exec();
        std::printf("startup: %lld %lld %lld %d\n", static_cast<long long>(painted - spawned),
            static_cast<long long>(painted - constructed), static_cast<long long>(floor.nsecsElapsed()),
            rows);
        std::fflush(stdout);
        window->close();
    });
    window->lstMain->viewport()->installEventFilter(&firstPaint);

    const int status = run.exec();
    return rows > 0 ? status : 1;
}

// The demo's bundles and its catalogue, as scripts/demo sets them up, next to a link of this
// program. Returns the program's path there.
QString setUpDemo(const QString &root, const QString &self)
{
    const QString applications = root + QStringLiteral("/Applications");
    const struct {
        const char *name;
        const char *version;
    } bundles[] = { { "Lumora Photo", "4.1.0" }, { "Lumora Scanning", "2.3.1" }, { "Merrow Notes", "1.8.0" },
        { "Text Tool", "3.0.0" } };
    for (const auto &bundle : bundles) {
        const QString contents
            = applications + QLatin1Char('/') + QLatin1String(bundle.name) + QStringLiteral(".app/Contents");
        QDir().mkpath(contents + QStringLiteral("/MacOS"));
        QFile plist(contents + QStringLiteral("/Info.plist"));
        if (!plist.open(QIODevice::WriteOnly))
            return {};
        plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                    "\t<key>CFBundleName</key>\n\t<string>"
            + QByteArray(bundle.name) + "</string>\n\t<key>CFBundleShortVersionString</key>\n\t<string>"
            + QByteArray(bundle.version) + "</string>\n</dict>\n</plist>\n");
    }
    QFile templateFile(QStringLiteral(KESTRIN_DEMO_CATALOGUE));
    if (!templateFile.open(QIODevice::ReadOnly))
        return {};
    // The folder in shell form (every character but letters, digits and _./- escaped), in XML.
    QString shellForm = applications;
    shellForm.replace(QRegularExpression(QStringLiteral("([^A-Za-z0-9_./-])")), QStringLiteral("\\\\1"));
    const QByteArray text
        = templateFile.readAll().replace("@APPLICATIONS@", shellForm.toHtmlEscaped().toUtf8());

    const QString app = root + QStringLiteral("/app");
    QDir().mkpath(app);
    QFile catalogue(app + QStringLiteral("/KestrinDEBUG.xml"));
    if (!catalogue.open(QIODevice::WriteOnly) || catalogue.write(text) != text.size())
        return {};
    const QString program = app + QStringLiteral("/bench_startup");
    if (::link(QFile::encodeName(self).constData(), QFile::encodeName(program).constData()) != 0
        && !QFile::copy(self, program))
        return {};
    return program;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' '));
}

struct Run {
    double startToPaintMs = 0;
    double constructionToPaintMs = 0;
    double floorMs = 0;
    int rows = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int parent(const QString &self)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    const QString program = setUpDemo(root.path(), self);
    if (program.isEmpty()) {
        std::fprintf(stderr, "cannot set up the demo in %s\n", qPrintable(root.path()));
        return 1;
    }
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
    QDir().mkpath(root.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(
        root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString loadBefore = loadAverage();
    QList<Run> runs;
    for (int i = 0; i <= kRuns; ++i) { // the first run warms the caches and is not counted
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProgram(program);
        process.setArguments({ QStringLiteral("--window-run") });
        environment.insert(QLatin1String(kSpawnedAt), QString::number(nowNs()));
        process.setProcessEnvironment(environment);
        process.start();
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            std::fprintf(stderr, "the window run failed (exit %d):\n%s\n", process.exitCode(),
                process.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 5 || fields[0] != "startup:") {
            std::fprintf(stderr, "the window run said nothing useful\n");
            return 1;
        }
        if (i == 0)
            continue;
        runs << Run { fields[1].toLongLong() / 1e6, fields[2].toLongLong() / 1e6,
            fields[3].toLongLong() / 1e6, fields[4].toInt() };
    }

    const auto column = [&](double Run::*field) {
        QList<double> values;
        for (const Run &run : runs)
            values << run.*field;
        return values;
    };
    const QList<double> start = column(&Run::startToPaintMs);
    const QList<double> construction = column(&Run::constructionToPaintMs);
    const QList<double> floor = column(&Run::floorMs);
    const double floorMedian = median(floor);
    std::printf("Start-up to the filled, shown window (demo catalogue, %d rows, offscreen), %d runs\n",
        runs.first().rows, int(runs.size()));
    std::printf("load average before: %s, after: %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("%-40s %10s %10s %10s\n", "", "median ms", "best ms", "worst ms");
    const auto line = [](const char *what, const QList<double> &values) {
        std::printf("%-40s %10.1f %10.1f %10.1f\n", what, median(values),
            *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
    };
    line("reference: the two 200 ms timers", floor);
    line("process start -> window shown and painted", start);
    line("frmMain created -> window shown and painted", construction);
    std::printf("above the floor, from process start:      %.1f ms (ratio to the floor %.2f)\n",
        median(start) - floorMedian, median(start) / floorMedian);
    std::printf("above the floor, from frmMain's creation: %.1f ms (ratio to the floor %.2f)\n",
        median(construction) - floorMedian, median(construction) / floorMedian);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--window-run") == 0)
        return windowRun(argc, argv);
    QCoreApplication app(argc, argv);
    return parent(QCoreApplication::applicationFilePath());
}
