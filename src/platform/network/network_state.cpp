#include "platform/network/network_state.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <mutex>

#include "platform/core/run_local.h"

namespace platform {

namespace {

struct State {
  std::mutex mutex;
  NetworkSource source;
};

RunLocal<State> g_state;

struct Interface {
  std::string address;
  bool loopback = false;
};

std::vector<Interface> UpInterfaces() {
  std::vector<Interface> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) continue;
    found.push_back({text, (entry->ifa_flags & IFF_LOOPBACK) != 0});
  }
  freeifaddrs(list);
  return found;
}

}  // namespace

NetworkReachability NetworkState::SystemReachability() {
  for (const auto& entry : UpInterfaces()) {
    if (!entry.loopback) return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

std::vector<std::string> NetworkState::SystemLocalAddresses() {
  std::vector<std::string> addresses;
  for (const auto& entry : UpInterfaces()) addresses.push_back(entry.address);
  return addresses;
}

NetworkReachability NetworkState::Reachability() {
  std::function<NetworkReachability()> source;
  {
    std::lock_guard lock(g_state->mutex);
    source = g_state->source.reachability;
  }
  return source ? source() : SystemReachability();
}

std::vector<std::string> NetworkState::LocalAddresses() {
  std::function<std::vector<std::string>()> source;
  {
    std::lock_guard lock(g_state->mutex);
    source = g_state->source.localAddresses;
  }
  return source ? source() : SystemLocalAddresses();
}

void NetworkState::SetSource(NetworkSource source) {
  std::lock_guard lock(g_state->mutex);
  g_state->source = std::move(source);
}

}  // namespace platform
