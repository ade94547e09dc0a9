/*
 * Computes CRC-32 one byte at a time through a 256-entry table made at compile time.
 */
#include "transport/codec/crc.h"

#include <array>

#include "transport/codec/ranges.h"

namespace HRX {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // For n = 0x80 seven shifts leave 1, and the eighth yields 0xEDB88320, so table[0x80] is the
    // polynomial itself.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::int32_t Crc::Crc32(std::span<const std::uint8_t> bytes, int offset, int len) {
  const auto range = SubRange(bytes, offset, len);
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : range) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return static_cast<std::int32_t>(c ^ 0xFFFFFFFFu);
}

}  // namespace HRX
