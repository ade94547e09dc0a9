// A developer's look at the front tile-object layer's cell grid: one marker per cell, named "<index>, (<x>,<y>)",
// with the cell's index as a label in the built-in font and green and purple by turns, and a DrawRegion holding the
// cell's box. Nothing in the client makes it; a developer adds TileLayerDebugger to a scene object and calls Create.
// The markers are children of the debugger's object and go with it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class TileGridObjectLayerData;

// A wire box to show in the editor's scene view. The client has no scene view, so it keeps the box and draws
// nothing, like the other debug shapes.
class DrawRegion : public platform::Component {
  HRX_OBJECT(DrawRegion, platform::Component, "HRX::Map::DrawRegion")

 public:
  static void Describe(platform::Type<DrawRegion>& type);

  void Init(const platform::Vector3& center, const platform::Vector3& size, const platform::Color& color);

  platform::Color mColor = platform::Color::White();
  platform::Vector3 mCenter{0, 0, 0};
  platform::Vector3 mSize{0, 0, 0};
};

class TileLayerDebugger : public platform::Behaviour {
  HRX_OBJECT(TileLayerDebugger, platform::Behaviour, "HRX::Map::TileLayerDebugger")

 public:
  static void Describe(platform::Type<TileLayerDebugger>& type);
  static constexpr platform::Color kEvenColor{0.13333334f, 0.69411767f, 0.29803923f, 1};
  static constexpr platform::Color kOddColor{0.6392157f, 0.28627452f, 0.6431373f, 1};
  static constexpr int kLabelFontSize = 32;

  // Makes the markers row by row; ignored once a layer is set. Raises what the built-in font raises when it is
  // missing.
  void Create(TileGridObjectLayerData* layerData);
  const std::vector<platform::Handle<platform::SceneObject>>& markers() const { return mMarkers; }

 protected:
  void OnDestroy() override;

 private:
  platform::SceneObject& CreateMarker(std::int32_t idx, std::int32_t x, std::int32_t y);

  std::vector<platform::Handle<platform::SceneObject>> mMarkers;
  TileGridObjectLayerData* mLayerData = nullptr;
};

}  // namespace HRX::Map
