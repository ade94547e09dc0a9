// "Splines.bytes" read from bytes written out by hand, written back by the map writer to the same bytes, and refused
// when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "map/layers/spline/spline_file.h"
#include "platform/core/error.h"
#include "splines_writer.h"

namespace {

using HRX::Map::SplineFileData;

// Little-endian bytes of a file, value by value.
struct SplineBytes {
  platform::Bytes out;
  SplineBytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  SplineBytes& F32(float f) {
    std::int32_t v;
    std::memcpy(&v, &f, 4);
    return I32(v);
  }
  SplineBytes& U8(std::uint8_t v) {
    out.push_back(v);
    return *this;
  }
  SplineBytes& Text(std::string_view s) {
    out.insert(out.end(), s.begin(), s.end());
    return *this;
  }
};

// Version 3.1; a road piece and a piece with a negative path length; two levels, the second hiding the pieces.
platform::Bytes HandWritten() {
  SplineBytes b;
  b.I32(3).I32(1).I32(2);
  b.F32(10).F32(20).F32(50).F32(26).I32(18).Text("Splines/road_0.pre").F32(30).F32(0.5f).F32(23);
  b.F32(0).F32(0).F32(0).F32(0).I32(-7).F32(-1).F32(0).F32(2);
  b.I32(2);
  b.F32(0).F32(0.1f).U8(0).I32(100).U8(0);
  b.F32(2).F32(0.25f).U8(1).I32(300).U8(7);
  return b.out;
}

TEST(SplineFileTest, ReadsAHandWrittenFileAndTheWriterWritesItBack) {
  const platform::Bytes bytes = HandWritten();
  const SplineFileData data = SplineFileData::Read(bytes);
  EXPECT_EQ(data.version, HRX::Map::Version(3, 1));
  ASSERT_EQ(data.pieces.size(), 2u);
  const auto& road = data.pieces[0];
  EXPECT_EQ(road.prefabPath, "Splines/road_0.pre");
  EXPECT_EQ(road.bounds, (platform::Rect{10, 20, 40, 6}));
  EXPECT_EQ(road.position, (platform::Vector3{30, 0.5f, 23}));
  EXPECT_EQ(data.pieces[1].prefabPath, "");  // a length below 1 reads no bytes
  EXPECT_EQ(data.pieces[1].position, (platform::Vector3{-1, 0, 2}));
  ASSERT_EQ(data.lods.size(), 2u);
  EXPECT_FLOAT_EQ(data.lods[0].changeZoomThreshold, 0.1f);
  EXPECT_FALSE(data.lods[0].hideObject);
  EXPECT_EQ(data.lods[0].shaderLOD, 100);
  EXPECT_FLOAT_EQ(data.lods[1].changeZoom, 2);
  EXPECT_TRUE(data.lods[1].hideObject);
  EXPECT_EQ(data.lods[1].shaderLOD, 300);
  EXPECT_TRUE(data.lods[1].useRenderTexture);  // any byte but 0

  // The writer puts an empty path as length 0 and a flag as 1; otherwise the same bytes.
  platform::Bytes expected = bytes;
  const std::size_t secondLength = 4 * 3 + (16 + 4 + 18 + 12) + 16;
  expected[secondLength] = 0;
  std::fill_n(expected.begin() + secondLength + 1, 3, 0);
  expected.back() = 1;
  EXPECT_EQ(HRX::Map::tools::WriteSplines(data), expected);
}

TEST(SplineFileTest, AnEmptyFileHasNoPiecesAndNoLevels) {
  const SplineFileData data = SplineFileData::Read(SplineBytes{}.I32(1).I32(0).I32(0).I32(0).out);
  EXPECT_TRUE(data.pieces.empty());
  EXPECT_TRUE(data.lods.empty());
}

// Every shortened file and every count or length the rest of the file cannot hold is refused, before anything is
// allocated for it: a count of two thousand million pieces in a file of twenty bytes raises at once.
TEST(SplineFileTest, DamagedFilesAreRefused) {
  const platform::Bytes whole = HandWritten();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_THROW(SplineFileData::Read({whole.data(), size}), platform::Error) << "cut at " << size;
  }
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* what;
    platform::Bytes bytes;
  };
  const Case cases[] = {
      {"negative piece count", SplineBytes{}.I32(1).I32(0).I32(-1).I32(0).out},
      {"huge piece count", SplineBytes{}.I32(1).I32(0).I32(kMax).I32(0).I32(0).out},
      {"path longer than the file",
       SplineBytes{}.I32(1).I32(0).I32(1).F32(0).F32(0).F32(0).F32(0).I32(kMax).F32(0).F32(0).F32(0).I32(0).out},
      {"huge level count", SplineBytes{}.I32(1).I32(0).I32(0).I32(kMax).F32(0).F32(0).U8(0).I32(0).U8(0).out},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(SplineFileData::Read(c.bytes), platform::FormatError) << c.what;
  }
}

}  // namespace
