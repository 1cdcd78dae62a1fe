/*
 * Walks the system's list of interface addresses and reports a local area network as soon as one
 * entry passes the flag and address tests, or not reachable when none does or the list cannot be
 * had.
 */
#include "engine/platform/NetworkProbe.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Link-local addresses come with any interface that is up, cable or not, so they prove nothing.
bool IsRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const uint32_t host = ntohl(v4->sin_addr.s_addr);
        return (host >> 16) != 0xa9fe;  // 169.254.0.0/16
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

bool IsConnected(const ifaddrs& entry) {
    const unsigned flags = entry.ifa_flags;
    // An interface entry may carry no address, so the null test has to come before IsRoutable
    // reads the family.
    return entry.ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
           IsRoutable(entry.ifa_addr);
}

}  // namespace

NetworkReachability NetworkProbe::Probe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Warning(std::string("Could not list the network interfaces: ") + std::strerror(errno));
        return NetworkReachability::NotReachable;
    }
    bool connected = false;
    for (const ifaddrs* entry = list; entry && !connected; entry = entry->ifa_next)
        connected = IsConnected(*entry);
    // The loop keeps only a bool, so nothing points into the list once it is freed.
    freeifaddrs(list);
    return connected ? NetworkReachability::ReachableViaLocalAreaNetwork
                     : NetworkReachability::NotReachable;
}

}  // namespace engine
