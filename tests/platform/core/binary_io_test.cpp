// The binary reader and writer against bytes written out by hand, and the reader's bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/binary_io.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields follow each other without padding, 32 bytes in all. Only the Be variant puts the high
// byte first: -2 becomes FE FF FF FF, and 1.0f, whose bits are 3F800000, becomes 00 00 80 3F.
TEST(BinaryWriterTest, WritesLittleEndianAndBigEndianFields) {
  BinaryWriter w;
  w.WriteU8(0xAB);
  w.WriteU16(0x1234);
  w.WriteI32(-2);
  w.WriteU32Be(0x01020304);
  w.WriteF32(1.0f);
  w.WriteI64(-3);
  w.WriteBool(true);
  w.WriteF64(-2.0);
  const Bytes expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04,
                          0x00, 0x00, 0x80, 0x3F, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0};
  EXPECT_EQ(w.Data(), expected);

  BinaryReader r(expected);
  EXPECT_EQ(r.ReadU8(), 0xAB);
  EXPECT_EQ(r.ReadU16(), 0x1234);
  EXPECT_EQ(r.ReadI32(), -2);
  EXPECT_EQ(r.ReadU32Be(), 0x01020304u);
  EXPECT_EQ(r.ReadF32(), 1.0f);
  EXPECT_EQ(r.ReadI64(), -3);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadF64(), -2.0);
  // Being at the end shows that each read took exactly as many bytes as its write produced.
  EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryWriterTest, SevenBitIntegersAndStrings) {
  struct Case {
    std::uint32_t value;
    Bytes bytes;
  };
  // Each byte carries seven bits, lowest first, and its top bit says that more follow. 300 is 2 x
  // 128 + 44: 44 (0x2C) with the top bit set gives 0xAC, then 0x02.
  const Case cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {16384, {0x80, 0x80, 0x01}},
      {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const Case& c : cases) {
    BinaryWriter w;
    w.Write7BitEncodedU32(c.value);
    EXPECT_EQ(w.Data(), c.bytes) << c.value;
    BinaryReader r(c.bytes);
    EXPECT_EQ(r.Read7BitEncodedU32(), c.value);
    EXPECT_TRUE(r.AtEnd());
  }
  BinaryWriter negative;
  negative.Write7BitEncodedI32(-1);
  // -1 is encoded by its 32-bit pattern, so it takes the same five bytes as 0xFFFFFFFF.
  EXPECT_EQ(negative.Data(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));

  BinaryWriter w;
  w.WriteString7("h\xC3\xA9");  // "hé": three bytes of UTF-8
  w.WriteString32("ab");
  // Both lengths count bytes, not characters: a single 7-bit byte 03 for the first string, a
  // 32-bit little-endian 2 for the second.
  const Bytes expected = {0x03, 0x68, 0xC3, 0xA9, 0x02, 0x00, 0x00, 0x00, 0x61, 0x62};
  EXPECT_EQ(w.Data(), expected);
  BinaryReader r(expected);
  EXPECT_EQ(r.ReadString7(), "h\xC3\xA9");
  EXPECT_EQ(r.ReadString32(), "ab");
}

TEST(BinaryReaderTest, BadInputRaisesAndLeavesThePositionAlone) {
  struct Case {
    const char* what;
    Bytes bytes;
    void (*read)(BinaryReader&);
    bool formatError;  // else IndexError
  };
  // Running out of data is an IndexError; an encoding that no further bytes could make valid is a
  // FormatError. Four bytes carry 28 bits, so a fifth may hold at most 0x0F. The huge string7
  // length is a valid number that merely exceeds the data, while a negative string32 length is
  // invalid in itself.
  const Case cases[] = {
      {"u32 from three bytes", {1, 2, 3}, [](BinaryReader& r) { r.ReadU32(); }, false},
      {"7-bit cut short", {0x80, 0x80}, [](BinaryReader& r) { r.Read7BitEncodedU32(); }, false},
      {"7-bit fifth byte too big",
       {0xFF, 0xFF, 0xFF, 0xFF, 0x10},
       [](BinaryReader& r) { r.Read7BitEncodedU32(); },
       true},
      {"7-bit six bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, [](BinaryReader& r) { r.Read7BitEncodedU32(); }, true},
      {"string7 longer than the data", {0x05, 'a', 'b'}, [](BinaryReader& r) { (void)r.ReadString7(); }, false},
      {"string7 with a huge length",
       {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'},
       [](BinaryReader& r) { (void)r.ReadString7(); },
       false},
      {"string32 negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, [](BinaryReader& r) { (void)r.ReadString32(); }, true},
      {"string32 too long", {0x10, 0x00, 0x00, 0x00, 'a'}, [](BinaryReader& r) { (void)r.ReadString32(); }, false},
      {"bytes past the end", {1, 2}, [](BinaryReader& r) { (void)r.ReadBytes(3); }, false},
      {"skip past the end", {1, 2}, [](BinaryReader& r) { r.Skip(3); }, false},
      {"seek past the end", {1, 2}, [](BinaryReader& r) { r.Seek(3); }, false},
  };
  for (const Case& c : cases) {
    BinaryReader r(c.bytes);
    if (c.formatError)
      EXPECT_THROW(c.read(r), FormatError) << c.what;
    else
      EXPECT_THROW(c.read(r), IndexError) << c.what;
    // Some cases fail after a length or several bytes have been read, so the reader has to return
    // to where the call began.
    EXPECT_EQ(r.Position(), 0u) << c.what;
  }
}

// Require takes a count and an element size: 2 x 2 fits the four bytes, 3 x 2 does not. The large
// count is 2^63; doubled, it wraps to 0 in 64 bits and would pass a test on the plain product.
TEST(BinaryReaderTest, LengthChecksNeverOverflow) {
  const Bytes data = {1, 2, 3, 4};
  BinaryReader r(data);
  EXPECT_NO_THROW(r.Require(2, 2));
  EXPECT_THROW(r.Require(3, 2), IndexError);
  // A count that would overflow when multiplied by the element size is refused, not wrapped.
  EXPECT_THROW(r.Require(std::numeric_limits<std::uint64_t>::max() / 2 + 1, 2), IndexError);
  // The position just past the last byte is valid, and an empty read is allowed there.
  r.Seek(4);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.ReadSpan(0).size(), 0u);
}

TEST(BinaryWriterTest, PatchesEarlierFields) {
  BinaryWriter w;
  w.WriteU32(0);
  w.WriteU8(7);
  w.PatchU32(0, 0x0A0B0C0D);
  EXPECT_EQ(w.Data(), (Bytes{0x0D, 0x0C, 0x0B, 0x0A, 0x07}));
  // The buffer holds five bytes, so a four-byte field at 2 would end at 6. For the casts below,
  // adding the field's size wraps: -2 + 4 gives 2 and -4 + 8 gives 4, both seemingly inside.
  EXPECT_THROW(w.PatchU32(2, 1), IndexError);
  // A position near the top of the range (a small negative one cast) must not wrap past the bounds test.
  EXPECT_THROW(w.PatchU32(static_cast<std::size_t>(-2), 1), IndexError);
  EXPECT_THROW(w.PatchI64(static_cast<std::size_t>(-4), 1), IndexError);
  // The refused patches must not have written even part of their bytes.
  EXPECT_EQ(w.Data(), (Bytes{0x0D, 0x0C, 0x0B, 0x0A, 0x07}));
}

}  // namespace
}  // namespace platform
