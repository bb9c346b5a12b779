#include "OSVersion.h"

namespace kestrin {

std::optional<OSVersion> runningMacOSVersion()
{
    return std::nullopt; // Linux is no macOS: callers use their fallback
}

} // namespace kestrin
