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
#include "sample/logic/map_units.h"
#include "toolkit/actions/ui_action_mgr.h"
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

// The map as the game drives it, in the facade's order: map size, start, load, camera setting, the camera listener
// that moves the look-at point and the zoom, the camera over the middle of the map, and the look-at range.
HRX::Map::Map* WorldMap::StartMap() {
  HRX::Map::MapMgr::SetMapSize(kMapSize);
  HRX::Map::MapMgr::Init();
  const std::string name = HRX::Map::MapManager::mapSettings().activeMapName.value_or("");
  const HRX::Map::MapSetting* setting = HRX::Map::MapManager::GetSetting(name);
  const platform::Vector3 origin = setting ? setting->origin : platform::Vector3{0, 0, 0};
  if (!HRX::Map::MapMgr::LoadMap(name, origin.x, origin.z)) return nullptr;
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (setting && setting->defaultCameraSetting && !setting->defaultCameraSetting->empty()) {
    HRX::Map::MapCameraMgr::SetActiveCameraSetting(*setting->defaultCameraSetting);
  }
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
  groundSwitch_ = InstallPaperMapTransition(*map);
  overlays_ = std::make_unique<MapOverlays>(*map, platform::Vector3{origin.x + map->mapWidth() / 2, 0,
                                                                    origin.z + map->mapHeight() / 2});
  MapUnits::Spawn(*map, {origin.x + map->mapWidth() / 2, 0, origin.z + map->mapHeight() / 2});
  territories_ = std::make_unique<MapTerritories>(
      platform::Vector3{origin.x + map->mapWidth() / 2, 0, origin.z + map->mapHeight() / 2});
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
  // The HUD's timed UI actions, one step a frame.
  HRX::UI::UIActionMgr::Update();
  if (!HRX::Map::MapMgr::IsLoaded()) return;
  ApplyViewRequest();
  HRX::Map::MapMgr::LateUpdate();
  HRX::Map::BuildingLODManagerController::Update(false);
  DriveModelLayers();
  if (overlays_) overlays_->Drive(platform::Time::Delta());
  if (territories_) territories_->Drive();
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

void WorldMap::OnCreate() {
  try {
    if (!HRX::ResourceMgr::Exists(HRX::Map::MapMgr::kModuleConfigPath)) {
      platform::Console::Warning(std::string("World map: the content has no ") + HRX::Map::MapMgr::kModuleConfigPath);
      return;
    }
    HRX::Map::Map* map = StartMap();
    if (!map) return;  // the map manager has said why
    HRX::Map::GestureManager::RegisterGestureListener(HRX::Map::GestureType::DoubleClick,
                                                      platform::Bind(this, &WorldMap::OnDoubleClick));
    HRX::Map::GestureManager::RegisterGestureListener(HRX::Map::GestureType::kOneFingerTap,
                                                      platform::Bind(this, &WorldMap::OnTap));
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

void WorldMap::OnTap(HRX::Map::Gesture& gesture) {
  auto* tap = dynamic_cast<HRX::Map::OneFingerTapGesture*>(&gesture);
  if (!tap || !HRX::Map::MapMgr::IsLoaded()) return;
  const platform::Vector2 at = tap->position();
  HRX::Map::MapMgr::MapOnTap(HRX::Map::MapMgr::GetMapHitPosition(at.x, at.y));
}

void WorldMap::OnDestroy() {
  HRX::Map::GestureManager::UnregisterGestureListener(HRX::Map::GestureType::DoubleClick,
                                                      platform::Bind(this, &WorldMap::OnDoubleClick));
  HRX::Map::GestureManager::UnregisterGestureListener(HRX::Map::GestureType::kOneFingerTap,
                                                      platform::Bind(this, &WorldMap::OnTap));
  HRX::Map::MapCameraMgr::UnsetCameraPositionChangingListener();
  overlays_.reset();
  territories_.reset();
  SampleCity::Remove();
  HRX::Map::MapMgr::UnloadAllMaps();
  groundSwitch_.reset();
  HRX::Map::MapMgr::DeInit();
}

}  // namespace Game
