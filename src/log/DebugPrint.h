#pragma once

#include "LogSink.h"

#include <QString>

namespace kestrin {

// The filter of the shipped build: in a final release (stage code 3) only error reports, the lines
// that contain " Error (" in any letter case, reach the system log.
bool reachesSystemLog(int stageCode, const QString &line);

// The program's one diagnostic channel. A final release writes error reports to the system log; a
// pre-release build writes every line to the system log and to the log window as well.
class Logger {
public:
    // `windowLog` may be null (a headless run has no window to show); neither sink is owned.
    Logger(int stageCode, LogSink *systemLog, LogSink *windowLog = nullptr);

    void print(const QString &text) noexcept;

private:
    int m_stageCode;
    LogSink *m_systemLog;
    LogSink *m_windowLog;
    // True while a line is being handed to the window. A failure of the window's Log reports
    // through DebugPrint; that report must go to the system log only, or it would come back here.
    bool m_inWindow = false;
};

// Makes `logger` the channel behind GlobalMod::DebugPrint (null: lines go to standard error only,
// which is what happens before start-up has wired the system log). Not owned.
void installLogger(Logger *logger) noexcept;

} // namespace kestrin

namespace GlobalMod {

// Hands one line to the diagnostic log, unchanged: no time stamp, level or source is added.
// Never throws; a failure of its own goes straight to standard error and the system log.
void DebugPrint(const QString &text) noexcept;

} // namespace GlobalMod
