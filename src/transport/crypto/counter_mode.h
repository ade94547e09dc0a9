// AES in counter mode as one key stream for the life of a connection direction: every byte transformed advances the
// stream, so a message split over several calls comes out as if transformed at once. The counter is the whole
// 16-byte block, incremented as one big-endian integer (it wraps to zero after all 0xFF bytes), which is the counter
// mode of NIST SP 800-38A; the library's own counter-mode cipher makes the key stream. Encrypting and decrypting are
// the same operation. Not thread-safe: one object per direction, used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/binary_io.h"

namespace HRX {

class CounterModeCryptoTransform {
 public:
  static constexpr int kBlockSize = 16;

  // AES with a 16-, 24- or 32-byte key. An empty key or counter raises std::invalid_argument naming "key" or
  // "counter"; a counter that is not one block long raises "Counter size must be same as block size (actual: {0},
  // expected: {1})".
  CounterModeCryptoTransform(std::span<const std::uint8_t> key, std::span<const std::uint8_t> counter);
  ~CounterModeCryptoTransform();
  CounterModeCryptoTransform(const CounterModeCryptoTransform&) = delete;
  CounterModeCryptoTransform& operator=(const CounterModeCryptoTransform&) = delete;

  // Transforms `inputCount` bytes into `outputBuffer` at `outputOffset`; returns `inputCount`.
  int TransformBlock(std::span<const std::uint8_t> inputBuffer, int inputOffset, int inputCount,
                     std::span<std::uint8_t> outputBuffer, int outputOffset);
  // A new array of `inputCount` transformed bytes; the stream stays where it stands, so later calls continue it.
  platform::Bytes TransformFinalBlock(std::span<const std::uint8_t> inputBuffer, int inputOffset, int inputCount);
  // In place, or from one span into another at least as long.
  void Transform(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

  int InputBlockSize() const { return kBlockSize; }
  int OutputBlockSize() const { return kBlockSize; }
  bool CanTransformMultipleBlocks() const { return true; }
  bool CanReuseTransform() const { return false; }

 private:
  struct Cipher;
  std::unique_ptr<Cipher> cipher_;
};

// The send stream of a connection.
class AesEncryptor {
 public:
  AesEncryptor(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) : transform_(key, iv) {}
  platform::Bytes Encrypt(std::span<const std::uint8_t> data) {
    return transform_.TransformFinalBlock(data, 0, static_cast<int>(data.size()));
  }
  void EncryptInPlace(std::span<std::uint8_t> data) { transform_.Transform(data, data); }
  void EncryptInto(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) { transform_.Transform(data, out); }

 private:
  CounterModeCryptoTransform transform_;
};

// The receive stream of a connection.
class AesDecryptor {
 public:
  AesDecryptor(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) : transform_(key, iv) {}
  // `len` bytes from `offset` (`len` < 0: to the end).
  platform::Bytes Decrypt(std::span<const std::uint8_t> data, int offset = 0, int len = -1);

 private:
  CounterModeCryptoTransform transform_;
};

}  // namespace HRX
