/*
 * Sets resource spots up for level of detail, updates the enabled ones and tears them down. The
 * container decides whether a scene object is one spot or a holder of several and gives each spot
 * a manager; the manager's setup then initialises the controls below each child, which register
 * themselves through AddCity. After that UpdateAllCities drives the managers, while a control
 * derives its scale from the camera height and its collision circle from that scale. The registry
 * of enabled spots is run-local state, filled on enable and emptied on disable or destroy.
 */
#include "map/view/lod/resource_building_lod.h"

#include <algorithm>

#include "map/core/math/screen_projection.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/lod/city_lod_manager.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

HRX_REGISTER(ResourceBuildingLODManager);
HRX_REGISTER(ResourceBuildingLODControl);
HRX_REGISTER(ResourceBuildingLODTest);

namespace {

struct SpotRegistries {
  ResourceBuildingLODManager::Registry allCities;
  bool multipleState = false;
  platform::Handle<platform::SceneObject> testObject;
};
platform::RunLocal<SpotRegistries> gSpots;

// A squared length, so isAtFinalPosition needs no square root; the limit is about 0.00001 units. A
// part 0.00002 away gives 4e-10 and has not arrived.
constexpr float kFinalPositionSquaredDistance = 9.9999994e-11f;

std::vector<platform::SceneObject*> DirectChildren(platform::SceneObject& object) {
  std::vector<platform::SceneObject*> children;
  for (platform::Transform* child : object.Transform().Children()) children.push_back(&child->Owner());
  return children;
}

}  // namespace

// ---- BuildingLODControlCollisionManager ----

void BuildingLODControlCollisionManager::ReachHigherHeight() {
  // The limits may be passed in either order; whichever comes second finds the other flag set and
  // closes the recording.
  mReachHigher = true;
  if (mReachLower) mFinishedRecording = true;
}

void BuildingLODControlCollisionManager::ReachLowerHeight() {
  mReachLower = true;
  if (mReachHigher) mFinishedRecording = true;
}

void BuildingLODControlCollisionManager::ClearCollisionList() {
  // ResourceBuildingLODControl turns keep-recordings on, so the call in its Init leaves an earlier
  // record untouched.
  if (mKeepRecordings) return;
  mRecordedCollisions.reset();
  mFinishedRecording = false;
  mReachHigher = false;
  mReachLower = false;
}

void BuildingLODControlCollisionManager::AddCollision(IBuildingElement* building) {
  if (mFinishedRecording) return;
  if (!mRecordedCollisions) mRecordedCollisions = std::make_unique<IBuildingElement::List>();
  lod_detail::AddOnce(*mRecordedCollisions, building);
}

// Null has two meanings: the recording still runs, or it finished without a hit, because the list
// is only created by the first AddCollision. finishedRecording() tells them apart.
const IBuildingElement::List* BuildingLODControlCollisionManager::GetCollisionList() const {
  return mFinishedRecording ? mRecordedCollisions.get() : nullptr;
}

// Applies to a finished record too, since the list holds plain pointers and one to a destroyed
// partner would dangle.
void BuildingLODControlCollisionManager::Forget(IBuildingElement* building) {
  if (mRecordedCollisions) std::erase(*mRecordedCollisions, building);
}

// ---- ResourceBuildingLODManager ----

const ResourceBuildingLODManager::Registry& ResourceBuildingLODManager::allCities() { return gSpots->allCities; }

void ResourceBuildingLODManager::OnEnableImpl() {
  mIsPlayerCity = false;
  const std::int32_t id = InstanceId(Owner());
  Registry& all = gSpots->allCities;
  // Enabling again replaces the entry, so an owner has at most one, now last in the update order.
  std::erase_if(all, [id](const auto& entry) { return entry.first == id; });
  all.emplace_back(id, this);
}

void ResourceBuildingLODManager::Unregister() {
  const std::int32_t id = InstanceId(Owner());
  std::erase_if(gSpots->allCities, [id](const auto& entry) { return entry.first == id; });
}

