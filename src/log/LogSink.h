#pragma once

#include <QString>

namespace kestrin {

// Somewhere a diagnostic line can go: the system log, the log window, a test's list.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const QString &line) = 0;
};

} // namespace kestrin
