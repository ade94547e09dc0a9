// Debug components that hold shapes for the map's debug views: a closed polygon or a circle, and a point on the
// screen with its marker texture and colour. They keep the shapes; drawing them is the debug views' business.
#pragma once

#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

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
