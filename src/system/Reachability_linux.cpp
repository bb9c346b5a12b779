#include "BoundedCall.h"
#include "Reachability.h"
#include "ReachabilityLinux.h"

#include <QFile>
#include <QList>
#include <QUrl>

#include <arpa/inet.h>
#include <bit>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// Linux has no reachability service. The answer is built from what the kernel already knows,
// without sending anything: the name is resolved (bounded, as a lookup can hang), a UDP socket is
// connected to each address in turn (a UDP connect only picks a route and a source address; no
// packet leaves), and the routing table tells whether that route needs a gateway.

namespace kestrin {

namespace {

// Route flags of <linux/route.h> and <linux/ipv6_route.h>.
constexpr quint32 kRouteUp = 0x1;
constexpr quint32 kRouteGateway = 0x2;
constexpr quint32 kRouteReject = 0x200;

struct Address {
    sockaddr_storage storage {};
    socklen_t length = 0;
};

// The addresses a name resolves to; none when it does not resolve.
struct Lookup {
    std::vector<Address> addresses;
};

Lookup lookUp(const std::string &name)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    Lookup lookup;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return lookup;
    for (const addrinfo *item = found; item; item = item->ai_next) {
        if ((item->ai_family != AF_INET && item->ai_family != AF_INET6)
            || item->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Address address;
        std::memcpy(&address.storage, item->ai_addr, item->ai_addrlen);
        address.length = item->ai_addrlen;
        lookup.addresses.push_back(address);
    }
    freeaddrinfo(found);
    return lookup;
}

QByteArray readProcFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The kernel's tables are small; a bound keeps an odd /proc from costing more.
    return file.read(4 << 20);
}

bool isLoopback(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
}

bool sameHost(const sockaddr_storage &left, const sockaddr_storage &right)
{
    if (left.ss_family != right.ss_family)
        return false;
    if (left.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in &>(left).sin_addr.s_addr
            == reinterpret_cast<const sockaddr_in &>(right).sin_addr.s_addr;
    return std::memcmp(&reinterpret_cast<const sockaddr_in6 &>(left).sin6_addr,
               &reinterpret_cast<const sockaddr_in6 &>(right).sin6_addr, sizeof(in6_addr))
        == 0;
}

// The flags for one address, or nothing when the kernel has no route to it.
std::optional<quint64> flagsFor(Address destination)
{
    // Any port will do: the socket is only connected, never written to.
    if (destination.storage.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in &>(destination.storage).sin_port = htons(443);
    else
        reinterpret_cast<sockaddr_in6 &>(destination.storage).sin6_port = htons(443);

    const int socketHandle = ::socket(destination.storage.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0)
        return std::nullopt;
    sockaddr_storage source {};
    socklen_t sourceLength = sizeof source;
    const bool routed = ::connect(socketHandle, reinterpret_cast<const sockaddr *>(&destination.storage),
                            destination.length)
            == 0
        && ::getsockname(socketHandle, reinterpret_cast<sockaddr *>(&source), &sourceLength) == 0;
    ::close(socketHandle);
    if (!routed)
        return std::nullopt;

    namespace F = ReachabilityFlag;
    quint64 flags = F::Reachable;
    // The kernel answers from an address of its own with that same address.
    if (isLoopback(destination.storage) || sameHost(destination.storage, source))
        return flags | F::IsLocalAddress | F::IsDirect;
    bool direct = false;
    if (destination.storage.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(destination.storage);
        direct = isDirectRouteIPv4(readProcFile("/proc/net/route"), ntohl(v4.sin_addr.s_addr));
    } else {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(destination.storage);
        direct = isDirectRouteIPv6(readProcFile("/proc/net/ipv6_route"),
            QByteArray(reinterpret_cast<const char *>(&v6.sin6_addr), sizeof(in6_addr)));
    }
    return direct ? flags | F::IsDirect : flags;
}

std::optional<quint32> hexNumber(const QByteArray &field)
{
    bool ok = false;
    const quint32 value = field.toUInt(&ok, 16);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

// Whether the first `bits` bits of two 16-byte addresses agree.
bool prefixMatches(const QByteArray &left, const QByteArray &right, int bits)
{
    for (int i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
        const quint8 mask = bits >= 8 ? 0xFF : quint8(0xFF << (8 - bits));
        if ((quint8(left.at(i)) & mask) != (quint8(right.at(i)) & mask))
            return false;
    }
    return true;
}

// Picks among matching routes as the kernel does: longest prefix, then lowest metric.
struct BestRoute {
    int prefix = -1;
    quint32 metric = 0;
    bool direct = false;

    void offer(int candidatePrefix, quint32 candidateMetric, bool candidateDirect)
    {
        if (candidatePrefix > prefix || (candidatePrefix == prefix && candidateMetric < metric)) {
            prefix = candidatePrefix;
            metric = candidateMetric;
            direct = candidateDirect;
        }
    }
};

} // namespace

bool isDirectRouteIPv4(const QByteArray &procNetRoute, quint32 destination)
{
    BestRoute best;
    const QList<QByteArray> lines = procNetRoute.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8)
            continue;
        // Addresses are printed as the kernel stores them, in network byte order.
        const auto network = hexNumber(fields.at(1)), gateway = hexNumber(fields.at(2)),
                   flags = hexNumber(fields.at(3));
        const auto mask = hexNumber(fields.at(7));
        bool metricOk = false;
        const quint32 metric = fields.at(6).toUInt(&metricOk, 10); // the one decimal column
        if (!network || !gateway || !flags || !mask || !metricOk || !(*flags & kRouteUp)
            || (*flags & kRouteReject))
            continue;
        const quint32 hostMask = ntohl(*mask);
        if ((destination & hostMask) != ntohl(*network))
            continue;
        best.offer(std::popcount(hostMask), metric, *gateway == 0 && !(*flags & kRouteGateway));
    }
    return best.prefix >= 0 && best.direct;
}

bool isDirectRouteIPv6(const QByteArray &procNetIPv6Route, const QByteArray &destination)
{
    if (destination.size() != 16)
        return false;
    BestRoute best;
    for (const QByteArray &line : procNetIPv6Route.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || fields.at(0).size() != 32 || fields.at(4).size() != 32)
            continue;
        const QByteArray network = QByteArray::fromHex(fields.at(0));
        const QByteArray nextHop = QByteArray::fromHex(fields.at(4));
        const auto prefix = hexNumber(fields.at(1)), metric = hexNumber(fields.at(5)),
                   flags = hexNumber(fields.at(8));
        if (!prefix || !metric || !flags || *prefix > 128 || network.size() != 16 || nextHop.size() != 16)
            continue;
        if (!(*flags & kRouteUp) || (*flags & kRouteReject)
            || !prefixMatches(network, destination, int(*prefix)))
            continue;
        best.offer(int(*prefix), *metric, nextHop == QByteArray(16, '\0'));
    }
    return best.prefix >= 0 && best.direct;
}

std::optional<quint64> reachabilityFlags(const QString &host)
{
    // Names in the resolver's form (an international name in ASCII); an address literal, which
    // has no such form, as it is.
    QByteArray name = QUrl::toAce(host);
    if (name.isEmpty())
        name = host.toUtf8();
    const std::optional<Lookup> lookup
        = callWithin<Lookup>(kReachabilityBound, [name = name.toStdString()] { return lookUp(name); });
    if (!lookup)
        return std::nullopt; // the lookup did not end in time: no answer
    for (const Address &address : lookup->addresses) {
        if (const auto flags = flagsFor(address))
            return flags;
    }
    return 0;
}

} // namespace kestrin
