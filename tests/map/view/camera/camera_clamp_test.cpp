// The look-at region polygon, the border clamp of the camera root, the circle-border collision, the far clip plane
// and the camera statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/view/camera/camera_clamp_in_region.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "look_at_area_writer.h"
#include "map_runtime_fixture.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/reflect/type.h"
#include "platform/core/error.h"

namespace {

using HRX::Map::BorderClampConfig;
using HRX::Map::CameraClampInRegion;
using HRX::Map::CameraStatistics;
using HRX::Map::Map;
using HRX::Map::MapCameraBorderCollisionCheck;
using HRX::Map::MapCameraClipPlaneUpdate;
using HRX::Map::MapCameraMgr;
using HRX::Map::MapManager;
using HRX::Map::Vector3d;
using platform::Vector3;

// The bytes of a look-at region file, written out by hand: int32 version, int32 count, float32 x, y, z per vertex.
platform::Bytes RegionFile(std::int32_t count, const std::vector<float>& coordinates) {
  platform::Bytes bytes;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(1);
  put32(static_cast<std::uint32_t>(count));
  for (float f : coordinates) put32(std::bit_cast<std::uint32_t>(f));
  return bytes;
}

CameraClampInRegion Square() {
  CameraClampInRegion region;
  region.SetRegion({Vector3d(0, 0, 0), Vector3d(0, 0, 100), Vector3d(100, 0, 100), Vector3d(100, 0, 0)});
  return region;
}

TEST(CameraClampInRegionTest, AMoveThatCrossesAnEdgeSlidesAlongItAndStopsAtCorners) {
  struct Case {
    Vector3 from, to;
    bool clamped;
    Vector3 result;
  };
  const Case cases[] = {
      // Crosses x = 100 at (100, 55) and slides on to (100, 60).
      {{50, 0, 50}, {150, 0, 60}, true, {100, 0, 60}},
      // Resting on that edge, a move further out stays there.
      {{100, 0, 60}, {150, 0, 60}, true, {100, 0, 60}},
      // ...and one back inside is free.
      {{100, 0, 60}, {90, 0, 70}, false, {90, 0, 70}},
      // Meets z = 100 first; the slide point (150, 100) lies beyond the edge, so the corner takes its place.
      {{50, 0, 50}, {150, 0, 150}, true, {100, 0, 100}},
      // Along the bottom edge towards the corner at the origin, then out of the left edge.
      {{50, 0, 10}, {-30, 0, -20}, true, {0, 0, 0}},
      {{50, 0, 50}, {60, 0, 70}, false, {60, 0, 70}},
  };
  const CameraClampInRegion region = Square();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z);
    Vector3 out;
    EXPECT_EQ(region.ClampAndSlide(c.from, c.to, out), c.clamped);
    EXPECT_NEAR(out.x, c.result.x, 1e-4);
    EXPECT_NEAR(out.z, c.result.z, 1e-4);
  }
  // Heights take no part: a rising move slides as a flat one does, however high the points lie.
  {
    Vector3 out;
    EXPECT_TRUE(region.ClampAndSlide({50, 0, 50}, {150, 400, 60}, out));
    EXPECT_NEAR(out.x, 100, 1e-4);
    EXPECT_NEAR(out.z, 60, 1e-4);
    CameraClampInRegion high;
    high.SetRegion({Vector3d(0, 30, 0), Vector3d(0, 30, 100), Vector3d(100, 30, 100), Vector3d(100, 30, 0)});
    EXPECT_TRUE(high.ClampAndSlide({50, 0, 50}, {150, 0, 60}, out));
    EXPECT_NEAR(out.x, 100, 1e-4);
    EXPECT_NEAR(out.z, 60, 1e-4);
  }
  Vector3 out;
  EXPECT_FALSE(CameraClampInRegion().ClampAndSlide({0, 0, 0}, {5, 0, 5}, out));
  EXPECT_EQ(out, Vector3(5, 0, 5));
}

