#pragma once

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

} // namespace kestrin
