#include "SystemLog.h"

#include <cstdio>
#include <syslog.h>

namespace kestrin {

SystemLogSink::SystemLogSink()
{
    openlog("kestrin", LOG_PID, LOG_USER);
}

SystemLogSink::~SystemLogSink()
{
    closelog();
}

void SystemLogSink::write(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    // The line is data, never a format.
    syslog(LOG_NOTICE, "%s", bytes.constData());
    std::fprintf(stderr, "%s\n", bytes.constData());
}

} // namespace kestrin
