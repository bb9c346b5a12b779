#pragma once

// The parts of the Linux reachability answer that read the kernel's routing tables. Linux only;
// plain functions of the table text, so a test can state any table.

#include <QByteArray>

namespace kestrin {

// Whether the route that /proc/net/route (the main IPv4 table) picks for `destination` (host byte
// order, 192.0.2.1 is 0xC0000201) sends straight to the host rather than through a gateway: the
// longest matching prefix among the routes that are up and not rejecting, the lowest metric among
// equals. False when no route matches.
bool isDirectRouteIPv4(const QByteArray &procNetRoute, quint32 destination);

// The same for an IPv6 `destination` (16 bytes, network order) and the text of /proc/net/ipv6_route.
bool isDirectRouteIPv6(const QByteArray &procNetIPv6Route, const QByteArray &destination);

} // namespace kestrin
