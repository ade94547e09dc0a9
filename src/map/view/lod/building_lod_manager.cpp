/*
 * Once a frame the controller copies the camera's state into a shared cache and then runs the city
 * and resource spot passes against it. For a manager that is set up, UpdateCity serves a pending
 * dirty refresh first; otherwise it raises the viewport and inside hooks and refreshes only when
 * the zoom has moved since the last check. A refresh re-scales the elements, then settles which of
 * them show, by height alone at the two ends and by overlap and priority in between. Callbacks
 * raised on the way may remove elements or destroy the manager, so loops that raise them compare a
 * list version and stop when it has moved.
 */
#include "map/view/lod/building_lod_manager.h"

#include <algorithm>
#include <cmath>

#include "map/core/map_module.h"
#include "map/core/math/plane_geometry.h"
#include "map/core/math/screen_projection.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/camera/camera_action.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/lod/building_lod_control.h"
#include "map/view/lod/city_lod_manager.h"
#include "map/view/lod/city_wall.h"
#include "map/view/lod/resource_building_lod.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

namespace {

// Tolerance for zoom and camera height changes, and the margin added to the collapse height.
constexpr float kEpsilon = 1e-4f;

struct CacheState {
  float fov = 0;
  float viewportWidth = 0;
  float collapseHeight = 0;
  float iconicHeight = 0;
  bool validUpper = false;
  bool validLower = false;
};
platform::RunLocal<CacheState> gCache;

// What every manager shares: the heights of the main building set up last and the camera's rising parameters.
struct SharedState {
  platform::Vector2 xzDistanceAndHeightRatioRange{2, 2};
  platform::Vector2 cameraRisingSpeedRange{20, 20};
  float cityOpenCameraHeight = 0;
  float cityCollapseCameraHeight = 0;
};
platform::RunLocal<SharedState> gShared;

// Height counts here as well as ground distance. Callers compare the result with squared radii to
// avoid a root; only UpdateCamera needs the real distance.
float SquaredDistance(const platform::Vector3& a, const platform::Vector3& b) {
  const platform::Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// ---- BuildingLODManagerUpdateDataCache ----

void BuildingLODManagerUpdateDataCache::Init(float collapseHeight, float iconicHeight) {
  gCache->collapseHeight = collapseHeight;
  gCache->iconicHeight = iconicHeight;
}

void BuildingLODManagerUpdateDataCache::Update() {
  CacheState& cache = *gCache;
  const float current = MapCameraMgr::currentCameraHeight();
  const float last = MapCameraMgr::lastCameraHeight();
  // The last height is tested too, so the frame that crosses a limit still gets its update. With
  // an iconic height of 70, a step from 69 to 75 is valid, while the next step from 75 to 80 is
  // not.
  cache.validUpper = Tolerance::LE(current, cache.iconicHeight) || Tolerance::LE(last, cache.iconicHeight);
  cache.validLower = Tolerance::GE(current, cache.collapseHeight) || Tolerance::GE(last, cache.collapseHeight);
  Map* map = Map::currentMap();
  // std::clamp is undefined when its lower bound exceeds its upper one, hence the std::min. If the
  // collapse height lies above the iconic height, both bounds become the iconic height.
  const float clamped = std::clamp(current, std::min(cache.collapseHeight, cache.iconicHeight), cache.iconicHeight);
  cache.fov = map ? map->GetCameraFOVAtHeight(clamped) : 0;
  cache.viewportWidth = ScreenProjection::CalculateViewportWidth(cache.fov);
}

float BuildingLODManagerUpdateDataCache::fovAtCurrentCameraHeight() { return gCache->fov; }
float BuildingLODManagerUpdateDataCache::viewportWidthAtCurrentCameraHeight() { return gCache->viewportWidth; }
bool BuildingLODManagerUpdateDataCache::isValidUpperHeight() { return gCache->validUpper; }
bool BuildingLODManagerUpdateDataCache::isValidLowerHeight() { return gCache->validLower; }
float BuildingLODManagerUpdateDataCache::collapseCameraHeight() { return gCache->collapseHeight; }
float BuildingLODManagerUpdateDataCache::iconicCameraHeight() { return gCache->iconicHeight; }

// ---- BuildingLODManagerController ----

void BuildingLODManagerController::Update(bool forceUpdate) {
  Map* map = Map::currentMap();
  if (!map) return;
  // A collapse height of 0 means the cache has not been set, so the configuration is asked for
  // again each frame until it is there. No city is updated before that, because the limits would
  // be meaningless.
  if (BuildingLODManagerUpdateDataCache::collapseCameraHeight() == 0) {
    const KeepScaleConfig* scale = MapCameraMgr::buildingScaleConfig();
    if (!scale) return;
    BuildingLODManagerUpdateDataCache::Init(scale->minimumCameraHeight, scale->maximumCameraHeight);
  }
  // This has to run before the city passes: UpdateCity decides by the validity flags computed
  // here.
  BuildingLODManagerUpdateDataCache::Update();
  const platform::Rect viewport = map->GetViewportRect();
  // Every building reads the camera height; nothing in the pass moves the camera.
  const KeepScale::HeldCameraHeight height;
  CityLODManager::UpdateAllCities(forceUpdate, viewport);
  ResourceBuildingLODManager::UpdateAllCities(forceUpdate, viewport);
}

// ---- BuildingLODManager: set-up ----

BuildingLODManager::BuildingLODManager()
    : mHideWallWhenMainBuildingAtFinalPosition(MapModule::hideWallWhenMainBuildingAtFinalPosition()) {}

float BuildingLODManager::cityOpenCameraHeight() { return gShared->cityOpenCameraHeight; }
float BuildingLODManager::cityCollapseCameraHeight() { return gShared->cityCollapseCameraHeight; }
platform::Vector2 BuildingLODManager::xzDistanceAndHeightRatioRange() {
  return gShared->xzDistanceAndHeightRatioRange;
}
platform::Vector2 BuildingLODManager::cameraRisingSpeedRange() { return gShared->cameraRisingSpeedRange; }

void BuildingLODManager::SetSharedHeights(float openHeight, float collapseHeight) {
  gShared->cityOpenCameraHeight = openHeight;
  gShared->cityCollapseCameraHeight = collapseHeight;
}

void BuildingLODManager::SetCameraRisingParameter(const platform::Vector2& xzDistanceAndHeightRatio,
                                                  const platform::Vector2& risingSpeed) {
  gShared->xzDistanceAndHeightRatioRange = xzDistanceAndHeightRatio;
  gShared->cameraRisingSpeedRange = risingSpeed;
}

void BuildingLODManager::SubscribeHeightLimits(IBuilding& building) {
  building.AddPassLowerHeightLimitEvent(platform::Bind(this, &BuildingLODManager::OnDownScaleChange));
  building.AddPassUpperHeightLimitEvent(platform::Bind(this, &BuildingLODManager::OnUpScaleChange));
}

void BuildingLODManager::UnsubscribeHeightLimits(IBuilding& building) {
  building.RemovePassLowerHeightLimitEvent(platform::Bind(this, &BuildingLODManager::OnDownScaleChange));
  building.RemovePassUpperHeightLimitEvent(platform::Bind(this, &BuildingLODManager::OnUpScaleChange));
}

void BuildingLODManager::SetCityInfo(platform::SceneObject* mainBuilding, const platform::Vector3& start,
                                     const platform::Vector3& end, float cityRadius, float) {
  IBuilding* building = mainBuilding ? FindElement<IBuilding>(*mainBuilding) : nullptr;
  if (!building) return;
  mCityRadius = cityRadius;
  mainBuilding->Transform().SetPosition(start);
  mMainBuilding = mainBuilding;
  const platform::Vector2 range = building->GetCameraHeightRange();
  // The range holds the lower height in x and the upper in y, while the setter takes the open
  // height first. A range of {20, 70} gives an open height of 70 and a collapse height of 20.
  SetSharedHeights(range.y, range.x);
  const float centreHeight = building->GetMaxCameraHeightWhenCityIsInCenter();
  // The slide starts at the lower height but ends at the centre height, not at the range's upper
  // end. This object's transform is the root that the end position is local to.
  building->SetMoveInfo(start, end, {range.x, centreHeight}, &Transform());
  SubscribeHeightLimits(*building);
  building->SetVisible(true);
  // This must follow SetMoveInfo: having a slide is what makes a control the main building, and
  // the main building is paired with every wall and other building whatever the distance.
  CreateCollidableList();
  mInit = true;
}

void BuildingLODManager::ReSetCityInfo(platform::SceneObject* mainBuilding) {
  IBuilding* building = mainBuilding ? FindElement<IBuilding>(*mainBuilding) : nullptr;
  // Assigned before the check, so a null or unsuitable object still replaces the former main
  // building. mInit is left as it was: a manager that was never set up stays idle in UpdateCity.
  mMainBuilding = mainBuilding;
  if (!building) return;
  SubscribeHeightLimits(*building);
  building->SetVisible(true);
}

// Does nothing without a main building. The controls are uninitialised and the height handlers
// removed while the main building is still known; after that the lists go, and the version moves
// so that a running pass stops. The fade objects are kept.
void BuildingLODManager::Cleanup() {
  platform::SceneObject* main = mMainBuilding.Get();
  if (!main) return;
  for (BuildingLODControl* control : Owner().GetComponentsInChildren<BuildingLODControl>(true)) control->Uninit();
  if (IBuilding* building = FindElement<IBuilding>(*main)) UnsubscribeHeightLimits(*building);
  mMainBuilding = nullptr;
  mInit = false;
  mIsInside = false;
  mDirty = false;
  mLastCheckZoom = 0;
  mCities.clear();
  mAllObjects.clear();
  ++mListVersion;
}

void BuildingLODManager::SetCityStartPosition(const platform::Vector3& worldStartPos) {
  platform::SceneObject* main = mMainBuilding.Get();
  BuildingLODControl* control = main ? main->GetComponent<BuildingLODControl>() : nullptr;
  if (control && control->MoveToTarget()) control->SetCityStartPosition(worldStartPos);
}

void BuildingLODManager::SetDownScaleEvent(ScaleHandler handler) {
  mDownScaleEvent.Remove(handler);
  mDownScaleEvent.Add(std::move(handler));
}

void BuildingLODManager::SetUpScaleEvent(ScaleHandler handler) {
  mUpScaleEvent.Remove(handler);
  mUpScaleEvent.Add(std::move(handler));
}

void BuildingLODManager::AddFadeObject(LODFade* fade) { mFadeObjects.push_back(fade); }

void BuildingLODManager::RemoveFadeObject(LODFade* fade) {
  const auto it = std::find(mFadeObjects.begin(), mFadeObjects.end(), fade);
  if (it == mFadeObjects.end()) return;
  mFadeObjects.erase(it);
  // The fade loop runs to a count taken at its start, so a removal has to move the version or the
  // loop would index past the end. Adding needs no such step, since existing indexes stay valid.
  ++mListVersion;
}

// The element is in both lists before the hook runs, so OnAddCity may already rely on it. The
// version stays put, because appending does not shift the elements a running pass has yet to
// reach.
void BuildingLODManager::AddCity(IBuildingElement* city) {
  mCities.push_back(city);
  mAllObjects.push_back(city);
  OnAddCity(city);
}

void BuildingLODManager::RemoveCity(IBuildingElement* city) {
  std::erase(mCities, city);
  std::erase(mAllObjects, city);
  ++mListVersion;
  // Elements hold each other as plain pointers, so the remaining ones must drop this one before it
  // goes away.
  for (IBuildingElement* element : mAllObjects) element->ForgetElement(city);
}

void BuildingLODManager::OnDisable() {
  OnDisableImpl();
  // Zeroing the zoom makes the next check count as a change for any zoom beyond the tolerance.
  // With mIsInside cleared, EnterCity is raised again if the view centre is still in the city
  // after re-enabling.
  mLastCheckZoom = 0;
  mIsInside = false;
}

void BuildingLODManager::OnDestroy() {
  // The scale handlers are dropped first, so nothing the derived hook invokes through these two
  // events reaches them.
  mDownScaleEvent.Clear();
  mUpScaleEvent.Clear();
  OnDestroyImpl();
}

// ---- BuildingLODManager: per update ----

bool BuildingLODManager::IsInViewport(float radius, const platform::Rect& viewport) const {
  return IsInViewport(position(), radius, viewport);
}

bool BuildingLODManager::IsInViewport(const platform::Vector3& p, float radius, const platform::Rect& viewport) {
  // The rectangle lies on the ground: its y and height are z and depth, so p.z is tested against
  // them and p.y is ignored.
  return PlaneGeometry::IsRectCircleIntersected(viewport.x, viewport.y, viewport.x + viewport.width,
                                                viewport.y + viewport.height, p.x, p.z, radius);
}

void BuildingLODManager::UpdateCity(bool forceUpdate, const platform::Rect& viewport) {
  mUpdatedInThisFrame = false;
  if (!mInit) return;
  if (mDirty) {
    // Cleared before the refresh, so a callback that marks the manager dirty again gets another
    // refresh in the next frame. The dirty path skips the camera, viewport and fade steps for this
    // frame.
    mDirty = false;
    DoUpdateCity();
    return;
  }
  if (MapModule::useNewCameraHeightAutoUpdateAlgorithm()) UpdateCamera();
  const platform::Vector3 at = position();
  // Enter and leave use mRealCityRadius and are reported at every camera height, unlike the test
  // with mCityRadius below.
  UpdateCityEnterLeaveViewport(IsInViewport(at, mRealCityRadius, viewport));
  // The hook may have destroyed or cleaned up the manager.
  if (IsDestroyed() || !mInit) return;
  if (BuildingLODManagerUpdateDataCache::isValidUpperHeight() || forceUpdate) {
    const bool inView = IsInViewport(at, mCityRadius, viewport);
    UpdateCitiesInViewport(inView);
    UpdateCityState();
    if (IsDestroyed() || !mInit) return;
    Map* map = Map::currentMap();
    const float zoom = map ? map->GetZoom() : 0;
    // forceUpdate does not bypass this check. The zoom is stored only when a refresh is made, so a
    // change missed out of view stays pending: last checked at 1.0 and zoomed to 1.5 off screen,
    // the city refreshes once it comes into view, even if the zoom then rests.
    if (BuildingLODManagerUpdateDataCache::isValidLowerHeight() && (inView || mIsPlayerCity) &&
        std::abs(zoom - mLastCheckZoom) > kEpsilon) {
      mLastCheckZoom = zoom;
      DoUpdateCity();
    }
  }
  if (IsDestroyed() || mFadeObjects.empty()) return;
  // The fades depend on camera height alone, so a steady camera leaves nothing to do. They run
  // whether or not the city is in view.
  if (std::abs(MapCameraMgr::lastCameraHeight() - MapCameraMgr::currentCameraHeight()) <= kEpsilon) return;
  const std::uint64_t version = mListVersion;
  const std::size_t count = mFadeObjects.size();
  for (std::size_t i = 0; i < count; ++i) {
    mFadeObjects[i]->UpdateAlpha();
    if (Interrupted(version)) return;
  }
}

void BuildingLODManager::DoUpdateCity() {
  if (mUpdatedInThisFrame) return;
  // Set before any callback can run, so a nested call returns at once. UpdateCity clears it at its
  // start, which means an interrupted refresh is not repeated until then.
  mUpdatedInThisFrame = true;
  const std::uint64_t version = mListVersion;
  // Running backwards from the starting size leaves out elements appended during the loop.
  for (std::size_t i = mCities.size(); i-- > 0;) {
    mCities[i]->UpdateCity();
    if (Interrupted(version)) return;
  }
  // Comes after the scaling, because the overlap test reads the elements' current radii and
  // centres.
  UpdateCityVisibility();
  if (IsDestroyed()) return;
  mDoUpdateEvent.Invoke();
}

void BuildingLODManager::UpdateCityState() {
  Map* map = Map::currentMap();
  if (!map) return;
  // A view centre exactly on the radius counts as inside.
  const bool inside = SquaredDistance(map->viewCenter(), position()) <= mCityRadius * mCityRadius;
  if (inside == mIsInside) return;
  if (inside) {
    EnterCity();
  } else {
    LeaveCity();
  }
  // Stored after the hook, so isInside() still gives the old state within EnterCity and LeaveCity,
  // and a value set there is overwritten.
  mIsInside = inside;
}

void BuildingLODManager::UpdateCamera() {
  Map* map = Map::currentMap();
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  if (!map || !setting) return;
  const float d = std::sqrt(SquaredDistance(position(), map->viewCenter()));
  const float r = mCityRadius;
  const float s = setting->cameraRisingTransitionSize();
  const float minH = setting->cameraMinHeight();
  const float worldH = setting->cameraWorldMapMinHeight();
  // The target height is flat inside the radius and beyond the transition, and linear in between.
  // With r 10, s 20, minH 20 and worldH 70, a distance of 15 gives t = 0.25 and a height of 32.5.
  // When s is 0, one of the first two cases always applies, so the division is never reached.
  if (d <= r) {
    MapCameraMgr::SetAutoUpdateTargetHeight(minH, CameraAutoUpdateState::InCityRange);
  } else if (d >= r + s) {
    MapCameraMgr::SetAutoUpdateTargetHeight(worldH, CameraAutoUpdateState::InWorld);
  } else {
    const float t = std::clamp((d - r) / s, 0.0f, 1.0f);
    MapCameraMgr::SetAutoUpdateTargetHeight(minH + t * (worldH - minH), CameraAutoUpdateState::InTransitionRange);
  }
}

// ---- BuildingLODManager: visibility ----

void BuildingLODManager::UpdateCityVisibility() {
  if (!mOnlyShowMainCity) {
    CheckCityCollision();
    return;
  }
  const std::uint64_t version = mListVersion;
  for (std::size_t i = 0; i < mCities.size(); ++i) {
    mCities[i]->SetVisible(mCities[i]->isMainBuilding());
    if (Interrupted(version)) return;
  }
}

// Returns true when height alone decides, even if a callback cut the loop short, so the caller
// does not go on to the overlap pass. With collapse 20 and open 70, height 70 leaves only the main
// building, 20 shows everything and 45 returns false. The open height is tested first and
// therefore wins while both heights are still 0.
bool BuildingLODManager::ShowByHeightAlone(float h) {
  const std::uint64_t version = mListVersion;
  if (h >= gShared->cityOpenCameraHeight) {
    for (std::size_t i = 0; i < mAllObjects.size(); ++i) {
      mAllObjects[i]->SetVisible(mAllObjects[i]->isMainBuilding());
      if (Interrupted(version)) break;
    }
    return true;
  }
  if (h <= gShared->cityCollapseCameraHeight + kEpsilon) {
    for (std::size_t i = 0; i < mAllObjects.size(); ++i) {
      mAllObjects[i]->SetVisible(true);
      if (Interrupted(version)) break;
    }
    return true;
  }
  return false;
}

void BuildingLODManager::HideAndRecord(IBuildingElement* a, IBuildingElement* b, bool record, bool& hidden) {
  // The lower priority number stays visible, and on a tie `a`, the element being visited, gives
  // way. With a = 3 and b = 1, `a` is hidden; with a = 1 and b = 3, `b` is hidden, but only if `a`
  // is itself visible, since a hidden element must not hide others.
  if (a->GetPriority() >= b->GetPriority()) {
    a->SetVisible(false);
    hidden = true;
  } else if (a->isVisible()) {
    b->SetVisible(false);
  }
  if (record) a->AddCollision(b);
}

// Between the two heights, each element is tested against its recorded partners or, when it keeps
// no list, against all elements, with the hits offered for recording. Both building controls
// return no list, so they are tested against everything on every pass. Changes take effect at
// once, so elements visited later see the visibility left by earlier ones.
void BuildingLODManager::CheckCityCollision() {
  const float h = MapCameraMgr::currentCameraHeight();
  if (ShowByHeightAlone(h)) return;
  const bool rising = h > MapCameraMgr::lastCameraHeight();
  const std::uint64_t version = mListVersion;
  for (std::size_t i = 0; i < mAllObjects.size(); ++i) {
    IBuildingElement* a = mAllObjects[i];
    const IBuildingElement::List* recorded = a->GetCollisionList();
    const bool record = recorded == nullptr;
    const IBuildingElement::List& candidates = record ? mAllObjects : *recorded;
    bool hidden = false;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
      IBuildingElement* b = candidates[j];
      if (b == a || !b->isVisible() || (!record && !Registered(b)) || !IsObjectHit(a, b)) continue;
      HideAndRecord(a, b, record, hidden);
      if (Interrupted(version)) return;
    }
    // While the camera rises, this pass only hides. A hidden element comes back when the camera is
    // level or falling and no overlap has hidden it in this pass.
    if (!hidden && !rising && !a->isVisible()) {
      a->SetVisible(true);
      if (Interrupted(version)) return;
    }
  }
}

bool BuildingLODManager::IsHit(IBuilding* city0, float r0, IBuilding* city1, float r1) {
  if (r0 == 0 || r1 == 0) return false;
  const float sum = r0 + r1;
  // Comparing squares avoids a root. Radii 3 and 2 with centres 5 apart give 25 >= 25, a hit.
  return sum * sum >= SquaredDistance(city0->colliderCenter(), city1->colliderCenter());
}

bool BuildingLODManager::IsObjectHit(IBuildingElement* a, IBuildingElement* b) {
  IBuilding* buildingA = a->AsBuilding();
  IBuilding* buildingB = b->AsBuilding();
  if (buildingA && buildingB) {
    return IsHit(buildingA, buildingA->scaledColliderRadius(), buildingB, buildingB->scaledColliderRadius());
  }
  // One side must be a wall and the other a building, in either order; two walls never hit.
  CityWall* wall = a->AsCityWall();
  IBuilding* other = buildingB;
  if (!wall) {
    wall = b->AsCityWall();
    other = buildingA;
  }
  if (!wall || !other) return false;
  // With the flag set, a main building that is still sliding does not collide with the wall; the
  // overlap counts once it has reached its end.
  if (other->isMainBuilding() && mHideWallWhenMainBuildingAtFinalPosition && !other->isAtFinalPosition()) return false;
  return wall->IsCollideWithCircle(other->colliderCenter(), other->scaledColliderRadius());
}

bool BuildingLODManager::IsObjectHitWithMaxRadius(IBuildingElement* a, IBuildingElement* b) {
  IBuilding* buildingA = a->AsBuilding();
  IBuilding* buildingB = b->AsBuilding();
  if (buildingA && buildingB) {
    // The main building moves with the camera height, so its present distance says nothing about
    // later overlaps, and it is accepted as a partner outright.
    if (buildingA->isMainBuilding() || buildingB->isMainBuilding()) return true;
    return IsHit(buildingA, buildingA->maxColliderRadius(), buildingB, buildingB->maxColliderRadius());
  }
  CityWall* wall = a->AsCityWall();
  IBuilding* other = buildingB;
  if (!wall) {
    wall = b->AsCityWall();
    other = buildingA;
  }
  if (!wall || !other) return false;
  if (other->isMainBuilding()) return true;
  return wall->IsCollideWithCircle(other->colliderCenter(), other->maxColliderRadius());
}

void BuildingLODManager::CreateCollidableList() {
  const std::size_t count = mAllObjects.size();
  // The size is read again in each round in case the list shrinks meanwhile; elements added during
  // the loop are not visited.
  for (std::size_t i = 0; i < count && i < mAllObjects.size(); ++i) CreatePotentialCollidableBuildingList(mAllObjects[i]);
}

void BuildingLODManager::CreatePotentialCollidableBuildingList(IBuildingElement* building) {
  building->ClearPotentialCollidableList();
  const std::int32_t id = building->id();
  for (IBuildingElement* element : mAllObjects) {
    // Compared by id rather than pointer. The building controls take theirs from the owning
    // object, so two elements on the same object are not paired. The largest radii are used so
    // that the list does not depend on the present camera height.
    if (element->id() != id && IsObjectHitWithMaxRadius(building, element)) {
      building->AddPotentialCollidableBuilding(element);
    }
  }
}

}  // namespace HRX::Map
