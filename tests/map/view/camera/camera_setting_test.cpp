// Camera setting files and the camera group: heights and fields of view, dxf conversions, the custom height range,
// damaged files, and which cameras a root's group holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"

namespace {

using HRX::Map::MapCameras;
using HRX::Map::MapCameraSetting;

// Written out by hand; the heights are out of order on purpose.
constexpr const char* kSetting = R"({
  "rotation_x_angle": "30",
  "camera_heights": [
    {"name": "max", "height": "400", "fov": "50"},
    {"name": "min", "height": "100", "fov": "20"},
    {"name": "world_min", "height": "200", "fov": "30"},
    {"name": "twin", "height": "200", "fov": "35"}
  ],
  "orgin_pos": "1,2.5,-3",
  "building_lod_scale": {"min": "min", "max": "max", "camera_height_when_city_is_at_center": 150},
  "calculate_edge_size": {"enable": true, "x_offset": 4},
  "border_clamp": {"x": 7, "z": "maps/config/border_clamp_z.asset"}
})";

// Lets a test spell out a setting file in place and load it through the fixture's resources, under
// a path of its choice.
class CameraSettingTest : public hrx::test::MapRuntimeTest {
 protected:
  // The text has to be in the resources before Load asks for the path. The setting's name comes
  // from the path without folder and extension, so "maps/config/test_camera.bytes" gives
  // "test_camera". The caller owns the result and must keep it while it uses references into it.
  std::unique_ptr<MapCameraSetting> Read(const std::string& text,
                                         const std::string& path = "maps/config/test_camera.bytes") {
    resources.Put(path, text);
    auto setting = std::make_unique<MapCameraSetting>();
    setting->Load(path);
    return setting;
  }
};

