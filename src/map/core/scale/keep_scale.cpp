/*
 * Scales scene objects with the camera height and hides some of them above a given height. In
 * KeepScale, UpdateScaleImpl reads the height, raises the limit events, clamps the height to the
 * config's range and passes it to SetScaleAtHeight, which the grid and size variants implement.
 * Their SetInitScale has to run first, because it records the starting scale that the later scales
 * are computed from. KeepScaleUpdater works apart from this: it copies a list of configs and
 * returns a factor without touching an object. HideAtHeight listens to the map's zoom event and
 * switches renderers.
 */
#include "map/core/scale/keep_scale.h"

#include <algorithm>
#include <cmath>

#include "map/core/math/screen_projection.h"
#include "map/core/math/tolerance.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "platform/render/camera.h"

namespace HRX::Map {

HRX_REGISTER(KeepScaleConfig);
HRX_REGISTER(KeepScaleByGrid);
HRX_REGISTER(KeepScaleBySize);
HRX_REGISTER(KeepScaleByUpdate);
HRX_REGISTER(HideAtHeight);

namespace {

// If the limits are reversed, the upper one wins.
float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

// t of a height within a range; 0 for an empty range, which has no inside to move through.
float RangeFraction(float height, float minimum, float maximum) {
  // The result is not clamped, so heights outside the range fall below 0 or above 1 and callers
  // clamp where it matters. Height 30 in a range of 10 to 50 gives 0.5.
  const float range = maximum - minimum;
  if (range == 0) return 0;
  return (height - minimum) / range;
}

platform::Camera* FirstMapCamera() {
  Map* map = Map::currentMap();
  MapCameras* group = map ? map->camera() : nullptr;
  return group ? group->firstCamera() : nullptr;
}

// Treats `fov` as the vertical angle and turns height into width with the aspect. For 90 degrees,
// a near plane at 0.5 and an aspect of 2, the width is 2 * 0.5 * 1 * 2 = 2.
float NearPlaneWidth(const platform::Camera& camera, float fov) {
  return 2 * camera.nearClipPlane * std::tan(fov * platform::kDeg2Rad / 2) * camera.Aspect();
}

// Gives 0 when there is no map or camera, which callers cannot tell from a camera at height 0.
float MapCameraHeight() {
  Map* map = Map::currentMap();
  MapCameras* group = map ? map->camera() : nullptr;
  platform::Transform* container = group ? group->transform() : nullptr;
  return container ? container->Position().y : 0;
}

float FOVAtHeight(float height) {
  Map* map = Map::currentMap();
  return map ? map->GetCameraFOVAtHeight(height) : 0;
}

}  // namespace

void KeepScaleConfig::Describe(platform::Type<KeepScaleConfig>& type) {
  type.Field("cameraFovWhenScaleIsOne", &KeepScaleConfig::cameraFovWhenScaleIsOne)
      .Field("cameraHeightWhenScaleIsBaseScale", &KeepScaleConfig::cameraHeightWhenScaleIsBaseScale)
      .Field("cameraBaseScale", &KeepScaleConfig::cameraBaseScale)
      .Field("maximumCameraHeight", &KeepScaleConfig::maximumCameraHeight)
      .Field("minimumCameraHeight", &KeepScaleConfig::minimumCameraHeight)
      .Field("maximumCameraHeightWhenCityIsInCenter", &KeepScaleConfig::maximumCameraHeightWhenCityIsInCenter);
}

// ---- KeepScale ----

void KeepScale::Describe(platform::Type<KeepScale>& type) {
  type.Field("config", &KeepScale::config).Field("mUpScaleThresholdDistance", &KeepScale::mUpScaleThresholdDistance);
}

// Main thread only, like every reader of it.
std::optional<float> gHeldCameraHeight;

// A held height wins over the live camera, so objects updated within one hold all see the same
// value.
float KeepScale::CameraHeight() { return gHeldCameraHeight ? *gHeldCameraHeight : MapCameraHeight(); }

// Keeps the hold that was in force before, so holds can nest; they must end in the reverse order
// of their creation.
KeepScale::HeldCameraHeight::HeldCameraHeight() : mOuter(gHeldCameraHeight) {
  // Reads the camera directly, so an inner hold takes a fresh height and does not inherit the
  // outer one.
  gHeldCameraHeight = MapCameraHeight();
}

KeepScale::HeldCameraHeight::~HeldCameraHeight() { gHeldCameraHeight = mOuter; }

// Multiplies the ratio of viewport widths by the ratio of heights. With an unchanged field of view
// and a base height of 20, a camera at 30 gives 1.5. The base height must not be zero; without a
// config the factor is 1.
float KeepScale::GetScaleFactor(float cameraHeight) const {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!scaleConfig) return 1;
  return ScreenProjection::CalculateViewportWidth(FOVAtHeight(cameraHeight)) /
         ScreenProjection::CalculateViewportWidth(scaleConfig->cameraFovWhenScaleIsOne) * cameraHeight /
         scaleConfig->cameraHeightWhenScaleIsBaseScale;
}

