/*
 * Corrects a proposed camera position in two stages: height is brought into the allowed band by
 * sliding along the view direction, then x and z are held to a look-at polygon or, without one, to
 * a rectangle of camera positions. The rectangle comes from one of two range functions, chosen by
 * the active setting, and both start from the same corner helper. Map, setting and minimum height
 * are read afresh from shared state on every call, so results follow the current map. The rest is
 * independent of that path: a circular border check, a far plane calculation and a ring buffer of
 * recent positions.
 */
#include "map/view/camera/map_camera_border_clamp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/view/camera/camera_clamp_in_region.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {

HRX_REGISTER(BorderClampConfig);
HRX_REGISTER(MapCameraBorderClampByCurve);

namespace {

using platform::Vector3;

// Height errors smaller than this are left alone, so a camera resting on a limit is not nudged
// again by rounding.
constexpr float kHeightTolerance = 1e-4f;
constexpr float kCentreTolerance = 1e-5f;

// Degrees; callers convert before using it with std::sin.
float Pitch(const platform::Transform& t) { return platform::EulerAngles(t.Rotation()).x; }

}  // namespace

// ---- BorderClampConfig ----

void BorderClampConfig::Describe(platform::Type<BorderClampConfig>& type) {
  // The content name "curve" fills curveKeys, not the inherited curve member, which is why
  // Evaluate has to cope with a curve that has no keys.
  type.Field("curve", &BorderClampConfig::curveKeys)
      .Field("bottomMinOffset", &BorderClampConfig::bottomMinOffset)
      .Field("bottomMaxOffset", &BorderClampConfig::bottomMaxOffset)
      .Field("topMinOffset", &BorderClampConfig::topMinOffset)
      .Field("topMaxOffset", &BorderClampConfig::topMaxOffset);
}