void ResourceBuildingLODManager::UpdateAllCities(bool forceUpdate, const platform::Rect& viewport) {
  // Should an update enable or disable a spot, the registry changes and iterators into it become
  // invalid, so the loop runs over a copy. Checking each handle against the live registry skips a
  // spot that an earlier update unregistered; one registered meanwhile waits for the next call.
  const Registry snapshot = gSpots->allCities;
  for (const auto& [id, handle] : snapshot) {
    ResourceBuildingLODManager* spot = handle.Get();
    if (!spot) continue;
    const Registry& now = gSpots->allCities;
    const bool registered =
        std::any_of(now.begin(), now.end(), [&](const auto& entry) { return entry.second == handle; });
    if (registered) spot->UpdateCity(forceUpdate, viewport);
  }
}

void ResourceBuildingLODManager::UpdateCityEnterLeaveViewport(bool inView) {
  if (inView == mIsInViewport) return;
  mIsInViewport = inView;
  if (inView) MarkDirty();
}

// Below the open height, and for a main building at any height, visibility is left as it is.
void ResourceBuildingLODManager::OnAddCity(IBuildingElement* part) {
  if (!part->isMainBuilding() && MapCameraMgr::currentCameraHeight() >= cityOpenCameraHeight()) {
    part->SetVisible(false);
  }
}

void ResourceBuildingLODManager::InitSceneObjectLOD(platform::SceneObject* spot, float cityRadius) {
  if (!spot) return;
  ResourceBuildingLODManager* manager = spot->GetComponent<ResourceBuildingLODManager>();
  platform::Vector3 start{0, 0, 0};
  platform::SceneObject* main = nullptr;
  for (platform::SceneObject* child : DirectChildren(*spot)) {
    for (ResourceBuildingLODControl* part : child->GetComponentsInChildren<ResourceBuildingLODControl>(true)) {
      part->Init(manager);
    }
    if (manager) {
      if (LODFade* fade = child->GetComponentInChildren<LODFade>(true)) fade->Init(manager);
    }
    if (child->Name() == kMainBuildingName) {
      main = child;
      // Becomes the start position given to SetCityInfo, so the spot must already stand in its
      // place when this runs. If several children carry the name, the last one wins.
      start = child->Transform().Position();
    }
  }
  if (!main) {
    platform::Console::Error(
        "resource spot's main building not found!, there must be a game object named mainBuilding in prefab!");
    return;
  }
  if (manager) manager->SetCityInfo(main, start, {0, 0, 0}, cityRadius, 0);
}

void ResourceBuildingLODManager::UninitSceneObjectLOD(platform::SceneObject* spot) {
  if (!spot) return;
  if (auto* manager = spot->GetComponent<ResourceBuildingLODManager>()) manager->Cleanup();
}

// ---- ResourceBuildingLODManagerContainer ----

bool ResourceBuildingLODManagerContainer::isMultipleState() { return gSpots->multipleState; }

// Null counts as a single spot. An object without children counts as a holder, and the setup and
// teardown loops then have nothing to visit.
bool ResourceBuildingLODManagerContainer::CheckIfBuildingIsMultipleState(platform::SceneObject* spot) {
  if (!spot) return false;
  for (platform::SceneObject* child : DirectChildren(*spot)) {
    if (child->Name() == ResourceBuildingLODManager::kMainBuildingName) return false;
  }
  return true;
}

void ResourceBuildingLODManagerContainer::InitSceneObjectLOD(platform::SceneObject* spot) {
  if (!spot) return;
  const bool multiple = CheckIfBuildingIsMultipleState(spot);
  gSpots->multipleState = multiple;
  // A single spot becomes a list of one, so both shapes share the loop. A manager already present
  // is reused, which lets the same object be set up again after a teardown.
  const std::vector<platform::SceneObject*> states = multiple ? DirectChildren(*spot)
                                                              : std::vector<platform::SceneObject*>{spot};
  for (platform::SceneObject* state : states) {
    if (!state->GetComponent<ResourceBuildingLODManager>()) state->AddComponent<ResourceBuildingLODManager>();
    ResourceBuildingLODManager::InitSceneObjectLOD(state, ResourceBuildingLODManager::kDefaultCityRadius);
  }
}

void ResourceBuildingLODManagerContainer::UninitSceneObjectLOD(platform::SceneObject* spot) {
  if (!spot) return;
  // The spot's own shape decides, not that of the spot set up last.
  if (!CheckIfBuildingIsMultipleState(spot)) {
    ResourceBuildingLODManager::UninitSceneObjectLOD(spot);
    return;
  }
  for (platform::SceneObject* state : DirectChildren(*spot)) ResourceBuildingLODManager::UninitSceneObjectLOD(state);
}

