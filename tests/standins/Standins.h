#pragma once

// Helpers for tests that put the stand-ins of this folder on PATH. Header only; a test's CMake adds
// this folder to its include path and defines KESTRIN_STANDINS_DIR.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

namespace kestrin::test {

inline QString standinsDir()
{
    return QStringLiteral(KESTRIN_STANDINS_DIR);
}

// Sets (or, with a null value, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_previous;
};

// PATH with the stand-ins in front of what was there.
inline QString pathWithStandins()
{
    return standinsDir() + QLatin1Char(':') + qEnvironmentVariable("PATH");
}

// The calls a stand-in recorded in its KESTRIN_STANDIN_LOG: one list per call, the stand-in's name
// first, then its arguments.
inline QList<QStringList> standinCalls(const QString &logFile)
{
    QList<QStringList> calls;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        calls << line.split(QLatin1Char('\t'));
    return calls;
}

// Waits until `path` exists and is not empty (a detached process writes it), at most `ms`.
inline bool waitForFile(const QString &path, int ms = 10'000)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QFile(path).size() > 0)
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return QFile(path).size() > 0;
}

} // namespace kestrin::test
