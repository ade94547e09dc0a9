/*
 * Runs a world map on its own by driving the map facade from one scene component. The first frame
 * sets the map up; each late frame then pumps input, runs the map's frame, copies the camera state
 * back into the fields and, while a map is loaded, handles the keys. Camera changes return through
 * a listener that sets the facade's look-at point and zoom. CreateEntity stands apart from this
 * cycle: it is static and works on the current map.
 */
#include "map/game/map_offline.h"

#include <string>

#include "framework/input/input_mgr.h"
#include "map/core/map_core_def.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/model/model_template.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/game/map_layer.h"
#include "map/game/map_mgr.h"
#include "map/layers/dynamic/dynamic_object_layer.h"
#include "map/layers/ground/radial_fading_transition.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/lod/building_lod_manager.h"
#include "map/view/lod/resource_building_lod.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

constexpr int kMiddleButton = 2;
// The middle of the map size that Start sets: 7200 / 2 = 3600 on both axes.
constexpr platform::Vector2 kZoomLookAt{3600, 3600};
constexpr platform::Vector2 kGlideLookAt{200, 200};
constexpr float kGlideZoom = 2.3f;
constexpr float kShakeDuration = 0.5f;
constexpr float kShakeRange = 0.5f;
constexpr float kShakeSpeed = 200;
constexpr float kGroundFarClip = 500;

}  // namespace

HRX_REGISTER(MapOffline);

void MapOffline::Describe(platform::Type<MapOffline>& type) {
  type.Field("MapName", &MapOffline::MapName)
      .Field("camerpos", &MapOffline::camerpos)
      .Field("mTestRadius", &MapOffline::mTestRadius);
}

void MapOffline::OnFirstFrame() { Start(); }

void MapOffline::Start() {
  MapMgr::SetMapSize(7200);
  MapMgr::Init();
  // LoadMap is false when the camera manager has no camera root; the second test guards the
  // dereference below. Either failure leaves mStarted false, while the late frames still run.
  if (!MapMgr::LoadMap(MapName, 0, 0) || !Map::currentMap()) return;
  mStarted = true;
  Map& map = *Map::currentMap();
  const MapSetting* setting = MapManager::GetSetting(MapName);
  const std::string folder = setting ? setting->dataFileFolder.value_or("") : std::string();
  // A map without a navigation mesh is looked at without one.
  const std::string navigation = MapCoreDef::GetNavMeshDataFilePath(folder);
  if (MapModuleResourceMgr::Exists(navigation)) {
    MapMgr::StartInitNavigation(navigation);
    MapMgr::WaitInitNavigation();
  } else {
    platform::Console::Info("Offline map " + map.name() + " has no navigation mesh " + navigation);
  }
  MapMgr::CreateDebugCamera();
  if (setting && setting->defaultCameraSetting) MapCameraMgr::SetActiveCameraSetting(*setting->defaultCameraSetting);
  // Set before the first camera move below, so a change reported by that move already reaches the
  // facade. The ground point is lookAt's x and z; the height is passed separately.
  MapCameraMgr::SetCameraPositionChangingListener([](const platform::Vector3& lookAt, float cameraHeight, float zoom) {
    MapMgr::SetLookAtPosition(lookAt.x, lookAt.z, cameraHeight);
    MapMgr::SetZoom(zoom);
  });
  InstallPaperLOD();
  MapCameraMgr::MoveCameraToTargetInstantly(camerpos);
  // Replaces the range Init worked out from the map size with the loaded map's own extent, from 0
  // to its width and height.
  MapCameraMgr::SetCameraMoveLookAtRange(0, 0, map.mapWidth(), map.mapHeight());
  platform::Console::Info("Offline map " + map.name() + " loaded with " + std::to_string(map.GetMapLayerCount()) +
                          " layers");
}

// The far level's cover: the template is read, not placed; the transition keeps its own copy.
void MapOffline::InstallPaperLOD() {
  const platform::SceneObject* cover = MapModuleResourceMgr::LoadPrefab(kPaperLODPrefab);
  MapCameras* cameras = MapCameraMgr::MapCamera();
  platform::Camera* camera = cameras ? cameras->firstCamera() : nullptr;
  if (!cover || !camera) return;
  if (!camera->Owner().GetComponent<RadialFadingTransitionImpl>()) {
    camera->Owner().AddComponent<RadialFadingTransitionImpl>();
  }
  auto nothing = [](bool) {};
  MapMgr::SetGroundLayerLODSwitchTransitionHandler(std::make_shared<RadialFadingTransition>(
      *cover, static_cast<float>(MIN_PAGER_CAMERA_HEIGHT), static_cast<float>(MAX_NORMAL_CAMERA_HEIGHT),
      kPaperLODCameraSetting, true, nothing, nothing, nullptr));
}

