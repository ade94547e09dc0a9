#include "platform/assets/hash128.h"

#include <openssl/evp.h>

#include <algorithm>

#include "platform/core/error.h"

namespace platform {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Hash128 Hash128::Of(std::span<const std::uint8_t> data) {
  std::uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length < 16) {
    throw Error("SHA-256 failed");
  }
  Hash128 hash;
  std::copy_n(digest, hash.bytes.size(), hash.bytes.begin());
  return hash;
}

Hash128 Hash128::Parse(std::string_view text) {
  Hash128 hash;
  if (text.size() != 32) return hash;
  for (std::size_t i = 0; i < 16; ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return {};
    hash.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return hash;
}

bool Hash128::IsValid() const {
  return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
}

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (std::size_t i = 0; i < 16; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace platform
