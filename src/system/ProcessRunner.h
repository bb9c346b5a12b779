#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

namespace kestrin {

// What became of one external program.
struct ProcessResult {
    bool started = false;  // the program was found and started
    bool timedOut = false; // it was still running at the bound and has been killed
    bool crashed = false;  // it ended by a signal
    int exitCode = -1;     // meaningful only when it started, did not time out and did not crash
    QByteArray standardOutput;
    QByteArray standardError;

    bool exitedWith(int code) const { return started && !timedOut && !crashed && exitCode == code; }
};

// The one way the program runs another program: by argument vector, never through a shell line.
// A test replaces it to pretend any outcome.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs `program` (a path, or a name looked up on PATH) and waits for it, at most `timeout`.
    // Each output stream is kept up to `outputCap` bytes; the rest is read and dropped, so a
    // program that prints without end cannot exhaust memory.
    virtual ProcessResult run(const QString &program, const QStringList &arguments,
                              std::chrono::milliseconds timeout) const;

    // Starts `program` as a process of its own and does not wait for it.
    virtual bool startDetached(const QString &program, const QStringList &arguments) const;

    static constexpr qsizetype outputCap = 1 << 20;
};

} // namespace kestrin
