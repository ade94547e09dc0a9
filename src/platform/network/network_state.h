// What the device's network looks like: whether it is reachable and how, and its local IPv4 addresses. The system
// source reads the interfaces of this machine; a test installs its own source and switches it at will. Any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class NetworkReachability : int { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct NetworkSource {
  std::function<NetworkReachability()> reachability;
  std::function<std::vector<std::string>()> localAddresses;  // dotted IPv4 texts
};

class NetworkState {
 public:
  static NetworkReachability Reachability();
  static std::vector<std::string> LocalAddresses();
  // Replaces the source for the rest of the run; an empty function keeps the system's answer for that question.
  static void SetSource(NetworkSource source);
  // The system's answers: reachable over the local network when an interface other than loopback is up with an
  // IPv4 address, else not reachable; the IPv4 addresses of the interfaces that are up.
  static NetworkReachability SystemReachability();
  static std::vector<std::string> SystemLocalAddresses();
};

}  // namespace platform
