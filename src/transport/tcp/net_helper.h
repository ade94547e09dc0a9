// Wire byte order of the int32 fields of frames and key exchange, and host resolution for the TCP client.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "transport/tcp/socket.h"

namespace HRX {

class NetHelper {
 public:
  // The one switch of the wire order: false, so frame and exchange integers are little-endian.
  static constexpr bool NetBigEndian = false;

  static std::array<std::uint8_t, 4> ToBytes(std::int32_t i);
  // Reads four bytes at `offset` in wire order; raises IndexError past the end.
  static std::int32_t ToInt32(std::span<const std::uint8_t> bytes, int offset);
  // Reverses the range when NetBigEndian is set (`len` < 0: to the end); does nothing otherwise.
  static void CheckReverse(std::span<std::uint8_t> bytes, int offset = 0, int len = -1);

  // A literal address as it stands; otherwise the resolved addresses: the only one, or the first that accepts a
  // connect to `port` (probed with 500 ms, then 2000 ms, then 30000 ms). Empty when none qualifies.
  static std::optional<IPAddress> ParseIpAddressV6(std::string_view address, int port);
  // The probe order of ParseIpAddressV6 over a resolved list.
  static std::optional<IPAddress> FirstReachable(const std::vector<IPAddress>& addresses, int port);
  // Whether a TCP connect to (addr, port) completes within `timeoutMs`; errors are logged and count as false.
  static bool Reachable(const IPAddress& addr, int port, int timeoutMs);
  // Every address the resolver gives for `host`, in its order; empty when resolution fails.
  static std::vector<IPAddress> Resolve(std::string_view host);
};

}  // namespace HRX
