#pragma once

#include <optional>

namespace kestrin {

struct OSVersion {
    int major = 0;
    int minor = 0;
};

// The running macOS version, or nothing where there is none (Linux) or it cannot be read.
std::optional<OSVersion> runningMacOSVersion();

} // namespace kestrin
