// Bounds-checked binary reading and writing. Little-endian unless a method says otherwise. A read past the end raises
// IndexError and leaves the position where it was; a length field is checked against the bytes that remain before
// anything is allocated for it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/error.h"

namespace platform {

// ByteSwap is C++23.
template <typename T>
constexpr T ByteSwap(T value) {
  static_assert(std::is_integral_v<T>);
  if constexpr (sizeof(T) == 1) return value;
  else if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(static_cast<std::uint16_t>(value)));
  else if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(value)));
  else return static_cast<T>(__builtin_bswap64(static_cast<std::uint64_t>(value)));
}

using Bytes = std::vector<std::uint8_t>;

class BinaryReader {
 public:
  BinaryReader() = default;
  explicit BinaryReader(std::span<const std::uint8_t> data) : data_(data) {}
  BinaryReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data), size) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  // Moves to an absolute position; positions past the end raise IndexError.
  void Seek(std::size_t pos);
  void Skip(std::size_t count);

  std::uint8_t ReadU8() { return ReadLe<std::uint8_t>(); }
  std::int8_t ReadI8() { return ReadLe<std::int8_t>(); }
  bool ReadBool() { return ReadU8() != 0; }
  std::uint16_t ReadU16() { return ReadLe<std::uint16_t>(); }
  std::int16_t ReadI16() { return ReadLe<std::int16_t>(); }
  std::uint32_t ReadU32() { return ReadLe<std::uint32_t>(); }
  std::int32_t ReadI32() { return ReadLe<std::int32_t>(); }
  std::uint64_t ReadU64() { return ReadLe<std::uint64_t>(); }
  std::int64_t ReadI64() { return ReadLe<std::int64_t>(); }
  float ReadF32() { return std::bit_cast<float>(ReadU32()); }
  double ReadF64() { return std::bit_cast<double>(ReadU64()); }
  std::uint16_t ReadU16Be() { return ByteSwap(ReadU16()); }
  std::uint32_t ReadU32Be() { return ByteSwap(ReadU32()); }
  std::int32_t ReadI32Be() { return static_cast<std::int32_t>(ReadU32Be()); }
  std::uint64_t ReadU64Be() { return ByteSwap(ReadU64()); }

  // A 7-bit encoded unsigned integer: low groups first, the high bit of each byte says another follows.
  // More than five bytes for a 32-bit value is a FormatError.
  std::uint32_t Read7BitEncodedU32();
  std::int32_t Read7BitEncodedI32() { return static_cast<std::int32_t>(Read7BitEncodedU32()); }

  // UTF-8 text preceded by its byte length as a 7-bit encoded integer.
  std::string ReadString7();
  // UTF-8 text preceded by its byte length as an int32; a negative length is a FormatError.
  std::string ReadString32();
  // Exactly `count` bytes as text.
  std::string ReadChars(std::size_t count);

  std::span<const std::uint8_t> ReadSpan(std::size_t count);
  Bytes ReadBytes(std::size_t count);

  // Checks that `count` elements of `elementSize` bytes can still be read; for length fields before a reserve.
  void Require(std::uint64_t count, std::size_t elementSize = 1) const;

 private:
  template <typename T>
  T ReadLe() {
    static_assert(std::is_trivially_copyable_v<T>);
    Require(sizeof(T));
    T value;
    std::memcpy(&value, data_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return value;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

class BinaryWriter {
 public:
  const Bytes& Data() const { return data_; }
  Bytes Take() { return std::move(data_); }
  std::size_t Size() const { return data_.size(); }

  void WriteU8(std::uint8_t v) { data_.push_back(v); }
  void WriteI8(std::int8_t v) { WriteLe(v); }
  void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
  void WriteU16(std::uint16_t v) { WriteLe(v); }
  void WriteI16(std::int16_t v) { WriteLe(v); }
  void WriteU32(std::uint32_t v) { WriteLe(v); }
  void WriteI32(std::int32_t v) { WriteLe(v); }
  void WriteU64(std::uint64_t v) { WriteLe(v); }
  void WriteI64(std::int64_t v) { WriteLe(v); }
  void WriteF32(float v) { WriteLe(std::bit_cast<std::uint32_t>(v)); }
  void WriteF64(double v) { WriteLe(std::bit_cast<std::uint64_t>(v)); }
  void WriteU16Be(std::uint16_t v) { WriteLe(ByteSwap(v)); }
  void WriteU32Be(std::uint32_t v) { WriteLe(ByteSwap(v)); }
  void WriteI32Be(std::int32_t v) { WriteU32Be(static_cast<std::uint32_t>(v)); }
  void WriteU64Be(std::uint64_t v) { WriteLe(ByteSwap(v)); }
  void Write7BitEncodedU32(std::uint32_t v);
  void Write7BitEncodedI32(std::int32_t v) { Write7BitEncodedU32(static_cast<std::uint32_t>(v)); }
  void WriteString7(std::string_view s);
  void WriteString32(std::string_view s);
  void WriteChars(std::string_view s) { WriteBytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }
  void WriteBytes(std::span<const std::uint8_t> bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
  // Overwrites four bytes at `pos` (for lengths and offsets known only later).
  void PatchU32(std::size_t pos, std::uint32_t v);
  void PatchI64(std::size_t pos, std::int64_t v);

 private:
  template <typename T>
  void WriteLe(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    data_.insert(data_.end(), p, p + sizeof(T));
  }

  Bytes data_;
};

}  // namespace platform
