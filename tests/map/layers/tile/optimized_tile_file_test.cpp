/*
 * Checks the tile file reader and writer against bytes put together by hand, so that a mistake
 * made alike in both does not go unnoticed. Small helpers append values with the low byte first,
 * File assembles a complete file for versions 1 to 3, and the tests read it, compare the fields
 * and write it back. The refusal test alters the version 3 bytes at computed offsets, so those
 * offsets must change whenever the layout in File does.
 */
#include <gtest/gtest.h>

#include "map/layers/tile/optimized_tile_file.h"
#include "platform/core/error.h"

namespace {

using HRX::Map::OptimizedTileFile;
using HRX::Map::TileObjectType;
using Bytes = std::vector<std::uint8_t>;

// Shifts the unsigned form so that negative values come out as their two's complement bytes: -2
// becomes FE FF FF FF.
void I32(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
void I16(Bytes& b, std::int16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
}
void F32(Bytes& b, float v) { I32(b, std::bit_cast<std::int32_t>(v)); }
void Text(Bytes& b, std::string_view s) {
  I32(b, static_cast<std::int32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// A 2 x 1 layer of the given version: one template, one tile record with one level of one child, cell 0 naming it
// and cell 1 empty; quality 3 and culling flags 1, 0 where the version has them.
Bytes File(std::int32_t version) {
  Bytes b;
  I32(b, version);
  I32(b, 1);
  Text(b, "m/pine_lod0.prefab");
  // In order: smallest x and z, width and depth, the four rotation parts with w last, the scale on
  // three axes and the height y.
  for (float f : {-4.0f, -3.0f, 8.0f, 6.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.5f, 1.5f, 1.5f, 0.25f}) F32(b, f);
  I32(b, 1);
  I32(b, 7);   // local id
  I32(b, 1);   // levels
  I32(b, 0);   // no source template name
  I32(b, 1);   // children
  F32(b, 12);
  F32(b, 34);
  I16(b, 0);
  b.push_back(1);  // a scalable decoration
  I32(b, 0);
  I32(b, -1);
  if (version > 1) I16(b, 3);
  if (version > 2) {
    b.push_back(1);
    b.push_back(0);
  }
  return b;
}

TEST(OptimizedTileFileTest, ReadsEachVersionWrittenByHand) {
  for (const std::int32_t version : {1, 2, 3}) {
    const OptimizedTileFile file = OptimizedTileFile::Read(File(version), 1, 2);
    ASSERT_EQ(file.templates.size(), 1u);
    const auto& info = file.templates[0];
    EXPECT_EQ(info.prefabPath, "m/pine_lod0.prefab");
    EXPECT_FLOAT_EQ(info.boundsMinX, -4);
    EXPECT_FLOAT_EQ(info.boundsMinZ, -3);
    EXPECT_FLOAT_EQ(info.boundsWidth, 8);
    EXPECT_FLOAT_EQ(info.boundsHeight, 6);
    EXPECT_FLOAT_EQ(info.rotation.w, 1);
    EXPECT_FLOAT_EQ(info.scale.x, 1.5f);
    EXPECT_FLOAT_EQ(info.y, 0.25f);
    // Version 1 stores no quality, so the reader fills in the largest 16-bit value.
    EXPECT_EQ(info.maxVisibleQuality, version > 1 ? 3 : 32767) << version;
    ASSERT_EQ(file.tiles.size(), 1u);
    EXPECT_EQ(file.tiles[0].localId, 7);
    ASSERT_EQ(file.tiles[0].lods.size(), 1u);
    EXPECT_EQ(file.tiles[0].lods[0].originalPrefabPath, "");
    ASSERT_EQ(file.tiles[0].lods[0].childPrefabs.size(), 1u);
    const auto& child = file.tiles[0].lods[0].childPrefabs[0];
    EXPECT_FLOAT_EQ(child.x, 12);
    EXPECT_FLOAT_EQ(child.z, 34);
    EXPECT_EQ(child.objectType, TileObjectType::ScaleDecorationObject);
    EXPECT_EQ(file.cells, (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(file.noObjectCulling, (std::vector<bool>{version > 2, false})) << version;
    EXPECT_EQ(file.Write(), File(version)) << "the writer lays out the same bytes";
  }
}

TEST(OptimizedTileFileTest, DamagedFilesAreRefused) {
  const Bytes good = File(3);
  struct Case {
    const char* what;
    Bytes bytes;
    std::int32_t rows = 1;
    std::int32_t cols = 2;
  };
  std::vector<Case> cases;
  // The cuts fall before the version, inside the template count, inside the template's floats and
  // just before the last culling flag.
  for (std::size_t cut : {std::size_t{0}, std::size_t{6}, std::size_t{40}, good.size() - 1}) {
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  // Version, template count, path (4 + 18), twelve floats, tile count, local id, level count, name
  // length and child count: 98 bytes. The child takes 11 more, two floats, a 16-bit template index
  // at +8 and the type at +10, so cell 0 begins at +11.
  const std::size_t child = 4 + 4 + 22 + 48 + 4 + 4 + 4 + 4 + 4;  // the first child record
  Bytes badTemplate = good;
  badTemplate[child + 8] = 1;
  cases.push_back({"a child naming a template outside the table", badTemplate});
  Bytes badCell = good;
  badCell[child + 11] = 1;  // cell 0 names record 1 of 1
  cases.push_back({"a cell naming a record outside the list", badCell});
  Bytes hugeCount;
  I32(hugeCount, 3);
  I32(hugeCount, 0x7fffffff);
  cases.push_back({"a template count past the end", hugeCount});
  Bytes negative;
  I32(negative, 3);
  I32(negative, -2);
  cases.push_back({"a negative count", negative});
  Bytes extra = good;
  extra.push_back(0);
  cases.push_back({"bytes after the flags", extra});
  // Sixteen cells need 64 bytes, but 12 remain after the child record.
  cases.push_back({"a larger layer than the cell table", good, 4, 4});
  for (const Case& c : cases) {
    EXPECT_THROW(OptimizedTileFile::Read(c.bytes, c.rows, c.cols), platform::Error) << c.what;
  }
}

}  // namespace
