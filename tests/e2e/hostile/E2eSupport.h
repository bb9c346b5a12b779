#pragma once

// What the end-to-end tests of hostile input, faults and concurrent runs share: a sandbox with the
// folders a run sees (the program next to its debug catalogue, TMPDIR, HOME, installed bundles,
// stand-ins on PATH), runs of real processes with a bound, and files planted to catch a run that
// reads, changes or deletes what it has no business with.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace kestrin::e2e {

// The built program, and the window driver of this folder (see WindowDriver.cpp).
QString builtProgram();
QString builtDriver();

// The identifier that names the temporary folder of a program without a bundle.
QString appID();

// What became of one run.
struct Outcome {
    bool started = false;
    bool endedInTime = false; // ended by itself before the bound
    bool crashed = false; // ended by a signal
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString out;
    QString err;
};

// Starts `program` and waits for its end at most `bound`, keeping the test's own event loop going
// (a loopback server of the test answers meanwhile); at the bound the run is killed.
Outcome runProgram(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, std::chrono::milliseconds bound);

// A program left running until the test kills it.
class Running {
public:
    Running(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    ~Running();
    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Waits, with the event loop going, until `condition` holds or the process ends or `bound`
    // passes; returns whether the condition held.
    bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound);
    // Waits, as waitUntil, until the program has printed a line holding `text`.
    bool waitForOutput(const QString &text, std::chrono::milliseconds bound);
    // Waits for the end at most `bound`; the outcome (endedInTime false when it had to be killed).
    Outcome finish(std::chrono::milliseconds bound);
    // SIGKILL, as a crash or a power cut would end it; the outcome.
    Outcome kill();
    // Sends the signal `number` (SIGTERM, SIGINT, ...), as a logout, `kill` or a terminal would.
    void signal(int number);

private:
    QProcess m_process;
    bool m_started = false;
    QByteArray m_out; // what the program has printed so far
};

// The first line of a sanitizer report in `text`, or empty.
QString sanitizerReport(const QString &text);

// Files a run must leave alone. After `watch()`, every open, read, change, move or removal of a
// planted file, and anything created in or removed from a planted folder, is noted (inotify).
class Canaries {
public:
    Canaries();
    ~Canaries();
    Canaries(const Canaries &) = delete;
    Canaries &operator=(const Canaries &) = delete;

    // Writes the file; its content is also a text the run must never print.
    void plant(const QString &path, const QByteArray &content);
    // A folder whose entries must not change.
    void plantFolder(const QString &path);
    // Starts watching every canary. Returns what could not be watched (no inotify here, a watch
    // limit reached), one text each; a row whose watch failed would pass without looking.
    QStringList watch();
    // What happened to the canaries since watch(), one text per event ("opened /x/y").
    QStringList touched();
    // Canaries that are missing or changed (checked after touched(), which it does not disturb).
    QStringList damaged() const;
    QList<QByteArray> contents() const;

private:
    int m_inotify = -1;
    int m_initError = 0;
    QHash<int, QString> m_watches;
    QHash<QString, QByteArray> m_files;
    QStringList m_folders;
};

// The folders of one run, under one temporary folder:
//   app/            the program (a hard link of the built one, or a copy) and the window driver,
//                   where the debug catalogue goes
//   tmp/            TMPDIR, holding one file of the user's own
//   home/           HOME, holding the user's documents
//   runtime/        XDG_RUNTIME_DIR, holding a run's guard and temporary folder, and where the
//                   libraries keep caches and settings
//   bin/            programs put before the stand-ins on PATH: recorders for the commands the
//                   program must never run (a shell, rm, id, defaults, open, curl, wget)
//   Applications/   installed bundles
//   victim/         a folder of somebody's files that hostile paths aim at
//   secret.txt      the test's secret
class Sandbox {
public:
    Sandbox();
    bool valid() const { return m_valid; }

    QString root() const { return m_root.path(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString app() const { return path(QStringLiteral("app")); }
    QString program() const { return path(QStringLiteral("app/kestrin")); }
    QString driver() const { return path(QStringLiteral("app/kestrin_window_driver")); }
    QString tmp() const { return path(QStringLiteral("tmp")); }
    QString home() const { return path(QStringLiteral("home")); }
    QString bin() const { return path(QStringLiteral("bin")); }
    QString applications() const { return path(QStringLiteral("Applications")); }
    QString secret() const { return path(QStringLiteral("secret.txt")); }
    QString standinLog() const { return path(QStringLiteral("standins.log")); }
    // The user's own folder of a run's guard and temporary folder (XDG_RUNTIME_DIR here), the
    // run's temporary folder in it and the guard files beside that.
    QString runRoot() const { return path(QStringLiteral("runtime")); }
    QString runFolder() const { return runRoot() + QLatin1Char('/') + appID(); }

    QByteArray secretText() const { return m_secretText; }
    Canaries &canaries() { return m_canaries; }

    // The environment of a run: offscreen, no display, TMPDIR, HOME, XDG_RUNTIME_DIR, C.UTF-8,
    // PATH with bin/ and the stand-ins first, the stand-ins' log.
    QProcessEnvironment environment() const;

    void writeDebugCatalogue(const QByteArray &text) const;
    // A bundle in Applications/ with the given short version; its path.
    QString bundle(const QString &name, const QString &version) const;
    // A program in bin/ (a shell script body after "#!/bin/sh").
    void addProgram(const QString &name, const QByteArray &script) const;

    // The programs the stand-ins and recorders noted, one list per call (name first).
    QList<QStringList> calls() const;
    // Every item under the sandbox (path relative to it, and size for files), but for what a run
    // may make and remove: the run's folder and its guard files, the runtime folder and the log.
    QStringList snapshot() const;

private:
    QTemporaryDir m_root;
    bool m_valid = false;
    QByteArray m_secretText;
    Canaries m_canaries;
};

// One <product> element of a catalogue. `extra` is added inside it as it stands.
QByteArray product(
    const QString &name, const QString &path, const QString &newVersion, const QByteArray &extra = {});
// A catalogue of the given products.
QByteArray catalogue(const QList<QByteArray> &products);

} // namespace kestrin::e2e