float KeepScale::GetMaxCameraHeightWhenCityIsInCenter() const {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  return scaleConfig ? scaleConfig->maximumCameraHeightWhenCityIsInCenter : 0;
}

// x is the minimum and y the maximum; upperHeight and lowerHeight rely on that order.
platform::Vector2 KeepScale::GetCameraHeightRange() const {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!scaleConfig) return {0, 0};
  return {scaleConfig->minimumCameraHeight, scaleConfig->maximumCameraHeight};
}

float KeepScale::upperHeight() const { return GetCameraHeightRange().y + mUpScaleThresholdDistance; }

float KeepScale::lowerHeight() const { return GetCameraHeightRange().x; }

bool KeepScale::UpdateScaleImpl() {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!Map::currentMap() || !scaleConfig) return false;
  const float h = CameraHeight();
  const float upper = scaleConfig->maximumCameraHeight + mUpScaleThresholdDistance;
  // With a maximum of 50 and a threshold of 5, `upper` is 55. A step from 52 to 60 still runs once
  // and leaves the scale of height 50; from 60 to 70 nothing is done. The stored height then stays
  // above `upper`, so the way down is still seen as a crossing.
  if (Tolerance::GT(h, upper) && Tolerance::GT(mLastCameraHeight, upper)) return false;
  // Has to come before the next assignment, because it reads mLastCameraHeight as the previous
  // height.
  TriggerScaleEvent(h, upper, *scaleConfig);
  mLastCameraHeight = h;
  // Only the scale uses the clamped height; the events and the stored height use the real one.
  SetScaleAtHeight(Clamp(h, scaleConfig->minimumCameraHeight, scaleConfig->maximumCameraHeight));
  return true;
}

// Compares the previous height with the new one. The event's second argument is true on the way up
// and false on the way down: with `upper` at 55, going from 60 to 52 raises the upper event with
// false.
void KeepScale::TriggerScaleEvent(float h, float upper, const KeepScaleConfig& scaleConfig) {
  const float p = mLastCameraHeight;
  if (!PassUpperHeightLimitEvent.Empty()) {
    if (Tolerance::GE(h, upper) && Tolerance::LT(p, upper)) {
      PassUpperHeightLimitEvent.Invoke(h, true);
    } else if (Tolerance::LE(h, upper) && Tolerance::GT(p, upper)) {
      PassUpperHeightLimitEvent.Invoke(h, false);
    }
  }
  if (PassLowerHeightLimitEvent.Empty()) return;
  const float m = scaleConfig.minimumCameraHeight;
  if (Tolerance::LE(h, m)) {
    // The first update below the limit counts as coming down.
    if (p == 0 || p >= m) {
      PassLowerHeightLimitEvent.Invoke(h, false);
    } else if (h >= m) {
      // Reached by a camera that rises from below to exactly the limit, which the outer test still
      // counts as low.
      PassLowerHeightLimitEvent.Invoke(h, true);
    }
  } else if (p <= m) {
    // A previous height of 0 passes this test too when the limit is not negative, so a first
    // update above the limit reports going up.
    PassLowerHeightLimitEvent.Invoke(h, true);
  }
}

