/*
 * Checks that hashing a buffer while it is being filled gives the same digest as hashing it whole
 * afterwards. A BackgroundHash is made over the full-sized buffer, told after each copy how far
 * the bytes are ready, and finished for the digest. Fills from kHelperFrom bytes up may go to a
 * helper that serves one fill at a time; the others are hashed by their caller. The tests vary
 * sizes and pieces, keep the helper busy, abandon a fill and run several threads at once.
 */
#include "platform/assets/background_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "support/client_test.h"

namespace {

using namespace platform;

using BackgroundHashTest = hrx::test::ClientTest;

// The same size and seed give the same bytes in each run. The top byte of the state is used
// because the low bits of such a generator repeat after short periods.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// Copies `source` into `into` a piece at a time, advancing after each piece, as a reader fills its buffer.
ContentDigest Fill(BackgroundHash& hash, std::vector<std::uint8_t>& into, const std::vector<std::uint8_t>& source,
                   std::size_t piece) {
  for (std::size_t at = 0; at < source.size();) {
    const std::size_t n = std::min(piece, source.size() - at);
    std::memcpy(into.data() + at, source.data() + at, n);
    at += n;
    // Comes after the copy: `at` promises that the bytes before it are final, and the helper may
    // read them from now on. An empty source skips the loop and goes straight to Finish.
    hash.Advance(at);
  }
  return hash.Finish();
}

TEST_F(BackgroundHashTest, GivesTheDigestOfTheWholeWhateverThePiecesAndWhoeverHashes) {
  constexpr std::size_t kFrom = BackgroundHash::kHelperFrom;
  struct Case {
    std::size_t size;
    std::size_t piece;
    bool onHelper;
  };
  // The sizes sit on both sides of the limit: kFrom - 1 stays with the caller and kFrom goes to
  // the helper. A piece of 1000003 bytes does not divide its size, so the last piece is a short
  // one.
  const Case cases[] = {{0, 1, false},
                        {1, 1, false},
                        {kFrom - 1, 65536, false},
                        {kFrom, kFrom, true},
                        {kFrom + 12345, 1000003, true},
                        {kFrom * 2 + 7, std::size_t{1} << 20, true}};
  for (const Case& c : cases) {
    const auto source = Noise(c.size, static_cast<std::uint32_t>(c.size));
    std::vector<std::uint8_t> buffer(c.size);
    BackgroundHash hash(buffer);
    EXPECT_EQ(hash.OnHelper(), c.onHelper) << c.size;
    EXPECT_EQ(Fill(hash, buffer, source, c.piece), DigestOf(source)) << c.size;
  }
  // One byte apart, another digest.
  auto source = Noise(kFrom, 1);
  const ContentDigest before = DigestOf(source);
  // Changes the lowest bit of the last byte, so a hash that missed the end of the final piece
  // would come out equal.
  source[kFrom - 1] ^= 1;
  std::vector<std::uint8_t> buffer(kFrom);
  BackgroundHash hash(buffer);
  EXPECT_NE(Fill(hash, buffer, source, std::size_t{1} << 20), before);
}

TEST_F(BackgroundHashTest, AFillWhileTheHelperIsBusyIsHashedByItsCaller) {
  const auto first = Noise(BackgroundHash::kHelperFrom + 1, 2);
  const auto second = Noise(BackgroundHash::kHelperFrom + 2, 3);
  std::vector<std::uint8_t> firstBuffer(first.size()), secondBuffer(second.size());
  // The order of construction decides who gets the helper: `a` takes it and keeps it until it is
  // finished.
  BackgroundHash a(firstBuffer);
  BackgroundHash b(secondBuffer);
  EXPECT_TRUE(a.OnHelper());
  EXPECT_FALSE(b.OnHelper());
  // Filled in turn, so the helper's fill waits on pieces while the other goes ahead.
  for (std::size_t at = 0; at < second.size();) {
    const std::size_t n = std::min<std::size_t>(1 << 20, second.size() - at);
    std::memcpy(secondBuffer.data() + at, second.data() + at, n);
    if (at < first.size()) {
      // The first source is one byte shorter than the second, so its last piece is cut to what is
      // left.
      const std::size_t m = std::min(n, first.size() - at);
      std::memcpy(firstBuffer.data() + at, first.data() + at, m);
      a.Advance(at + m);
    }
    at += n;
    b.Advance(at);
  }
  // The caller's fill finishes while `a` still holds the helper, so neither has to wait for the
  // other to end.
  EXPECT_EQ(b.Finish(), DigestOf(second));
  EXPECT_EQ(a.Finish(), DigestOf(first));
}

TEST_F(BackgroundHashTest, AFillAbandonedHalfWayFreesTheHelper) {
  const auto source = Noise(BackgroundHash::kHelperFrom * 2, 4);
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint8_t> buffer(source.size());
    {
      BackgroundHash abandoned(buffer);
      ASSERT_TRUE(abandoned.OnHelper());
      std::memcpy(buffer.data(), source.data(), source.size() / 3);
      // Only a third is announced and Finish is never called. The end of the block must stop the
      // helper's wait for the rest, or the next fill could not have it.
      abandoned.Advance(source.size() / 3);
    }
    BackgroundHash next(buffer);
    EXPECT_TRUE(next.OnHelper()) << round;
    EXPECT_EQ(Fill(next, buffer, source, std::size_t{3} << 20), DigestOf(source)) << round;
  }
}

// Several threads at once, each its own fills: whichever gets the helper, every digest is right.
TEST_F(BackgroundHashTest, FillsOnSeveralThreadsAtOnceAllComeOutRight) {
  const auto source = Noise(BackgroundHash::kHelperFrom + 99, 5);
  const ContentDigest expected = DigestOf(source);
  // Each thread writes only its own element, so no lock is needed. These are ints because the
  // elements of a vector<bool> share bytes.
  std::vector<int> right(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < right.size(); ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::uint8_t> buffer(source.size());
      for (int i = 0; i < 4; ++i) {
        BackgroundHash hash(buffer);
        // Adds 1 for a right digest, so four fills leave a 4 in each thread's place.
        right[t] += Fill(hash, buffer, source, 700001) == expected;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(right, std::vector<int>(4, 4));
}

}  // namespace