// ---- ResourceBuildingLODControl ----

void ResourceBuildingLODControl::Describe(platform::Type<ResourceBuildingLODControl>& type) {
  type.Field("colliderRadius", &ResourceBuildingLODControl::colliderRadius)
      .Field("colliderOffset", &ResourceBuildingLODControl::colliderOffset)
      .Field("hidePriority", &ResourceBuildingLODControl::hidePriority);
}

void ResourceBuildingLODControl::Init(BuildingLODManager* manager) {
  if (!manager) return;
  mLODManager = manager;
  // Gathered before AddCity, so a visibility change made during registration already has renderers
  // to switch.
  if (mRenderers.empty()) mRenderers = lod_detail::CollectRenderers(Owner(), false);
  if (!mCollider) mCollider = lod_detail::FirstCollider(Owner());
  manager->AddCity(this);
  const KeepScaleConfig* scale = GetScaleConfig();
  // GetScaleAtHeight divides by this width, so it must be set before the scales below. Without a
  // configuration it stays 0, and so does the scale.
  mInitViewportWidth = scale ? ScreenProjection::CalculateViewportWidth(scale->cameraFovWhenScaleIsOne) : 0;
  SetInitScale();
  UpdateCollider();
  if (scale) {
    // With true the viewport width is computed for the limit height itself; the cached width
    // belongs to the height the camera has now.
    mMaxScale = GetScaleAtHeight(scale->maximumCameraHeight, true);
    mMaxColliderRadius = mMaxScale;
    mMinScale = GetScaleAtHeight(scale->minimumCameraHeight, true);
  }
  mCollisionManager.ClearCollisionList();
  AddPassUpperHeightLimitEvent(platform::Bind(this, &ResourceBuildingLODControl::ReachHigher));
  AddPassLowerHeightLimitEvent(platform::Bind(this, &ResourceBuildingLODControl::ReachLower));
}

void ResourceBuildingLODControl::UnInit() {
  mLODManager = nullptr;
  RemovePassUpperHeightLimitEvent(platform::Bind(this, &ResourceBuildingLODControl::ReachHigher));
  RemovePassLowerHeightLimitEvent(platform::Bind(this, &ResourceBuildingLODControl::ReachLower));
}

float ResourceBuildingLODControl::GetScaleAtHeight(float h, bool calculate) const {
  const KeepScaleConfig* scale = GetScaleConfig();
  if (!scale) return 0;
  // A stored 0 means not computed yet, so the first request for a limit falls through to the
  // formula and later ones, at or beyond the limit, return the stored value.
  if (h >= scale->maximumCameraHeight && mMaxScale != 0) return mMaxScale;
  if (h <= scale->minimumCameraHeight && mMinScale != 0) return mMinScale;
  Map* map = Map::currentMap();
  const float w = calculate ? ScreenProjection::CalculateViewportWidth(map ? map->GetCameraFOVAtHeight(h) : 0)
                            : BuildingLODManagerUpdateDataCache::viewportWidthAtCurrentCameraHeight();
  if (mInitViewportWidth == 0 || scale->cameraHeightWhenScaleIsBaseScale == 0) return 0;
  const float t = lod_detail::HeightFraction(h, scale->minimumCameraHeight, scale->maximumCameraHeight);
  const float delta = mUseDeltaScale ? 1 + maxDeltaScale * t : 1;
  // With a prefab scale of 1, a base height of 10, h = 20 and equal widths this gives 1 * (1 / 10
  // * 20) = 2. If maxDeltaScale is 0.5 and t is 0.5, delta is 1.25 and the result 2.5.
  return w / mInitViewportWidth * (mPrefabInitScale / scale->cameraHeightWhenScaleIsBaseScale * h) * delta;
}

void ResourceBuildingLODControl::SetScaleAtHeight(float h) {
  const float scale = GetScaleAtHeight(h, false);
  Transform().SetLocalScale({scale, scale, scale});
}

void ResourceBuildingLODControl::UpdateCity() {
  // The scale goes first, because the collider radius is read back from the transform and would
  // otherwise belong to the previous height.
  UpdateScaleImpl();
  UpdateCollider();
}

