// The offline viewer on the sample world: its first frame opens the map in the facade's order and leaves the camera
// where it was told, the facade's look-at point following every camera move; the Z key zooms out and back.
#include "map/game/map_offline.h"

#include <gtest/gtest.h>

#include "framework/scene_utils/camera_tools.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "map_mgr_fixture.h"
#include "platform/input/input.h"

namespace HRX::Map {
namespace {

class MapOfflineTest : public MapMgrTest {
 protected:
  MapOffline& StartViewer(const platform::Vector3& cameraAt) {
    PutRootTemplate();
    auto& viewer = platform::SceneObject::Create("Viewer").AddComponent<MapOffline>();
    viewer.MapName = "sample_world";
    viewer.camerpos = cameraAt;
    StepFrame();  // the first frame starts it
    return viewer;
  }
};

TEST_F(MapOfflineTest, TheFirstFrameOpensTheMapInTheFacadesOrder) {
  const platform::Vector3 cameraAt{900, 150, 700};
  MapOffline& viewer = StartViewer(cameraAt);
  ASSERT_TRUE(viewer.started());
  ASSERT_TRUE(MapMgr::IsLoaded());
  Map& map = *Map::currentMap();
  EXPECT_EQ(map.name(), "sample_world");
  EXPECT_EQ(MapMgr::MapSize(), 7200);
  ASSERT_NE(MapCameraMgr::MapCamera(), nullptr);
  EXPECT_NE(MapCameraMgr::MapCamera()->sceneObject()->GetComponent<CameraView>(), nullptr) << "the debug camera";
  ASSERT_NE(MapCameraMgr::cameraSetting(), nullptr);
  EXPECT_EQ(MapCameraMgr::cameraSetting()->name(), "default_camera");
  // The look-at range is the map's own, set last (Init's range of the map size is centred on 3600).
  EXPECT_EQ(MapCameraMgr::GetCameraMoveLookAtRange(), (platform::Rect{0, 0, map.mapWidth(), map.mapHeight()}));

  // The camera went to its start after the listener was in place: the facade looks where the camera looks.
  StepFrame();
  EXPECT_NEAR(viewer.camerpos.x, cameraAt.x, 1e-2f);
  EXPECT_NEAR(viewer.camerpos.z, cameraAt.z, 1e-2f);
  EXPECT_NEAR(viewer.camerHeight, MapCameraMgr::currentCameraHeight(), 1e-4f);
  const platform::Vector3 seen = MapMgr::CalculateLookAtPositionFromCameraPose(viewer.camerpos);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().x, seen.x, 0.5f);
  EXPECT_NEAR(MapMgr::GetLookAtPosition().z, seen.z, 0.5f);
  EXPECT_NEAR(MapMgr::GetZoom(), map.CalculateCameraZoom(MapCameraMgr::currentCameraHeight()), 1e-3f);
}

TEST_F(MapOfflineTest, ZTwiceZoomsOutToMaxAndBackToWorldMin) {
  MapOffline& viewer = StartViewer({1800, 200, 1600});
  const float max = MapCameraMgr::GetCameraHeight("max");
  const float worldMin = MapCameraMgr::GetCameraHeight("world_min");
  ASSERT_GT(max, worldMin);
  platform::TouchScript::PressKey(platform::Key::kZ);
  StepFrames(40, 0.02);
  EXPECT_NEAR(viewer.camerHeight, max, 1.0f);
  platform::TouchScript::PressKey(platform::Key::kZ);
  StepFrames(40, 0.02);
  EXPECT_NEAR(viewer.camerHeight, worldMin, 1.0f);
  EXPECT_NEAR(MapMgr::GetZoom(), MapCameraMgr::GetCameraZoom("world_min"), 1e-2f);
}

TEST_F(MapOfflineTest, TheFacadeFollowsEveryCameraMoveOfAGlide) {
  MapOffline& viewer = StartViewer({1800, 200, 1600});
  platform::TouchScript::PressKey(platform::Key::kM);  // a glide towards (200, 200) over a second
  for (int frame = 0; frame < 30; ++frame) {
    StepFrame(0.05);
    const platform::Vector3 seen = MapMgr::CalculateLookAtPositionFromCameraPose(viewer.camerpos);
    EXPECT_NEAR(MapMgr::GetLookAtPosition().x, seen.x, 0.5f) << "frame " << frame;
    EXPECT_NEAR(MapMgr::GetLookAtPosition().z, seen.z, 0.5f) << "frame " << frame;
  }
  EXPECT_LT(viewer.camerpos.x, 1000) << "it went south-west";
  EXPECT_NEAR(MapMgr::GetZoom(), Map::currentMap()->CalculateCameraZoom(MapCameraMgr::currentCameraHeight()), 1e-3f);
}

TEST_F(MapOfflineTest, GShowsAndHidesTheObstacleOutlines) {
  MapOffline& viewer = StartViewer({1800, 200, 1600});
  for (const bool expected : {true, false}) {
    platform::TouchScript::PressKey(platform::Key::kG);
    StepFrame();
    EXPECT_EQ(viewer.mIsObstacleVisible, expected);
  }
}

}  // namespace
}  // namespace HRX::Map
