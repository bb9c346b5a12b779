#include "BoundedCall.h"
#include "Reachability.h"

#include <SystemConfiguration/SystemConfiguration.h>
#include <string>

namespace kestrin {

namespace {

std::optional<quint64> askSystemConfiguration(const std::string &name)
{
    SCNetworkReachabilityRef target = SCNetworkReachabilityCreateWithName(kCFAllocatorDefault, name.c_str());
    if (!target)
        return std::nullopt;
    SCNetworkReachabilityFlags flags = 0;
    const Boolean answered = SCNetworkReachabilityGetFlags(target, &flags);
    CFRelease(target);
    if (!answered)
        return std::nullopt;
    return quint64(flags);
}

} // namespace

std::optional<quint64> reachabilityFlags(const QString &host)
{
    // The synchronous question waits for the name lookup, which can hang on a broken network; the
    // bound lets the run go on with "no answer".
    const auto answer = callWithin<std::optional<quint64>>(
        kReachabilityBound, [name = host.toStdString()] { return askSystemConfiguration(name); });
    return answer ? *answer : std::optional<quint64>();
}

} // namespace kestrin
