#include "Reachability.h"
#include "ReachabilityLinux.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin;

// A routing table as this kind of machine prints it: a default route through 192.0.2.1 and the
// local network 192.0.2.0/24, plus a more specific route through another gateway.
static const QByteArray kRouteTable =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
    "eth0\t0000640A\t050200C0\t0003\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
    "eth1\t0000640A\t00000000\t0001\t0\t0\t10\t0000FFFF\t0\t0\t0\n"
    "eth0\t0000C8AC\t00000000\t0201\t0\t0\t0\t0000FFFF\t0\t0\t0\n";

TEST(LinuxRoutes, IPv4DirectWhenTheChosenRouteHasNoGateway)
{
    const struct {
        quint32 destination;
        bool direct;
    } table[] = {
        {0xC0000205, true},  // 192.0.2.5: on the local network
        {0x08080808, false}, // 8.8.8.8: the default route's gateway
        {0x0A640001, false}, // 10.100.0.1: the lower metric (gateway) wins among equal prefixes
        {0xACC80001, false}, // 172.200.0.1: a rejecting route is passed over; the default applies
    };
    for (const auto &row : table)
        EXPECT_EQ(isDirectRouteIPv4(kRouteTable, row.destination), row.direct) << std::hex << row.destination;
    EXPECT_FALSE(isDirectRouteIPv4(QByteArray(), 0xC0000205)) << "no table, no route";
    EXPECT_FALSE(isDirectRouteIPv4("header\ngarbage line\n", 0xC0000205));
}

TEST(LinuxRoutes, IPv6DirectWhenTheNextHopIsUnset)
{
    const QByteArray table =
        "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n"
        "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n"
        "20010db8000000000000000000000000 20 00000000000000000000000000000000 00 00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    const auto address = [](const char *hex) { return QByteArray::fromHex(hex); };
    EXPECT_TRUE(isDirectRouteIPv6(table, address("fd000000000000000000000000000042")));
    EXPECT_FALSE(isDirectRouteIPv6(table, address("2a000000000000000000000000000001"))) << "through the default gateway";
    EXPECT_FALSE(isDirectRouteIPv6(table, address("20010db8000000000000000000000001"))) << "rejected: the default applies";
    EXPECT_TRUE(isDirectRouteIPv6(table, address("00000000000000000000000000000001")));
    EXPECT_FALSE(isDirectRouteIPv6(table, QByteArray(4, '\0')));
}

TEST(LinuxReachability, ThisMachinesOwnAddressesAreLocalAndDirect)
{
    namespace F = ReachabilityFlag;
    const quint64 local = F::Reachable | F::IsLocalAddress | F::IsDirect;
    EXPECT_EQ(reachabilityFlags(QStringLiteral("127.0.0.1")), std::optional<quint64>(local));
    EXPECT_EQ(reachabilityFlags(QStringLiteral("localhost")), std::optional<quint64>(local));
    EXPECT_TRUE(GlobalMod::AmIOnline([](const QString &) { return reachabilityFlags(QStringLiteral("127.0.0.1")); }));
}

TEST(LinuxReachability, ANameThatDoesNotResolveIsNotReachable)
{
    // Either the resolver says no at once (0) or it cannot answer within the bound (nothing):
    // neither is reachable.
    const std::optional<quint64> flags = reachabilityFlags(QStringLiteral("no-such-host.invalid"));
    EXPECT_FALSE(flags && (*flags & ReachabilityFlag::Reachable));
}