void ResourceBuildingLODControl::UpdateCollider() {
  // The offset is added unscaled, while the radius follows the world scale: 2 template units at a
  // lossy scale of 1.5 give 3. Reading x is enough as long as the parents are scaled evenly, since
  // SetScaleAtHeight sets all three axes alike.
  mColliderCenter = Transform().Position() + colliderOffset;
  mScaledColliderRadius = colliderRadius * Transform().LossyScale().x;
}

void ResourceBuildingLODControl::SetMoveInfo(const platform::Vector3& start, const platform::Vector3& end,
                                             const platform::Vector2& range, platform::Transform* cityRoot) {
  // Creating the mover also makes isMainBuilding() true for this part. Later calls reuse it, so
  // the city root of the first call stays in force.
  if (!mMoveToTarget) mMoveToTarget = std::make_unique<LODMoveToTarget>(&Transform(), cityRoot);
  mMoveToTarget->SetMoveInfo(start, end, range);
  mUseDeltaScale = true;
  mMoveEndPosition = mMoveToTarget->worldEndPosition();
}

void ResourceBuildingLODControl::SetCityStartPosition(const platform::Vector3& worldStart) {
  if (mMoveToTarget) mMoveToTarget->SetStartPosition(worldStart);
}

void ResourceBuildingLODControl::SetVisible(bool visible) {
  // Repeated requests stop here, so visibleChange fires only on a real change.
  if (visible == mIsVisible) return;
  mIsVisible = visible;
  lod_detail::SwitchRenderers(mRenderers, visible);
  visibleChange.Invoke(visible);
}

bool ResourceBuildingLODControl::isAtFinalPosition() const {
  const platform::Vector3 d = Transform().Position() - mMoveEndPosition;
  return d.x * d.x + d.y * d.y + d.z * d.z < kFinalPositionSquaredDistance;
}

void ResourceBuildingLODControl::AddPotentialCollidableBuilding(IBuildingElement* building) {
  mPotentialCollidableBuildings.push_back(building);
}

void ResourceBuildingLODControl::OnDestroy() {
  // The handle yields null if the manager went first; otherwise the manager has to drop this part
  // before it is gone.
  if (BuildingLODManager* manager = mLODManager.Get()) manager->RemoveCity(this);
  mLODManager = nullptr;
}

// ---- ResourceBuildingLODTest ----

platform::SceneObject* ResourceBuildingLODTest::testObject() { return gSpots->testObject.Get(); }

// The host object and its component are kept between calls, because mCreate and testPrefab on the
// component remember what CreateOne does next.
void ResourceBuildingLODTest::Test(const platform::Vector3& pos, bool newOne) {
  SpotRegistries& spots = *gSpots;
  platform::SceneObject* object = spots.testObject.Get();
  if (!object) {
    object = &platform::SceneObject::Create(kObjectName);
    spots.testObject = object;
  }
  ResourceBuildingLODTest* test = object->GetComponent<ResourceBuildingLODTest>();
  if (!test) test = &object->AddComponent<ResourceBuildingLODTest>();
  if (newOne) {
    test->CreateNew(pos);
  } else {
    test->CreateOne(pos);
  }
}

void ResourceBuildingLODTest::CreateNew(const platform::Vector3& pos) {
  platform::SceneObject* spot = InstantiateRuntimeTemplate(kSpotPath);
  if (!spot) return;
  spot->Transform().SetPosition(pos);
  ResourceBuildingLODManagerContainer::InitSceneObjectLOD(spot);
}

void ResourceBuildingLODTest::CreateOne(const platform::Vector3& pos) {
  // mCreate starts true: the first call shows the spot, the second comes here and hides it, and
  // the third shows the same object again if it still exists.
  if (!mCreate) {
    if (platform::SceneObject* spot = testPrefab.Get()) {
      spot->SetActive(false);
      ResourceBuildingLODManagerContainer::UninitSceneObjectLOD(spot);
    }
    mCreate = true;
    return;
  }
  platform::SceneObject* spot = testPrefab.Get();
  if (!spot) {
    spot = InstantiateRuntimeTemplate(kSpotPath);
    if (!spot) {
      mCreate = false;
      return;
    }
    testPrefab = spot;
  } else {
    spot->SetActive(true);
  }
  // Placed before the setup, which records the main building's position as its start.
  spot->Transform().SetPosition(pos);
  ResourceBuildingLODManagerContainer::InitSceneObjectLOD(spot);
  mCreate = false;
}

}  // namespace HRX::Map
