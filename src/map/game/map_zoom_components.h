// Components that let map art follow the camera without game code. MapGroundLOD sets "_Tiling" of a ground
// renderer's material from a tiling curve over camera height whenever the map's zoom changes; ChangeMaterialInLOD
// swaps a renderer's material once the map's level of detail reaches a threshold, and back below it; MapZoom is the
// base of the game logic's components that keep the zoom and a map layer id. Main thread only.
#pragma once

#include <cstdint>

#include "map/core/model/model_template.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class MapGroundLOD : public platform::Behaviour {
  HRX_OBJECT(MapGroundLOD, platform::Behaviour, "HRX::Map::MapGroundLOD")

 public:
  static void Describe(platform::Type<MapGroundLOD>& type);

  platform::Handle<TextureTilingConfig> textureTiling;
  // The renderer whose material gets the tiling: the first on the object or below it when not set.
  platform::Handle<platform::Renderer> mRenderer;
  platform::Handle<platform::Material> mGroundMaterial;  // kept for the content; not read

 protected:
  // Subscribes to the current map's zoom changes (a map made later is not heard until the next enable).
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateTiling(float zoom);
};

class ChangeMaterialInLOD : public platform::Behaviour {
  HRX_OBJECT(ChangeMaterialInLOD, platform::Behaviour, "HRX::Map::ChangeMaterialInLOD")

 public:
  static void Describe(platform::Type<ChangeMaterialInLOD>& type);

  std::int32_t targetLOD = 0;
  platform::Handle<platform::Renderer> targetRenderer;
  platform::Handle<platform::Material> newMaterial;

  platform::Material* oldMaterial() const { return mOldMaterial.Get(); }

 protected:
  // Subscribes to the facade's level-of-detail changes (ignored without a map or its level-of-detail wrapper then)
  // and remembers the renderer's material.
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnLODChange(int lod, float cameraHeight);

  platform::Handle<platform::Material> mOldMaterial;
};

class MapZoom : public platform::Behaviour {
  HRX_OBJECT(MapZoom, platform::Behaviour, "HRX::Map::MapZoom")

 public:
  float CurrentZoom() const { return mCurrentZoom; }
  std::int32_t layerID() const { return mLayerID; }
  virtual void SetZoom(float zoomValue) { mCurrentZoom = zoomValue; }
  void SetMapLayerID(std::int32_t layerID) { mLayerID = layerID; }

 protected:
  MapZoom() = default;

 private:
  float mCurrentZoom = 0;
  std::int32_t mLayerID = 0;
};

}  // namespace HRX::Map