TEST(CameraClampInRegionTest, ReadsTheFileAndRefusesDamage) {
  const auto region = CameraClampInRegion::Read(RegionFile(2, {1, 2, 3, -4.5f, 0, 6}));
  ASSERT_EQ(region->regionVertices().size(), 2u);
  EXPECT_EQ(region->regionVertices()[1].x, -4.5);
  EXPECT_EQ(region->regionVertices()[1].z, 6);
  EXPECT_EQ(region->regionVertices()[0].y, 2);
  // A count that the bytes cannot hold, and one that is negative.
  EXPECT_THROW(CameraClampInRegion::Read(RegionFile(3, {1, 2, 3, 4, 5, 6})), platform::FormatError);
  EXPECT_THROW(CameraClampInRegion::Read(RegionFile(-1, {})), platform::Error);
  platform::Bytes cut = RegionFile(1, {1, 2, 3});
  cut.resize(6);
  EXPECT_THROW(CameraClampInRegion::Read(cut), platform::Error);
}

TEST(LookAtAreaWriterTest, WritesTheBytesTheReaderTakesAndTheSampleRegionRunsClockwise) {
  const std::vector<Vector3> polygon{{1, 2, 3}, {-4.5f, 0, 6}};
  EXPECT_EQ(HRX::Map::tools::WriteLookAtArea(polygon), RegionFile(2, {1, 2, 3, -4.5f, 0, 6}));
  const auto sample = HRX::Map::tools::BuildSampleLookAtArea(hrx::test::ReadSample("sample_world/map.json"));
  ASSERT_TRUE(sample);
  ASSERT_GE(sample->size(), 3u);
  // Every edge normal (e.z, -e.x) points at the map's centre, so the view centre may not leave.
  for (std::size_t i = 0; i < sample->size(); ++i) {
    const Vector3 a = (*sample)[i];
    const Vector3 e = (*sample)[(i + 1) % sample->size()] - a;
    const Vector3 toCentre = Vector3(1800, 0, 1800) - a;
    EXPECT_GT(e.z * toCentre.x - e.x * toCentre.z, 0) << "edge " << i;
  }
  EXPECT_FALSE(HRX::Map::tools::BuildSampleLookAtArea(R"({"size": [10, 10]})"));
  EXPECT_THROW(HRX::Map::tools::BuildSampleLookAtArea(R"({"look_at_area": [[0, 0], [1, 1]]})"), platform::FormatError);
  EXPECT_THROW(HRX::Map::tools::BuildSampleLookAtArea(R"({"look_at_area": [[0, 0], [1, 1], [2]]})"),
               platform::FormatError);
}

// A map of 500 by 500 with the sample camera setting (pitch 50, heights 30 to 800) and the camera root at 100.
class BorderClampTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *hrx::test::SmallMap(500, 500));
  }

  Map& Load() {
    InitCameras(100);
    map = MapManager::LoadMap("small");
    return *map;
  }

  // The camera position that looks at (x, z) from height h.
  Vector3 LookingAt(float x, float z, float h) const { return map->CalculateCameraPositionFromLookAtPosition(x, z, h, 0); }
  Vector3 CentreOf(const Vector3& camera) const {
    return Map::GetViewCenterFromCamera(MapCameraMgr::MapCameraRoot()->Transform().Forward(), camera);
  }

  Map* map = nullptr;
};

