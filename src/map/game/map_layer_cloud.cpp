/*
 * Spawns, moves and removes the drifting clouds and cloud shadows of the map.
 * MapLayerCloud::Update counts down a timer and, each time it runs out, creates one cloud and then
 * sweeps out the ended ones. A MapCloud runs its own life from mLiveTime, frame by frame, and at
 * the end deactivates itself and sets a flag; the layer does the unloading. The layer's node
 * doubles as the on/off switch: SetZoom and failed spawns change it, and Update does nothing while
 * it is inactive.
 */
#include "map/game/map_layer_cloud.h"

#include <algorithm>
#include <cmath>

#include "framework/resources/resource_mgr.h"
#include "map/game/map_mgr.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Map {
namespace {

constexpr float kMinDirectionLength = 0.00001f;
constexpr float kNearlyGone = 0.01f;

float RandomIn(platform::Vector2 range) { return platform::Random::Shared().Range(range.x, range.y); }

}  // namespace

HRX_REGISTER(MapCloud);

void MapCloud::Describe(platform::Type<MapCloud>& type) {
  type.Field("FadeInTime", &MapCloud::FadeInTime)
      .Field("DurationTimeRandom", &MapCloud::DurationTimeRandom)
      .Field("FadeOutTime", &MapCloud::FadeOutTime)
      .Field("MoveSpeedRandom", &MapCloud::MoveSpeedRandom)
      .Field("SpriteList", &MapCloud::SpriteList);
}

void MapCloud::SetZoom(float zoom) {
  mCurrentZoom = zoom;
  if (std::abs(zoom - mStartZoom) > mForceFadeOutZoomDelta) FadeOut();
}

void MapCloud::OnFirstFrame() {
  mIsEnded = false;
  mLiveTime = 0;
  // Both limits are points on the mLiveTime clock. With the default times and a drawn duration of
  // 4, the fade-out starts at 1 + 4 = 5 seconds and the cloud ends at 6.
  mFD = FadeInTime + RandomIn(DurationTimeRandom);
  mFDF = mFD + FadeOutTime;
  mFadeInTimeInverse = 1 / FadeInTime;
  mSpeed = RandomIn(MoveSpeedRandom);
  mSpriteRenderer = Owner().GetComponent<platform::SpriteRenderer>();
  // With an empty list the renderer keeps the sprite and sorting order it already has.
  if (platform::SpriteRenderer* renderer = mSpriteRenderer.Get(); renderer && !SpriteList.empty()) {
    const auto pick = platform::Random::Shared().Range(0, static_cast<std::int32_t>(SpriteList.size()));
    renderer->sprite = SpriteList[static_cast<std::size_t>(pick)];
    renderer->sortingOrder = kSortingOrder;
  }
}

void MapCloud::SetAlpha(float alpha) {
  if (platform::SpriteRenderer* renderer = mSpriteRenderer.Get()) renderer->color.a = alpha;
}

void MapCloud::OnFrame() {
  const float dt = platform::Time::Delta();
  mLiveTime += dt;
  Transform().SetPosition(Transform().Position() + platform::Vector3{1, 0, 0} * mSpeed * dt);
  platform::SpriteRenderer* renderer = mSpriteRenderer.Get();
  if (mLiveTime < FadeInTime) {
    SetAlpha(std::clamp(mLiveTime * mFadeInTimeInverse, 0.0f, 1.0f));
  } else if (mLiveTime < mFD) {
    // fully shown
  } else if (mLiveTime < mFDF) {
    const float remaining = mFDF - mLiveTime;
    // Skips just the fade. mLiveTime has already advanced, so a cloud without a renderer still
    // reaches its end below.
    if (!renderer) return;
    const float alpha = renderer->color.a;
    // Takes the share dt / remaining off the present alpha, so the fade starts from whatever alpha
    // the cloud has and reaches 0 on time. With alpha 1, 0.5 s remaining and dt 0.1 it gives 0.8;
    // the next frame, with 0.4 s remaining, gives 0.6. Close to the end alpha is set to 0
    // directly, which also avoids dividing by almost nothing.
    SetAlpha(remaining > kNearlyGone ? alpha + (0 - alpha) * std::clamp(dt / remaining, 0.0f, 1.0f) : 0.0f);
  } else if (mLiveTime > mFDF) {
    Owner().SetActive(false);
    // RemoveEnded looks for this flag and unloads the object at one of the layer's next spawn
    // times.
    mIsEnded = true;
  }
}

MapLayerCloud::MapLayerCloud(std::string name, platform::SceneObject* layerRootNode)
    : MapLayer(std::move(name), layerRootNode) {}

MapLayerCloud::~MapLayerCloud() { Unload(); }

void MapLayerCloud::Unload() {
  for (auto* list : {&mMapCloudObMap, &mMapCloudShadowObMap}) {
    for (const auto& cloud : *list) {
      if (MapCloud* alive = cloud.Get()) ResourceMgr::Unload(&alive->Owner());
    }
    // Emptying the lists makes a second call harmless, as when the destructor follows an explicit
    // Unload.
    list->clear();
  }
}

