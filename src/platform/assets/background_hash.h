// The XXH3-128 hash of bytes that the calling thread is still filling in, taken by a helper thread piece by piece
// as they arrive, so that reading a large file and hashing it take about as long as reading it alone (one thread
// reading a file from the system's cache is held up by memory, the hash by arithmetic; side by side they overlap).
//
// The helper serves one fill at a time. Small fills, a fill that starts while the helper is busy with another, and
// one that the helper has not taken up by the time its bytes are all in, are hashed on the calling thread instead;
// the hash is the same either way. One object is used by one thread; its bytes stay put until Finish returns or the
// object is destroyed.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

using ContentDigest = std::array<std::uint8_t, 16>;  // the hash's canonical (big-endian) bytes

// The digest of bytes that are all there.
ContentDigest DigestOf(std::span<const std::uint8_t> bytes);

class BackgroundHash {
 public:
  // Fills of this many bytes or more go to the helper.
  static constexpr std::size_t kHelperFrom = std::size_t{4} << 20;

  explicit BackgroundHash(std::span<const std::uint8_t> bytes);
  // Without Finish (the fill failed half way): returns once the helper no longer reads the bytes.
  ~BackgroundHash();
  BackgroundHash(const BackgroundHash&) = delete;
  BackgroundHash& operator=(const BackgroundHash&) = delete;

  // Whether the helper has the fill: the caller may then fill in larger pieces, since it need not hash each one
  // while it is still in the processor's cache.
  bool OnHelper() const { return onHelper_; }
  // The first `filled` bytes are final. Never less than before, never more than the size.
  void Advance(std::size_t filled);
  // The hash of all the bytes, once every one has been advanced past.
  ContentDigest Finish();

  struct Job;

 private:
  std::span<const std::uint8_t> bytes_;
  std::unique_ptr<Job> job_;
  bool onHelper_ = false;
  bool finished_ = false;
};

}  // namespace platform