TEST_F(BorderClampTest, TheRectangleGrowsByTheBounceMarginAndShrinksByTheCurves) {
  Load();
  const float h = 100;
  const float back = LookingAt(0, 0, h).z;  // the camera stands south of what it looks at
  struct Case {
    const char* name;
    float bounce;
    bool withCurve;
    bool clampBorder;
    Vector3 proposed;
    Vector3 expected;
  };
  // The x curve is 40 everywhere with low-side offsets 5 (min) to 15 (max) and high-side offsets -2 to -6; at
  // height 100 the height fraction is (100 - 30) / 770.
  const float t = 70.0f / 770.0f;
  const Case cases[] = {
      {"inside", 0, false, true, {200, h, 100}, {200, h, 100}},
      {"west and south", 0, false, false, {-50, h, -400}, {0, h, back}},
      {"east and north", 0, false, false, {900, h, 900}, {500, h, 500 + back}},
      {"bounce", 20, false, false, {-50, h, -400}, {-20, h, back - 20}},
      {"curve low side", 0, true, true, {-50, h, 100}, {40 + 5 + t * 10, h, 100}},
      {"curve high side", 0, true, true, {900, h, 100}, {500 - 40 - 2 - t * 4, h, 100}},
      {"curve off without clampBorder", 0, true, false, {-50, h, 100}, {0, h, 100}},
  };
  BorderClampConfig curve;
  curve.curveKeys = {{0, 40}, {1000, 40}};
  curve.bottomMinOffset = 5;
  curve.bottomMaxOffset = 15;
  curve.topMinOffset = -2;
  curve.topMaxOffset = -6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCameraMgr::set_bounceRange(c.bounce);
    MapCameraMgr::SetBorderClampConfig(c.withCurve ? &curve : nullptr, nullptr);
    const Vector3 out = MapCameraMgr::ClampPosition(c.proposed, c.clampBorder);
    EXPECT_NEAR(out.x, c.expected.x, 1e-3);
    EXPECT_NEAR(out.y, c.expected.y, 1e-3);
    EXPECT_NEAR(out.z, c.expected.z, 1e-3);
  }
}

// The archive form of a border clamp configuration, written out by hand: int32 key count, (height, margin) float32
// pairs, then the bottom min, bottom max, top min and top max margins.
TEST(BorderClampConfigCodecTest, ReadsTheBytesWrittenByHandAndRefusesDamage) {
  platform::Bytes bytes;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(2);
  for (float f : {30.0f, 25.0f, 800.0f, 640.0f, 1.0f, 2.0f, 3.0f, -4.0f}) put32(std::bit_cast<std::uint32_t>(f));
  const std::string type(platform::TypeOf<BorderClampConfig>().name);
  auto& config = dynamic_cast<BorderClampConfig&>(platform::DecodeAsset(type, bytes, "clamp.asset", {}));
  EXPECT_EQ(config.curveKeys, (std::vector<platform::Vector2>{{30, 25}, {800, 640}}));
  EXPECT_FLOAT_EQ(config.Evaluate(415), 332.5f);
  EXPECT_EQ(config.bottomMinOffset, 1);
  EXPECT_EQ(config.bottomMaxOffset, 2);
  EXPECT_EQ(config.topMinOffset, 3);
  EXPECT_EQ(config.topMaxOffset, -4);
  platform::BinaryWriter writer;
  platform::EncodeAsset(config, writer);
  EXPECT_EQ(writer.Data(), bytes);
  platform::AssetStore::Release(&config);

  platform::Bytes truncated(bytes.begin(), bytes.end() - 1);
  EXPECT_THROW(platform::DecodeAsset(type, truncated, "clamp.asset", {}), platform::Error);
  platform::Bytes huge = bytes;
  huge[3] = 0x7f;  // a key count far beyond the bytes
  EXPECT_THROW(platform::DecodeAsset(type, huge, "clamp.asset", {}), platform::FormatError);
}

TEST_F(BorderClampTest, ACurveWiderThanHalfTheMapMeetsAtTheCentreLine) {
  Load();
  BorderClampConfig curve;
  curve.curveKeys = {{0, 1000}};
  MapCameraMgr::SetBorderClampConfig(&curve, nullptr);
  EXPECT_NEAR(MapCameraMgr::ClampPosition({10, 100, 100}, true).x, 250, 1e-3);
  EXPECT_NEAR(MapCameraMgr::ClampPosition({490, 100, 100}, true).x, 250, 1e-3);
}