TEST_F(CameraSettingTest, TheFileGivesSortedHeightsAndTheFieldOfViewBetweenThem) {
  // Without a camera container the view distances use the default pitch of 45 degrees.
  auto setting_ = Read(kSetting);
  MapCameraSetting& setting = *setting_;
  EXPECT_EQ(setting.name(), "test_camera");
  EXPECT_EQ(setting.rotationXAngle(), 30);
  EXPECT_EQ(setting.cameraMinHeight(), 100);
  EXPECT_EQ(setting.cameraMaxHeight(), 400);
  EXPECT_EQ(setting.cameraWorldMapMinHeight(), 200);
  EXPECT_EQ(setting.mCamerOrginPos, platform::Vector3(1, 2.5f, -3));
  EXPECT_TRUE(setting.enableCalculateEdgeSize());
  EXPECT_EQ(setting.edgeXOffset(), 4);
  // The file gives "x" as the number 7, which is not taken as a path, while the text under "z" is.
  EXPECT_FALSE(setting.xBorderClampConfigPath());
  EXPECT_EQ(setting.zBorderClampConfigPath(), "maps/config/border_clamp_z.asset");
  ASSERT_NE(setting.buildingScaleConfig(), nullptr);
  EXPECT_EQ(setting.buildingScaleConfig()->maximumCameraHeightWhenCityIsInCenter, 0);  // a number, not text
  // "max" in building_lod_scale is the name of a camera_heights entry; the value is that entry's
  // height, 400.
  EXPECT_EQ(setting.buildingScaleConfig()->maximumCameraHeight, 400);
  struct Case {
    float height, fov;
  };
  // Heights outside the list take the field of view of the nearest end: 50 gives 20 and 1000 gives
  // 50. Between entries it is linear: 150 lies halfway from 100 to 200 and gives (20 + 30) / 2 =
  // 25. Two entries share the height 200; 300 gives (35 + 50) / 2 = 42.5, so the segment above
  // them starts at "twin", the one with 35.
  const Case cases[] = {{50, 20}, {100, 20}, {150, 25}, {200, setting.cameraHeightSettings()[2].fov}, {300, 42.5f},
                        {1000, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_FLOAT_EQ(setting.GetFOVAtHeight(c.height), c.fov);
  }
  // The view distance is the length of the view line down to the ground, height / sin(pitch): 100
  // / 0.7071 = 141.42. The dxf of "min" is that times its field of view, about 2828.
  const float distance = 100 / std::sin(glm::radians(45.0f));
  EXPECT_FLOAT_EQ(setting.GetCameraHeightSetting("min")->viewDistance, distance);
  EXPECT_FLOAT_EQ(setting.GetCameraDXF("min"), 20 * distance);
  // An unknown entry name yields 0 instead of an error.
  EXPECT_EQ(setting.GetCameraDXF("none"), 0);
}

TEST_F(CameraSettingTest, DxfTurnsBackIntoDistanceAndFieldOfView) {
  auto setting_ = Read(R"({"camera_heights": [
    {"name": "min", "height": "100", "fov": "20"}, {"name": "mid", "height": "200", "fov": "30"},
    {"name": "max", "height": "400", "fov": "50"}]})");
  MapCameraSetting& setting = *setting_;
  // Neither value can be -1 in a real answer, so outputs left unwritten would fail the checks
  // below.
  float dist = -1, fov = -1;
  // Above the "max" entry's product: the "max" entry.
  ASSERT_TRUE(setting.GetDistFovByVDF(1e9f, dist, fov));
  EXPECT_FLOAT_EQ(dist, setting.GetCameraHeightSetting("max")->viewDistance);
  EXPECT_EQ(fov, 50);
  // Between entries: a point on the segment whose product is the dxf, round-tripped from a height.
  for (const float height : {150.0f, 250.0f, 390.0f}) {
    SCOPED_TRACE(height);
    // Just the product is compared, with a tolerance relative to it, because the dxf grows from
    // about 2828 at "min" to 28284 at "max".
    const float dxf = setting.GetCameraDXFFromHeight(height);
    ASSERT_TRUE(setting.GetDistFovByVDF(dxf, dist, fov));
    EXPECT_NEAR(dist * fov, dxf, dxf * 1e-4);
  }
  EXPECT_FLOAT_EQ(setting.GetCameraDXFFromHeight(200), setting.GetCameraDXF("mid"));
  double d = 0, f = 0;
  // The ends have the products 10 * 2 = 20 and 20 * 4 = 80. Both lie on fov = d / 5, so 45 = d * d
  // / 5 gives d = 15 and fov = 3.
  ASSERT_TRUE(MapCameraSetting::GetDistFovWithTwoCameraInfo(10, 2, 20, 4, 45, d, f));
  EXPECT_NEAR(d * f, 45, 1e-3);
  EXPECT_NEAR(f, d / 5, 1e-9);  // on the segment
  // With equal distances there is no slope over the distance to solve with; the distance stays 10
  // and the field of view is 30 / 10 = 3.
  EXPECT_TRUE(MapCameraSetting::GetDistFovWithTwoCameraInfo(10, 2, 10, 4, 30, d, f));
  EXPECT_EQ(d, 10);
  EXPECT_EQ(f, 3);
  // 100 is above the larger end product, 80, and 5 further down is below the smaller, 20. Both are
  // refused rather than clamped, unlike GetDistFovByVDF above the "max" entry.
  EXPECT_FALSE(MapCameraSetting::GetDistFovWithTwoCameraInfo(10, 2, 20, 4, 100, d, f));
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(MapCameraSetting::GetDistFovWithTwoCameraInfo(10, 2, 20, 4, 5, d, f));
}

TEST_F(CameraSettingTest, TheCustomRangeTakesThePlaceOfMinAndMax) {
  auto setting_ = Read(kSetting);
  MapCameraSetting& setting = *setting_;
  setting.SetCustomCameraHeightRange(150, 300);
  EXPECT_EQ(setting.cameraMinHeight(), 150);
  EXPECT_EQ(setting.cameraMaxHeight(), 300);
  // The list keeps its order with the custom entries in the places of "min" and "max".
  EXPECT_EQ(setting.cameraHeightSettings().front().cameraHeight, 150);
  // The custom "min" gets its field of view from the file's own entries: 150 is halfway between
  // 100 with 20 and 200 with 30.
  EXPECT_FLOAT_EQ(setting.GetCameraHeightSetting("min")->fov, 25);
  // Clearing brings the file's heights back without another Load, so the custom range must not
  // overwrite them for good.
  setting.ClearCustomCameraHeightRange();
  EXPECT_EQ(setting.cameraMinHeight(), 100);
  EXPECT_EQ(setting.cameraHeightSettings().front().cameraHeight, 100);
}

