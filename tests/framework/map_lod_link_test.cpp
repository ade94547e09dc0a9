// The framework's level-of-detail registry hearing the map facade, which installs itself as the registry's source.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "framework/root/map_lod_change_registry.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "map/game/map_mgr_state.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/render/camera.h"
#include "support/client_test.h"

namespace HRX::Map {

// Stands for the engine layer's viewport update, which reports the level changes.
struct MapLayerLODAccess {
  // Passes straight through to the layer's own notification, so a test can report any level and
  // height without a camera or a rendered view behind it.
  static void Change(MapLayerLOD& layer, int lod, float height) { layer.OnLODChanged(lod, height); }
};

namespace {

struct Handler : IMapLodChangeHandler {
  std::vector<std::pair<int, float>> heard;
  void OnLodChange(int lod, float height) override { heard.emplace_back(lod, height); }
};

// Each test starts without a map, and a test that needs one calls LoadMap. The fixture holds the
// map because gtest runs TearDown before it destroys the fixture's members, so the map is still
// alive during the base class's TearDown.
class MapLodLinkTest : public hrx::test::ClientTest {
 protected:
  // What loading a map with a level-of-detail layer leaves behind.
  MapLayerLOD& LoadMap() {
    map = std::make_unique<Map>("m", platform::Vector3(0, 0, 0), false, nullptr);
    MapMgrState& s = GetMapMgrState();
    s.layerMap.emplace_back("LayerLOD", std::make_unique<MapLayerLOD>("LayerLOD"));
    // layerMap owns the layer, while lodLayer is a plain pointer to that same object. It is taken
    // from the stored entry because the unique_ptr has already been moved into the container.
    s.lodLayer = static_cast<MapLayerLOD*>(s.layerMap.back().second.get());
    return *s.lodLayer;
  }

  std::unique_ptr<Map> map;
};

TEST_F(MapLodLinkTest, NoMapMeansNoLevelAndNoSubscription) {
  EXPECT_FALSE(MapMgr::IsLoaded());
  EXPECT_EQ(MapMgr::CurrentLod(), 0);
  EXPECT_EQ(MapMgr::MapCamera(), nullptr);
  int heard = 0;
  // The handler is added before LoadMap, and the layer made afterwards has no handlers. A
  // subscription attempted without a map is therefore not kept for the next one.
  MapMgr::MapLODChangeEvent().Add([&heard](int, float) { ++heard; });  // silently ignored
  MapLayerLOD& layer = LoadMap();
  EXPECT_FALSE(layer.HasOnLODChangedHandlers());
}

TEST_F(MapLodLinkTest, RegistryHearsTheMapsLevelChangesThroughTheFacade) {
  MapLayerLOD& layer = LoadMap();
  EXPECT_TRUE(MapMgr::IsLoaded());
  Handler handler;
  MapLodChangeRegistry::Register(&handler);
  MapLodChangeRegistry::Init();
  // A fatal check, because the level change reported next could reach the handler only through
  // this subscription.
  ASSERT_TRUE(layer.HasOnLODChangedHandlers());
  MapLayerLODAccess::Change(layer, 3, 420.0f);
  EXPECT_EQ(handler.heard, (std::vector<std::pair<int, float>>{{3, 420.0f}}));
  EXPECT_EQ(MapMgr::CurrentLod(), 0) << "the level is the engine layer's, and this map has none";
  MapLodChangeRegistry::DeInit();
  EXPECT_FALSE(layer.HasOnLODChangedHandlers());
  MapLayerLODAccess::Change(layer, 4, 500.0f);
  // Level 4 was reported after DeInit, so the record still holds just the pair (3, 420) from
  // before.
  EXPECT_EQ(handler.heard.size(), 1u);
}

TEST_F(MapLodLinkTest, MapCameraIsTheFirstCameraOfTheGroup) {
  auto& root = platform::SceneObject::Create("MapCamera");
  auto& group = platform::SceneObject::Create("MapCameraContainer", &root.Transform());
  auto& first = platform::SceneObject::Create("near", &group.Transform());
  first.AddComponent<platform::Camera>();
  // A second camera in the same group, created after "near", so the test would notice if the last
  // camera were picked instead of the first.
  platform::SceneObject::Create("far", &group.Transform()).AddComponent<platform::Camera>();
  MapCameraMgr::Init(root);
  EXPECT_EQ(MapMgr::MapCamera(), first.GetComponent<platform::Camera>());
}

}  // namespace
}  // namespace HRX::Map
