/*
 * Keeps a byte vector and one position that reading, writing and seeking share. Apart from Close,
 * the methods here refuse a closed stream, either directly or through the method they call. The
 * position may lie beyond the length: reads then return nothing, and the gap is filled only when a
 * non-empty write arrives.
 */
#include "platform/core/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/error.h"

namespace platform {

void MemoryStream::CheckOpen() const {
  if (closed_) throw Error("memory stream is closed");
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) {
  CheckOpen();
  // Has to come before the subtraction below, whose unsigned result would wrap to a huge count for
  // a position beyond the end.
  if (position_ >= buffer_.size()) return 0;
  const std::size_t count = std::min(buffer.size(), buffer_.size() - position_);
  std::memcpy(buffer.data(), buffer_.data() + position_, count);
  position_ += count;
  return count;
}

int MemoryStream::ReadByte() {
  CheckOpen();
  if (position_ >= buffer_.size()) return -1;
  return buffer_[position_++];
}

void MemoryStream::Write(std::span<const std::uint8_t> bytes) {
  CheckOpen();
  if (bytes.empty()) return;
  const std::size_t end = position_ + bytes.size();
  // The resize zero-fills a gap: at length 3 and position 5, writing 2 bytes makes the length 7,
  // with bytes 3 and 4 zero.
  if (end > buffer_.size()) buffer_.resize(end);
  std::memcpy(buffer_.data() + position_, bytes.data(), bytes.size());
  position_ = end;
}

void MemoryStream::WriteByte(std::uint8_t value) { Write(std::span<const std::uint8_t>(&value, 1)); }

// The offset may be negative: with a length of 10, -4 from kEnd lands on 6.
std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  CheckOpen();
  std::int64_t base = 0;
  if (origin == SeekOrigin::kCurrent) base = static_cast<std::int64_t>(position_);
  if (origin == SeekOrigin::kEnd) base = static_cast<std::int64_t>(buffer_.size());
  SetPosition(base + offset);
  return static_cast<std::int64_t>(position_);
}

std::int64_t MemoryStream::Position() const {
  CheckOpen();
  return static_cast<std::int64_t>(position_);
}

void MemoryStream::SetPosition(std::int64_t position) {
  CheckOpen();
  if (position < 0) throw IndexError("memory stream position " + std::to_string(position) + " is before the start");
  position_ = static_cast<std::size_t>(position);
}

std::int64_t MemoryStream::Length() const {
  CheckOpen();
  return static_cast<std::int64_t>(buffer_.size());
}

void MemoryStream::SetLength(std::int64_t length) {
  CheckOpen();
  if (length < 0) throw IndexError("memory stream length " + std::to_string(length) + " is negative");
  buffer_.resize(static_cast<std::size_t>(length));
  position_ = std::min(position_, buffer_.size());
}

std::size_t MemoryStream::Capacity() const {
  CheckOpen();
  return buffer_.capacity();
}

// The span borrows the buffer, so a later Write or SetLength that reallocates it, or Close, leaves
// the span dangling.
std::span<const std::uint8_t> MemoryStream::Data() const {
  CheckOpen();
  return buffer_;
}

std::vector<std::uint8_t> MemoryStream::ToArray() const { return std::vector<std::uint8_t>(Data().begin(), Data().end()); }

void MemoryStream::Close() {
  closed_ = true;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // Closing twice does no harm.
  std::vector<std::uint8_t>().swap(buffer_);
  position_ = 0;
}

}  // namespace platform
