/*
 * Places debug shapes in the world: a local box goes through its object's transform, renderer
 * boxes come from GameObjectBoundsCalculator, and polygons are closed by repeating their first
 * point.
 */
#include "map/core/debug_shapes.h"

#include "map/core/layer_helper.h"
#include "map/core/math/extents.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

HRX_REGISTER(DrawBounds);
HRX_REGISTER(DrawRendererBounds);
HRX_REGISTER(DrawPolygon);
HRX_REGISTER(ScreenPoint);

void DrawBounds::Describe(platform::Type<DrawBounds>& type) {
  type.Field("color", &DrawBounds::color).Field("worldSpace", &DrawBounds::worldSpace);
}

platform::Bounds DrawBounds::WorldBounds() const {
  return worldSpace ? bounds : Extents::TransformBounds(bounds, Transform());
}

void DrawRendererBounds::Describe(platform::Type<DrawRendererBounds>& type) {
  type.Field("calculateBounds", &DrawRendererBounds::calculateBounds);
}

// The result is a snapshot: wholeBounds keeps its value when the object moves, until this runs
// again with the flag set.
void DrawRendererBounds::CalculateBounds() {
  if (calculateBounds) wholeBounds = GameObjectBoundsCalculator::CalculateBounds(&Owner(), false);
}

std::optional<platform::Bounds> DrawRendererBounds::RendererBounds() const {
  const auto* renderer = Owner().GetComponent<platform::Renderer>();
  if (!renderer) return std::nullopt;
  return GameObjectBoundsCalculator::RendererWorldBounds(*renderer);
}

void DrawPolygon::Describe(platform::Type<DrawPolygon>& type) {
  type.Field("radius", &DrawPolygon::radius).Field("center", &DrawPolygon::center).Field("color", &DrawPolygon::color);
}

void DrawPolygon::SetVertices(std::span<const platform::Vector2> vertices) {
  std::vector<platform::Vector3> points;
  points.reserve(vertices.size());
  for (const auto& v : vertices) points.emplace_back(v.x, 0, v.y);
  // The vector converts to a span of Vector3, so the other overload stores and closes the polygon.
  SetVertices(points);
}

void DrawPolygon::SetVertices(std::span<const platform::Vector3> vertices) {
  polygon.assign(vertices.begin(), vertices.end());
  // Three corners are stored as four points. Empty input leaves one point at the origin, so the
  // polygon is not empty after a call.
  polygon.push_back(vertices.empty() ? platform::Vector3(0, 0, 0) : vertices.front());
}

// Leaves polygon untouched, so a component can hold a circle and a polygon together.
void DrawPolygon::SetCircle(const platform::Vector3& circleCenter, float circleRadius) {
  center = circleCenter;
  radius = circleRadius;
}

}  // namespace HRX::Map
