/*
 * Converts the int32 fields of the wire format and turns a host name into one address to connect
 * to. A literal address is returned directly; a name goes through the resolver, and when several
 * addresses come back they are probed with real TCP connects in rounds of growing patience.
 * Resolver and probe failures show up as empty or false results, not as exceptions. Probing blocks
 * the calling thread.
 */
#include "transport/tcp/net_helper.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/binary_io.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "transport/codec/ranges.h"

namespace HRX {
namespace {

constexpr int kProbeTimeoutsMs[] = {500, 2000, 30000};

}  // namespace

// Shifts instead of copying memory, so the result does not depend on the machine's byte order: 300
// gives 2C 01 00 00.
std::array<std::uint8_t, 4> NetHelper::ToBytes(std::int32_t i) {
  const auto u = static_cast<std::uint32_t>(i);
  std::array<std::uint8_t, 4> b{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  if constexpr (NetBigEndian) std::reverse(b.begin(), b.end());
  return b;
}

std::int32_t NetHelper::ToInt32(std::span<const std::uint8_t> bytes, int offset) {
  const auto b = SubRange(bytes, offset, 4);
  std::uint32_t u = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                    (std::uint32_t{b[3]} << 24);
  if constexpr (NetBigEndian) u = platform::ByteSwap(u);
  return static_cast<std::int32_t>(u);
}

void NetHelper::CheckReverse(std::span<std::uint8_t> bytes, int offset, int len) {
  if constexpr (NetBigEndian) {
    const auto range = SubRange(bytes, offset, len);
    std::reverse(range.begin(), range.end());
  }
}

std::vector<IPAddress> NetHelper::Resolve(std::string_view host) {
  std::vector<IPAddress> out;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Limits the answer to stream sockets; otherwise the resolver may list the same address once per
  // socket type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    IPAddress a;
    if (ai->ai_family == AF_INET) {
      a.family = AddressFamily::kInterNetwork;
      std::memcpy(a.bytes.data(), &reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr, 4);
    } else if (ai->ai_family == AF_INET6) {
      a.family = AddressFamily::kInterNetworkV6;
      std::memcpy(a.bytes.data(), &reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_addr, 16);
    } else {
      continue;
    }
    // Duplicates are dropped while the resolver's order is kept, so no address is probed twice in
    // a round.
    if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  }
  ::freeaddrinfo(list);
  return out;
}

bool NetHelper::Reachable(const IPAddress& addr, int port, int timeoutMs) {
  platform::Stopwatch watch;
  bool result = false;
  try {
    auto probe = Socket::Create(addr.family);
    // True means the connect completed at once; otherwise PollConnect waits for the outcome up to
    // the timeout.
    const bool done = probe->BeginConnect({addr, port});
    result = done || probe->PollConnect(timeoutMs) == kSocketSuccess;
    probe->Close();
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
    result = false;
  }
  platform::Console::Info(platform::Format("Reachable : {0}:{1} {2} in {3}ms timeout {4}ms", addr.ToString(), port,
                                           result, static_cast<std::int64_t>(watch.ElapsedMilliseconds()),
                                           timeoutMs));
  return result;
}

std::optional<IPAddress> NetHelper::FirstReachable(const std::vector<IPAddress>& addresses, int port) {
  if (addresses.empty()) return std::nullopt;
  // A lone address is returned unprobed, so a result does not prove that the host answers.
  if (addresses.size() == 1) return addresses.front();
  // Every address gets the short timeout before any gets a longer one, so a quick host late in the
  // list wins over a silent one ahead of it. With two silent addresses the whole search takes
  // about 2 * (0.5 + 2 + 30) = 65 seconds.
  for (const int timeout : kProbeTimeoutsMs) {
    for (const auto& a : addresses) {
      if (Reachable(a, port, timeout)) return a;
    }
  }
  return std::nullopt;
}

std::optional<IPAddress> NetHelper::ParseIpAddressV6(std::string_view address, int port) {
  if (auto literal = IPAddress::Parse(address)) return literal;
  return FirstReachable(Resolve(address), port);
}

}  // namespace HRX
