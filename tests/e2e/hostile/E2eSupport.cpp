/*
 * Sets up and drives end-to-end runs of the built program. Sandbox lays out a temporary tree,
 * places the program and window driver in app/, puts shell-script recorders on PATH and plants
 * canary files with a random tag, and environment() points a run at that tree. Running wraps a
 * QProcess whose deadline loops keep the test's event loop turning, and runProgram is the
 * start-then-finish path through it. Canaries turns inotify events on the planted files and
 * folders into text, and product and catalogue assemble the XML that writeDebugCatalogue puts
 * beside the program.
 */
#include "E2eSupport.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace kestrin::e2e {

namespace {

QString buildDir()
{
    return qEnvironmentVariable("KESTRIN_BUILD_DIR");
}

// A hard link where the file system allows one (quick, and the program still finds itself in
// app/), else a copy.
bool place(const QString &built, const QString &target)
{
    // link fails when built and target sit on different file systems or the target already exists;
    // the copy is the fallback, and QFile::copy also refuses an existing target, so a second place
    // to one name returns false.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(built, target);
}

// The commands the program never runs: it has no shell and starts no removal, account or
// preferences tool on Linux, and fetches nothing with a program of its own.
const char *const kForbidden[] = { "sh", "bash", "dash", "rm", "id", "defaults", "open", "curl", "wget" };

// The body logs the command name and each argument joined by tabs, one line per call, then exits
// 0, so the program sees success; calls() splits those lines back on the tab. For example, "rm -rf
// /x" is logged as rm, -rf and /x separated by tabs. printf '\t' is used because plain sh has no
// $'\t'.
QByteArray recorder(const char *name)
{
    return QByteArray("name=") + name
        + "\n"
          "tab=$(printf '\\t')\n"
          "line=$name\n"
          "for argument in \"$@\"; do line=\"$line$tab$argument\"; done\n"
          "[ -n \"${KESTRIN_STANDIN_LOG:-}\" ] && printf '%s\\n' \"$line\" >>\"$KESTRIN_STANDIN_LOG\"\n"
          "exit 0\n";
}

// Handles events for at most `ms` milliseconds, so a loopback server living in the test process
// can answer while a run waits on it.
void pump(int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

} // namespace

QString builtProgram()
{
    return buildDir() + QStringLiteral("/kestrin");
}

QString builtDriver()
{
    return QStringLiteral(KESTRIN_WINDOW_DRIVER);
}

QString appID()
{
    return QStringLiteral("com.orvala.kestrin");
}

// When the start fails, finish returns at once with started false and every other field at its
// default.
Outcome runProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, std::chrono::milliseconds bound)
{
    Running running(program, arguments, environment);
    return running.finish(bound);
}

// stdin comes from the null device so a program that reads it sees end of file at once instead of
// waiting. Opening ReadOnly leaves no write channel, and started() is false if the start took over
// 10 s or failed.
Running::Running(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.start(QIODevice::ReadOnly);
    m_started = m_process.waitForStarted(10'000);
}

// A run still alive when the test ends is killed here so no process outlives its Sandbox.
Running::~Running()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
}

// The condition is checked before the running state, so output printed just before the end still
// counts, and once the process is gone it gets one last check. Each round pumps and waits about 10
// ms each, so a 100 ms bound gives about five rounds.
bool Running::waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        if (!isRunning())
            return condition();
        pump(10);
        m_process.waitForFinished(10);
    }
    return condition();
}

// readAllStandardOutput drains QProcess's buffer, so the text is kept in m_out; finish and kill
// put it back in front of whatever is left. The match is against all output so far, so text spread
// across lines also counts.
bool Running::waitForOutput(const QString &text, std::chrono::milliseconds bound)
{
    return waitUntil(
        [&] {
            m_out += m_process.readAllStandardOutput();
            return QString::fromUtf8(m_out).contains(text);
        },
        bound);
}

// The running check matters: once the process has ended, processId() is 0, and kill(0, ...) would
// signal the test's own process group.
void Running::signal(int number)
{
    if (isRunning())
        ::kill(pid_t(pid()), number);
}

