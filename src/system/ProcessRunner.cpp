/*
 * Runs other programs without a shell. A program given with a slash is used as that path if it is
 * executable; a bare name is looked up on PATH, and an unresolved one fails before anything
 * starts. run feeds the child an empty standard input, waits up to the bound while draining both
 * pipes into capped buffers, and reports through ProcessResult. startDetached sends every stream
 * to the null device and returns without waiting.
 */
#include "ProcessRunner.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kestrin {

namespace {
QString resolve(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

void appendCapped(QByteArray &buffer, const QByteArray &chunk)
{
    // Room may be zero or less once the cap is reached; the chunk was still read, so the pipe
    // keeps draining. For example, with 1,048,000 bytes held and a cap of 1,048,576, only 576
    // bytes of a 4 KiB chunk are kept.
    const qsizetype room = ProcessRunner::outputCap - buffer.size();
    if (room > 0)
        buffer.append(chunk.left(room));
}
} // namespace

ProcessResult ProcessRunner::run(const QString &program, const QStringList &arguments,
                                 std::chrono::milliseconds timeout) const
{
    ProcessResult result;
    const QString path = resolve(program);
    if (path.isEmpty())
        return result;

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // Waiting for the start is capped at 30 s even under a longer bound; if the program fails to
    // start, started stays false.
    if (!process.waitForStarted(int(std::min<qint64>(timeout.count(), 30'000))))
        return result;
    result.started = true;

    // The deadline counts from after the start, so the time spent starting is not charged to it.
    const QDeadlineTimer deadline(timeout);
    const auto drain = [&] {
        appendCapped(result.standardOutput, process.readAllStandardOutput());
        appendCapped(result.standardError, process.readAllStandardError());
    };
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            result.timedOut = true;
            process.kill();
            // After the kill, output that was already written is still collected; exitCode stays
            // -1.
            process.waitForFinished(5'000);
            drain();
            return result;
        }
        // The wait is clamped to 1–100 ms, so the deadline is checked at least ten times a second
        // even when the program prints nothing.
        process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        drain();
    }
    // A final drain catches output written between the last read and the exit.
    drain();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    return result;
}

bool ProcessRunner::startDetached(const QString &program, const QStringList &arguments) const
{
    const QString path = resolve(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace kestrin
