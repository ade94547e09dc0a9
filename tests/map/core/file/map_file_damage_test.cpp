// Damaged map files: every failure is a raised error naming the section, never a crash, a hang or an allocation
// sized by what the file claims.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "map/core/file/map_binary_importer.h"
#include "platform/core/console.h"
#include "map_writer.h"
#include "sample_map.h"
#include "support/client_test.h"

namespace {

using namespace HRX::Map;
using platform::Bytes;
using T = config::MapDataSectionType;

class MapFileDamageTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    std::ifstream in(std::string(HRX_SAMPLE_MAPS) + "/sample_world/map.json");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    file_ = tools::MapWriter::Write(*tools::BuildSampleMap(text));
  }

  std::size_t Offset(T type) const {
    std::int64_t value;
    std::memcpy(&value, file_.data() + 20 + 8 * static_cast<int>(type), 8);
    return static_cast<std::size_t>(value);
  }

  void SetOffset(Bytes& bytes, T type, std::int64_t value) {
    std::memcpy(bytes.data() + 20 + 8 * static_cast<int>(type), &value, 8);
  }

  // The message of the error a load raises; fails the test when the load succeeds.
  std::string FailureOf(const Bytes& bytes) {
    try {
      MapBinaryImporterManager::LoadFromBytes(bytes, "damaged.bytes");
    } catch (const platform::Error& e) {
      return e.what();
    }
    ADD_FAILURE() << "a damaged file loaded";
    return {};
  }

  Bytes file_;
};

TEST_F(MapFileDamageTest, EveryTruncationRaises) {
  // Every cut in the header and section table, then cuts spread through the sections.
  for (std::size_t size = 0; size < file_.size(); size += size < 400 ? 1 : 61) {
    SCOPED_TRACE(size);
    const Bytes cut(file_.begin(), file_.begin() + static_cast<std::ptrdiff_t>(size));
    const std::string message = FailureOf(cut);
    if (size >= 20 + 8 * 23) EXPECT_NE(message.find("section "), std::string::npos) << message;
  }
}

TEST_F(MapFileDamageTest, MandatorySectionsMustBeThere) {
  Bytes shortTable = file_;
  shortTable[16] = 8;  // 8 entries: sections 8 to 22 are absent
  EXPECT_NE(FailureOf(shortTable).find("section Setting (14): the section is absent"), std::string::npos);

  for (T type : {T::ModelTemplate, T::TerrainPrefabManager, T::Camera, T::LocalObstacles, T::GlobalObstacles,
                 T::GridRegionSetting}) {
    Bytes missing = file_;
    SetOffset(missing, type, -1);
    EXPECT_NE(FailureOf(missing).find(config::SectionTypeName(static_cast<int>(type))), std::string::npos);
  }
}

TEST_F(MapFileDamageTest, OffsetsPastTheEndRaise) {
  for (T type : {T::Setting, T::BlendTerrainLayer, T::RegionColorLayer, T::CameraCollider}) {
    Bytes far = file_;
    SetOffset(far, type, static_cast<std::int64_t>(file_.size()) + 1000);
    const std::string message = FailureOf(far);
    EXPECT_NE(message.find("lies past the end"), std::string::npos) << message;
  }
  Bytes huge = file_;
  huge[16] = 0xFF;
  huge[17] = 0xFF;
  huge[18] = 0xFF;
  huge[19] = 0x7F;  // a section table of two thousand million entries
  EXPECT_NE(FailureOf(huge).find("more than"), std::string::npos);
}

TEST_F(MapFileDamageTest, CountsBeyondTheFileRaise) {
  // Behind a layer header (version, flag, id, name, origin) the ground's row count and the colour sub-layer count.
  auto behindHeader = [](std::string_view name) { return 4 + 1 + 4 + 4 + name.size() + 12; };
  const std::pair<T, std::size_t> counts[] = {{T::LocalObstacles, 12}, {T::ModelTemplate, 4},
                                              {T::BlendTerrainLayer, behindHeader("LayerGround")},
                                              {T::RegionColorLayer, behindHeader("LayerRegionColor")},
                                              // the fog's rows: a grid its stored tiles do not fill
                                              {T::SplitFogLayer, behindHeader("LayerSplitFog")}};
  for (const auto& [type, at] : counts) {
    for (std::int32_t value : {-1, 0x7FFFFFFF}) {
      SCOPED_TRACE(config::SectionTypeName(static_cast<int>(type)) + " " + std::to_string(value));
      Bytes bad = file_;
      std::memcpy(bad.data() + Offset(type) + at, &value, 4);
      const std::string message = FailureOf(bad);
      EXPECT_NE(message.find(config::SectionTypeName(static_cast<int>(type))), std::string::npos) << message;
    }
  }
}

// What the caller is told is also logged, with the file and the section.
TEST_F(MapFileDamageTest, TheFailureIsLoggedNamingTheSection) {
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    if (e.type == platform::LogType::kError) errors.push_back(e.message);
  });
  Bytes bad = file_;
  const std::int32_t count = -1;
  std::memcpy(bad.data() + Offset(T::LocalObstacles) + 12, &count, 4);
  const std::string message = FailureOf(bad);
  platform::Console::Unsubscribe(id);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Load Map Failed: damaged.bytes: " + message);
  EXPECT_NE(message.find("section LocalObstacles (8)"), std::string::npos) << message;
}

}  // namespace
