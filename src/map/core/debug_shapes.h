// Debug components that hold shapes for the map's debug views: a box, the bounds of an object's renderers, a closed
// polygon or a circle, and a point on the screen with its marker texture and colour. They keep the shapes and say
// where they lie in the world; drawing them is the debug views' business.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// A box to show in `color`: world coordinates when `worldSpace`, else local to the component's object.
class DrawBounds : public platform::Component {
  HRX_OBJECT(DrawBounds, platform::Component, "HRX::Map::DrawBounds")

 public:
  static void Describe(platform::Type<DrawBounds>& type);

  platform::Bounds bounds;
  platform::Color color = platform::Color::White();
  bool worldSpace = true;

  // The box as shown, in world coordinates.
  platform::Bounds WorldBounds() const;
};

// The bounds of its object's renderers: the first renderer's own world box, and with `calculateBounds` the box of
// every renderer of the object and its active descendants (`wholeBounds`).
class DrawRendererBounds : public platform::Component {
  HRX_OBJECT(DrawRendererBounds, platform::Component, "HRX::Map::DrawRendererBounds")

 public:
  static void Describe(platform::Type<DrawRendererBounds>& type);

  platform::Bounds wholeBounds;
  bool calculateBounds = false;

  // Recomputes `wholeBounds` where the object stands, when `calculateBounds` is set.
  void CalculateBounds();
  // The world box of the object's own renderer; nothing when it has none.
  std::optional<platform::Bounds> RendererBounds() const;
  static constexpr platform::Color kRendererColor{0, 0, 1, 1};
  static constexpr platform::Color kWholeColor{1, 1, 1, 1};
};

class DrawPolygon : public platform::Component {
  HRX_OBJECT(DrawPolygon, platform::Component, "HRX::Map::DrawPolygon")

 public:
  static void Describe(platform::Type<DrawPolygon>& type);

  float radius = 0;
  platform::Vector3 center{0, 0, 0};
  std::vector<platform::Vector3> polygon;  // closed: the last point equals the first
  platform::Color color = platform::Color::Red();

  // Stores a closed copy, one point longer than given; ground points (x, y) become (x, 0, y).
  void SetVertices(std::span<const platform::Vector2> vertices);
  void SetVertices(std::span<const platform::Vector3> vertices);
  void SetCircle(const platform::Vector3& circleCenter, float circleRadius);
};

class ScreenPoint : public platform::Component {
  HRX_OBJECT(ScreenPoint, platform::Component, "HRX::Map::ScreenPoint")

 public:
  platform::Vector2 mPos{0, 0};
  platform::Handle<platform::Texture> mTexture;
  platform::Color mColor = platform::Color::White();

  void Draw(const platform::Vector2& a) { mPos = a; }
  void SetColor(const platform::Color& c) { mColor = c; }
};

}  // namespace HRX::Map
