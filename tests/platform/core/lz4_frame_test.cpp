#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"
#include "platform/core/lz4_frame.h"

namespace {

using platform::Bytes;

TEST(Lz4Frame, ReadsHandWrittenFramesAndRefusesDamage) {
  // Length 5, big-endian; one sequence: token 0x50 (five literals, no match), "hello".
  const Bytes packed = {0, 0, 0, 5, 0x50, 'h', 'e', 'l', 'l', 'o'};
  auto raw = platform::Lz4Unpack(packed);
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::string(raw->begin(), raw->end()), "hello");
  // The empty frame: with the one empty sequence a compressor writes, and with no block at all.
  EXPECT_EQ(platform::Lz4Unpack(Bytes{0, 0, 0, 0, 0}), Bytes{});
  EXPECT_EQ(platform::Lz4Unpack(Bytes{0, 0, 0, 0}), Bytes{});

  const Bytes cases[] = {
      {0, 0, 0},                                    // no length
      {0, 0, 0, 6, 0x50, 'h', 'e', 'l', 'l', 'o'},  // length that the block does not produce
      {0x7f, 0xff, 0xff, 0xff, 0x50, 'h', 'e'},     // a length no block this small can reach
      {0xff, 0xff, 0xff, 0xfd, 0x50, 'h', 'e'},     // a length above what a block decoder counts
      {0, 0, 0, 5, 0xf0, 'h', 'e', 'l', 'l', 'o'},  // literal run past the end
      {0, 0, 0, 0, 0, 0},                           // bytes after the empty sequence
  };
  for (const auto& bad : cases) {
    EXPECT_FALSE(platform::Lz4Unpack(bad)) << bad.size() << " bytes";
    EXPECT_THROW(platform::Lz4UnpackOrThrow(bad), platform::FormatError) << bad.size() << " bytes";
  }
}

TEST(Lz4Frame, RoundTripsAndKeepsToTheCapItIsGiven) {
  Bytes big(100000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i % 7);
  const Bytes packed = platform::Lz4Pack(big);
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{0x00, 0x01, 0x86, 0xA0}));
  EXPECT_LT(packed.size(), big.size());
  EXPECT_EQ(platform::Lz4Unpack(packed), big);
  EXPECT_EQ(platform::Lz4UnpackOrThrow(packed, big.size()), big);
  EXPECT_THROW(platform::Lz4UnpackOrThrow(packed, big.size() - 1), platform::FormatError);
  EXPECT_EQ(platform::Lz4Pack({}), (Bytes{0, 0, 0, 0, 0}));
}

}  // namespace
