#include "sample/logic/world_map.h"

#include <algorithm>

#include "framework/input/input_mgr.h"
#include "framework/resources/resource_mgr.h"
#include "map/core/layer/map_layer.h"
#include "map/core/map_module.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/core/runtime/map_manager.h"
#include "map/game/map_mgr.h"
#include "map/layers/model/model_layer.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/input/gesture_manager.h"
#include "map/view/lod/building_lod_manager.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_utils.h"
#include "platform/scene/application.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "sample/logic/sample_city.h"

namespace Game {

HRX_REGISTER(WorldMap);

// The map as the game drives it: the facade's start on the map root, the load of the list's active map, the camera
// listener that moves the look-at point and the zoom, and the look at the middle of the map from the root's height.
HRX::Map::Map* WorldMap::StartMap() {
  HRX::Map::MapMgr::SetMapSize(kMapSize);
  HRX::Map::MapMgr::Init();
  const std::string name = HRX::Map::MapManager::mapSettings().activeMapName.value_or("");
  const HRX::Map::MapSetting* setting = HRX::Map::MapManager::GetSetting(name);
  const platform::Vector3 origin = setting ? setting->origin : platform::Vector3{0, 0, 0};
  if (!HRX::Map::MapMgr::LoadMap(name, origin.x, origin.z)) return nullptr;
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  HRX::Map::MapCameraMgr::SetCameraPositionChangingListener(
      [](const platform::Vector3& lookAt, float cameraHeight, float zoom) {
        HRX::Map::MapMgr::SetLookAtPosition(lookAt.x, lookAt.z, cameraHeight);
        HRX::Map::MapMgr::SetZoom(zoom);
      });
  // The map's own rectangle bounds the view centre; a drag may pull it a little past the edge, and it springs back.
  HRX::Map::MapCameraMgr::ClearCameraMoveLookAtRange();
  HRX::Map::MapCameraMgr::SetCameraDragBounceRange(kDragBounceRange);
  const float height = HRX::Map::MapCameraMgr::currentCameraHeight();
  HRX::Map::MapMgr::SetLookAtPosition(origin.x + map->mapWidth() / 2, origin.z + map->mapHeight() / 2, height);
  HRX::Map::MapMgr::SetZoom(map->CalculateCameraZoom(height));
  overlays_ = std::make_unique<MapOverlays>(*map, platform::Vector3{origin.x + map->mapWidth() / 2, 0,
                                                                    origin.z + map->mapHeight() / 2});
  ReadViewRequest();
  // A city and a resource spot near the start point, as the game logic places its own.
  const platform::Vector3 centre{origin.x + map->mapWidth() / 2, 0, origin.z + map->mapHeight() / 2};
  SampleCity::Place(centre + kCityOffset, centre + kSpotOffset);
  return map;
}

void WorldMap::ReadViewRequest() {
  const std::string& url = platform::Application::AbsoluteURL();
  const std::string_view key = "map_view=";
  const auto at = url.find(key);
  if (at == std::string::npos) return;
  const auto start = at + key.size();
  const std::string_view value = std::string_view(url).substr(start, url.find('&', start) - start);
  std::vector<float> numbers;
  for (std::string_view part : platform::Split(value, ',')) {
    const std::optional<float> number = platform::ParseFloat(part);
    if (!number) {
      platform::Console::Warning("map_view needs x,z,height[,pan[,frames]]: " + std::string(value));
      return;
    }
    numbers.push_back(*number);
  }
  if (numbers.size() < 3 || !(numbers[2] > 0)) {
    platform::Console::Warning("map_view needs x,z,height[,pan[,frames]]: " + std::string(value));
    return;
  }
  view_ = ViewRequest{numbers[0], numbers[1], numbers[2], numbers.size() > 3 ? numbers[3] : 0.0f,
                      numbers.size() > 4 ? static_cast<int>(numbers[4]) : -1};
}

void WorldMap::ApplyViewRequest() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!view_ || !map) return;
  // Through the camera manager, so that what reads its heights (the city level of detail) sees the same camera.
  HRX::Map::MapCameraMgr::MoveCameraToTargetInstantly(
      map->CalculateCameraPositionFromLookAtPosition(view_->x, view_->z, view_->height, 0));
  if (view_->panFrames == 0) return;
  view_->x += view_->pan;
  if (view_->panFrames > 0) --view_->panFrames;
}

void WorldMap::OnLateFrame() {
  // The touches of the frame reach the map's touch source before the facade's frame step reads them.
  HRX::InputMgr::Update();
  if (!HRX::Map::MapMgr::IsLoaded()) return;
  ApplyViewRequest();
  HRX::Map::MapMgr::LateUpdate();
  HRX::Map::BuildingLODManagerController::Update(false);
  DriveModelLayers();
  if (overlays_) overlays_->Drive(platform::Time::Delta());
}

// The facade has no wrapper for model layers (the railway among them): the game logic passes them the view when it
// changed.
void WorldMap::DriveModelLayers() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  const platform::Rect viewport = map->viewport;
  const float zoom = map->GetZoom();
  if (drivenOnce_ && viewport == drivenViewport_ && zoom == drivenZoom_) return;
  drivenOnce_ = true;
  drivenViewport_ = viewport;
  drivenZoom_ = zoom;
  for (int i = 0; i < map->GetMapLayerCount(); ++i) {
    if (auto* layer = dynamic_cast<HRX::Map::ModelLayer*>(map->GetMapLayer(i))) layer->UpdateViewport(viewport, zoom);
  }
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
    HRX::Map::Map* map = StartMap();
    if (!map) return;  // the map manager has said why
    HRX::Map::GestureManager::RegisterGestureListener(HRX::Map::GestureType::DoubleClick,
                                                      platform::Bind(this, &WorldMap::OnDoubleClick));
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

void WorldMap::OnDoubleClick(HRX::Map::Gesture& gesture) {
  auto* click = dynamic_cast<HRX::Map::DoubleClickGesture*>(&gesture);
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!click || !map || gesture.state() != HRX::Map::GestureState::Starting) return;
  const platform::Vector3 at = click->ClickWorldPosition();
  // Closer by a share of the height, never below the lowest height the camera may take.
  const float height = std::max(HRX::Map::MapCameraMgr::currentCameraHeight() * kGlideHeightShare,
                                HRX::Map::MapCameraMgr::currentMinimumHeight());
  HRX::Map::MapCameraMgr::MoveCameraToTarget(at.x, at.z, map->CalculateCameraZoom(height), kGlideDuration,
                                             kGlideZoomDuration, {}, true);
}

void WorldMap::OnDestroy() {
  HRX::Map::GestureManager::UnregisterGestureListener(HRX::Map::GestureType::DoubleClick,
                                                      platform::Bind(this, &WorldMap::OnDoubleClick));
  HRX::Map::MapCameraMgr::UnsetCameraPositionChangingListener();
  overlays_.reset();
  SampleCity::Remove();
  HRX::Map::MapMgr::UnloadAllMaps();
  HRX::Map::MapMgr::DeInit();
  if (HRX::Map::MapModuleResourceMgr::resourceManagerImpl() == resources_.get()) {
    HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
  }
  resources_.reset();
}

}  // namespace Game