// ---- KeepScaleByGrid ----

void KeepScaleByGrid::Describe(platform::Type<KeepScaleByGrid>& type) {
  type.Field("objectResourceRadius", &KeepScaleByGrid::objectResourceRadius)
      .Field("objectGridCount", &KeepScaleByGrid::objectGridCount)
      .Field("objectMaxSizeInGameRadius", &KeepScaleByGrid::objectMaxSizeInGameRadius);
}

KeepScaleConfig* KeepScaleByGrid::GetScaleConfig() const { return MapCameraMgr::buildingScaleConfig(); }

void KeepScaleByGrid::SetInitScale() {
  Map* map = Map::currentMap();
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!map || !map->camera() || !scaleConfig) return;
  // Zero means not recorded yet. The scale may be read only once, since SetScaleAtHeight
  // overwrites it and a second reading would compound the scaling.
  if (mPrefabInitScale == 0) {
    mPrefabInitScale = Transform().LocalScale().x;
    if (objectResourceRadius != 0 && objectGridCount != 0) {
      // Fits the model's radius to half of its footprint. A count of 3 with a grid size of 2 gives
      // 3, and a resource radius of 1.5 then doubles the scale. If either field is zero the scale
      // stays as it was.
      mPrefabInitScale *= objectGridCount * GetGridSize() * 0.5f / objectResourceRadius;
    }
    // Needs the finished starting scale, so it has to follow the adjustment above.
    GetObjectFinalScale();
  }
  const float h = Clamp(CameraHeight(), scaleConfig->minimumCameraHeight, scaleConfig->maximumCameraHeight);
  // Stores the clamped height and raises no event, whereas UpdateScaleImpl stores the real height.
  mLastCameraHeight = h;
  SetScaleAtHeight(h);
}

// Works out the scales at both ends of the height range once; GetScaleAtHeight then only
// interpolates between them.
void KeepScaleByGrid::GetObjectFinalScale() {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!scaleConfig) return;
  mObjectMinScale = mPrefabInitScale * GetScaleFactor(scaleConfig->minimumCameraHeight);
  mObjectMaxScale = mPrefabInitScale * GetScaleFactor(scaleConfig->maximumCameraHeight);
}

float KeepScaleByGrid::GetScaleAtHeight(float h) const {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  // With no range to move through, the object keeps its present scale.
  if (!scaleConfig || scaleConfig->maximumCameraHeight - scaleConfig->minimumCameraHeight == 0) {
    return Transform().LocalScale().x;
  }
  const float t =
      platform::Clamp01(RangeFraction(h, scaleConfig->minimumCameraHeight, scaleConfig->maximumCameraHeight));
  const float lower = mObjectMinScale;
  // A size limit replaces the computed upper scale. With a limit of 12, a lower scale of 2 and a
  // footprint radius of 3, it is 12 * 2 / 3 = 8, and t = 0.25 gives 2 + 0.25 * 6 = 3.5. The grid
  // count must not be zero when a limit is set.
  const float upper = objectMaxSizeInGameRadius == 0
                          ? mObjectMaxScale
                          : objectMaxSizeInGameRadius * mObjectMinScale / (objectGridCount * GetGridSize() * 0.5f);
  return lower + t * (upper - lower);
}

void KeepScaleByGrid::SetScaleAtHeight(float h) {
  const float scale = GetScaleAtHeight(h);
  Transform().SetLocalScale({scale, scale, scale});
}

// ---- KeepScaleBySize ----

void KeepScaleBySize::Describe(platform::Type<KeepScaleBySize>& type) {
  type.Field("maxDeltaScale", &KeepScaleBySize::maxDeltaScale)
      .Field("mUseDeltaScale", &KeepScaleBySize::mUseDeltaScale)
      .Field("minExtraScale", &KeepScaleBySize::minExtraScale)
      .Field("maxExtraScale", &KeepScaleBySize::maxExtraScale)
      .Field("keepSize", &KeepScaleBySize::keepSize);
}

