/*
 * Checks how objects are rescaled or hidden as the camera height changes. Tests set the height
 * directly on the camera root, then trigger a scaler, a shared updater or a zoom by hand and look
 * at the result. Scalers compare the new height with the one from their previous update, so the
 * order of height changes and updates in each test matters. The default range of 15 to 18 metres
 * decides which steps cross a limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace {

using namespace HRX::Map;
using hrx::test::MapRuntimeTest;

class KeepScaleTest : public MapRuntimeTest {
 protected:
  void SetUp() override {
    MapRuntimeTest::SetUp();
    resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
    PutMap("small", *hrx::test::SmallMap(500, 500));
    InitCameras(20);
    map = MapManager::LoadMap("small");
  }

  void SetCameraHeight(float height) { MapCameraMgr::MapCameraRoot()->Transform().SetPosition({0, height, 0}); }

  // A scaler of its own configuration, scaled once at `height`.
  KeepScaleByUpdate& MakeScaler(KeepScaleConfig& config, float height) {
    // The height must be in place before SetInitScale, which makes it the starting point for the
    // next update.
    SetCameraHeight(height);
    platform::SceneObject& object = platform::SceneObject::Create("scaled");
    auto& scaler = object.AddComponent<KeepScaleByUpdate>();
    scaler.config = config;
    scaler.SetInitScale();
    return scaler;
  }

  Map* map = nullptr;
  KeepScaleConfig config;  // 15 to 18 m as made
};

TEST_F(KeepScaleTest, AboveTheRangeTwiceChangesNothing) {
  KeepScaleByUpdate& scaler = MakeScaler(config, 16);
  SetCameraHeight(25);
  // Going from 16 to 25 leaves the range, so this update still applies a scale. From 25 to 26 both
  // heights lie above 18, and the next one returns false.
  EXPECT_TRUE(scaler.UpdateScaleImpl());
  const platform::Vector3 scale = scaler.Transform().LocalScale();
  SetCameraHeight(26);
  EXPECT_FALSE(scaler.UpdateScaleImpl());
  EXPECT_EQ(scaler.Transform().LocalScale(), scale);
}

TEST_F(KeepScaleTest, LimitEventsTellTheDirection) {
  KeepScaleByUpdate& scaler = MakeScaler(config, 17);
  std::vector<std::pair<float, bool>> upper;
  std::vector<std::pair<float, bool>> lower;
  scaler.AddPassUpperHeightLimitEvent([&](float h, bool rising) { upper.emplace_back(h, rising); });
  scaler.AddPassLowerHeightLimitEvent([&](float h, bool rising) { lower.emplace_back(h, rising); });
  SetCameraHeight(19);
  scaler.UpdateScaleImpl();
  SetCameraHeight(17);
  scaler.UpdateScaleImpl();
  // Passing 18 on the way up reports true and on the way down false, each with the new height
  // rather than the limit. Comparing whole lists also catches repeated events.
  EXPECT_EQ(upper, (std::vector<std::pair<float, bool>>{{19, true}, {17, false}}));
  SetCameraHeight(10);
  scaler.UpdateScaleImpl();
  SetCameraHeight(16);
  scaler.UpdateScaleImpl();
  EXPECT_EQ(lower, (std::vector<std::pair<float, bool>>{{10, false}, {16, true}}));
}

TEST_F(KeepScaleTest, TheFirstUpdateBelowTheLowerLimitCountsAsComingDown) {
  platform::SceneObject& object = platform::SceneObject::Create("scaled");
  auto& scaler = object.AddComponent<KeepScaleByUpdate>();
  scaler.config = config;
  std::vector<std::pair<float, bool>> lower;
  scaler.AddPassLowerHeightLimitEvent([&](float h, bool rising) { lower.emplace_back(h, rising); });
  SetCameraHeight(10);
  // SetInitScale was not called, so there is no earlier height to compare with. The update acts as
  // if the camera had come from above 15 and reports a downward pass.
  scaler.UpdateScaleImpl();
  EXPECT_EQ(lower, (std::vector<std::pair<float, bool>>{{10, false}}));
}

TEST_F(KeepScaleTest, AnEmptyHeightRangeScalesWithoutDividingByIt) {
  KeepScaleConfig flat;
  flat.minimumCameraHeight = 18;
  flat.maximumCameraHeight = 18;
  KeepScaleByUpdate& scaler = MakeScaler(flat, 18);
  scaler.mUseDeltaScale = true;
  scaler.maxDeltaScale = 2;
  scaler.SetScaleAtHeight(18);
  // Interpolating over this range would compute (18 - 18) / (18 - 18), which is NaN in floats and
  // raises no error, so the result is tested for being finite.
  EXPECT_TRUE(std::isfinite(scaler.Transform().LocalScale().x));
  scaler.keepSize = false;
  scaler.SetScaleAtHeight(18);
  EXPECT_FLOAT_EQ(scaler.Transform().LocalScale().x, 1);  // t is 0: base scale, no delta, no extra

  KeepScaleUpdater updater({&flat});
  MapCameraMgr::MoveCamera({0, 18, 0}, true);
  const float factor = updater.UpdateObjectScaleAtHeight();
  EXPECT_TRUE(std::isfinite(factor));
  EXPECT_GT(factor, 0);
}

TEST_F(KeepScaleTest, TheUpdaterSkipsEmptySlotsAndRangesTheCameraStayedOutOf) {
  KeepScaleConfig high;
  high.minimumCameraHeight = 100;
  high.maximumCameraHeight = 200;
  // The null slot keeps its index: the configuration for 100 to 200 is number 2, the index passed
  // to GetScaleAtHeight below.
  KeepScaleUpdater updater({nullptr, &config, &high});
  SetCameraHeight(120);
  MapCameraMgr::MoveCamera({0, 150, 0}, true);  // from 120 m to 150 m: both above 18, inside 100 to 200
  EXPECT_EQ(MapCameraMgr::lastCameraHeight(), 120);
  const float factor = updater.UpdateObjectScaleAtHeight();
  EXPECT_FLOAT_EQ(factor, updater.GetScaleAtHeight(2, 150));
  EXPECT_FLOAT_EQ(updater.currentScaleFactor(), factor);

  SetCameraHeight(300);
  MapCameraMgr::MoveCamera({0, 400, 0}, true);
  // Between 300 and 400 the camera is above both ranges. The 0 means that no configuration applied
  // and is not a scale; the current factor keeps its earlier value.
  EXPECT_EQ(updater.UpdateObjectScaleAtHeight(), 0);
  EXPECT_FLOAT_EQ(updater.currentScaleFactor(), factor);
}

TEST_F(KeepScaleTest, HideAtHeightSwitchesRenderersOnZoom) {
  platform::SceneObject& object = platform::SceneObject::Create("tower");
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.mesh = platform::Mesh::Cube();
  // Kept inactive while the component is added and its limit set, so that activation already finds
  // 20 in place.
  object.SetActive(false);
  auto& hide = object.AddComponent<HideAtHeight>();
  hide.hideHeight = 20;
  SetCameraHeight(19.9f);
  object.SetActive(true);
  EXPECT_TRUE(renderer.enabled);
  SetCameraHeight(20);
  map->SetZoom(1);
  // The limit is inclusive: 19.9 shows the renderer and 20 hides it. Only the renderer is switched
  // off, and the object itself stays active.
  EXPECT_FALSE(renderer.enabled);
  EXPECT_TRUE(object.ActiveSelf());
  hide.SetEnabled(false);
  SetCameraHeight(5);
  // At 5 metres a listening component would show the renderer again, so its staying off proves
  // that disabling stopped the updates. It also shows that disabling does not restore the
  // renderer.
  map->SetZoom(0.5f);
  EXPECT_FALSE(renderer.enabled);  // no longer listening
}

}  // namespace