void MapLayerCloud::SetZoom(float v) {
  SetLayerEnable(v < ENABLE_LAYER_ZOOM_MAX);
  // The shift relies on the facade still holding the previous zoom at this point; if it already
  // held v, the difference would be 0 and no cloud would move.
  if (LayerEnable()) ShiftClouds(v - MapMgr::GetZoom());
}

void MapLayerCloud::ShiftClouds(float delta) {
  platform::Camera* camera = MapMgr::MapCamera();
  if (!camera) return;
  for (const auto& handle : mMapCloudObMap) {
    MapCloud* cloud = handle.Get();
    if (!cloud) continue;
    const platform::Vector3 p = camera->WorldToViewportPoint(cloud->Transform().Position());
    // Points to the middle of the viewport, so a growing zoom value pulls clouds inwards and a
    // shrinking one pushes them outwards. A cloud at (0.9, 0.5) with a delta of 0.5 moves by 0.2 *
    // 0.5 = 0.1 to (0.8, 0.5). The zero z keeps its depth from the camera.
    platform::Vector3 d{0.5f - p.x, 0.5f - p.y, 0};
    const float length = glm::length(d);
    // A cloud practically at the centre has no usable direction; it stays put instead of being
    // divided by a length near zero.
    d = length > kMinDirectionLength ? d / length : platform::Vector3{0, 0, 0};
    cloud->Transform().SetPosition(camera->ViewportToWorldPoint(p + d * mFEATURE_MOVE_SPEED * delta));
  }
}

void MapLayerCloud::Update() {
  if (!LayerEnable()) return;
  mCreateTimer -= platform::Time::Delta();
  if (mCreateTimer > 0) return;
  // A fresh draw, not added to the overshoot. The timer starts at 0, so the first Update of an
  // active layer spawns at once.
  mCreateTimer = RandomIn(mCREATE_DELTA);
  SpawnCloud(MapMgr::GetZoom() < ENABLE_LAYER_ZOOM_MIN);
  RemoveEndedClouds();
}

void MapLayerCloud::SpawnCloud(bool shadow) {
  const std::string path = platform::Format(MapDef::MAP_CLOUD_RES, "a");
  platform::SceneObject* instance = ResourceMgr::Exists(path) ? ResourceMgr::LoadGameObject(path) : nullptr;
  platform::SceneObject* node = mLayerNode.Get();
  if (!instance) {
    // Off until the next zoom change switches it on again.
    SetLayerEnable(false);
    return;
  }
  instance->Transform().SetParent(node ? &node->Transform() : nullptr, false);
  if (shadow) {
    // The area is a rectangle on the ground: its y and height run along the world's z axis.
    const platform::Rect area = MapMgr::GetRenderArea();
    const float x = platform::Random::Shared().Range(area.x, area.x + area.width);
    const float z = platform::Random::Shared().Range(area.y, area.y + area.height);
    instance->Transform().SetLocalPosition({x, mCLOUD_SHADOW_HEIGHT, z});
  } else if (platform::Camera* camera = MapMgr::MapCamera()) {
    const float r1 = platform::Random::Shared().Value();
    const float r2 = platform::Random::Shared().Value();
    const float r3 = platform::Random::Shared().Value();
    // Between 20 and 40 units beyond the near plane: a near plane of 0.3 and r1 of 0.5 give 30.3.
    const float depth =
        camera->nearClipPlane + mCLOUD_CLAMP_DISTANCE.x + (mCLOUD_CLAMP_DISTANCE.y - mCLOUD_CLAMP_DISTANCE.x) * r1;
    instance->Transform().SetLocalPosition(camera->ViewportToWorldPoint({r2, r3, depth}));
  }
  instance->SetActive(true);
  MapCloud* cloud = instance->GetComponent<MapCloud>();
  if (!cloud) {
    // The instance is in neither list yet, so Unload and RemoveEnded would not find it later.
    ResourceMgr::Unload(instance);
    SetLayerEnable(false);
    return;
  }
  cloud->SetZoom(MapMgr::GetZoom());
  (shadow ? mMapCloudShadowObMap : mMapCloudObMap).emplace_back(cloud);
}

void MapLayerCloud::RemoveEnded(std::vector<platform::Handle<MapCloud>>& clouds) {
  // Survivors are copied in order, which keeps the lists in creation order; handles whose cloud is
  // gone drop out as well.
  std::vector<platform::Handle<MapCloud>> kept;
  for (const auto& handle : clouds) {
    MapCloud* cloud = handle.Get();
    if (!cloud) continue;  // destroyed by someone else
    if (cloud->IsEnded()) {
      ResourceMgr::Unload(&cloud->Owner());
      continue;
    }
    kept.push_back(handle);
  }
  clouds = std::move(kept);
}

void MapLayerCloud::RemoveEndedClouds() {
  RemoveEnded(mMapCloudObMap);
  RemoveEnded(mMapCloudShadowObMap);
}

}  // namespace HRX::Map
