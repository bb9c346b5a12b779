// The reachability flag text and the online decision made from it. Input: the flag value, up to
// eight bytes, least significant first; an empty input is a system that gave no answer.

#include "FuzzSupport.h"

#include "Reachability.h"

#include <bit>
#include <optional>

using namespace kestrin;

namespace {

constexpr quint64 kNamedBits = ReachabilityFlag::TransientConnection | ReachabilityFlag::Reachable |
                               ReachabilityFlag::ConnectionRequired | ReachabilityFlag::ConnectionAutomatic |
                               ReachabilityFlag::InterventionRequired | ReachabilityFlag::IsLocalAddress |
                               ReachabilityFlag::IsDirect;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::optional<quint64> answer;
    if (size > 0) {
        quint64 value = 0;
        for (size_t i = 0; i < size && i < sizeof value; ++i)
            value |= quint64(data[i]) << (8 * i);
        answer = value;
    }
    const bool online = GlobalMod::AmIOnline([&](const QString &) { return answer; });

    if (!answer) {
        FUZZ_CHECK(!online);
        return 0;
    }
    const quint64 value = *answer;
    const QString text = GlobalMod::Flags(value);

    // The names of the set bits, then the value in decimal, one separator between each.
    const QString separator = QStringLiteral(", \r");
    FUZZ_CHECK(text.endsWith(QString::number(value)));
    FUZZ_CHECK(text.count(separator) == std::popcount(value & kNamedBits));
    FUZZ_CHECK(text.split(separator).size() == std::popcount(value & kNamedBits) + 1);
    // Online exactly when the system calls the host reachable, whatever else it says.
    FUZZ_CHECK(online == ((value & ReachabilityFlag::Reachable) != 0));
    return 0;
}
