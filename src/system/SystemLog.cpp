#include "SystemLog.h"

namespace kestrin {

SystemLogChannel::SystemLogChannel(int stageCode)
    : m_logger(stageCode, &m_sink)
{
    installLogger(&m_logger);
}

SystemLogChannel::~SystemLogChannel()
{
    installLogger(nullptr);
}

} // namespace kestrin
