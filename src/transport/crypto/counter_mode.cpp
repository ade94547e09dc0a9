/*
 * Runs AES counter mode through one OpenSSL context that lives as long as the transform object.
 * The constructor checks key and counter and sets the context up once; each later call goes
 * through Transform, which continues the key stream where the last one stopped. Block, final-block
 * and decryptor calls differ only in how they choose ranges and output.
 */
#include "transport/crypto/counter_mode.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/core/text_format.h"
#include "transport/codec/ranges.h"

namespace HRX {
namespace {

// Picks the cipher by key length in bytes; another length, such as 20, gives null, which the
// constructor reports as "key".
const EVP_CIPHER* CtrFor(std::size_t keySize) {
  switch (keySize) {
    case 16:
      return EVP_aes_128_ctr();
    case 24:
      return EVP_aes_192_ctr();
    case 32:
      return EVP_aes_256_ctr();
    default:
      return nullptr;
  }
}

}  // namespace

// Owns the OpenSSL context, and so the position in the key stream. Freeing a null context is
// allowed, so a failed allocation needs no special case.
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
  const EVP_CIPHER* ctr = CtrFor(key.size());
  if (!ctr) throw std::invalid_argument("key");
  cipher_ = std::make_unique<Cipher>();
  // The initial counter block goes in as the initial vector; the cipher keeps its place in the key stream, partial
  // blocks included, from call to call.
  if (!cipher_->ctx || EVP_EncryptInit_ex(cipher_->ctx, ctr, nullptr, key.data(), counter.data()) != 1) {
    throw std::runtime_error("AES set-up failed");
  }
}

CounterModeCryptoTransform::~CounterModeCryptoTransform() = default;

// Input and output lengths match byte for byte. After a 20-byte call the next one starts with the
// fifth key-stream byte of the second block, so skipping or repeating a call garbles everything
// after it.
void CounterModeCryptoTransform::Transform(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
  if (output.size() < input.size()) throw platform::IndexError("output shorter than input");
  std::size_t done = 0;
  // The cipher takes int lengths; very long inputs go in slices.
  constexpr std::size_t kSlice = 1u << 30;
  while (done < input.size()) {
    // An input of 2.5 GiB takes three passes: 1 GiB, 1 GiB and 0.5 GiB.
    const std::size_t n = std::min(kSlice, input.size() - done);
    int written = 0;
    if (EVP_EncryptUpdate(cipher_->ctx, output.data() + done, &written, input.data() + done, static_cast<int>(n)) !=
            1 ||
        written != static_cast<int>(n)) {
      throw std::runtime_error("AES counter-mode transform failed");
    }
    done += n;
  }
}

int CounterModeCryptoTransform::TransformBlock(std::span<const std::uint8_t> inputBuffer, int inputOffset,
                                               int inputCount, std::span<std::uint8_t> outputBuffer,
                                               int outputOffset) {
  const auto input = SubRange(inputBuffer, inputOffset, inputCount);
  // Both ranges are checked before Transform, so an IndexError leaves the stream unmoved.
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
  // Turns a negative `len` into a real count before the transform is called.
  const auto input = SubRange(data, offset, len);
  return transform_.TransformFinalBlock(input, 0, static_cast<int>(input.size()));
}

}  // namespace HRX
