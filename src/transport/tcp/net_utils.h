// Small network utilities of the framework: local addresses, MD5 text, address parsing, byte-list text forms and a
// liveness test of a socket. Any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"
#include "transport/tcp/iocp.h"

namespace HRX {

class NetUtils {
 public:
  // The first IPv4 address of the local host name that begins with "172." or "192."; "0.0.0.0" when none does.
  static std::string GetIPAddress();
  // The rule of GetIPAddress over a list of addresses.
  static std::string FirstLanAddress(const std::vector<IPAddress>& addresses);
  // The physical address, as uppercase hex digits without separators, of the first interface named "en0" or having a
  // non-empty physical address; empty when none qualifies.
  static std::string GetMacAddress();
  // MD5 of the UTF-8 bytes, as 32 uppercase hexadecimal digits.
  static std::string GetMd5(std::string_view str);
  // A literal address as it stands; otherwise the first IPv6 address the resolver gives, or the last address when
  // none is IPv6; empty when resolution fails.
  static std::optional<IPAddress> ParseIpAddressV6(std::string_view address);
  // "[" + the bytes joined by ", " + "]", each as two uppercase hex digits (16), a decimal number (10) or eight
  // binary digits (2); the empty string for any other base.
  static std::string ByteArray2String(std::span<const std::uint8_t> data, int toBase);
  // The inverse: one byte for each part between commas (trimmed; an empty part gives 0); base 2 keeps the low
  // eight bits. An empty array for any other base; a part that does not parse raises FormatError.
  static platform::Bytes String2ByteArray(std::string_view str, int fromBase);
  // False for a null socket and when a 1 ms read poll finds the peer gone; otherwise whether it is connected.
  static bool IsSocketConnected(const SocketPtr& s);
};

}  // namespace HRX
