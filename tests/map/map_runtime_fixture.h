// A client with the sample map module installed: its configuration, map list and camera setting served from the
// sample content, map data files written by the map writer, and a camera root with one camera under it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "fake_resources.h"
#include "map/core/config/vellorn_data.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map_writer.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "sample_map.h"
#include "support/client_test.h"

namespace hrx::test {

inline std::string ReadSample(const std::string& relative) {
  std::ifstream in(std::string(HRX_SAMPLE_MAPS) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Base is the client fixture to start from: ClientTest, or one that draws.
template <typename Base>
class MapRuntimeFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    resources.Put("maps/mapconfig.bytes", ReadSample("mapconfig.json"));
    resources.Put("maps/maplist.bytes", ReadSample("maplist.json"));
    resources.Put("maps/config/default_camera.bytes", ReadSample("config/default_camera.json"));
    HRX::Map::MapModule::Init(HRX::Map::MapConfig::CreateFromFile("maps/mapconfig.bytes", &resources, nullptr));
  }

  void TearDown() override {
    HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    Base::TearDown();
  }

  // The sample world's data file, built from its description.
  void PutSampleWorld() {
    auto data = HRX::Map::tools::BuildSampleMap(ReadSample("sample_world/map.json"));
    resources.files["maps/sample_world/mapData1.bytes"] = HRX::Map::tools::MapWriter::Write(*data);
    data->OnDestroy();
  }

  // A data file of `data` under maps/<name>, and a map list naming it and the given others.
  void PutMap(const std::string& name, HRX::Map::config::VellornData& data) {
    resources.files["maps/" + name + "/mapData1.bytes"] = HRX::Map::tools::MapWriter::Write(data);
    data.OnDestroy();
  }

  // A camera root with its border clamp, and "MapCameraContainer" with one camera in it.
  platform::SceneObject& MakeCameraRoot(float height = 100) {
    platform::SceneObject& root = platform::SceneObject::Create("MapCamera");
    root.AddComponent<HRX::Map::MapCameraBorderClampByCurve>();
    root.Transform().SetPosition({0, height, 0});
    platform::SceneObject& container = platform::SceneObject::Create("MapCameraContainer", &root.Transform());
    platform::SceneObject& camera = platform::SceneObject::Create("Camera", &container.Transform());
    camera.AddComponent<platform::Camera>();
    return root;
  }

  void InitCameras(float height = 100) { HRX::Map::MapCameraMgr::Init(MakeCameraRoot(height)); }

  FakeMapResources resources;
};

using MapRuntimeTest = MapRuntimeFixture<ClientTest>;

// A small map of the given size with no layers, as the map writer writes it.
inline std::unique_ptr<HRX::Map::config::VellornData> SmallMap(float width, float height) {
  HRX::Map::config::MapWideValues values;
  values.width = width;
  values.height = height;
  values.groundTileSize = 100;
  values.frontTileSize = 100;
  auto data = std::make_unique<HRX::Map::config::VellornData>(values, HRX::Map::config::BackgroundSetting{},
                                                              HRX::Map::Version(2, 0));
  data->setting.dataFolder = "maps/small";
  return data;
}

}  // namespace hrx::test
