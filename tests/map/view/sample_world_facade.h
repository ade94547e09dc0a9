// The sample world driven as the game logic drives it: the map facade on a root template with the camera root
// "MapCamera", the map loaded looking at its middle, the camera listener that moves the look-at point and the zoom,
// and a driver that runs the input registry and the facade's frame step late in every frame. Touches come from the
// platform's touch script, so they pass through the real input system, the input registry and the map's touch source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../framework/fake_asset_layer.h"
#include "framework/input/input_mgr.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "map_runtime_fixture.h"
#include "platform/assets/template.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/scene/scene_object.h"

namespace hrx::test {

// The game logic's late step: the input poll, then the facade's frame.
class FacadeDriver : public platform::Behaviour {
  HRX_OBJECT(FacadeDriver, platform::Behaviour, "hrx::test::FacadeDriver")

 protected:
  void OnLateFrame() override {
    HRX::InputMgr::Update();
    if (HRX::Map::MapMgr::IsLoaded()) HRX::Map::MapMgr::LateUpdate();
  }
};

template <typename Base>
class SampleWorldFacadeFixture : public MapRuntimeFixture<Base> {
 protected:
  using Vector2 = platform::Vector2;
  using Vector3 = platform::Vector3;

  void SetUp() override {
    MapRuntimeFixture<Base>::SetUp();
    assets = HRX::test::FakeAssetLayer::InstallNew();
    this->PutSampleWorld();
    InstallMapResources();
    PutRootTemplate();
    HRX::InputMgr::Init();
    HRX::Map::MapMgr::SetMapSize(3600);
    HRX::Map::MapMgr::Init();
    ASSERT_TRUE(HRX::Map::MapMgr::LoadMap("sample_world", 1800, 1800));
    map = HRX::Map::Map::currentMap();
    HRX::Map::MapCameraMgr::SetCameraPositionChangingListener([](const Vector3& centre, float height, float zoom) {
      HRX::Map::MapMgr::SetLookAtPosition(centre.x, centre.z, height);
      HRX::Map::MapMgr::SetZoom(zoom);
    });
    // The content's camera has the field of view of its height, as the camera setting gives it.
    HRX::Map::MapCameraMgr::cameraSetting()->SetCameraFOV(Root().y, 0);
    // The map's own rectangle bounds the view centre.
    HRX::Map::MapCameraMgr::ClearCameraMoveLookAtRange();
    platform::SceneObject::Create("Driver").AddComponent<FacadeDriver>();
    // A first frame settles the camera (field of view for its height) before a test touches.
    this->StepFrame();
  }

  void TearDown() override {
    HRX::Map::MapCameraMgr::UnsetCameraPositionChangingListener();
    HRX::Map::MapMgr::UnloadAllMaps();
    HRX::Map::MapMgr::DeInit();
    HRX::test::FakeAssetLayer::Uninstall();
    MapRuntimeFixture<Base>::TearDown();
  }

  // Where the map module reads from: the written map files by default.
  virtual void InstallMapResources() {}

  // The map root: "MapCamera" with its clamp and its container with one camera, and "MapLayer".
  void PutRootTemplate() {
    auto& root = platform::AssetStore::Make<platform::Template>("MapRoot.prefab");
    std::vector<platform::TemplateNode> nodes(5);
    nodes[0].name = "Root";
    nodes[0].parent = -1;
    nodes[1].name = "MapCamera";
    nodes[1].parent = 0;
    nodes[1].components = {{"HRX::Map::MapCameraBorderClampByCurve", {}}};
    nodes[1].position = {0, 200, 0};
    nodes[2].name = "MapCameraContainer";
    nodes[2].parent = 1;
    nodes[3].name = "Camera";
    nodes[3].parent = 2;
    nodes[3].components = {{"platform::Camera", {}}};
    nodes[4].name = "MapLayer";
    nodes[4].parent = 0;
    root.SetNodes(std::move(nodes));
    assets->Add(HRX::Map::MapDef::MAP_ROOT_RES, root);
  }

  static Vector2 ScreenCentre() {
    return {float(platform::Screen::Width()) / 2, float(platform::Screen::Height()) / 2};
  }
  Vector3 Ground(Vector2 screen) const { return map->FromScreenToWorldPosition(screen, 0); }
  static Vector3 Root() { return HRX::Map::MapCameraMgr::MapCameraRoot()->Transform().Position(); }
  static Vector3 LookAt() { return HRX::Map::MapMgr::GetLookAtPosition(); }

  // One finger from `from` to `to` in `steps` equal frames, still down at the end.
  void Swipe(int finger, Vector2 from, Vector2 to, int steps, double frame = 0.02) {
    platform::TouchScript::Down(finger, from);
    this->StepFrame(frame);
    Slide(finger, from, to, steps, frame);
  }
  // A finger that is down moves on from `from` to `to` in `steps` equal frames.
  void Slide(int finger, Vector2 from, Vector2 to, int steps, double frame = 0.02) {
    for (int i = 1; i <= steps; ++i) {
      platform::TouchScript::Move(finger, from + (to - from) * (float(i) / float(steps)));
      this->StepFrame(frame);
    }
  }
  void Lift(int finger, double frame = 0.02) {
    platform::TouchScript::Up(finger);
    this->StepFrame(frame);
  }

  std::shared_ptr<HRX::test::FakeAssetLayer> assets;
  HRX::Map::Map* map = nullptr;
};

using SampleWorldFacadeTest = SampleWorldFacadeFixture<ClientTest>;

}  // namespace hrx::test