// elapsedMs includes up to 5 s of waiting after a kill at the bound. exitCode stays -1 for a run
// that crashed or had to be killed, and stderr is read only here, at the end.
Outcome Running::finish(std::chrono::milliseconds bound)
{
    Outcome outcome;
    outcome.started = m_started;
    if (!m_started)
        return outcome;
    QElapsedTimer clock;
    clock.start();
    const QDeadlineTimer deadline(bound);
    while (isRunning() && !deadline.hasExpired()) {
        pump(10);
        m_process.waitForFinished(10);
    }
    outcome.endedInTime = !isRunning();
    if (!outcome.endedInTime) {
        m_process.kill();
        m_process.waitForFinished(5'000);
    }
    outcome.elapsedMs = clock.elapsed();
    // A run killed at the bound has endedInTime false and crashed false; crashed marks only a run
    // that died by a signal on its own.
    outcome.crashed = outcome.endedInTime && m_process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = outcome.endedInTime && !outcome.crashed ? m_process.exitCode() : -1;
    outcome.out = QString::fromUtf8(m_out + m_process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(m_process.readAllStandardError());
    return outcome;
}

// crashed is set even when the process had already ended, and exitCode and endedInTime keep their
// defaults, so callers read only out and err here.
Outcome Running::kill()
{
    Outcome outcome;
    outcome.started = m_started;
    if (isRunning()) {
        ::kill(pid_t(pid()), SIGKILL);
        m_process.waitForFinished(5'000);
    }
    outcome.crashed = true;
    outcome.out = QString::fromUtf8(m_out + m_process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(m_process.readAllStandardError());
    return outcome;
}

// "runtime error:" is the line prefix of undefined-behaviour diagnostics; the first matching line
// is returned, so an empty result means no report at all.
QString sanitizerReport(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("AddressSanitizer")) || line.contains(QLatin1String("LeakSanitizer"))
            || line.contains(QLatin1String("UndefinedBehaviorSanitizer"))
            || line.contains(QLatin1String("runtime error:")))
            return line;
    }
    return {};
}

// errno is taken at once, before any other call can change it, so watch() can report why inotify
// was not available.
Canaries::Canaries()
    : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_initError(m_inotify < 0 ? errno : 0)
{
}

Canaries::~Canaries()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

// The content is kept for damaged() and returned by contents() as text the run must never print.
void Canaries::plant(const QString &path, const QByteArray &content)
{
    test::writeFile(path, content);
    m_files.insert(path, content);
}

void Canaries::plantFolder(const QString &path)
{
    QDir().mkpath(path);
    m_folders << path;
}

// Only what is planted before this call is watched. Files are watched for their own opens, reads,
// changes and removal; folders for entries made, removed or moved in them. Each watch descriptor
// is mapped to its path so touched() can name the subject.
QStringList Canaries::watch()
{
    QStringList failures;
    if (m_inotify < 0)
        return { QStringLiteral("inotify: ") + QString::fromLocal8Bit(strerror(m_initError)) };
    const auto add = [&](const QString &path, uint32_t events) {
        const int watch = ::inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), events);
        if (watch >= 0)
            m_watches.insert(watch, path);
        else
            failures << path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
    };
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        add(it.key(), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
    for (const QString &folder : m_folders)
        add(folder, IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
    return failures;
}

// The descriptor is non-blocking, so reads go on until read returns -1 on an empty queue. Each
// event takes its header plus `len` bytes of name. IN_IGNORED only reports a dropped watch, so it
// is skipped. A file made in a watched folder becomes "added to <folder>/<name>", and
// removeDuplicates folds repeated reads of one file into one line.
QStringList Canaries::touched()
{
    QStringList events;
    if (m_inotify < 0)
        return events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED)
                continue;
            QString what;
            if (event->mask & IN_OPEN)
                what = QStringLiteral("opened");
            else if (event->mask & IN_ACCESS)
                what = QStringLiteral("read");
            else if (event->mask & (IN_MODIFY | IN_ATTRIB))
                what = QStringLiteral("changed");
            else if (event->mask & (IN_DELETE_SELF | IN_DELETE | IN_MOVED_FROM))
                what = QStringLiteral("removed");
            else
                what = QStringLiteral("added to");
            QString subject = m_watches.value(event->wd);
            if (event->len > 0)
                subject += QLatin1Char('/') + QString::fromLocal8Bit(event->name);
            events << what + QLatin1Char(' ') + subject;
        }
    }
    events.removeDuplicates();
    return events;
}

// A file that can no longer be opened, for any reason, counts as gone; one that opens but holds
// other bytes counts as changed.
QStringList Canaries::damaged() const
{
    QStringList damaged;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        QFile file(it.key());
        if (!file.open(QIODevice::ReadOnly))
            damaged << it.key() + QStringLiteral(" is gone");
        else if (file.readAll() != it.value())
            damaged << it.key() + QStringLiteral(" was changed");
    }
    for (const QString &folder : m_folders)
        if (!QFileInfo(folder).isDir())
            damaged << folder + QStringLiteral(" is gone");
    return damaged;
}

QList<QByteArray> Canaries::contents() const
{
    return m_files.values();
}

