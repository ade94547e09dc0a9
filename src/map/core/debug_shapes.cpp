#include "map/core/debug_shapes.h"

namespace HRX::Map {

HRX_REGISTER(DrawPolygon);
HRX_REGISTER(ScreenPoint);

void DrawPolygon::Describe(platform::Type<DrawPolygon>& type) {
  type.Field("radius", &DrawPolygon::radius).Field("center", &DrawPolygon::center).Field("color", &DrawPolygon::color);
}

void DrawPolygon::SetVertices(std::span<const platform::Vector2> vertices) {
  std::vector<platform::Vector3> points;
  points.reserve(vertices.size());
  for (const auto& v : vertices) points.emplace_back(v.x, 0, v.y);
  SetVertices(points);
}

void DrawPolygon::SetVertices(std::span<const platform::Vector3> vertices) {
  polygon.assign(vertices.begin(), vertices.end());
  polygon.push_back(vertices.empty() ? platform::Vector3(0, 0, 0) : vertices.front());
}

void DrawPolygon::SetCircle(const platform::Vector3& circleCenter, float circleRadius) {
  center = circleCenter;
  radius = circleRadius;
}

}  // namespace HRX::Map
