// Bits, bytes and packed values: byte rotations, the four bytes of a 32-bit value, packed colours and vectors stored
// as Base64 text. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/math/math.h"

namespace HRX {

class Bits {
 public:
  // Shift counts are taken modulo 32, as on 32-bit integers.
  static std::uint8_t RecyclingShiftLeft(std::uint8_t value, int bits);
  static std::uint8_t RecyclingShiftRight(std::uint8_t value, int bits);
  static std::uint32_t RecyclingShiftLeft(std::uint32_t value, int bits);
  static std::uint32_t RecyclingShiftRight(std::uint32_t value, int bits);
  // b3 is the highest byte.
  static void UInt4Bit(std::uint32_t value, std::uint32_t& b3, std::uint32_t& b2, std::uint32_t& b1, std::uint32_t& b0);
  static void Bit4UInt(std::uint32_t b3, std::uint32_t b2, std::uint32_t b1, std::uint32_t b0, std::uint32_t& value);
  // Bytes red, green, blue, alpha from the highest down.
  static platform::Color ConverHex2RGBA(std::uint32_t hex);
  // Three little-endian floats from Base64 text (missing bytes count 0); (0, 0, 0) for text that is no Base64;
  // more than 12 bytes raise platform::Error.
  static platform::Vector3 DecodeVec3Base64(std::string_view arg);
};

}  // namespace HRX
