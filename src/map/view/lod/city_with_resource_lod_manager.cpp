/*
 * Extends the city's collision pass to resources, elements that take their radius from their grid
 * size. A resource joins its manager in Init and leaves it in Uninit or on destruction. AddCity
 * places other elements ahead of the resources, and CheckCityCollision relies on that order: it
 * walks the front part, stops at the first resource, then shows what was neither walked nor hit.
 */
#include "map/view/lod/city_with_resource_lod_manager.h"

#include <algorithm>
#include <iterator>

#include "map/view/camera/map_camera_mgr.h"

namespace HRX::Map {

HRX_REGISTER(ResourceNoLODControl);
HRX_REGISTER(CityWithResourceLODManager);

// ---- ResourceNoLODControl ----

void ResourceNoLODControl::Describe(platform::Type<ResourceNoLODControl>& type) {
  type.Field("colliderRadius", &ResourceNoLODControl::colliderRadius)
      .Field("increasedColliderRadius", &ResourceNoLODControl::increasedColliderRadius)
      .Field("colliderOffset", &ResourceNoLODControl::colliderOffset)
      .Field("hidePriority", &ResourceNoLODControl::hidePriority)
      .Field("objectResourceRadius", &ResourceNoLODControl::objectResourceRadius);
}

void ResourceNoLODControl::Init(BuildingLODManager* lodManager, float objectGridCount, float gridSize,
                                platform::SceneObject* rendererRoot) {
  // A repeated call is ignored until Uninit. An objectGridCount of 2 with a gridSize of 1.5 gives
  // radius 3; without a manager, no renderers or collider are gathered.
  if (mInited) return;
  platform::SceneObject& root = rendererRoot ? *rendererRoot : Owner();
  mLODManager = lodManager;
  mInited = true;
  mIsVisible = true;
  hidePriority = kHidePriority;
  const float radius = objectGridCount * gridSize;
  mCurrentColliderRadius = radius;
  mGridSize = gridSize;
  if (lodManager) {
    if (mRenderers.empty()) mRenderers = lod_detail::CollectRenderers(root, true);
    if (!mCollider) mCollider = lod_detail::FirstCollider(Owner());
    lodManager->AddCity(this);
    mScaledColliderRadius = radius;
    mMaxColliderRadius = radius;
  }
  mColliderCenter = Transform().Position();
}

void ResourceNoLODControl::Uninit() {
  mInited = false;
  if (BuildingLODManager* manager = mLODManager.Get()) manager->RemoveCity(this);
  mLODManager = nullptr;
  mRenderers.clear();
  mCollider = nullptr;
  mIsVisible = true;
}

void ResourceNoLODControl::SetVisible(bool visible) {
  if (visible == mIsVisible) return;
  mIsVisible = visible;
  lod_detail::SwitchRenderers(mRenderers, visible);
  visiableChangedEvent.Invoke(visible);
}

void ResourceNoLODControl::AddVisiableChangedEvent(platform::Delegate<void(bool)> handler) {
  visiableChangedEvent.Remove(handler);
  visiableChangedEvent.Add(std::move(handler));
}

// Call it after Init, which gathers renderers when the list is empty. Uninit clears the list, so
// the filter has to be repeated after the next Init.
void ResourceNoLODControl::FilterRenderer(platform::Renderer* renderer) {
  std::erase(mRenderers, platform::Handle<platform::Renderer>(renderer));
}

void ResourceNoLODControl::OnDestroy() {
  if (BuildingLODManager* manager = mLODManager.Get()) manager->RemoveCity(this);
  mLODManager = nullptr;
}

// ---- CityWithResourceLODManager ----

void CityWithResourceLODManager::Swap(IBuildingElement::List& list, int a, int b) {
  std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
}

void CityWithResourceLODManager::AddCity(IBuildingElement* city) {
  mCities.push_back(city);
  mAllObjects.push_back(city);
  // The swap keeps resources at the back: A, R1, R2 plus B becomes A, B, R2, R1. Resources may
  // change places among themselves, while mCities keeps the order of adding.
  if (!city->AsResourceNoLOD()) {
    const auto first = std::find_if(mAllObjects.begin(), mAllObjects.end(),
                                    [](IBuildingElement* e) { return e->AsResourceNoLOD() != nullptr; });
    if (first != mAllObjects.end()) {
      Swap(mAllObjects, static_cast<int>(std::distance(mAllObjects.begin(), first)),
           static_cast<int>(mAllObjects.size() - 1));
    }
  }
  OnAddCity(city);
}

bool CityWithResourceLODManager::IsHit(IBuilding* city0, float r0, IResourceNoLOD* city1, float r1) {
  // A zero radius switches the collision off. Touching is no hit: radii 2 and 3 at distance 5
  // compare 25 with 25.
  if (r0 == 0 || r1 == 0) return false;
  const platform::Vector3 d = city0->colliderCenter() - city1->colliderCenter();
  const float sum = r0 + r1;
  return d.x * d.x + d.y * d.y + d.z * d.z < sum * sum;
}

bool CityWithResourceLODManager::IsObjectHit(IBuildingElement* a, IBuildingElement* b) {
  IBuilding* building = a->AsBuilding();
  IResourceNoLOD* unscaled = b->AsResourceNoLOD();
  // Handles only a building first and a resource second; the pass asks in that order, since it
  // stops before taking a resource as its first element.
  if (building && unscaled) {
    return IsHit(building, building->scaledColliderRadius(), unscaled, unscaled->scaledColliderRadius());
  }
  return CityLODManager::IsObjectHit(a, b);
}

void CityWithResourceLODManager::CheckCityCollision() {
  const float h = MapCameraMgr::currentCameraHeight();
  if (ShowByHeightAlone(h)) return;
  const bool rising = h > MapCameraMgr::lastCameraHeight();
  const std::size_t count = mAllObjects.size();
  if (mStaticObjectStates.size() != count) {
    mStaticObjectStates.assign(count, 0);
  } else {
    std::fill(mStaticObjectStates.begin(), mStaticObjectStates.end(), 0);
  }
  // The loops index mAllObjects while visibility changes call out. Once the list changes, places
  // and marks no longer match, so the pass stops.
  const std::uint64_t version = mListVersion;
  const auto placeOf = [this](IBuildingElement* element) -> std::size_t {
    return static_cast<std::size_t>(std::find(mAllObjects.begin(), mAllObjects.end(), element) - mAllObjects.begin());
  };
  for (std::size_t i = 0; i < mAllObjects.size(); ++i) {
    IBuildingElement* a = mAllObjects[i];
    if (a->AsResourceNoLOD()) break;
    mStaticObjectStates[i] = 1;
    // Without a recorded list the element is tested against all objects with recording on; with
    // one, only its recorded partners are tested.
    const IBuildingElement::List* recorded = a->GetCollisionList();
    const bool record = recorded == nullptr;
    const IBuildingElement::List& candidates = record ? mAllObjects : *recorded;
    bool hidden = false;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
      IBuildingElement* b = candidates[j];
      // A recorded partner that left the city has no place and is skipped.
      const std::size_t place = record ? j : placeOf(b);
      if (b == a || place >= mStaticObjectStates.size() || !IsObjectHit(a, b)) continue;
      // Marked before the visibility test, so a resource that is already hidden but still
      // overlapped is not shown by the last loop.
      mStaticObjectStates[place] = 1;
      if (!b->isVisible()) continue;
      HideAndRecord(a, b, record, hidden);
      if (Interrupted(version)) return;
    }
    // While the camera rises, a hidden element stays hidden here even when nothing overlaps it; it
    // can return once the height falls or holds.
    if (!hidden && !rising && !a->isVisible()) {
      a->SetVisible(true);
      if (Interrupted(version)) return;
    }
  }
  for (std::size_t i = 0; i < mAllObjects.size(); ++i) {
    // A mark of 0 means neither walked above nor hit; such elements are shown in either camera
    // direction.
    if (mStaticObjectStates[i] != 0) continue;
    mAllObjects[i]->SetVisible(true);
    if (Interrupted(version)) return;
  }
}

}  // namespace HRX::Map
