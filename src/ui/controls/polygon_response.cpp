/*
 * Projects each collider's local polygon onto the ground and keeps a list of the enabled
 * colliders. Enabling a collider registers it and marks a projection as due; the next frame update
 * carries it out, refreshing the points, their mean and the squared radius together. Disabling it
 * takes it off the list but leaves its last projection in place.
 */
#include "ui/controls/polygon_response.h"

#include <algorithm>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"

namespace HRX::UI {

HRX_REGISTER(PolygonResponseCollider);

namespace {

using platform::Vector2;
using platform::Vector3;

platform::RunLocal<PolygonResponseMgr> g_manager;

// Where the camera's view ray through the world point meets the ground plane y = 0; the origin when the ray runs
// along the plane or meets it at the camera or behind it.
Vector3 OnGround(const platform::Camera* camera, Vector3 world) {
  // Without a camera every point becomes the origin, so the radius comes out as 0 and the quick
  // test rejects everything.
  if (!camera) return {0, 0, 0};
  const platform::Ray ray = camera->ViewportPointToRay(camera->WorldToViewportPoint(world));
  const Vector3 direction = glm::normalize(ray.direction);
  if (direction.y == 0) return {0, 0, 0};
  // Solves origin.y + direction.y * distance = 0. From a height of 10 with direction.y = -0.5 the
  // distance is 20; looking upwards from there it is negative.
  const float distance = -ray.origin.y / direction.y;
  // Written as a negated test so that a NaN distance is turned away too.
  if (!(distance > 0)) return {0, 0, 0};
  return ray.origin + direction * distance;
}

}  // namespace

void PolygonResponseCollider::Describe(platform::Type<PolygonResponseCollider>& type) {
  type.Field("AutoApply", &PolygonResponseCollider::AutoApply)
      .Field("WorldPoints", &PolygonResponseCollider::WorldPoints)
      .Field("UVPoints", &PolygonResponseCollider::UVPoints)
      .Field("Center", &PolygonResponseCollider::Center)
      .Field("SqrRadius", &PolygonResponseCollider::SqrRadius);
}

void PolygonResponseCollider::OnCreate() { mSpriteRenderer = GetComponent<platform::SpriteRenderer>(); }

void PolygonResponseCollider::OnEnable() {
  mIsApplyWorldPoints = true;
  PolygonResponseMgr::GetInstance().RegisterResponseCollider(*this);
}

void PolygonResponseCollider::OnDisable() { PolygonResponseMgr::GetInstance().UnregisterResponseCollider(*this); }

void PolygonResponseCollider::OnFrame() {
  if (AutoApply && Transform().HasChanged()) {
    // The flag has to be cleared here, or one move would cause a new projection in every later
    // frame.
    Transform().SetHasChanged(false);
    mIsApplyWorldPoints = true;
  }
  if (mIsApplyWorldPoints) ApplyWorldPoints();
}

bool PolygonResponseCollider::FastCheckCollision(Vector2 point) const {
  const Vector2 d = point - Center;
  // Compares squares, so no root is needed. The strict comparison means a radius of 0, as left by
  // an empty polygon, matches no point.
  return d.x * d.x + d.y * d.y < SqrRadius;
}

const std::vector<Vector2>& PolygonResponseCollider::GetPolygon() {
  // Compares lengths only: points edited without changing their number are picked up by
  // ApplyWorldPoints, not here.
  if (!UVPoints.empty() && WorldPoints.size() != UVPoints.size()) ApplyWorldPoints();
  return WorldPoints;
}

void PolygonResponseCollider::ApplyWorldPoints() {
  mIsApplyWorldPoints = false;
  if (UVPoints.empty()) {
    WorldPoints.clear();
    SqrRadius = 0;
    return;
  }
  WorldPoints.resize(UVPoints.size());
  Center = {0, 0};
  const platform::Camera* camera = platform::Camera::Main();
  for (std::size_t i = 0; i < UVPoints.size(); ++i) {
    const Vector3 hit = OnGround(camera, Transform().TransformPoint({UVPoints[i].x, UVPoints[i].y, 0}));
    WorldPoints[i] = {hit.x, hit.z};
    Center += WorldPoints[i];
  }
  // The early return above guarantees at least one point, so this never divides by zero.
  Center /= static_cast<float>(WorldPoints.size());
  SqrRadius = 0;
  // Needs the finished Center, hence a second pass. Ground points (0,0), (4,0), (4,4), (0,4) give
  // Center (2,2) and SqrRadius 8.
  for (const Vector2& p : WorldPoints) {
    const Vector2 d = p - Center;
    SqrRadius = std::max(SqrRadius, d.x * d.x + d.y * d.y);
  }
}

PolygonResponseMgr& PolygonResponseMgr::GetInstance() { return *g_manager; }

void PolygonResponseMgr::RegisterResponseCollider(PolygonResponseCollider& collider) {
  // Dropping dead handles at each registration keeps the list from growing with colliders that no
  // longer exist.
  std::erase_if(mPolygonResponseCollider, [](const auto& handle) { return !handle; });
  const platform::Handle<PolygonResponseCollider> handle(collider);
  if (std::find(mPolygonResponseCollider.begin(), mPolygonResponseCollider.end(), handle) ==
      mPolygonResponseCollider.end()) {
    mPolygonResponseCollider.push_back(handle);
  }
}

void PolygonResponseMgr::UnregisterResponseCollider(PolygonResponseCollider& collider) {
  // By id: a collider being destroyed has no live handle any more.
  std::erase_if(mPolygonResponseCollider, [&](const auto& h) { return !h || h.Id() == collider.Id(); });
}

}  // namespace HRX::UI