TEST_F(CameraSettingTest, ADamagedFileIsLoggedWithItsNameAndLeavesTheInitialValues) {
  // The first five are well-formed objects that also carry a rotation of 10, so a file applied in
  // part would show as something other than the initial 45.
  const char* damaged[] = {
      R"({"rotation_x_angle": 10, "camera_heights": [{"name": "min", "height": 30, "fov": "30"}]})",
      R"({"rotation_x_angle": 10, "camera_heights": [{"name": "min", "height": "thirty", "fov": "30"}]})",
      R"({"rotation_x_angle": 10, "camera_heights": [{"height": "30", "fov": "30"}]})",
      R"({"rotation_x_angle": 10, "building_lod_scale": {"min": "min"}})",
      R"({"rotation_x_angle": 10, "orgin_pos": "1,2"})",
      R"([1, 2])",
      R"({"rotation_x_angle": )",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    std::vector<std::string> errors;
    // Subscribed before Read, since the error is logged during Load.
    const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
      if (e.type == platform::LogType::kError) errors.push_back(e.message);
    });
    auto setting_ = Read(text, "maps/config/broken.bytes");
    MapCameraSetting& setting = *setting_;
    // The callback holds a reference to this round's errors. It has to go before the assertions,
    // because a failing ASSERT leaves the test at once and would leave the callback pointing at a
    // dead vector.
    platform::Console::Unsubscribe(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("maps/config/broken.bytes"), std::string::npos);
    EXPECT_EQ(setting.name(), "broken");
    EXPECT_EQ(setting.rotationXAngle(), 45);
    EXPECT_TRUE(setting.cameraHeightSettings().empty());
    EXPECT_EQ(setting.cameraMinHeight(), 0);
  }
  // The resource is given back once per load, also when parsing fails.
  EXPECT_EQ(std::count(resources.unloads.begin(), resources.unloads.end(), "maps/config/broken.bytes"),
            static_cast<long>(std::size(damaged)));
  // A missing file leaves the initial values without complaint.
  auto missing_ = Read("", "maps/config/empty.bytes");
  MapCameraSetting& missing = *missing_;
  EXPECT_EQ(missing.rotationXAngle(), 45);
}

TEST_F(CameraSettingTest, TheGroupTakesTheContainerWhenMainCameraIsInactive) {
  platform::SceneObject& root = platform::SceneObject::Create("MapCamera");
  platform::SceneObject& main = platform::SceneObject::Create("MainCamera", &root.Transform());
  main.AddComponent<platform::Camera>();
  main.SetActive(false);
  platform::SceneObject& container = platform::SceneObject::Create("MapCameraContainer", &root.Transform());
  platform::SceneObject& first = platform::SceneObject::Create("First", &container.Transform());
  auto& a = first.AddComponent<platform::Camera>();
  platform::SceneObject& second = platform::SceneObject::Create("Second", &first.Transform());
  auto& b = second.AddComponent<platform::Camera>();
  second.SetActive(false);
  MapCameras group(root, false);
  EXPECT_EQ(group.sceneObject(), &container);
  // The search goes below the container's direct children and includes inactive objects; the
  // parent's camera comes before the child's.
  EXPECT_EQ(group.cameras(), (std::vector<platform::Camera*>{&a, &b}));
  group.set_fieldOfView(33);
  group.set_orthographic(true);
  EXPECT_EQ(b.fieldOfView, 33);
  EXPECT_TRUE(b.orthographic);
  EXPECT_EQ(group.GetComponent<platform::Camera>(), &a);
  main.SetActive(true);
  EXPECT_EQ(MapCameras(root, false).sceneObject(), &main);
  // Second is a child of First, so this takes both cameras from the group. After the frame a and b
  // are dangling, and a group without a camera answers with the zero point.
  platform::SceneObject::Destroy(&first);
  StepFrame();
  EXPECT_EQ(group.ViewportToWorldPoint({0.5f, 0.5f, 1}), platform::Vector3(0, 0, 0));
}

}  // namespace
