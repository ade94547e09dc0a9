// The sample world's files in memory under the map's resource manager, for the map benchmarks.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "map/core/map_resource_mgr.h"
#include "map/layers/decoration/decoration_tile_files.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map_writer.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"
#include "sample_decoration.h"
#include "sample_ground.h"
#include "sample_map.h"

namespace hrx::bench {

// A file of the sample maps folder as text (empty when it is missing).
inline std::string ReadSample(const std::string& relative) {
  std::ifstream in(std::string(HRX_SAMPLE_MAPS) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every instance a scene object with one mesh renderer and every template a stand-in of the same shape; with
// `standIns` false an instance is a bare scene object and there are no templates.
class SampleWorldHost : public HRX::Map::IMapResourceMgr {
 public:
  explicit SampleWorldHost(bool standIns = true) : standIns_(standIns) {}

  std::map<std::string, platform::Bytes> files;
  std::map<std::string, std::unique_ptr<platform::Object>> assets;  // typed assets by path

  void Put(const std::string& path, const std::string& text) {
    files[path] = platform::Bytes(text.begin(), text.end());
  }
  bool Exists(const std::string& path) override { return files.contains(path); }
  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo&) override {
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second.get();
  }
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    platform::SceneObject& made = platform::SceneObject::Create(path);
    if (standIns_) {
      platform::SceneObject::Create("Part", &made.Transform()).AddComponent<platform::MeshRenderer>().mesh = &Cube();
    }
    return &made;
  }
  platform::SceneObject* LoadPrefab(const std::string& path) override {
    if (!standIns_) return nullptr;
    platform::Handle<platform::SceneObject>& prefab = prefabs_[path];
    if (!prefab) {
      prefab = LoadGameObject(path);
      prefab->SetActive(false);
    }
    return prefab.Get();
  }
  platform::Object* LoadMaterial(const std::string&) override { return nullptr; }
  platform::Object* LoadTexture(const std::string&) override { return nullptr; }
  std::optional<platform::Bytes> LoadTextBytes(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) override {
    auto it = files.find(path);
    return it == files.end() ? nullptr : std::make_shared<const platform::Bytes>(it->second);
  }
  void UnloadText(const std::string&) override {}
  void UnloadAll(const std::string&) override {}

 private:
  platform::Mesh& Cube() {
    if (!cube_) cube_ = &platform::Mesh::Cube();
    return *cube_.Get();
  }
  bool standIns_;
  std::map<std::string, platform::Handle<platform::SceneObject>> prefabs_;
  platform::Handle<platform::Mesh> cube_;
};

// Every file the map reads for the sample world, written from its description as the content build writes them: the
// module's settings and camera, the map data, the front tiles, the ground's levels and the decorations.
inline void PutSampleWorld(SampleWorldHost& host) {
  namespace tools = HRX::Map::tools;
  host.Put("maps/mapconfig.bytes", ReadSample("mapconfig.json"));
  host.Put("maps/maplist.bytes", ReadSample("maplist.json"));
  host.Put("maps/config/default_camera.bytes", ReadSample("config/default_camera.json"));
  const std::string description = ReadSample("sample_world/map.json");
  auto data = tools::BuildSampleMap(description);
  host.files["maps/sample_world/mapData1.bytes"] = tools::MapWriter::Write(*data);
  data->OnDestroy();
  host.files["maps/sample_world/OptimizedTiles/OptimizedTileData.bytes"] = tools::SampleFrontTiles(description).Write();
  int ids = 0;
  host.files["maps/sample_world/Res/terrain_lod_data.bytes"] = tools::BuildSampleGround(description, ids).lods.Write();
  const tools::SampleDecoration decoration = tools::SampleDecorationFiles(description);
  const std::string bigTiles = HRX::Map::DecorationBigTileFolder("maps/sample_world");
  host.files[HRX::Map::DecorationHeaderPath(bigTiles)] = decoration.header.Write();
  host.files[HRX::Map::DecorationAllTilesPath(bigTiles)] = decoration.tiles.Write();
  // The default camera setting's border clamp curves, with the keys the content's maps script gives them.
  const auto clamp = [&host](const std::string& path, std::vector<platform::Vector2> keys, float topMaxOffset) {
    auto config = std::make_unique<HRX::Map::BorderClampConfig>();
    config->curveKeys = std::move(keys);
    config->topMaxOffset = topMaxOffset;
    host.assets[path] = std::move(config);
  };
  clamp("maps/config/border_clamp_x.asset", {{30, 25}, {200, 160}, {800, 640}}, 0);
  clamp("maps/config/border_clamp_z.asset", {{30, 15}, {200, 90}, {800, 360}}, -120);
}

// The camera root the map's camera expects: "MapCamera" with its border clamp, and its container with one camera.
inline platform::SceneObject& CreateCameraRoot() {
  platform::SceneObject& root = platform::SceneObject::Create("MapCamera");
  root.AddComponent<HRX::Map::MapCameraBorderClampByCurve>();
  platform::SceneObject& container = platform::SceneObject::Create("MapCameraContainer", &root.Transform());
  platform::SceneObject::Create("Camera", &container.Transform()).AddComponent<platform::Camera>();
  return root;
}

}  // namespace hrx::bench
