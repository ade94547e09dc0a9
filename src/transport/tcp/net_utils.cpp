#include "transport/tcp/net_utils.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "platform/core/encoding.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"
#include "transport/tcp/net_helper.h"

namespace HRX {
namespace {

constexpr int kConnectedPollMicros = 1000;

// The casts to unsigned char matter: isspace is undefined for negative values, which bytes above
// 0x7F can be in a plain char.
std::string Trim(std::string_view s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

std::string NetUtils::FirstLanAddress(const std::vector<IPAddress>& addresses) {
  for (const auto& a : addresses) {
    if (a.family != AddressFamily::kInterNetwork) continue;
    const std::string text = a.ToString();
    if (text.starts_with("172.") || text.starts_with("192.")) return text;
  }
  return "0.0.0.0";
}

std::string NetUtils::GetIPAddress() {
  char name[256] = {};
  // The last byte stays zero, so the name is terminated even if gethostname truncates it.
  if (::gethostname(name, sizeof name - 1) != 0) return "0.0.0.0";
  return FirstLanAddress(NetHelper::Resolve(name));
}

std::string NetUtils::GetMacAddress() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::string result;
  for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    // Interfaces may have no address at all, and only AF_PACKET entries carry the hardware
    // address; the same interface can appear again under other families.
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
    const std::span<const std::uint8_t> address(ll->sll_addr, static_cast<std::size_t>(ll->sll_halen));
    const std::string text = platform::EncodeHex(address, platform::HexCase::Upper);
    const bool nonZero = std::ranges::any_of(address, [](std::uint8_t b) { return b != 0; });
    // An all-zero address, as the loopback interface has, is skipped. An interface named en0 ends
    // the search even then, and the result is empty.
    if (std::strcmp(ifa->ifa_name, "en0") == 0 || nonZero) {
      result = nonZero ? text : std::string();
      break;
    }
  }
  ::freeifaddrs(list);
  return result;
}

std::string NetUtils::GetMd5(std::string_view str) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(str.data(), str.size(), digest, &size, EVP_md5(), nullptr);
  return platform::EncodeHex({digest, size}, platform::HexCase::Upper);
}

// Unlike the NetHelper function of the same name, this one takes no port and probes nothing; it
// chooses by address family alone.
std::optional<IPAddress> NetUtils::ParseIpAddressV6(std::string_view address) {
  if (auto literal = IPAddress::Parse(address)) return literal;
  const auto list = NetHelper::Resolve(address);
  if (list.empty()) return std::nullopt;
  for (const auto& a : list) {
    if (a.family == AddressFamily::kInterNetworkV6) return a;
  }
  return list.back();
}

// The bytes 5 and 255 give "[05, FF]" in base 16 and "[00000101, 11111111]" in base 2; no bytes
// give "[]".
std::string NetUtils::ByteArray2String(std::span<const std::uint8_t> data, int toBase) {
  if (toBase != 2 && toBase != 10 && toBase != 16) return {};
  std::string out = "[";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0) out += ", ";
    const std::uint8_t b = data[i];
    if (toBase == 16) {
      out += platform::EncodeHex({&b, 1}, platform::HexCase::Upper);
    } else if (toBase == 10) {
      out += std::to_string(b);
    } else {
      for (int bit = 7; bit >= 0; --bit) out += ((b >> bit) & 1) ? '1' : '0';
    }
  }
  return out + "]";
}

// In base 16, "05,,FF" gives 05 00 FF. An empty string counts as one empty part and gives a single
// zero byte.
platform::Bytes NetUtils::String2ByteArray(std::string_view str, int fromBase) {
  if (fromBase != 2 && fromBase != 10 && fromBase != 16) return {};
  platform::Bytes out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = str.find(',', start);
    const std::string part = Trim(str.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                    : comma - start));
    if (part.empty()) {
      out.push_back(0);
    } else {
      std::size_t used = 0;
      unsigned long long value = 0;
      try {
        value = std::stoull(part, &used, fromBase);
      } catch (const std::exception&) {
        used = 0;
      }
      // stoull stops at the first character it cannot use, so "12x" consumes 2 of 3 characters and
      // is refused. It also accepts signs and would wrap "-1" to a huge value, hence the separate
      // test.
      if (used != part.size() || part[0] == '-' || part[0] == '+') {
        throw platform::FormatError("not a byte in base " + std::to_string(fromBase) + ": " + part);
      }
      // In base 10, "256" raises; in base 2, "100000001" is 257 and is cut to 1 below.
      if (fromBase != 2 && value > 0xFF) throw platform::FormatError("byte out of range: " + part);
      out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

bool NetUtils::IsSocketConnected(const SocketPtr& s) {
  if (!s) return false;
  try {
    // Readable with nothing available is how an orderly close by the peer appears. Unread data
    // still counts as connected.
    if (s->PollRead(kConnectedPollMicros) && s->Available() == 0) return false;
    return s->Connected();
  } catch (const SocketClosed&) {
    return false;
  }
}

}  // namespace HRX
