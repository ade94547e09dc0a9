/*
 * Decodes values from a byte view and appends encoded ones to a growing buffer. Reads pass their
 * size through Require before the position moves, and those that first consume a length prefix
 * remember where they began, so a failure can rewind to it. On the writing side, a length or
 * offset not yet known can be written as a placeholder and patched afterwards.
 */
#include "platform/core/binary_io.h"

#include <string>

namespace platform {

void BinaryReader::Require(std::uint64_t count, std::size_t elementSize) const {
  const std::uint64_t remaining = Remaining();
  // Dividing what remains avoids overflow in count * elementSize. With 10 bytes left and 4-byte
  // elements the quotient is 2, so a count of 3 fails.
  if (elementSize != 0 && count > remaining / elementSize) {
    throw IndexError("read of " + std::to_string(count * elementSize) + " bytes at " + std::to_string(pos_) +
                     " past the end of " + std::to_string(data_.size()) + " bytes");
  }
}

void BinaryReader::Seek(std::size_t pos) {
  if (pos > data_.size()) throw IndexError("seek to " + std::to_string(pos) + " past " + std::to_string(data_.size()));
  pos_ = pos;
}

void BinaryReader::Skip(std::size_t count) {
  Require(count);
  pos_ += count;
}

std::uint32_t BinaryReader::Read7BitEncodedU32() {
  const std::size_t start = pos_;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (AtEnd()) {
      pos_ = start;
      throw IndexError("7-bit encoded integer cut short at " + std::to_string(start));
    }
    const std::uint8_t byte = data_[pos_++];
    // The fifth byte supplies bits 28 to 31 only, so its upper four bits, the continuation bit
    // among them, must be clear.
    if (shift == 28 && (byte & 0xF0) != 0) {
      pos_ = start;
      throw FormatError("7-bit encoded integer too large");
    }
    result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return result;
  }
  pos_ = start;
  throw FormatError("7-bit encoded integer too long");
}

std::string BinaryReader::ReadString7() {
  const std::size_t start = pos_;
  const std::uint32_t length = Read7BitEncodedU32();
  if (length > Remaining()) {
    pos_ = start;
    // Rewinding gives the prefix bytes back to Remaining, so the length alone might now pass:
    // length 4 with 3 bytes after a 1-byte prefix would fit the 4 from the start. Adding
    // Remaining() + 1 makes Require throw in every case.
    Require(static_cast<std::uint64_t>(length) + (Remaining() + 1));
  }
  return ReadChars(length);
}

std::string BinaryReader::ReadString32() {
  const std::size_t start = pos_;
  const std::int32_t length = ReadI32();
  if (length < 0) {
    pos_ = start;
    throw FormatError("negative string length " + std::to_string(length));
  }
  if (static_cast<std::size_t>(length) > Remaining()) {
    pos_ = start;
    // Exceeds what remains for the same reason, here with a 4-byte prefix.
    Require(static_cast<std::uint64_t>(length) + 4 + Remaining());
  }
  return ReadChars(static_cast<std::size_t>(length));
}

std::string BinaryReader::ReadChars(std::size_t count) {
  auto span = ReadSpan(count);
  return std::string(reinterpret_cast<const char*>(span.data()), span.size());
}

// Returns a view into the reader's data, not a copy, so it is valid only as long as those bytes
// are; ReadBytes copies.
std::span<const std::uint8_t> BinaryReader::ReadSpan(std::size_t count) {
  Require(count);
  auto span = data_.subspan(pos_, count);
  pos_ += count;
  return span;
}

Bytes BinaryReader::ReadBytes(std::size_t count) {
  auto span = ReadSpan(count);
  return Bytes(span.begin(), span.end());
}

void BinaryWriter::Write7BitEncodedU32(std::uint32_t v) {
  while (v >= 0x80) {
    // The cast keeps the low seven bits with the continuation bit set. 300 becomes 0xAC, then
    // 0x02.
    WriteU8(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  WriteU8(static_cast<std::uint8_t>(v));
}

void BinaryWriter::WriteString7(std::string_view s) {
  Write7BitEncodedU32(static_cast<std::uint32_t>(s.size()));
  WriteChars(s);
}

void BinaryWriter::WriteString32(std::string_view s) {
  WriteI32(static_cast<std::int32_t>(s.size()));
  WriteChars(s);
}

void BinaryWriter::PatchU32(std::size_t pos, std::uint32_t v) {
  // Testing pos first keeps the unsigned subtraction from wrapping. A patch replaces bytes already
  // written and never grows the buffer.
  if (pos > data_.size() || data_.size() - pos < 4) throw IndexError("patch past the end");
  std::memcpy(data_.data() + pos, &v, 4);
}

void BinaryWriter::PatchI64(std::size_t pos, std::int64_t v) {
  if (pos > data_.size() || data_.size() - pos < 8) throw IndexError("patch past the end");
  std::memcpy(data_.data() + pos, &v, 8);
}

}  // namespace platform
