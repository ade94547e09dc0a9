// Objects that keep a readable size as the camera climbs. KeepScale components grow their object with the camera
// height between two configured heights and raise events when the camera passes those limits; the city and building
// level-of-detail controls derive from them. KeepScaleUpdater computes one factor for many objects (layers, detail
// sprites). HideAtHeight switches renderers off above a height. The camera height is the y of the map camera group's
// container. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class Map;

class KeepScaleConfig : public platform::Asset {
  HRX_OBJECT(KeepScaleConfig, platform::Asset, "HRX::Map::KeepScaleConfig")

 public:
  static void Describe(platform::Type<KeepScaleConfig>& type);

  float cameraFovWhenScaleIsOne = 40;  // degrees; the screen-size correction is 1 here
  float cameraHeightWhenScaleIsBaseScale = 18;
  float cameraBaseScale = 1;
  float maximumCameraHeight = 18;
  float minimumCameraHeight = 15;
  float maximumCameraHeightWhenCityIsInCenter = 16.6f;
};

class KeepScale : public platform::Behaviour {
  HRX_OBJECT(KeepScale, platform::Behaviour, "HRX::Map::KeepScale")

 public:
  static void Describe(platform::Type<KeepScale>& type);

  // (camera height, rising): true when the camera rose through the limit, false when it came down through it.
  using HeightLimitHandler = platform::Delegate<void(float, bool)>;

  // Applies the limit events and the scale for the camera height; false when nothing was touched.
  bool UpdateScaleImpl();
  float GetScaleFactor(float cameraHeight) const;
  float CalculateObjectScaleAtHeight(float initScale, float cameraHeight) const {
    return initScale * GetScaleFactor(cameraHeight);
  }

  virtual void SetInitScale() = 0;
  virtual void SetScaleAtHeight(float cameraHeight) = 0;
  virtual float GetMaxCameraHeightWhenCityIsInCenter() const;
  // (minimum, maximum); (0, 0) without a configuration.
  virtual platform::Vector2 GetCameraHeightRange() const;
  virtual KeepScaleConfig* GetScaleConfig() const = 0;
  virtual void AddPassUpperHeightLimitEvent(HeightLimitHandler handler) { PassUpperHeightLimitEvent.Add(handler); }
  virtual void RemovePassUpperHeightLimitEvent(const HeightLimitHandler& handler) {
    PassUpperHeightLimitEvent.Remove(handler);
  }
  virtual void AddPassLowerHeightLimitEvent(HeightLimitHandler handler) { PassLowerHeightLimitEvent.Add(handler); }
  virtual void RemovePassLowerHeightLimitEvent(const HeightLimitHandler& handler) {
    PassLowerHeightLimitEvent.Remove(handler);
  }
  virtual float upperHeight() const;
  virtual float lowerHeight() const;

  platform::Handle<KeepScaleConfig> config;
  platform::Event<float, bool> PassUpperHeightLimitEvent;
  platform::Event<float, bool> PassLowerHeightLimitEvent;
  float mUpScaleThresholdDistance = 0;  // set on templates only

  // The camera height, the y of the camera group's container; 0 without one. While a HeldCameraHeight lives, the
  // height it read.
  static float CameraHeight();

  // Reads the camera height once for a pass over many objects that does not move the camera; passes may nest.
  class HeldCameraHeight {
   public:
    HeldCameraHeight();
    ~HeldCameraHeight();
    HeldCameraHeight(const HeldCameraHeight&) = delete;
    HeldCameraHeight& operator=(const HeldCameraHeight&) = delete;

   private:
    std::optional<float> mOuter;
  };

 protected:
  // Raises the limit events for a camera now at `height` that was at mLastCameraHeight, the upper limit being `upper`.
  void TriggerScaleEvent(float height, float upper, const KeepScaleConfig& config);

  float mLastCameraHeight = 0;
  float mPrefabInitScale = 0;  // the object's scale at the base height, taken on first use
};

class KeepScaleByGrid : public KeepScale {
  HRX_OBJECT(KeepScaleByGrid, KeepScale, "HRX::Map::KeepScaleByGrid")

 public:
  static void Describe(platform::Type<KeepScaleByGrid>& type);

  void SetInitScale() override;
  void SetScaleAtHeight(float cameraHeight) override;
  KeepScaleConfig* GetScaleConfig() const override;
  float GetScaleAtHeight(float cameraHeight) const;
  virtual void GetObjectFinalScale();
  virtual float GetGridSize() const { return 1; }

  float objectResourceRadius = 0;
  float objectGridCount = 0;
  float objectMaxSizeInGameRadius = 0;

 protected:
  float mObjectMinScale = 0;
  float mObjectMaxScale = 0;
};

class KeepScaleBySize : public KeepScale {
  HRX_OBJECT(KeepScaleBySize, KeepScale, "HRX::Map::KeepScaleBySize")

 public:
  static void Describe(platform::Type<KeepScaleBySize>& type);

  void SetInitScale() override;
  void SetScaleAtHeight(float cameraHeight) override;
  KeepScaleConfig* GetScaleConfig() const override;
  virtual float GetGridSize() const { return 1; }

  float maxDeltaScale = 0;
  bool mUseDeltaScale = false;
  float minExtraScale = 1;
  float maxExtraScale = 1;
  bool keepSize = true;
};

// Scales by its own configuration whenever the camera height moved since its last update.
class KeepScaleByUpdate : public KeepScaleBySize {
  HRX_OBJECT(KeepScaleByUpdate, KeepScaleBySize, "HRX::Map::KeepScaleByUpdate")

 public:
  KeepScaleConfig* GetScaleConfig() const override { return config.Get(); }

 protected:
  void OnEnable() override { SetInitScale(); }
  void OnDisable() override { mLastCameraHeight = 0; }
  void OnFrame() override;
};

struct ScaleInfo {
  float cameraHeightWhenScaleIsBaseScale = 18;
  float cameraBaseScale = 1;
  float cameraFOVWhenScaleIsBaseScale = 30;
  float minimumCameraHeight = 0;
  float maximumCameraHeight = 18;
  float increasedScale = 0;
};

class KeepScaleUpdater {
 public:
  // One slot per configuration; a null configuration leaves its slot empty.
  explicit KeepScaleUpdater(const std::vector<const KeepScaleConfig*>& configs);
  virtual ~KeepScaleUpdater() = default;

  // The factor of the first configuration whose range the camera is in or has just left; 0 when the camera stayed
  // outside every range, which callers take as nothing to rescale.
  virtual float UpdateObjectScaleAtHeight();
  float CalculateObjectScale(int index, float cameraHeight) const { return GetScaleAtHeight(index, cameraHeight); }
  float GetScaleAtHeight(int index, float cameraHeight) const;
  float CalculateViewportWidth(float fov) const;
  float currentScaleFactor() const { return mCurrentScaleFactor; }

 private:
  std::vector<std::optional<ScaleInfo>> mScaleInfos;
  float mCurrentScaleFactor = 0;
};

// Shows the renderers of its object and its children while the camera is below hideHeight.
class HideAtHeight : public platform::Behaviour {
  HRX_OBJECT(HideAtHeight, platform::Behaviour, "HRX::Map::HideAtHeight")

 public:
  static void Describe(platform::Type<HideAtHeight>& type);

  float hideHeight = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnZoomChanged(float zoom);
  void Apply();

  bool mCollected = false;
  std::vector<platform::Handle<platform::Renderer>> mRenderers;
  Map* mSubscribedMap = nullptr;
  std::weak_ptr<const void> mSubscribedMapLife;
};

}  // namespace HRX::Map
