// A developer label for the blended ground: attached to a scene object, it shows the ground data's current and last
// level in every pass of the developer GUI while a map exists and its data is set. It names the data weakly.
#pragma once

#include <memory>

#include "map/layers/ground/blend_terrain_layer.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class RenderTextureBlendTerrainLayerDataDebug : public platform::Behaviour {
  HRX_OBJECT(RenderTextureBlendTerrainLayerDataDebug, platform::Behaviour,
             "HRX::Map::RenderTextureBlendTerrainLayerDataDebug")

 public:
  static void Describe(platform::Type<RenderTextureBlendTerrainLayerDataDebug>& type);

  void set_layerData(RenderTextureBlendTerrainLayerData* data);
  // The label of the last pass; empty when none was shown.
  const std::string& lastLabel() const { return mLastLabel; }

  bool showGizmo = true;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnGUI();

  std::weak_ptr<BaseObject> mLayerData;
  std::string mLastLabel;
};

}  // namespace HRX::Map