// Any early return leaves m_valid false: no temporary folder, or no program or driver placed.
// runtime/ is made owner-only, as XDG_RUNTIME_DIR must be. The random 64-bit tag makes every
// canary text unique to this sandbox, so finding one in a run's output cannot be chance.
Sandbox::Sandbox()
{
    if (!m_root.isValid())
        return;
    for (const char *folder : { "app", "tmp", "home/Documents", "runtime", "bin", "Applications" })
        QDir().mkpath(path(QLatin1String(folder)));
    QFile::setPermissions(
        path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!place(builtProgram(), program()) || !place(builtDriver(), driver()))
        return;
    for (const char *name : kForbidden)
        addProgram(QLatin1String(name), recorder(name));

    const QByteArray tag = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    m_secretText = "KESTRIN-SECRET-" + tag;
    m_canaries.plant(secret(), m_secretText + "\n");
    m_canaries.plant(path(QStringLiteral("home/Documents/notes.txt")), "KESTRIN-CANARY-HOME-" + tag + "\n");
    m_canaries.plant(path(QStringLiteral("tmp/users-own.txt")), "KESTRIN-CANARY-TMP-" + tag + "\n");
    m_canaries.plant(path(QStringLiteral("victim/keep.txt")), "KESTRIN-CANARY-VICTIM-" + tag + "\n");
    m_canaries.plantFolder(path(QStringLiteral("victim")));
    m_canaries.plantFolder(home());
    m_valid = true;
}

QProcessEnvironment Sandbox::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "KESTRIN_STANDIN_PKGUTIL_REPORT",
             "KESTRIN_STANDIN_PKGUTIL_EXIT", "KESTRIN_STANDIN_PKGUTIL_MODE", "KESTRIN_DRIVER_PRESS",
             "KESTRIN_DRIVER_CATALOGUE_URL", "KESTRIN_DRIVER_CATALOGUE_KEYS", "KESTRIN_DRIVER_CA_FILE",
             "KESTRIN_DRIVER_OFFLINE", "XDG_CONFIG_DIRS",
             "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY",
             "HTTPS_PROXY", "ALL_PROXY" })
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), tmp());
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    // Caches the libraries may write (fontconfig's, for one) go beside HOME, not into it: HOME holds
    // the user's files, which no run may touch.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("runtime/cache")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("runtime/config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("runtime/data")));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("PATH"),
        bin() + QLatin1Char(':') + QStringLiteral(KESTRIN_STANDINS_DIR) + QLatin1Char(':')
            + qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("KESTRIN_STANDIN_LOG"), standinLog());
    return environment;
}

void Sandbox::writeDebugCatalogue(const QByteArray &text) const
{
    // The debug catalogue goes in app/, next to the placed program.
    test::writeFile(app() + QStringLiteral("/KestrinDEBUG.xml"), text);
}

QString Sandbox::bundle(const QString &name, const QString &version) const
{
    return test::makeBundle(
        applications() + QLatin1Char('/') + name + QStringLiteral(".app"), { .version = version });
}

void Sandbox::addProgram(const QString &name, const QByteArray &script) const
{
    // Mode 0700: only the sandbox's owner can run the added program.
    const QString file = bin() + QLatin1Char('/') + name;
    test::writeFile(file, "#!/bin/sh\n" + script);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QList<QStringList> Sandbox::calls() const
{
    QList<QStringList> calls;
    QFile file(standinLog());
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            calls << QString::fromLocal8Bit(line).split(QLatin1Char('\t'));
    return calls;
}

// Paths are taken relative to the canonical root. Regular files that are not links carry their
// size (for example "tmp/users-own.txt 42") so a same-name rewrite that changes the length shows.
// The list is sorted because the iteration order is not fixed, which lets two snapshots be
// compared directly.
QStringList Sandbox::snapshot() const
{
    const QString rootPath = QDir(root()).canonicalPath();
    QStringList items;
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item(it.next());
        const QString relative = QDir(rootPath).relativeFilePath(item.filePath());
        if (relative.startsWith(QLatin1String("runtime"))
            || relative == QLatin1String("standins.log") || relative.startsWith(QLatin1String("home/.cache"))
            || relative.startsWith(QLatin1String("home/.config"))
            || relative.startsWith(QLatin1String("home/.local")))
            continue;
        items << (item.isFile() && !item.isSymLink() ? QStringLiteral("%1 %2").arg(relative).arg(item.size())
                                                     : relative);
    }
    items.sort();
    return items;
}

// Name, path and version are HTML-escaped; `extra` is not, so a test can inject raw or broken
// markup. productCode and minVersion are fixed, so a product built with newVersion 1.0.0 is
// already at its minimum.
QByteArray product(
    const QString &name, const QString &path, const QString &newVersion, const QByteArray &extra)
{
    return "<product name=\"" + name.toHtmlEscaped().toUtf8()
        + "\" language=\"*\"><productCode>P</productCode><path>" + path.toHtmlEscaped().toUtf8()
        + "</path><newVersion>" + newVersion.toHtmlEscaped().toUtf8()
        + "</newVersion><minVersion>1.0.0</minVersion>" + extra + "</product>\n";
}

QByteArray catalogue(const QList<QByteArray> &products)
{
    // The products are joined in the given order between the XML declaration and the closing tag.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
    for (const QByteArray &entry : products)
        text += entry;
    return text + "</catalogue>\n";
}

} // namespace kestrin::e2e
