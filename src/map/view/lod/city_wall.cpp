/*
 * Answers whether a circle on the ground touches the wall, and switches the wall's renderers. Init
 * gathers the renderers and collider footprints that the other methods use, so it must run first,
 * and again when the child objects change. The owning city keeps a raw pointer to the wall, so the
 * wall takes itself out of that city when destroyed.
 */
#include "map/view/lod/city_wall.h"

#include "map/core/map_core_def.h"
#include "map/core/math/plane_geometry.h"
#include "map/view/lod/city_lod_manager.h"

namespace HRX::Map {

HRX_REGISTER(CityWall);

void CityWall::Describe(platform::Type<CityWall>& type) { type.Field("hidePriority", &CityWall::hidePriority); }

void CityWall::Init(platform::Delegate<void(bool)> onVisible) {
  if (onVisible) mOnVisible.Add(std::move(onVisible));
  mRenderers.clear();
  for (platform::Renderer* renderer : Owner().GetComponentsInChildren<platform::Renderer>(true)) {
    if (renderer->Owner().Tag() != kGroundTag) mRenderers.emplace_back(renderer);
  }
  mColliders.clear();
  for (platform::BoxCollider* box : Owner().GetComponentsInChildren<platform::BoxCollider>(true)) {
    if (box->Owner().Tag() != MapCoreDef::WALL_COLLIDER_TAG) continue;
    const platform::Transform& at = box->Transform();
    const platform::Vector3 scale = at.LossyScale();
    // A box measuring 10 by 2 in x and z, under a scale of 2 and 1, is stored as 20 by 2.
    mColliders.push_back({{box->size.x * scale.x, box->size.z * scale.z}, box, glm::inverse(at.Rotation())});
  }
}

void CityWall::Uninit() {
  mColliders.clear();
  mRenderers.clear();
  mOnVisible.Clear();
}

void CityWall::SetOwner(CityLODManager* owner) { mOwner = owner; }

void CityWall::SetVisible(bool visible) {
  // Set before the event, so a handler that asks isVisible gets the new value.
  mIsVisible = visible;
  for (const auto& handle : mRenderers) {
    if (platform::Renderer* renderer = handle.Get()) renderer->enabled = visible;
  }
  mOnVisible.Invoke(visible);
}

void CityWall::AddPotentialCollidableBuilding(IBuildingElement* building) {
  mPotentialCollidableBuildings.push_back(building);
}

bool CityWall::IsCollideWithCircle(const platform::Vector3& centre, float radius) const {
  if (radius == 0) return false;
  for (const WallCollider& rect : mColliders) {
    const platform::BoxCollider* box = rect.wallCollider.Get();
    if (!box) continue;
    // Turned into the box's own axes, so a turned wall is tested as an upright rectangle round the
    // origin, without height. With halves 10 and 1, a centre at x 0, z 2 lies 1 away, and radius
    // 1.5 hits.
    const platform::Vector3 p = platform::Rotate(rect.worldToLocalRotation, centre - box->Transform().Position());
    const float halfWidth = rect.worldSpaceSize.x / 2;
    const float halfDepth = rect.worldSpaceSize.y / 2;
    if (PlaneGeometry::IsRectCircleIntersected(-halfWidth, -halfDepth, halfWidth, halfDepth, p.x, p.z, radius)) {
      return true;
    }
  }
  return false;
}

void CityWall::OnDestroy() {
  if (CityLODManager* owner = mOwner.Get()) owner->RemoveWall(this);
  mOwner = nullptr;
}

}  // namespace HRX::Map
