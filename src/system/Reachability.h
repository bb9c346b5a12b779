#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace kestrin {

// The bits of a reachability answer, with the values of macOS's network reachability flags so the
// flag text reads the same everywhere.
namespace ReachabilityFlag {
inline constexpr quint64 TransientConnection = 0x1;
inline constexpr quint64 Reachable = 0x2;
inline constexpr quint64 ConnectionRequired = 0x4;
inline constexpr quint64 ConnectionAutomatic = 0x8;
inline constexpr quint64 InterventionRequired = 0x10;
inline constexpr quint64 IsLocalAddress = 0x10000;
inline constexpr quint64 IsDirect = 0x20000;
} // namespace ReachabilityFlag

// How long the system's resolver waits for a name server before it asks again (resolv.conf
// "timeout", 5 s unless configured otherwise, on Linux and macOS alike).
inline constexpr std::chrono::milliseconds kResolverRetryAfter { 5000 };

// How long the system may take to answer, name lookup included. A lookup that hangs past this
// counts as no answer. It must outlast one resolver retry: when the first question to a name
// server is lost (a dropped packet, a first server that is down), the answer comes only after
// the resolver's wait and a second round trip, and a shorter bound would show a user who is online
// the offline message. Three seconds more leave room for that second round trip on a slow link.
inline constexpr std::chrono::milliseconds kReachabilityBound
    = kResolverRetryAfter + std::chrono::milliseconds(3000);

// The system's view of whether `host` can be reached with the current network configuration,
// without sending anything to it: the flag bits, or nothing when the system cannot answer (also
// when it takes longer than kReachabilityBound). A name that does not resolve is an answer: 0.
// macOS asks System Configuration; Linux resolves the name and asks the kernel for a route.
std::optional<quint64> reachabilityFlags(const QString &host);

// Where AmIOnline gets its answer; reachabilityFlags unless a test says otherwise.
using ReachabilityProbe = std::function<std::optional<quint64>(const QString &host)>;

} // namespace kestrin

namespace GlobalMod {

// Whether the maker's download host (the build's probe host) is reachable: the system answered and
// its flag text names "Reachable".
bool AmIOnline() noexcept;
bool AmIOnline(const kestrin::ReachabilityProbe &probe) noexcept;
// The same question about another host: a site's mirror of the catalogue, which is all such a run
// needs to reach.
bool AmIOnline(const kestrin::ReachabilityProbe &probe, const QString &host) noexcept;

// The flag text: the names of the set bits that have one, in table order, then the whole value in
// decimal, separated by ", " and a carriage return.
QString Flags(quint64 value) noexcept;

} // namespace GlobalMod
