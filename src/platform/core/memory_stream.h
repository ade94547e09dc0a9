// A growable in-memory byte stream: read, write, seek, length. Writing past the end grows it (a gap reads as zero
// bytes); reads stop at the end. Closing releases the buffer, and any later use raises Error. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

enum class SeekOrigin { kBegin, kCurrent, kEnd };

class MemoryStream {
 public:
  MemoryStream() = default;
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  virtual ~MemoryStream() = default;

  // Copies up to buffer.size() bytes from the position on; returns how many (0 at the end).
  std::size_t Read(std::span<std::uint8_t> buffer);
  // The next byte, or -1 at the end.
  int ReadByte();
  void Write(std::span<const std::uint8_t> bytes);
  void WriteByte(std::uint8_t value);
  // The new position; a position before the start raises IndexError and leaves the stream as it was.
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

  std::int64_t Position() const;
  // Raises IndexError for a negative position; one past the end is allowed.
  void SetPosition(std::int64_t position);
  std::int64_t Length() const;
  // Cuts or zero-extends the stream; the position moves back to the new end when it lay beyond it.
  void SetLength(std::int64_t length);
  std::size_t Capacity() const;
  // The bytes from the start to the length.
  std::span<const std::uint8_t> Data() const;
  std::vector<std::uint8_t> ToArray() const;

  virtual void Close();
  bool IsClosed() const { return closed_; }

 private:
  void CheckOpen() const;

  std::vector<std::uint8_t> buffer_;  // its size is the length
  std::size_t position_ = 0;
  bool closed_ = false;
};

}  // namespace platform
