/*
 * Spells out the ground's level file byte by byte and checks it in both directions: Read must fill
 * the fields, and Write must return the same bytes. The refused files are made from the good one
 * by cutting, patching or appending, or consist of a few counts alone, and each has to raise the
 * platform error.
 */
#include <gtest/gtest.h>

#include "map/layers/ground/terrain_lod_file.h"
#include "platform/core/error.h"

namespace {

using HRX::Map::TerrainLODFile;
using Bytes = std::vector<std::uint8_t>;

// Little-endian pieces of a hand-written file.
void I32(Bytes& b, std::int32_t v) {
  // Shifting the unsigned value puts the lowest byte first and gives negative numbers their two's
  // complement form: -1 becomes four bytes of 255.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
void F32(Bytes& b, float v) { I32(b, std::bit_cast<std::int32_t>(v)); }
// The length goes first and no terminator follows, so "g/a.prefab" takes 4 + 10 = 14 bytes.
void Text(Bytes& b, std::string_view s) {
  I32(b, static_cast<std::int32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// Two paths, one grid of 1 row and 2 columns, one setting.
Bytes SmallFile() {
  Bytes b;
  I32(b, 2);
  Text(b, "g/a.prefab");
  Text(b, "g/b.prefab");
  I32(b, 1);
  I32(b, 1);
  I32(b, 2);
  // The cells name path 1 and then path 0, the reverse of their own order, so a reader that used
  // the cell number would be caught.
  for (const auto& [x, index] : {std::pair{450.0f, 1}, std::pair{1350.0f, 0}}) {
    F32(b, x);
    F32(b, 0.5f);
    F32(b, 450);
    I32(b, index);
  }
  I32(b, 1);
  F32(b, 300);
  I32(b, 4);
  I32(b, 5);
  return b;
}

TEST(TerrainLODFileTest, ReadsAFileWrittenByHand) {
  const TerrainLODFile file = TerrainLODFile::Read(SmallFile());
  EXPECT_EQ(file.paths, (std::vector<std::string>{"g/a.prefab", "g/b.prefab"}));
  ASSERT_EQ(file.grids.size(), 1u);
  EXPECT_EQ(file.grids[0].rows, 1);
  EXPECT_EQ(file.grids[0].cols, 2);
  ASSERT_EQ(file.grids[0].cells.size(), 2u);
  EXPECT_EQ(file.grids[0].cells[0].position, (platform::Vector3{450, 0.5f, 450}));
  EXPECT_EQ(file.grids[0].cells[0].pathIndex, 1);
  EXPECT_EQ(file.grids[0].cells[1].pathIndex, 0);
  ASSERT_EQ(file.settings.size(), 1u);
  EXPECT_FLOAT_EQ(file.settings[0].cameraHeight, 300);
  EXPECT_EQ(file.settings[0].blockSize, 4);
  EXPECT_EQ(file.settings[0].realBlockSize, 5);
  EXPECT_EQ(file.Write(), SmallFile()) << "the writer lays out the same bytes";
}

TEST(TerrainLODFileTest, AFileWithoutGridsHasItsSettings) {
  Bytes b;
  I32(b, 0);
  I32(b, 0);
  // With no paths and no grids, the settings count comes directly after the two zeros, at byte 8.
  I32(b, 2);
  for (int i = 0; i < 2; ++i) {
    F32(b, 100);
    I32(b, 1);
    I32(b, 10);
  }
  const TerrainLODFile file = TerrainLODFile::Read(b);
  EXPECT_TRUE(file.grids.empty());
  EXPECT_EQ(file.settings.size(), 2u);
}

TEST(TerrainLODFileTest, DamagedFilesAreRefused) {
  const Bytes good = SmallFile();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // Cut to nothing, inside the path count, inside the text of the second path (bytes 22 to 31),
  // and one byte short of the end.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{30}, good.size() - 1}) {
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  Bytes badIndex = good;
  // Byte 56: two counts (8), two paths (14 each), rows and columns (4 each) and the cell's
  // position (12). It is the low byte of the index, and two paths allow just 0 and 1.
  badIndex[8 + 14 + 14 + 4 + 4 + 12] = 2;  // the first cell names path 2 of 2
  cases.push_back({"path index outside the table", badIndex});
  Bytes huge;
  I32(huge, 0);
  I32(huge, 1);
  // 100000 x 100000 is 10,000,000,000 cells, more than 32 bits can hold, claimed by a file of 16
  // bytes.
  I32(huge, 100000);
  I32(huge, 100000);
  cases.push_back({"a grid larger than the file", huge});
  Bytes negative;
  I32(negative, -1);
  cases.push_back({"a negative count", negative});
  Bytes extra = good;
  extra.push_back(0);
  cases.push_back({"bytes after the settings", extra});
  for (const Case& c : cases) {
    EXPECT_THROW(TerrainLODFile::Read(c.bytes), platform::Error) << c.what;
  }
}

}  // namespace
