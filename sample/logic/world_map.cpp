#include "sample/logic/world_map.h"

#include "framework/resources/resource_mgr.h"
#include "map/core/layer/map_layer.h"
#include "map/core/map_module.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace Game {

HRX_REGISTER(WorldMap);

namespace {

constexpr float kCameraHeight = 120;  // metres

}  // namespace

// The map cameras' root: "MapCameraContainer" with one camera, looking down at the map.
platform::SceneObject& WorldMap::MakeCameraRoot() {
  platform::SceneObject& root = platform::SceneObject::Create("MapCamera", &Transform());
  root.Transform().SetPosition({1800, kCameraHeight, 1800});
  auto& container = platform::SceneObject::Create("MapCameraContainer", &root.Transform());
  auto& camera = platform::SceneObject::Create("Camera", &container.Transform());
  camera.Transform().SetLocalEulerAngles({50, 0, 0});
  camera.AddComponent<platform::Camera>();
  return root;
}

bool ContentMapResources::Exists(const std::string& path) { return HRX::ResourceMgr::Exists(path); }

platform::Object* ContentMapResources::LoadResource(const std::string& path, const platform::TypeInfo& type) {
  return HRX::ResourceMgr::LoadResource(type, path);
}

platform::SceneObject* ContentMapResources::LoadGameObject(const std::string& path) {
  return HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
}

platform::SceneObject* ContentMapResources::LoadPrefab(const std::string& path) {
  if (const auto found = standIns_.find(path); found != standIns_.end() && found->second) return found->second.Get();
  auto* source = HRX::ResourceMgr::LoadResource<platform::Template>(path, false, false);
  if (!source) return nullptr;
  if (!holder_) {
    platform::SceneObject& holder = platform::SceneObject::Create("MapTemplates", parent_ ? parent_.Get() : nullptr);
    holder.SetActive(false);
    holder_ = &holder;
  }
  platform::SceneObject& standIn = source->Instantiate(&holder_->Transform());
  if (!standIns_.try_emplace(path, &standIn).second) {
    // A stand-in of this path was destroyed by someone else: this one replaces it, under the same asset reference.
    HRX::ResourceMgr::Unload(path);
    standIns_[path] = &standIn;
  }
  return &standIn;
}

ContentMapResources::~ContentMapResources() {
  for (const auto& [path, standIn] : standIns_) HRX::ResourceMgr::Unload(path);
  if (holder_) platform::SceneObject::Destroy(holder_.Get());
}

platform::Object* ContentMapResources::LoadMaterial(const std::string& path) {
  return HRX::ResourceMgr::LoadMaterial(path);
}

platform::Object* ContentMapResources::LoadTexture(const std::string& path) {
  return HRX::ResourceMgr::LoadTexture(path);
}

std::optional<platform::Bytes> ContentMapResources::LoadTextBytes(const std::string& path) {
  return HRX::ResourceMgr::LoadTextBytes(path);
}

std::shared_ptr<const platform::Bytes> ContentMapResources::LoadTextStream(const std::string& path) {
  auto bytes = HRX::ResourceMgr::LoadTextBytes(path);
  return bytes ? std::make_shared<const platform::Bytes>(std::move(*bytes)) : nullptr;
}

void ContentMapResources::UnloadText(const std::string& path) { HRX::ResourceMgr::UnloadText(path); }

void WorldMap::OnCreate() {
  resources_ = std::make_unique<ContentMapResources>(Transform());
  try {
    auto config = HRX::Map::MapConfig::CreateFromFile(std::string(kConfigPath), resources_.get(), nullptr);
    if (!config) {
      platform::Console::Warning("World map: the content has no " + std::string(kConfigPath));
      return;
    }
    HRX::Map::MapModule::Init(config);
    HRX::Map::MapCameraMgr::Init(MakeCameraRoot());
    HRX::Map::Map* map = HRX::Map::MapManager::LoadMap();
    if (!map) return;  // the map manager has said why
    std::string plugins;
    for (const std::string& name : map->data()->pluginLayerNames()) {
      const bool loaded = map->GetMapLayer(name) != nullptr;
      plugins += (plugins.empty() ? "" : ", ") + name + (loaded ? "" : " (not loaded)");
    }
    platform::Console::Info("World map " + map->name() + " loaded with " + std::to_string(map->GetMapLayerCount()) +
                            " layers; plug-in layers: " + (plugins.empty() ? "none" : plugins));
  } catch (const std::exception& e) {
    platform::Console::Error(std::string("World map: ") + e.what());
  }
}

void WorldMap::OnDestroy() {
  HRX::Map::MapManager::UnloadAllMaps();
  HRX::Map::MapCameraMgr::Uninit();
  if (HRX::Map::MapModuleResourceMgr::resourceManagerImpl() == resources_.get()) {
    HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
  }
  resources_.reset();
}

}  // namespace Game
