#pragma once

#include "DebugPrint.h"
#include "LogSink.h"

namespace kestrin {

// The machine's system log. Each line also goes to standard error, so a person who started the
// program from a terminal sees it there.
class SystemLogSink : public LogSink {
public:
    SystemLogSink();
    ~SystemLogSink() override;
    void write(const QString &line) override;
};

// The diagnostic channel of a run that has no application object to hold one (a headless mode, a
// scheduled run before it has a window): GlobalMod::DebugPrint goes to the system log, filtered as
// a build of `stageCode` filters, for as long as this object exists.
class SystemLogChannel {
public:
    explicit SystemLogChannel(int stageCode);
    ~SystemLogChannel();
    SystemLogChannel(const SystemLogChannel &) = delete;
    SystemLogChannel &operator=(const SystemLogChannel &) = delete;

private:
    SystemLogSink m_sink;
    Logger m_logger;
};

} // namespace kestrin