TEST_F(BorderClampTest, HeightsOutsideTheBandSlideAlongTheViewLine) {
  Load();
  // 1e-5 below the lowest height is within the tolerance.
  const Vector3 barely{200, 30 - 1e-5f, 200};
  EXPECT_EQ(MapCameraMgr::ClampPosition(barely, false), barely);
  for (const float height : {20.0f, 900.0f}) {
    SCOPED_TRACE(height);
    const Vector3 proposed = LookingAt(250, 250, height);
    const Vector3 out = MapCameraMgr::ClampPosition(proposed, false);
    EXPECT_NEAR(out.y, height < 30 ? 30 : 800, 1e-3);
    const Vector3 centre = CentreOf(out);
    EXPECT_NEAR(centre.x, 250, 1e-3);
    EXPECT_NEAR(centre.z, 250, 1e-2);
  }
  // A custom look-at range keeps the setting's minimum even when the manager's is lower.
  MapCameraMgr::set_currentMinimumHeight(10);
  EXPECT_NEAR(MapCameraMgr::ClampPosition(LookingAt(250, 250, 20), false).y, 20, 1e-3);
  MapCameraMgr::SetCameraMoveLookAtRange(100, 100, 300, 300);
  EXPECT_EQ(MapCameraMgr::GetCameraMoveLookAtRange(), (platform::Rect{100, 100, 200, 200}));
  EXPECT_NEAR(MapCameraMgr::ClampPosition(LookingAt(250, 250, 20), false).y, 30, 1e-3);
  const Vector3 custom = MapCameraMgr::ClampPosition(LookingAt(50, 350, 100), false);
  EXPECT_NEAR(custom.y, 100, 1e-3);
  EXPECT_NEAR(CentreOf(custom).x, 100, 1e-3);
  EXPECT_NEAR(CentreOf(custom).z, 300, 1e-2);
  MapCameraMgr::ClearCameraMoveLookAtRange();
  EXPECT_EQ(MapCameraMgr::GetCameraMoveLookAtRange(), platform::Rect{});
}

TEST_F(BorderClampTest, ALookAtRegionTakesThePlaceOfTheRectangle) {
  Map& loaded = Load();
  auto region = std::make_shared<CameraClampInRegion>();
  *region = Square();
  loaded.data()->set_lookAtAreaClamp(region);
  loaded.SetLookAtPosition({50, 0, 50});
  // The view centre would cross x = 100; it slides along that edge instead.
  const Vector3 out = MapCameraMgr::ClampPosition(LookingAt(150, 60, 100), true);
  EXPECT_NEAR(out.y, 100, 1e-3);
  EXPECT_NEAR(CentreOf(out).x, 100, 1e-3);
  EXPECT_NEAR(CentreOf(out).z, 60, 1e-2);
  // Beyond the map's rectangle but not across the polygon: the rectangle does not pull it back.
  region->SetRegion({Vector3d(-300, 0, -300), Vector3d(-300, 0, 900), Vector3d(900, 0, 900), Vector3d(900, 0, -300)});
  const Vector3 outside = LookingAt(-100, 50, 100);
  EXPECT_EQ(MapCameraMgr::ClampPosition(outside, true), outside);
}

TEST_F(BorderClampTest, TheRegionFileOfAMapIsReadAndADamagedOneIsLeftOutWithItsName) {
  resources.files["maps/small/CameraLookAtArea.bytes"] = RegionFile(4, {0, 0, 0, 0, 0, 100, 100, 0, 100, 100, 0, 0});
  Map& loaded = Load();
  ASSERT_NE(loaded.data()->lookAtAreaClamp(), nullptr);
  EXPECT_EQ(loaded.data()->lookAtAreaClamp()->regionVertices().size(), 4u);
  MapManager::UnloadMap("small");

  resources.files["maps/small/CameraLookAtArea.bytes"] = RegionFile(40, {1, 2});
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    if (e.type == platform::LogType::kError && e.message.find("CameraLookAtArea") != std::string::npos) {
      errors.push_back(e.message);
    }
  });
  Map* again = MapManager::LoadMap("small");
  platform::Console::Unsubscribe(id);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->data()->lookAtAreaClamp(), nullptr);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("maps/small/CameraLookAtArea.bytes"), std::string::npos);
  EXPECT_EQ(std::count(resources.unloads.begin(), resources.unloads.end(), "maps/small/CameraLookAtArea.bytes"), 2);
}