KeepScaleConfig* KeepScaleBySize::GetScaleConfig() const { return MapCameraMgr::buildingScaleConfig(); }

void KeepScaleBySize::SetInitScale() {
  Map* map = Map::currentMap();
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!map || !map->camera() || !scaleConfig) return;
  // Recorded once, for the same reason as in the grid variant, but without fitting to a footprint.
  if (mPrefabInitScale == 0) mPrefabInitScale = Transform().LocalScale().x;
  const float h = Clamp(CameraHeight(), scaleConfig->minimumCameraHeight, scaleConfig->maximumCameraHeight);
  mLastCameraHeight = h;
  SetScaleAtHeight(h);
}

void KeepScaleBySize::SetScaleAtHeight(float h) {
  const KeepScaleConfig* scaleConfig = GetScaleConfig();
  if (!scaleConfig) return;
  // Only t is clamped here. The base below uses h as given, so callers clamp the height first.
  const float t =
      platform::Clamp01(RangeFraction(h, scaleConfig->minimumCameraHeight, scaleConfig->maximumCameraHeight));
  const float delta = mUseDeltaScale ? 1 + t * maxDeltaScale : 1;
  // Grows in proportion to the height: a starting scale of 2 with a base height of 20 gives 3 at
  // height 30.
  const float base = mPrefabInitScale / scaleConfig->cameraHeightWhenScaleIsBaseScale * h;
  float scale;
  // keepSize also corrects for the change in field of view. Otherwise an extra factor eases in
  // with the square of t: between 1 and 2, t = 0.5 gives 1.25.
  if (keepSize) {
    scale = base * ScreenProjection::CalculateViewportWidth(FOVAtHeight(h)) /
            ScreenProjection::CalculateViewportWidth(scaleConfig->cameraFovWhenScaleIsOne) * delta;
  } else {
    scale = base * delta * (minExtraScale + (maxExtraScale - minExtraScale) * platform::Clamp01(t * t));
  }
  Transform().SetLocalScale({scale, scale, scale});
}

void KeepScaleByUpdate::OnFrame() {
  // Skips frames in which the height has not changed since the stored one. Far above the upper
  // limit the stored height stops following, so the call is still made and returns early.
  if (std::abs(mLastCameraHeight - MapCameraMgr::currentCameraHeight()) > 1e-4f) UpdateScaleImpl();
}

// ---- KeepScaleUpdater ----

KeepScaleUpdater::KeepScaleUpdater(const std::vector<const KeepScaleConfig*>& configs) {
  for (const KeepScaleConfig* scaleConfig : configs) {
    if (!scaleConfig) {
      // An empty slot keeps the indices in step with the list passed in, which GetScaleAtHeight
      // depends on.
      mScaleInfos.emplace_back();
      continue;
    }
    // The values are copied, so later changes to the config do not reach this updater.
    // increasedScale is not set here and keeps its default.
    ScaleInfo info;
    info.cameraHeightWhenScaleIsBaseScale = scaleConfig->cameraHeightWhenScaleIsBaseScale;
    info.cameraBaseScale = scaleConfig->cameraBaseScale;
    info.cameraFOVWhenScaleIsBaseScale = scaleConfig->cameraFovWhenScaleIsOne;
    info.minimumCameraHeight = scaleConfig->minimumCameraHeight;
    info.maximumCameraHeight = scaleConfig->maximumCameraHeight;
    mScaleInfos.push_back(info);
  }
}

