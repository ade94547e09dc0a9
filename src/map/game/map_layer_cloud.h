// The clouds of the world map at low and middle zoom. While the zoom is below 5 the layer spawns a cloud every one
// to two seconds: a cloud floating between the camera and the ground, or, close to the ground (zoom below 1.5), a
// cloud shadow lying on it; it removes the clouds whose life has ended. Each cloud is an instance of the cloud
// template (MapDef::MAP_CLOUD_RES with "a") under the layer's node, carrying a MapCloud that fades it in, lets it
// drift along +x, fades it out and ends it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "map/game/map_layer.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapCloud : public platform::Behaviour {
  HRX_OBJECT(MapCloud, platform::Behaviour, "HRX::Map::MapCloud")

 public:
  static void Describe(platform::Type<MapCloud>& type);

  static constexpr float mForceFadeOutZoomDelta = 0.2f;
  // Sorting order of a cloud that shows a sprite of its list: above the map's ground and objects.
  static constexpr int kSortingOrder = 1300;

  float FadeInTime = 1;                             // seconds
  platform::Vector2 DurationTimeRandom{2, 6};       // seconds of full visibility, a range
  float FadeOutTime = 1;                            // seconds
  platform::Vector2 MoveSpeedRandom{0.05f, 0.15f};  // world units a second, a range
  std::vector<platform::Handle<platform::Sprite>> SpriteList;

  float StartZoom() const { return mStartZoom; }
  void SetStartZoom(float zoom) { mStartZoom = zoom; }
  bool IsEnded() const { return mIsEnded; }
  void SetIsEnded(bool ended) { mIsEnded = ended; }

  // Keeps the zoom; a zoom more than 0.2 from StartZoom starts the fade-out.
  void SetZoom(float zoom);
  // Starts the fade-out now.
  void FadeOut() { mLiveTime = mFD; }

  float liveTime() const { return mLiveTime; }
  float speed() const { return mSpeed; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void SetAlpha(float alpha);

  float mSpeed = 1;
  float mStartZoom = 0;
  float mCurrentZoom = 0;
  bool mIsEnded = false;
  float mLiveTime = 0;
  float mFD = 0;   // when the fade-out starts
  float mFDF = 0;  // when the cloud ends
  float mFadeInTimeInverse = 0;
  platform::Handle<platform::SpriteRenderer> mSpriteRenderer;
};

class MapLayerCloud final : public MapLayer {
 public:
  static constexpr float ENABLE_LAYER_ZOOM_MIN = 1.5f;
  static constexpr float ENABLE_LAYER_ZOOM_MAX = 5.0f;
  static constexpr platform::Vector2 mCREATE_DELTA{1, 2};
  static constexpr platform::Vector2 mCLOUD_CLAMP_DISTANCE{20, 40};
  static constexpr float mCLOUD_SHADOW_HEIGHT = 1.0f;
  static constexpr float mFEATURE_MOVE_SPEED = 0.2f;

  MapLayerCloud(std::string name, platform::SceneObject* layerRootNode);
  ~MapLayerCloud() override;

  bool Load(const config::MapLayerData*) override { return true; }
  // Destroys every cloud.
  void Unload() override;
  void SetLookAtPosition(const platform::Vector3&) override {}
  // On only below ENABLE_LAYER_ZOOM_MAX; while on, floating clouds move by the zoom's change against the facade's.
  void SetZoom(float v) override;
  void Update() override;
  int GetCurrentLOD() const override { return 0; }

  const std::vector<platform::Handle<MapCloud>>& clouds() const { return mMapCloudObMap; }
  const std::vector<platform::Handle<MapCloud>>& shadows() const { return mMapCloudShadowObMap; }

 private:
  void ShiftClouds(float delta);
  void SpawnCloud(bool shadow);
  void RemoveEndedClouds();
  static void RemoveEnded(std::vector<platform::Handle<MapCloud>>& clouds);

  std::vector<platform::Handle<MapCloud>> mMapCloudObMap;        // floating clouds, in creation order
  std::vector<platform::Handle<MapCloud>> mMapCloudShadowObMap;  // shadows, in creation order
  float mCreateTimer = 0;
};

}  // namespace HRX::Map
