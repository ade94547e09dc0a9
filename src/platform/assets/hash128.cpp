/*
 * Hashes content to the first half of its SHA-256 and turns that value to and from hex text;
 * failed hashing throws, while unreadable text comes back as all zeros, which IsValid tells apart.
 */
#include "platform/assets/hash128.h"

#include <openssl/evp.h>

#include <algorithm>

#include "platform/core/encoding.h"
#include "platform/core/error.h"

namespace platform {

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
  if (text.size() != 2 * hash.bytes.size()) return hash;
  // The length is already known to be 32 digits, which decode to the 16 bytes the array holds.
  const auto bytes = DecodeHex(text);
  if (!bytes) return hash;
  std::copy(bytes->begin(), bytes->end(), hash.bytes.begin());
  return hash;
}

bool Hash128::IsValid() const {
  return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
}

std::string Hash128::ToString() const { return EncodeHex(bytes); }

}  // namespace platform
