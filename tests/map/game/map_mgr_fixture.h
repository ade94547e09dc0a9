// The map facade over the sample world: a root template with the camera root and the wrappers' node, served by a
// fake asset layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../framework/fake_asset_layer.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map_runtime_fixture.h"
#include "platform/assets/template.h"

namespace HRX::Map {

inline platform::TemplateNode Node(std::string name, std::int32_t parent,
                                   std::vector<platform::TemplateComponent> components = {}) {
  platform::TemplateNode node;
  node.name = std::move(name);
  node.parent = parent;
  node.components = std::move(components);
  return node;
}

class MapMgrTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    layer = HRX::test::FakeAssetLayer::InstallNew();
    PutSampleWorld();
  }

  void TearDown() override {
    HRX::test::FakeAssetLayer::Uninstall();
    hrx::test::MapRuntimeTest::TearDown();
  }

  // The map root: "MapCamera" with its camera group, and "MapLayer" with nodes for the level-of-detail and cloud
  // wrappers.
  void PutRootTemplate(bool withCamera = true) {
    auto& root = platform::AssetStore::Make<platform::Template>("MapRoot.prefab");
    std::vector<platform::TemplateNode> nodes{Node("Root", -1)};
    if (withCamera) {
      nodes.push_back(Node("MapCamera", 0, {{"HRX::Map::MapCameraBorderClampByCurve", {}}}));
      nodes.back().position = {0, 100, 0};
      nodes.push_back(Node("MapCameraContainer", 1));
      nodes.push_back(Node("Camera", 2, {{"platform::Camera", {}}}));
    }
    nodes.push_back(Node("MapLayer", 0));
    const auto layerNode = static_cast<std::int32_t>(nodes.size()) - 1;
    for (const char* name : {"LayerLOD", "LayerCloud"}) nodes.push_back(Node(name, layerNode));
    root.SetNodes(std::move(nodes));
    layer->Add(MapDef::MAP_ROOT_RES, root);
  }

  // Init on the sample world's camera setting, and the map loaded looking at its middle.
  Map& StartSampleWorld() {
    PutRootTemplate();
    MapMgr::SetMapSize(3600);
    MapMgr::Init();
    EXPECT_TRUE(MapMgr::LoadMap("sample_world", 1800, 1800));
    Map& map = *Map::currentMap();
    // The look-at range of MapSize is centred on 3600; the game logic sets the sample world's own.
    MapCameraMgr::SetCameraMoveLookAtRange(0, 0, map.mapWidth(), map.mapHeight());
    return map;
  }

  std::shared_ptr<HRX::test::FakeAssetLayer> layer;
};

}  // namespace HRX::Map