// The facade's frame comes before the read-back, so camerHeight and camerpos hold this frame's
// camera. Without a loaded map the keys are skipped, since ShowObstacles and
// IsIntersectWithObstacle need one.
void MapOffline::OnLateFrame() {
  InputMgr::Update();
  MapMgr::LateUpdate();
  camerHeight = MapCameraMgr::currentCameraHeight();
  if (platform::SceneObject* root = MapCameraMgr::MapCameraRoot()) camerpos = root->Transform().Position();
  if (!MapMgr::IsLoaded()) return;
  ReadKeys();
}

void MapOffline::ReadKeys() {
  using platform::Input;
  using platform::Key;
  if (Input::GetKeyDown(Key::kG)) {
    mIsObstacleVisible = !mIsObstacleVisible;
    MapMgr::ShowObstacles(mIsObstacleVisible);
  }
  // Worked out every frame after LateUpdate, so it fits the camera just updated, and before the
  // middle button's tests use it.
  mMouseGround = MapMgr::ConvertScreenPositionToWorldPosition(Input::MousePosition());
  if (Input::GetKeyDown(Key::kP)) MapCameraMgr::Shake(kShakeDuration, kShakeRange, kShakeSpeed);
  if (Input::GetKeyDown(Key::kZ)) {
    // Flipped before use: the field starts false, so the first press goes to "max" and the second
    // to "world_min".
    mZoomToMax = !mZoomToMax;
    MapCameraMgr::MoveCameraToTarget(kZoomLookAt.x, kZoomLookAt.y,
                                     MapCameraMgr::GetCameraZoom(mZoomToMax ? "max" : "world_min"), 0.3f, 0.3f, {},
                                     true, false);
  }
  if (Input::GetMouseButtonDown(kMiddleButton)) {
    MapMgr::IsIntersectWithObstacle(mMouseGround.x, mMouseGround.z, mTestRadius);
    ResourceBuildingLODTest::Test(mMouseGround, false);
  }
  BuildingLODManagerController::Update(false);
  if (Input::GetKeyDown(Key::kC)) {
    if (mCurveZoomIn) {
      MapCameraMgr::SetActiveCameraSetting(kGroundCameraSetting);
      // The clip plane update goes off before the far plane is fixed at 500; left on, it could
      // overwrite that value. The way back turns it on again.
      MapCameraMgr::set_enableUpdateClipPlane(false);
      if (MapCameras* cameras = MapCameraMgr::MapCamera()) cameras->set_farClipPlane(kGroundFarClip);
      MapCameraMgr::StartCurveZoom(0, 4.36f, 5, 0.3f);
    } else {
      MapCameraMgr::set_enableUpdateClipPlane(true);
      // The main setting is handed to the zoom as a callback rather than set here, so the ground
      // setting is still active when the climb is requested.
      MapCameraMgr::StartCurveZoom(0, 20, 45, 0.3f, [] { MapCameraMgr::SetActiveCameraSetting(kMainCameraSetting); });
    }
    mCurveZoomIn = !mCurveZoomIn;
  }
  if (Input::GetKeyDown(Key::kM)) {
    MapCameraMgr::MoveCameraToTarget(kGlideLookAt.x, kGlideLookAt.y, kGlideZoom, 1, 1, {}, false, false);
  }
}

// Every check comes before the random turn and the object id are drawn, so a failed call uses up
// neither. The entity is shared: the dynamic wrapper is given the same one the caller receives.
std::shared_ptr<DynamicEntity> MapOffline::CreateEntity(const platform::Vector3& position) {
  Map* map = Map::currentMap();
  const std::string path(kTroopPrefabPath);
  if (!map || !MapModuleResourceMgr::Exists(path)) return nullptr;
  ModelTemplate* modelTemplate = map->GetOrCreateModelTemplate(0, path, false, false);
  if (!modelTemplate) return nullptr;
  const float turn = platform::Random::Shared().Range(0.0f, 360.0f);
  auto entity =
      std::make_shared<DynamicEntity>(map->nextCustomObjectID(), kAddToObjectList, position,
                                      platform::Euler(0, turn, 0), platform::Vector3(1, 1, 1), modelTemplate->id());
  MapLayerDynamicObject::AddEntity(entity);
  return entity;
}

}  // namespace HRX::Map
