/*
 * Rotates bits, packs and unpacks the four bytes of a 32-bit value, and decodes colours and Base64
 * vectors. The functions are independent and keep no state, so they can be called in any order.
 */
#include "framework/utils/bits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/core/encoding.h"
#include "platform/core/error.h"

namespace HRX {

// The 8-bit rotations go through 32 bits, so a count outside 0 to 8 gives a defined result.
std::uint8_t Bits::RecyclingShiftLeft(std::uint8_t value, int bits) {
  const std::uint32_t v = value;
  // The cast drops what the left shift pushed above bit 7: 0x81 by 1 gives 0x102 | 0x01, which is
  // cut to 0x03.
  return static_cast<std::uint8_t>((v << (bits & 31)) | (v >> ((8 - bits) & 31)));
}

std::uint8_t Bits::RecyclingShiftRight(std::uint8_t value, int bits) {
  const std::uint32_t v = value;
  return static_cast<std::uint8_t>((v >> (bits & 31)) | (v << ((8 - bits) & 31)));
}

// The mask turns a negative count into the opposite rotation: -1 becomes 31 to the left, which is
// 1 to the right.
std::uint32_t Bits::RecyclingShiftLeft(std::uint32_t value, int bits) { return std::rotl(value, bits & 31); }
std::uint32_t Bits::RecyclingShiftRight(std::uint32_t value, int bits) { return std::rotr(value, bits & 31); }

void Bits::UInt4Bit(std::uint32_t value, std::uint32_t& b3, std::uint32_t& b2, std::uint32_t& b1, std::uint32_t& b0) {
  b3 = value >> 24;
  b2 = (value >> 16) & 0xFF;
  b1 = (value >> 8) & 0xFF;
  b0 = value & 0xFF;
}

void Bits::Bit4UInt(std::uint32_t b3, std::uint32_t b2, std::uint32_t b1, std::uint32_t b0, std::uint32_t& value) {
  // b3 needs no mask, since the shift by 24 drops its upper bits.
  value = (b3 << 24) | ((b2 & 0xFF) << 16) | ((b1 & 0xFF) << 8) | (b0 & 0xFF);
}

platform::Color Bits::ConverHex2RGBA(std::uint32_t hex) {
  return {float(hex >> 24) / 255.0f, float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f,
          float(hex & 0xFF) / 255.0f};
}

platform::Vector3 Bits::DecodeVec3Base64(std::string_view arg) {
  const auto bytes = platform::DecodeBase64(arg, platform::Base64Padding::Required);
  if (!bytes) return {0, 0, 0};
  if (bytes->size() > 12) throw platform::Error("more than three floats in a Base64 vector");
  // Zero-filled, so short input leaves the remaining components 0.
  std::array<std::uint8_t, 12> raw{};
  std::copy(bytes->begin(), bytes->end(), raw.begin());
  float xyz[3];
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t bits =
        raw[i * 4] | (raw[i * 4 + 1] << 8) | (raw[i * 4 + 2] << 16) | (std::uint32_t{raw[i * 4 + 3]} << 24);
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&xyz[i], &bits, 4);
  }
  return {xyz[0], xyz[1], xyz[2]};
}

}  // namespace HRX
