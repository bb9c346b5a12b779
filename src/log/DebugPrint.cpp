/*
 * Sends each diagnostic line to the installed Logger, or to standard error before one is
 * installed. The Logger filters by stage, writes to the system log, then to the window log,
 * guarding against re-entry, and reports its own failures outside itself.
 */
#include "DebugPrint.h"

#include "ErrorReport.h"

#include <cstdio>
#include <exception>

namespace kestrin {

namespace {
Logger *g_logger = nullptr;

void writeToStandardError(const QString &line) noexcept
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
}
} // namespace

bool reachesSystemLog(int stageCode, const QString &line)
{
    // Only a final release (code 3) filters: there "Copy Error (5)" passes and "Started" is
    // dropped.
    return stageCode != 3 || line.contains(QStringLiteral(" Error ("), Qt::CaseInsensitive);
}

Logger::Logger(int stageCode, LogSink *systemLog, LogSink *windowLog)
    : m_stageCode(stageCode), m_systemLog(systemLog), m_windowLog(windowLog)
{
}

void Logger::print(const QString &text) noexcept
{
    try {
        if (!reachesSystemLog(m_stageCode, text))
            return;
        if (m_systemLog)
            m_systemLog->write(text);
        // A final release never writes to the window; the flag stops a report from the window's
        // own failure coming back here.
        if (m_stageCode == 3 || !m_windowLog || m_inWindow)
            return;
        m_inWindow = true;
        // Clears the flag even when the window's write throws.
        struct Reset {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{m_inWindow};
        m_windowLog->write(text);
    } catch (...) {
        // Never back into DebugPrint: the failure goes to the system log directly.
        QString message;
        // Rethrows only to read a std::exception's text; any other type leaves the message empty.
        try {
            throw;
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
        }
        const QString report = errorReport(QStringLiteral("GlobalMod.DebugPrint"), 0, message);
        try {
            if (m_systemLog)
                m_systemLog->write(report);
            else
                writeToStandardError(report);
        } catch (...) {
            writeToStandardError(report);
        }
    }
}

void installLogger(Logger *logger) noexcept
{
    g_logger = logger;
}

} // namespace kestrin

namespace GlobalMod {

void DebugPrint(const QString &text) noexcept
{
    // With no logger, the final release's filter applies.
    if (kestrin::g_logger)
        kestrin::g_logger->print(text);
    else if (kestrin::reachesSystemLog(3, text))
        kestrin::writeToStandardError(text); // before start-up has wired the log: reports only
}

} // namespace GlobalMod