TEST_F(BorderClampTest, ACircleBorderRefusesLiftsOrPlacesALowMove) {
  Load();  // centre (250, 250)
  const float radius = 1, border = 200, height = 9;  // limit height 10, circle radius 199
  struct Case {
    const char* name;
    Vector3 last, next, expected;
  };
  const Case cases[] = {
      {"high enough", {250, 5, 0}, {250, 10, 0}, {250, 10, 0}},
      {"inside the circle", {250, 5, 100}, {250, 5, 60}, {250, 5, 60}},
      {"far half is refused", {250, 5, 300}, {250, 5, 460}, {250, 5, 300}},
      {"near half, level, onto the circle", {250, 5, 100}, {250, 5, 20}, {250, 5, 51}},
      {"near half, rising, onto the circle", {250, 4, 100}, {250, 5, 20}, {250, 5, 51}},
      {"near half, falling, lifted", {250, 6, 100}, {250, 5, 20}, {250, 10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3 out = MapCameraBorderCollisionCheck::CheckCollision(c.last, c.next, radius, border, height);
    EXPECT_NEAR(out.x, c.expected.x, 1e-3);
    EXPECT_NEAR(out.y, c.expected.y, 1e-3);
    EXPECT_NEAR(out.z, c.expected.z, 1e-3);
  }
}

TEST_F(BorderClampTest, TheFarClipPlaneReachesTheGroundAtTheTopOfTheView) {
  const float h = 120;
  const float offset = 30;
  const float expected = (h / std::sin(glm::radians(30.0f)) + offset) * std::cos(glm::radians(15.0f));
  EXPECT_NEAR(*MapCameraClipPlaneUpdate::FarClipPlane({0, h, 0}, 45, 30, offset), expected, 1e-2);
  // Looking up past the horizon there is no ground to reach: the plane stays.
  EXPECT_FALSE(MapCameraClipPlaneUpdate::FarClipPlane({0, h, 0}, 10, 30, offset));

  Map& loaded = Load();
  platform::Transform& root = MapCameraMgr::MapCameraRoot()->Transform();
  root.SetPosition({0, h, 0});
  root.SetRotation(platform::Euler(45, 0, 0));
  MapCameraMgr::MapCamera()->set_fieldOfView(30);
  MapCameraClipPlaneUpdate::UpdateClipPlane(0, offset);
  EXPECT_NEAR(loaded.camera()->farClipPlane(), expected, 1e-2);
  root.SetRotation(platform::Euler(10, 0, 0));
  MapCameraClipPlaneUpdate::UpdateClipPlane(0, offset);
  EXPECT_NEAR(loaded.camera()->farClipPlane(), expected, 1e-2);
}

TEST(CameraStatisticsTest, AveragesOverTheMostRecentPairs) {
  CameraStatistics stats(5);
  stats.Add({0, 10, 0}, 1);
  EXPECT_EQ(stats.horizontalAverageSpeed(), 0);
  EXPECT_EQ(stats.verticalAverageSpeed(), 0);
  // Positions i at time i: x grows by i each step, y by 1. After 7 additions the pairs are 3-4, 4-5, 5-6, 6-7.
  for (int i = 2; i <= 7; ++i) stats.Add({static_cast<float>(i * (i - 1) / 2), 10.0f + i, 0}, static_cast<float>(i));
  EXPECT_EQ(stats.count(), 7);
  EXPECT_FLOAT_EQ(stats.horizontalAverageSpeed(), (3 + 4 + 5 + 6) / 4.0f);
  EXPECT_FLOAT_EQ(stats.verticalAverageSpeed(), 1);
  // A pair with no time between them is left out rather than dividing by zero.
  CameraStatistics same(3);
  same.Add({0, 0, 0}, 2);
  same.Add({5, 0, 0}, 2);
  EXPECT_EQ(same.horizontalAverageSpeed(), 0);
  same.Add({9, 0, 0}, 4);
  EXPECT_FLOAT_EQ(same.horizontalAverageSpeed(), 2);
}

}  // namespace