float KeepScaleUpdater::UpdateObjectScaleAtHeight() {
  const float h = MapCameraMgr::currentCameraHeight();
  const float p = MapCameraMgr::lastCameraHeight();
  for (std::size_t i = 0; i < mScaleInfos.size(); ++i) {
    if (!mScaleInfos[i]) continue;
    const ScaleInfo& info = *mScaleInfos[i];
    // A range is passed over only if the previous and the current height lie beyond the same end.
    // For 10 to 50, a step from 40 to 60 is still handled, with the height clamped to 50, so the
    // object ends exactly on its limit; 55 to 60 is skipped. The first range that qualifies wins,
    // so the order of the configs matters.
    if (p > info.maximumCameraHeight && h > info.maximumCameraHeight) continue;
    if (p < info.minimumCameraHeight && h < info.minimumCameraHeight) continue;
    mCurrentScaleFactor =
        GetScaleAtHeight(static_cast<int>(i), Clamp(h, info.minimumCameraHeight, info.maximumCameraHeight));
    return mCurrentScaleFactor;
  }
  // Zero says that no range applied; mCurrentScaleFactor keeps the last factor found.
  return 0;
}

float KeepScaleUpdater::GetScaleAtHeight(int index, float h) const {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= mScaleInfos.size() ||
      !mScaleInfos[static_cast<std::size_t>(index)]) {
    return 0;
  }
  const ScaleInfo& info = *mScaleInfos[static_cast<std::size_t>(index)];
  // The fifth power holds the extra growth back until near the top: halfway it is 0.03125, so an
  // increasedScale of 1 adds about 3 percent there and doubles the factor at the maximum.
  const float u = RangeFraction(h, info.minimumCameraHeight, info.maximumCameraHeight);
  return ScreenProjection::CalculateViewportWidth(FOVAtHeight(h)) /
         ScreenProjection::CalculateViewportWidth(info.cameraFOVWhenScaleIsBaseScale) *
         (info.cameraBaseScale / info.cameraHeightWhenScaleIsBaseScale * h) *
         (1 + platform::Clamp01(std::pow(u, 5.0f)) * info.increasedScale);
}

// Falls back to 1 without a camera, so a ratio of two such widths stays defined.
float KeepScaleUpdater::CalculateViewportWidth(float fov) const {
  platform::Camera* camera = FirstMapCamera();
  return camera ? NearPlaneWidth(*camera, fov) : 1;
}

// ---- HideAtHeight ----

void HideAtHeight::Describe(platform::Type<HideAtHeight>& type) { type.Field("hideHeight", &HideAtHeight::hideHeight); }

void HideAtHeight::OnEnable() {
  // The renderers are gathered on the first enable only; those added under the object later are
  // not switched.
  if (!mCollected) {
    for (platform::Renderer* renderer : Owner().GetComponentsInChildren<platform::Renderer>(true)) {
      mRenderers.emplace_back(renderer);
    }
    mCollected = true;
  }
  if (Map* map = Map::currentMap()) {
    map->ZoomChangeEvent.Add(platform::Bind(this, &HideAtHeight::OnZoomChanged));
    // Remembers which map was subscribed to, since another may be current by the time of
    // OnDisable. The life token tells whether the bare pointer still refers to a living map.
    mSubscribedMap = map;
    mSubscribedMapLife = map->LifeToken();
  }
  // Sets the right state at once, without waiting for the first zoom change.
  Apply();
}

void HideAtHeight::OnDisable() {
  // The token is checked before the pointer is used, because the map may have been destroyed while
  // this component was enabled.
  if (mSubscribedMap && !mSubscribedMapLife.expired()) {
    mSubscribedMap->ZoomChangeEvent.Remove(platform::Bind(this, &HideAtHeight::OnZoomChanged));
  }
  mSubscribedMap = nullptr;
  mSubscribedMapLife.reset();
}

// The zoom passed in is ignored; Apply reads the camera height afresh.
void HideAtHeight::OnZoomChanged(float) { Apply(); }

void HideAtHeight::Apply() {
  // At exactly hideHeight the renderers are already off. Without a map the height counts as 0, so
  // a positive hideHeight leaves them on.
  const bool visible = MapCameraHeight() < hideHeight;
  for (const auto& renderer : mRenderers) {
    // The handles may outlive their renderers, so each one is resolved and tested before use.
    if (platform::Renderer* r = renderer.Get()) r->enabled = visible;
  }
}

}  // namespace HRX::Map
