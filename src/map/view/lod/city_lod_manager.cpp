/*
 * Keeps the registries of enabled cities and of cities on screen, and runs a pass over them. The
 * pass first settles which city is shown in full, then updates the registered cities. The enter
 * and leave hooks only raise flags and store the place left; the camera limits change once, after
 * the loop, with entering ahead of leaving. Calls out may add or remove cities, so both loops walk
 * copies. The last part builds a test city from templates.
 */
#include "map/view/lod/city_lod_manager.h"

#include <algorithm>
#include <limits>

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/lod/city_wall.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

HRX_REGISTER(CityLODManager);
HRX_REGISTER(CityLODTest);

namespace {

struct CityRegistries {
  CityLODManager::Registry allCities;
  CityLODManager::Registry citiesInViewport;
  bool enterCity = false;
  bool leaveCity = false;
  float leaveCityRadius = 0;
  platform::Vector3 leaveCityPosition{0, 0, 0};
  platform::Event<bool> playerCityEnterLeaveViewport;
  platform::Handle<platform::SceneObject> testObject;
  CityLODManager::Registry snapshot;  // the pass's copy of allCities, reused
  CityLODManager::Registry viewportSnapshot;  // the selection's copy of citiesInViewport, reused
};
platform::RunLocal<CityRegistries> gCities;

// Shifts the later entries down instead of swapping in the last one, because registry order
// decides the update order and the winner of a distance tie.
bool Erase(CityLODManager::Registry& registry, std::int32_t id) {
  const auto it = std::find_if(registry.begin(), registry.end(), [id](const auto& entry) { return entry.first == id; });
  if (it == registry.end()) return false;
  registry.erase(it);
  return true;
}

bool Contains(const CityLODManager::Registry& registry, std::int32_t id) {
  return std::any_of(registry.begin(), registry.end(), [id](const auto& entry) { return entry.first == id; });
}

float CitySquaredDistance(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// ---- The registries and the pass ----

const CityLODManager::Registry& CityLODManager::citiesInViewport() { return gCities->citiesInViewport; }
const CityLODManager::Registry& CityLODManager::allCities() { return gCities->allCities; }
platform::Event<bool>& CityLODManager::PlayerCityEnterLeaveViewport() { return gCities->playerCityEnterLeaveViewport; }
// A pass clears both flags before its city loop, so a value set between passes never reaches the
// camera step.
void CityLODManager::SetEnterCity(bool enter) { gCities->enterCity = enter; }
void CityLODManager::SetLeaveCity(bool leave) { gCities->leaveCity = leave; }
bool CityLODManager::IsEnterCity() { return gCities->enterCity; }
bool CityLODManager::IsLeaveCity() { return gCities->leaveCity; }

void CityLODManager::UpdateAllCities(bool forceUpdate, const platform::Rect& viewport) {
  // Runs before the cities update, so it works on the viewport membership left by the previous
  // pass; a city that comes into view now is weighed in the next one.
  UpdateCityInViewportCall();
  CityRegistries& registries = *gCities;
  registries.enterCity = false;
  registries.leaveCity = false;
  // A snapshot kept between passes, so that a pass allocates nothing; a nested pass takes a list of its own.
  Registry snapshot;
  snapshot.swap(registries.snapshot);
  snapshot.assign(registries.allCities.begin(), registries.allCities.end());
  for (const auto& [id, handle] : snapshot) {
    CityLODManager* city = handle.Get();
    // A callback from an earlier city may have destroyed this one, which empties its handle, or
    // only disabled it, which clears mRegistered while the copy still lists it.
    if (city && city->mRegistered) city->UpdateCity(forceUpdate, viewport);
  }
  snapshot.swap(gCities->snapshot);
  if (registries.enterCity) {
    DoEnterCity();
  } else if (registries.leaveCity) {
    DoLeaveCity();
  }
}

void CityLODManager::UpdateCityInViewportCall() {
  // A copy kept between passes (the calls out may change the registry), so that a pass allocates nothing.
  Registry snapshot;
  snapshot.swap(gCities->viewportSnapshot);
  snapshot.assign(gCities->citiesInViewport.begin(), gCities->citiesInViewport.end());
  // With fewer than two entries nearest stays null and the flag goes to false, so a city left
  // alone on screen is no longer reduced to its main building.
  CityLODManager* nearest = snapshot.size() >= 2 ? GetNearestCityToViewCenter(snapshot) : nullptr;
  for (const auto& [id, handle] : snapshot) {
    if (CityLODManager* city = handle.Get()) city->set_onlyShowMainCity(nearest != nullptr && city != nearest);
  }
  snapshot.swap(gCities->viewportSnapshot);
}

CityLODManager* CityLODManager::GetNearestCityToViewCenter(const Registry& cities) {
  Map* map = Map::currentMap();
  const platform::Vector3 centre = map ? map->viewCenter() : platform::Vector3{0, 0, 0};
  CityLODManager* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& [id, handle] : cities) {
    CityLODManager* city = handle.Get();
    if (!city) continue;
    const float d = CitySquaredDistance(city->position(), centre);
    // The first live city is taken whatever its distance, so the result is null only when no
    // handle is live. Squared distances 9, 4, 4 give the second city.
    if (!nearest || d < best) {
      nearest = city;
      best = d;
    }
  }
  return nearest;
}

// Without the new height algorithm, the minimum returns to the setting's lowest value and a height
// change enabled by DoLeaveCity is stopped. The scroll limit is lifted under both algorithms.
void CityLODManager::DoEnterCity() {
  if (!MapModule::useNewCameraHeightAutoUpdateAlgorithm()) {
    if (const MapCameraSetting* setting = MapCameraMgr::cameraSetting()) {
      MapCameraMgr::set_currentMinimumHeight(setting->cameraMinHeight());
    }
    MapCameraMgr::DisableChangeCameraHeight();
  }
  MapCameraMgr::SetScrollHeightLimit(false);
}

void CityLODManager::DoLeaveCity() {
  MapCameraMgr::SetScrollHeightLimit(true);
  if (MapModule::useNewCameraHeightAutoUpdateAlgorithm()) return;
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  if (!setting) return;
  const CityRegistries& registries = *gCities;
  const float h = MapCameraMgr::currentCameraHeight();
  const float out = setting->GetOutofCityCameraHeight();
  // Both tests include equality. With out at 30, a camera at 20 keeps its minimum and gets the
  // height change up to 30; at 30 the minimum is set and the change enabled; at 40 the minimum
  // becomes 30 and the change is disabled.
  if (h >= out) MapCameraMgr::set_currentMinimumHeight(out);
  if (h <= out) {
    MapCameraMgr::EnableChangeCameraHeight(registries.leaveCityPosition, registries.leaveCityRadius,
                                           {setting->cameraMinHeight(), out}, xzDistanceAndHeightRatioRange(),
                                           cameraRisingSpeedRange());
  } else {
    MapCameraMgr::DisableChangeCameraHeight();
  }
}

// ---- One city ----

void CityLODManager::OnEnableImpl() {
  CityRegistries& registries = *gCities;
  const std::int32_t id = InstanceId(Owner());
  // Dropping an old entry first keeps one entry per city when enabling is repeated, and moves the
  // city to the end of the order.
  Erase(registries.allCities, id);
  registries.allCities.emplace_back(id, this);
  mRegistered = true;
  mIsInViewport = false;
}

// Runs on disable and again on destroy; a repeated call finds nothing to erase. The marks go with
// the entries, so a city enabled again in view is treated as newly entering.
void CityLODManager::Unregister() {
  CityRegistries& registries = *gCities;
  const std::int32_t id = InstanceId(Owner());
  Erase(registries.allCities, id);
  Erase(registries.citiesInViewport, id);
  mInViewportRegistry = false;
  mRegistered = false;
  mIsInViewport = false;
}

void CityLODManager::OnDisableImpl() { Unregister(); }
void CityLODManager::OnDestroyImpl() { Unregister(); }

// The wall is held as a handle and also as a raw pointer in mAllObjects. The raw pointer depends
// on SetOwner, through which the wall's OnDestroy reaches RemoveWall. A wall object without a
// CityWall component counts as no wall.
void CityLODManager::SetCitySceneObjects(platform::SceneObject* wall, platform::SceneObject* item,
                                         platform::SceneObject* area, platform::SceneObject* slot) {
  CityWall* wallElement = wall ? wall->GetComponent<CityWall>() : nullptr;
  mCityWall = wallElement;
  mItemRoot = item;
  if (item) item->SetActive(false);
  mAreaRoot = area;
  mSlotRoot = slot;
  if (wallElement) {
    wallElement->SetOwner(this);
    mAllObjects.push_back(wallElement);
  }
  CreateCollidableList();
}

CityWall* CityLODManager::cityWall() const { return mCityWall.Get(); }

void CityLODManager::RemoveWall(IBuildingElement* wall) {
  std::erase(mAllObjects, wall);
  // Lets a pass that noted the number earlier see that mAllObjects changed under it. The remaining
  // elements then drop their own raw pointers to the wall.
  ++mListVersion;
  for (IBuildingElement* element : mAllObjects) element->ForgetElement(wall);
  mCityWall = nullptr;
}

void CityLODManager::ShowWall(bool visible) {
  if (CityWall* wall = mCityWall.Get()) wall->SetVisible(visible);
}

void CityLODManager::SetDecorationsActive(bool isActive) {
  for (const auto* group : {&mItemRoot, &mAreaRoot, &mSlotRoot}) {
    if (platform::SceneObject* object = group->Get()) object->SetActive(isActive);
  }
}

CityLODManager::CityLODState CityLODManager::GetState() const {
  const float h = MapCameraMgr::currentCameraHeight();
  // Both limits are inclusive and this one is tested first. With limits 20 and 50, height 20 is
  // Expanded, 35 is Scaling and 50 is Iconic.
  if (h <= cityCollapseCameraHeight()) return CityLODState::Expanded;
  if (h >= cityOpenCameraHeight()) return CityLODState::Iconic;
  return CityLODState::Scaling;
}

std::int32_t CityLODManager::GetCameraHeightSection() const {
  if (mCities.empty()) return 0;
  const float h = MapCameraMgr::currentCameraHeight();
  const IBuildingElement* first = mCities.front();
  if (h >= first->upperHeight()) return 2;
  if (h <= first->lowerHeight()) return 0;
  return 1;
}

void CityLODManager::set_onlyShowMainCity(bool value) {
  if (value == mOnlyShowMainCity) return;
  mOnlyShowMainCity = value;
  MarkDirty();
  const std::int32_t section = GetCameraHeightSection();
  // Lifting the restriction does not show everything: in section 0 the wall and decorations
  // return, in section 1 the wall alone, and in section 2 both are off.
  if (!value && section != 2) {
    ShowWall(true);
    // Switching the wall runs its visibility handlers, which may destroy this city, so its members
    // must not be used before this check.
    if (IsDestroyed()) return;
    SetDecorationsActive(section == 0);
  } else {
    ShowWall(false);
    if (IsDestroyed()) return;
    SetDecorationsActive(false);
  }
}

void CityLODManager::UpdateCityEnterLeaveViewport(bool inView) {
  if (inView == mIsInViewport) return;
  mIsInViewport = inView;
  if (!mIsPlayerCity) {
    DoUpdateCity();
  } else {
    gCities->playerCityEnterLeaveViewport.Invoke(inView);
  }
}

void CityLODManager::UpdateCitiesInViewport(bool inView) {
  // The player's city is not added here, so it does not compete for nearest and is not reduced by
  // that choice.
  if (mIsPlayerCity) return;
  CityRegistries& registries = *gCities;
  // The city's own mark saves a walk of the registry for every city in every frame.
  if (inView == mInViewportRegistry) return;
  const std::int32_t id = InstanceId(Owner());
  if (inView) {
    if (!Contains(registries.citiesInViewport, id)) registries.citiesInViewport.emplace_back(id, this);
  } else {
    Erase(registries.citiesInViewport, id);
  }
  mInViewportRegistry = inView;
}

void CityLODManager::EnterCity() { gCities->enterCity = true; }

void CityLODManager::LeaveCity() {
  CityRegistries& registries = *gCities;
  // The place is copied now because DoLeaveCity runs after the loop, when this city may be gone.
  // If several cities are left in one pass, the last one updated supplies it.
  registries.leaveCity = true;
  registries.leaveCityRadius = mCityRadius;
  registries.leaveCityPosition = position();
}

void CityLODManager::OnDownScaleChange(float, bool cameraRising) {
  SetDecorationsActive(!cameraRising);
  InvokeDownScaleEvent(cameraRising);
}

void CityLODManager::OnUpScaleChange(float, bool cameraRising) { InvokeUpScaleEvent(cameraRising); }

// ---- The test city ----

platform::SceneObject* InstantiateRuntimeTemplate(const std::string& name) {
  // With the directory res/map, the name Wall/a becomes res/map/Wall/a.prefab. A dot in a folder
  // name does not count as an extension, so res.a/wall still gets the suffix.
  std::string path = MapModule::runtimeMapResDirectory().value_or("");
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  // The content stores templates under their extension.
  if (path.rfind('.') == std::string::npos || path.rfind('.') < path.rfind('/')) path += ".prefab";
  return MapModuleResourceMgr::LoadGameObject(path);
}

platform::SceneObject* CityLODTest::testObject() { return gCities->testObject.Get(); }

platform::SceneObject* CityLODTest::Test(const platform::Vector3& pos) {
  CityRegistries& registries = *gCities;
  platform::SceneObject* object = registries.testObject.Get();
  if (!object) {
    object = &platform::SceneObject::Create(kObjectName);
    registries.testObject = object;
  }
  CityLODTest* test = object->GetComponent<CityLODTest>();
  if (!test) test = &object->AddComponent<CityLODTest>();
  return test->Create(pos);
}

platform::SceneObject* CityLODTest::Create(const platform::Vector3& pos) {
  static constexpr const char* kBuildings[] = {
      "world_map/building/building_16/building_16_rescale", "world_map/building/building_17/building_17_rescale",
      "world_map/building/building_18/building_18_rescale", "world_map/building/building_19/building_19_rescale",
      "world_map/building/building_16/building_16_rescale", "world_map/building/building_17/building_17_rescale",
      "world_map/building/building_18/building_18_rescale"};
  platform::SceneObject& root = platform::SceneObject::Create("City Root");
  root.Transform().SetPosition(pos);
  platform::SceneObject* wall = InstantiateRuntimeTemplate(kWallPath);
  // Without the wall there are no helper positions to build on, so the caller gets the bare root,
  // with no children and no manager.
  if (!wall) {
    platform::Console::Error(std::string("CityLODTest: the wall template is missing: ") + kWallPath);
    return &root;
  }
  // Comes before the helper lookups: the buildings copy world positions and rotations from the
  // wall's children, and those depend on the root.
  wall->Transform().SetParent(&root.Transform(), false);
  for (int i = 0; i < 7; ++i) {
    platform::SceneObject* building = InstantiateRuntimeTemplate(kBuildings[i]);
    if (!building) continue;
    if (platform::Transform* at = wall->Transform().Find("Helper/building" + std::to_string(i))) {
      building->Transform().SetPosition(at->Position());
      building->Transform().SetRotation(at->Rotation());
    }
    building->Transform().SetParent(&root.Transform(), true);
  }
  auto& manager = root.AddComponent<CityLODManager>();
  const platform::Transform* startAt = wall->Transform().Find("Helper/startPos");
  // A wall without the start helper makes the slide begin at the position given for the city.
  const platform::Vector3 start = startAt ? startAt->Position() : pos;
  platform::SceneObject* main = InstantiateRuntimeTemplate(kMainBuildingPath);
  if (main) main->Transform().SetParent(&root.Transform(), false);
  platform::Transform* decoration = wall->Transform().Find("Decoration");
  manager.SetCitySceneObjects(wall, decoration ? &decoration->Owner() : nullptr, nullptr, nullptr);
  // The slide ends at the city's own centre, the root's origin.
  manager.SetCityInfo(main, start, {0, 0, 0}, 3, 0);
  manager.SetAsPlayerCity(true);
  manager.SetDownScaleEvent([](bool) { platform::Console::Info("OnDownScaleEventHandler"); });
  return &root;
}

}  // namespace HRX::Map
