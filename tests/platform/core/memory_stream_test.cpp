/*
 * Checks a growable byte stream in memory whose reads, writes and seeks share one position.
 * Writing past the end fills the gap with zeros, reading stops at the end, and use after closing
 * throws.
 */
#include "platform/core/memory_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/error.h"

namespace {

using platform::MemoryStream;
using platform::SeekOrigin;

TEST(MemoryStreamTest, WritesGrowReadsStopAtTheEnd) {
  MemoryStream ms;
  ms.Write(std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_EQ(ms.Seek(5, SeekOrigin::kBegin), 5);
  ms.WriteByte(9);  // the gap reads as zeros
  EXPECT_EQ(ms.ToArray(), (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 9}));
  // The length is 6 here, so four back from the end is 2. Four bytes remain (3, 0, 0, 9), and the
  // eight-byte read returns 4.
  EXPECT_EQ(ms.Seek(-4, SeekOrigin::kEnd), 2);
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_EQ(ms.Read(buffer), 4u);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[3], 9);
  EXPECT_EQ(ms.Read(buffer), 0u);
  EXPECT_EQ(ms.ReadByte(), -1);
  EXPECT_EQ(ms.Seek(-1, SeekOrigin::kCurrent), 5);
  EXPECT_EQ(ms.ReadByte(), 9);
}

TEST(MemoryStreamTest, LengthAndPositionRules) {
  MemoryStream ms;
  ms.Write(std::vector<std::uint8_t>{1, 2, 3, 4});
  ms.SetLength(2);
  EXPECT_EQ(ms.Position(), 2);  // pulled back to the new end
  ms.SetLength(3);
  EXPECT_EQ(ms.ToArray(), (std::vector<std::uint8_t>{1, 2, 0}));
  // Growing to 3 left the position at 2, so this seek would land at -2. It must throw without
  // moving the position.
  EXPECT_THROW(ms.Seek(-4, SeekOrigin::kCurrent), platform::IndexError);
  EXPECT_EQ(ms.Position(), 2);
  EXPECT_THROW(ms.SetLength(-1), platform::IndexError);
}

TEST(MemoryStreamTest, ClosedStreamRefusesUse) {
  MemoryStream ms;
  ms.WriteByte(1);
  ms.Close();
  EXPECT_TRUE(ms.IsClosed());
  EXPECT_THROW(ms.ReadByte(), platform::Error);
  EXPECT_THROW(ms.WriteByte(1), platform::Error);
  EXPECT_THROW(ms.Length(), platform::Error);
}

}  // namespace
