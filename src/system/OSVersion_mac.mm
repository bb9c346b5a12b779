#include "OSVersion.h"

#import <Foundation/Foundation.h>

namespace kestrin {

std::optional<OSVersion> runningMacOSVersion()
{
    @autoreleasepool {
        const NSOperatingSystemVersion v = [[NSProcessInfo processInfo] operatingSystemVersion];
        if (v.majorVersion <= 0)
            return std::nullopt;
        return OSVersion{int(v.majorVersion), int(v.minorVersion)};
    }
}

} // namespace kestrin
