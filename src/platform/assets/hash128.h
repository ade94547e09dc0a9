// The engine's 128-bit content hash: the first half of the SHA-256 of the bytes. Its text form is 32 lower-case
// hexadecimal digits; it is the version under which the download cache keeps an archive.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct Hash128 {
  std::array<std::uint8_t, 16> bytes{};

  static Hash128 Of(std::span<const std::uint8_t> data);
  // Reads 32 hexadecimal digits (either case). Anything else gives the zero hash.
  static Hash128 Parse(std::string_view text);

  bool IsValid() const;  // not the zero hash
  std::string ToString() const;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

}  // namespace platform