// Keys in curve win over curveKeys. With both empty the empty curve is still evaluated, so its own
// default applies. The fallback curve is built locally on each call and never stored, so later
// edits to curveKeys take effect at once.
float BorderClampConfig::Evaluate(float cameraHeight) const {
  if (!curve.keys.empty() || curveKeys.empty()) return curve.Evaluate(cameraHeight);
  AnimationCurve described;
  for (const platform::Vector2& key : curveKeys) described.keys.push_back({key.x, key.y});
  // Content may list keys in any order; the stable sort puts them by height and keeps the written
  // order of keys sharing one height.
  std::stable_sort(described.keys.begin(), described.keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  return described.Evaluate(cameraHeight);
}

// ---- MapCameraBorderClampByCurve ----

void MapCameraBorderClampByCurve::SetLookAtRange(float lookAtMinX, float lookAtMinZ, float lookAtMaxX,
                                                 float lookAtMaxZ) {
  mLookAtMinX = lookAtMinX;
  mLookAtMinZ = lookAtMinZ;
  mLookAtMaxX = lookAtMaxX;
  mLookAtMaxZ = lookAtMaxZ;
  mUseCustomRange = true;
}

platform::Rect MapCameraBorderClampByCurve::GetLookAtRange() const {
  return {mLookAtMinX, mLookAtMinZ, mLookAtMaxX - mLookAtMinX, mLookAtMaxZ - mLookAtMinZ};
}

// The bounce margin survives this call; only the custom rectangle is dropped.
void MapCameraBorderClampByCurve::ClearLookAtRange() {
  mUseCustomRange = false;
  mLookAtMinX = mLookAtMinZ = mLookAtMaxX = mLookAtMaxZ = 0;
}

// Requires a current map, which ClampPosition checks before it gets here. The corners are look-at
// points turned into the camera positions at height y that view them, so they can be compared with
// a camera position directly. A custom rectangle ignores bounce, and width and depth never include
// it.
void MapCameraBorderClampByCurve::LookAtCorners(float y, float bounce, Vector3& min, Vector3& max, float& width,
                                                float& depth) const {
  const Map* map = Map::currentMap();
  if (mUseCustomRange) {
    width = mLookAtMaxX - mLookAtMinX;
    depth = mLookAtMaxZ - mLookAtMinZ;
    min = map->CalculateCameraPositionFromLookAtPosition(mLookAtMinX, mLookAtMinZ, y, 0);
    max = map->CalculateCameraPositionFromLookAtPosition(mLookAtMaxX, mLookAtMaxZ, y, 0);
    return;
  }
  width = map->mapWidth();
  depth = map->mapHeight();
  const Vector3& o = map->origin();
  min = map->CalculateCameraPositionFromLookAtPosition(o.x - bounce, o.z - bounce, y, 0);
  max = map->CalculateCameraPositionFromLookAtPosition(o.x + width + bounce, o.z + depth + bounce, y, 0);
}

namespace {

// Place of y within the band as 0 to 1: in a band from 10 to 50, height 20 gives 0.25. An infinite
// highest gives 0 for any finite y.
float HeightFraction(float y, float lowest, float highest) {
  // A band of no height leaves the margins at their minimum-height values.
  if (!(highest > lowest)) return 0;
  return std::clamp((y - lowest) / (highest - lowest), 0.0f, 1.0f);
}

// Without an active setting there is no height band to keep to.
float MaximumHeight() {
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  return setting ? setting->cameraMaxHeight() : std::numeric_limits<float>::infinity();
}

}  // namespace

std::pair<Vector3, Vector3> MapCameraBorderClampByCurve::GetCameraMoveRangeByConfig(const Vector3& p,
                                                                                    bool clampBorder) const {
  const float lowest = MapCameraMgr::currentMinimumHeight();
  const float highest = MaximumHeight();
  // std::clamp needs ordered bounds, hence the inner max for a maximum below the current minimum.
  const float y = std::clamp(p.y, lowest, std::max(lowest, highest));
  Vector3 min;
  Vector3 max;
  float width = 0;
  float depth = 0;
  LookAtCorners(y, mBounceRange, min, max, width, depth);
  if (!clampBorder) return {min, max};
  const float t = HeightFraction(y, lowest, highest);
  auto apply = [&](const BorderClampConfig* config, float size, float& low, float& high) {
    if (!config) return;
    // Capped at half the rectangle so that the curve margins of the two sides cannot cross by
    // themselves; the offsets below are added after the cap.
    const float c = std::clamp(config->Evaluate(y), 0.0f, std::max(0.0f, size / 2));
    // Offsets are signed along the axis: a positive bottom offset narrows the range, a positive
    // top offset widens it. With c = 8, bottom offsets 2 and 6 and t = 0.25, low moves up by 8 + 2
    // + 0.25 * 4 = 11.
    low += c + config->bottomMinOffset + t * (config->bottomMaxOffset - config->bottomMinOffset);
    high += -c + config->topMinOffset + t * (config->topMaxOffset - config->topMinOffset);
  };
  apply(xClampConfig.Get(), width, min.x, max.x);
  apply(zClampConfig.Get(), depth, min.z, max.z);
  return {min, max};
}

std::pair<Vector3, Vector3> MapCameraBorderClampByCurve::CalculateCameraMoveRange(const Vector3& p,
                                                                                  bool clampBorder) const {
  const float lowest = MapCameraMgr::currentMinimumHeight();
  const float highest = MaximumHeight();
  const float y = std::clamp(p.y, lowest, std::max(lowest, highest));
  Vector3 min;
  Vector3 max;
  float width = 0;
  float depth = 0;
  // The bounce margin plays no part in this variant.
  LookAtCorners(y, 0, min, max, width, depth);
  if (!clampBorder) return {min, max};
  const Map* map = Map::currentMap();
  MapCameras* group = map->camera();
  platform::Camera* first = group ? group->firstCamera() : nullptr;
  if (!first) return {min, max};
  // The visible ground is measured at the clamped height with the field of view for that height,
  // so the margins follow the zoom.
  const platform::Rect seen = map->GetViewportRect(*first, map->GetCameraFOVAtHeight(y), Vector3(p.x, y, p.z));
  const float hw = std::clamp(seen.width / 2, 0.0f, std::max(0.0f, width / 2));
  const float hd = std::clamp(seen.height / 2, 0.0f, std::max(0.0f, depth / 2));
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  const float xOffset = setting ? setting->edgeXOffset() : 0;
  const float zOffset = setting ? setting->edgeZOffset() : 0;
  // Half the visible size keeps the view's edge at the border, and a positive edge offset lets it
  // pass by that much. Seeing 200 units with an offset of 10 gives a margin of 90 on each side.
  min.x += hw - xOffset;
  max.x += -hw + xOffset;
  min.z += hd - zOffset;
  max.z += -hd + zOffset;
  return {min, max};
}

Vector3 MapCameraBorderClampByCurve::ClampPosition(Vector3 p, bool clampBorder) const {
  const Map* map = Map::currentMap();
  if (!map) return p;
  const MapCameraSetting* setting = MapCameraMgr::cameraSetting();
  const auto [min, max] = setting && setting->enableCalculateEdgeSize() ? CalculateCameraMoveRange(p, clampBorder)
                                                                       : GetCameraMoveRangeByConfig(p, clampBorder);
  const float minimum = MapCameraMgr::currentMinimumHeight();
  // An infinite limit makes its height test below fail, so without a setting the height is left as
  // it is. A custom rectangle also honours the setting's own minimum, whichever is higher.
  const float lowest = !setting ? -std::numeric_limits<float>::infinity()
                       : mUseCustomRange ? std::max(setting->cameraMinHeight(), minimum)
                                         : minimum;
  const float highest = MaximumHeight();
  const platform::Transform& root = Transform();
  const Vector3 forward = root.Forward();
  const float sinPitch = std::sin(Pitch(root) * platform::kDeg2Rad);
  // Sliding along the view line, not straight up, keeps the same ground point in view. At pitch 30
  // a camera 3 units too low moves back 3 / 0.5 = 6 units, which raises it by 3.
  if (p.y - lowest <= -kHeightTolerance) p -= forward * (std::abs(p.y - lowest) / sinPitch);
  if (p.y - highest >= kHeightTolerance) p += forward * (std::abs(p.y - highest) / sinPitch);

  const MapData* data = map->data();
  // The polygon limits the view centre, not the camera, so the result is converted back to a
  // camera position at the height already corrected. The rectangle and clampBorder are then
  // skipped, even if the region reports no change.
  if (const CameraClampInRegion* region = data ? data->lookAtAreaClamp().get() : nullptr) {
    const Vector3 centre = Map::GetViewCenterFromCamera(forward, p);
    Vector3 clamped;
    if (region->ClampAndSlide(map->viewCenter(), centre, clamped)) {
      const Vector3 placed = map->CalculateCameraPositionFromLookAtPosition(clamped.x, clamped.z, p.y, 0);
      p.x = placed.x;
      p.z = placed.z;
    }
    return p;
  }
  if (p.x < min.x) {
    p.x = min.x;
  } else if (p.x > max.x) {
    p.x = max.x;
  }
  if (p.z < min.z) {
    p.z = min.z;
  } else if (p.z > max.z) {
    p.z = max.z;
  }
  return p;
}

// ---- MapCameraBorderCollisionCheck ----

Vector3 MapCameraBorderCollisionCheck::CheckCollision(const Vector3& last, const Vector3& next,
                                                      float cameraColliderRadius, float borderRadius,
                                                      float borderHeight) {
  const Map* map = Map::currentMap();
  const platform::Vector2 centre = map ? platform::Vector2(map->mapWidth() / 2, map->mapHeight() / 2)
                                       : platform::Vector2(0, 0);
  // In these two-component vectors y holds world z.
  const platform::Vector2 offset(next.x - centre.x, next.z - centre.y);
  const float d = glm::length(offset);
  const platform::Vector2 direction = d > kCentreTolerance ? offset / d : platform::Vector2(0, 0);
  // The border acts only below this height and beyond radius r; the collider radius enlarges the
  // one and shrinks the other.
  const float limit = cameraColliderRadius + borderHeight;
  if (next.y >= limit) return next;
  const float r = borderRadius - cameraColliderRadius;
  if (d < r) return next;
  if (next.z > centre.y) return last;
  // A level or rising move is pushed back onto the circle: with r = 95, a point 100 from the
  // centre returns to 95 in the same direction. A descending move keeps its x and z and is stopped
  // at the limit height instead.
  if (std::abs(last.y - next.y) <= kHeightTolerance || next.y - last.y >= kHeightTolerance) {
    return {centre.x + direction.x * r, next.y, centre.y + direction.y * r};
  }
  return {next.x, limit, next.z};
}

// ---- MapCameraClipPlaneUpdate ----

std::optional<float> MapCameraClipPlaneUpdate::FarClipPlane(const Vector3& cameraPos, float pitch, float fov,
                                                            float farClipOffset) {
  // The upper edge of the view lies half the field of view above the axis. At height 10, pitch 45
  // and field of view 30 it dips 30 degrees and meets the ground (y = 0) after 10 / 0.5 = 20
  // units.
  const platform::Quaternion turn = platform::Euler(pitch - fov / 2, 0, 0);
  const Vector3 direction = glm::normalize(turn * Vector3(0, 0, 1));
  const float tolerance = std::max(1e-6f * glm::length(direction), 8 * std::numeric_limits<float>::denorm_min());
  float distance = 0;
  if (std::abs(direction.y) > tolerance) distance = -cameraPos.y / direction.y;
  // Negative for a camera above the ground means the edge points above the horizon and would meet
  // the ground only behind the camera.
  if (distance < 0) return std::nullopt;
  // The distance runs along the slanted edge while a clip plane is measured along the view axis,
  // hence the cosine: 20 plus an offset of 5 gives about 24.1.
  return (distance + farClipOffset) * std::cos(fov / 2 * platform::kDeg2Rad);
}

void MapCameraClipPlaneUpdate::UpdateClipPlane(float, float farClipOffset) {
  Map* map = Map::currentMap();
  MapCameras* group = map ? map->camera() : nullptr;
  platform::Transform* container = group ? group->transform() : nullptr;
  if (!container) return;
  const float pitch = Pitch(*container);
  const std::optional<float> far = FarClipPlane(container->Position(), pitch, group->fieldOfView(), farClipOffset);
  if (far) group->set_farClipPlane(*far);
}

// ---- CameraStatistics ----

CameraStatistics::CameraStatistics(int itemCountInHistory)
    : mPositionHistory(static_cast<std::size_t>(std::max(1, itemCountInHistory))) {}

void CameraStatistics::Add(const Vector3& position) { Add(position, static_cast<float>(platform::Time::SinceStart())); }

void CameraStatistics::Add(const Vector3& position, float time) {
  // Counts every entry ever added and is wrapped only for indexing, so it also tells how much of
  // the buffer is filled.
  const int n = mNextEmptySlot;
  const int length = static_cast<int>(mPositionHistory.size());
  mPositionHistory[static_cast<std::size_t>(n % length)] = {position, time};
  mHorizontalAverageSpeed = 0;
  mVerticalAverageSpeed = 0;
  float horizontal = 0;
  float vertical = 0;
  int pairs = 0;
  // Walks neighbouring pairs among the entries still held, oldest first. With 4 slots and n = 5
  // the pairs are 2-3, 3-4 and 4-5; the first entry has no pair and leaves both averages at 0.
  for (int c = std::max(0, n - length + 1); c <= n - 1; ++c) {
    const Item& a = mPositionHistory[static_cast<std::size_t>((c + 1) % length)];
    const Item& b = mPositionHistory[static_cast<std::size_t>(c % length)];
    const float dt = a.time - b.time;
    if (dt == 0) continue;
    horizontal += std::hypot(a.position.x - b.position.x, a.position.z - b.position.z) / dt;
    vertical += std::abs(a.position.y - b.position.y) / dt;
    ++pairs;
  }
  if (pairs > 0) {
    // The mean of the pair speeds, not total distance over total time: speeds of 10 and 2 give 6
    // however long each pair lasted.
    mHorizontalAverageSpeed = horizontal / static_cast<float>(pairs);
    mVerticalAverageSpeed = vertical / static_cast<float>(pairs);
  }
  mNextEmptySlot = n + 1;
}

}  // namespace HRX::Map
