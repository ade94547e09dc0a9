/*
 * Encrypts or decrypts by XOR with a key stream, which is AES applied to successive counter
 * values; one operation serves both directions. Transform uses up a buffer of key stream and has
 * Refill make more when it runs out, while the other calls select ranges and delegate to it.
 * Buffer position and counter carry over between calls, so a stream may be split at any byte, but
 * its pieces must come in order and one at a time.
 */
#include "net/crypto/counter_mode.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "net/codec/ranges.h"
#include "platform/core/text_format.h"

namespace HRX {
namespace {

// Key stream is made up to this many blocks at a time, so that the block cipher runs over long runs of counters.
constexpr std::size_t kMaxBatchBlocks = 512;

// The key length in bytes selects the AES variant; null for another length becomes
// invalid_argument in the constructor.
const EVP_CIPHER* EcbFor(std::size_t keySize) {
  switch (keySize) {
    case 16:
      return EVP_aes_128_ecb();
    case 24:
      return EVP_aes_192_ecb();
    case 32:
      return EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

// Adds one to a big-endian number: a carry moves left only when a byte wraps to zero, so a counter
// ending 00 FF ends 01 00 next, and all FF wraps to all zeros.
void Increment(std::uint8_t (&counter)[CounterModeCryptoTransform::kBlockSize]) {
  for (int i = CounterModeCryptoTransform::kBlockSize - 1; i >= 0; --i) {
    if (++counter[i] != 0) return;
  }
}

}  // namespace

struct CounterModeCryptoTransform::Cipher {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
};

CounterModeCryptoTransform::CounterModeCryptoTransform(std::span<const std::uint8_t> key,
                                                       std::span<const std::uint8_t> counter) {
  if (key.empty()) throw std::invalid_argument("key");
  if (counter.empty()) throw std::invalid_argument("counter");
  if (counter.size() != kBlockSize) {
    throw std::invalid_argument(platform::Format("Counter size must be same as block size (actual: {0}, expected: {1})",
                                                 counter.size(), kBlockSize));
  }
  const EVP_CIPHER* ecb = EcbFor(key.size());
  if (!ecb) throw std::invalid_argument("key");
  cipher_ = std::make_unique<Cipher>();
  // ECB without padding and a zero initial vector: the block cipher alone, applied to the counter blocks.
  if (!cipher_->ctx || EVP_EncryptInit_ex(cipher_->ctx, ecb, nullptr, key.data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(cipher_->ctx, 0) != 1) {
    throw std::runtime_error("AES set-up failed");
  }
  std::memcpy(counter_, counter.data(), kBlockSize);
  mask_ = std::make_unique<std::uint8_t[]>(kMaxBatchBlocks * kBlockSize);
}

CounterModeCryptoTransform::~CounterModeCryptoTransform() = default;

void CounterModeCryptoTransform::Refill(std::size_t wanted) {
  // Rounds up to whole blocks: 20 wanted bytes give (20 + 15) / 16 = 2 blocks, leaving 12 bytes
  // for the next call. Longer requests stop at 512 blocks and Transform asks again.
  const std::size_t blocks = std::clamp<std::size_t>((wanted + kBlockSize - 1) / kBlockSize, 1, kMaxBatchBlocks);
  std::uint8_t* out = mask_.get();
  for (std::size_t b = 0; b < blocks; ++b) {
    std::memcpy(out + b * kBlockSize, counter_, kBlockSize);
    Increment(counter_);
  }
  int written = 0;
  const int size = static_cast<int>(blocks * kBlockSize);
  // The counter blocks are overwritten in place by their encryption. Without padding, whole blocks
  // keep their length, so any other count is an error.
  if (EVP_EncryptUpdate(cipher_->ctx, out, &written, out, size) != 1 || written != size) {
    throw std::runtime_error("AES block encryption failed");
  }
  // Set only after success; until then the buffer still counts as used up, and unencrypted
  // counters are never taken as key stream.
  maskPos_ = 0;
  maskLen_ = static_cast<std::size_t>(size);
}

void CounterModeCryptoTransform::Transform(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
  // Checked before any key stream is consumed, so a rejected call does not shift the position.
  if (output.size() < input.size()) throw platform::IndexError("output shorter than input");
  const std::uint8_t* in = input.data();
  std::uint8_t* out = output.data();
  std::size_t left = input.size();
  while (left > 0) {
    if (maskPos_ == maskLen_) Refill(left);
    const std::size_t n = std::min(left, maskLen_ - maskPos_);
    const std::uint8_t* mask = mask_.get() + maskPos_;
    // Each byte is read before the same index is written, so input and output may be the same
    // buffer.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(in[i] ^ mask[i]);
    in += n;
    out += n;
    left -= n;
    maskPos_ += n;
  }
}

int CounterModeCryptoTransform::TransformBlock(std::span<const std::uint8_t> inputBuffer, int inputOffset,
                                               int inputCount, std::span<std::uint8_t> outputBuffer,
                                               int outputOffset) {
  const auto input = SubRange(inputBuffer, inputOffset, inputCount);
  const auto output = SubRange(outputBuffer, outputOffset, inputCount);
  Transform(input, output);
  return inputCount;
}

platform::Bytes CounterModeCryptoTransform::TransformFinalBlock(std::span<const std::uint8_t> inputBuffer,
                                                                int inputOffset, int inputCount) {
  const auto input = SubRange(inputBuffer, inputOffset, inputCount);
  platform::Bytes out(input.size());
  Transform(input, out);
  return out;
}

platform::Bytes AesDecryptor::Decrypt(std::span<const std::uint8_t> data, int offset, int len) {
  const auto input = SubRange(data, offset, len);
  return transform_.TransformFinalBlock(input, 0, static_cast<int>(input.size()));
}

}  // namespace HRX
