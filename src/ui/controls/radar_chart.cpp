/*
 * Builds the chart's mesh one section at a time, a section being the wedge between an axis and the
 * next. AxisPoint supplies the full-radius corners, the values scale them towards the centre, and
 * AddQuad and AddLine turn the results into triangles. Within a section the order is background,
 * outline, value shape, then spoke, so later pieces lie over earlier ones. Everything is worked
 * out afresh from the fields on each call.
 */
#include "ui/controls/radar_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace HRX::UI {

HRX_REGISTER(RadarChart);

namespace {

using platform::Color32;
using platform::Vector2;
using platform::VertexHelper;

// One quad of four corners, with the corners' texture coordinates in the UI's default order.
void AddQuad(VertexHelper& mesh, Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color32 color) {
  // Indices count from the vertices already in the mesh, which lets quads be appended one after
  // another.
  const auto first = static_cast<std::uint32_t>(mesh.VertexCount());
  const Vector2 corners[4] = {a, b, c, d};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) mesh.AddVertex({corners[i].x, corners[i].y, 0}, uvs[i], color);
  // The two triangles share the diagonal from a to c, so callers must pass the corners in order
  // around the edge.
  mesh.AddTriangle(first, first + 1, first + 2);
  mesh.AddTriangle(first + 2, first + 3, first);
}

// A band of width w from a to b.
void AddLine(VertexHelper& mesh, Vector2 a, Vector2 b, float w, Color32 color) {
  // A perpendicular to the line; a level line would divide by zero and takes (0, 1) instead. From
  // (0,0) to (3,4) it is (1, -0.75), of length 1.25, which normalises to (0.8, -0.6).
  Vector2 normal = b.y != a.y ? Vector2(1, -(b.x - a.x) / (b.y - a.y)) : Vector2(0, 1);
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
  normal = length > 0.00001f ? normal / length : Vector2(0, 0);
  const Vector2 o = normal * (w / 2);
  AddQuad(mesh, a + o, b + o, b - o, a - o, color);
}

}  // namespace

void RadarChart::Describe(platform::Type<RadarChart>& type) {
  type.Field("fillType", &RadarChart::fillType)
      .Field("isFill", &RadarChart::isFill)
      .Field("lineWidth", &RadarChart::lineWidth)
      .Field("fillPercent", &RadarChart::fillPercent)
      .Field("values", &RadarChart::values)
      .Field("angleOffset", &RadarChart::angleOffset)
      .Field("showBackground", &RadarChart::showBackground)
      .Field("backgroundColor", &RadarChart::backgroundColor)
      .Field("showOutline", &RadarChart::showOutline)
      .Field("showSplitLine", &RadarChart::showSplitLine)
      .Field("splitLineColor", &RadarChart::splitLineColor)
      .Field("splitLineWidth", &RadarChart::splitLineWidth)
      .Field("splitLineLength", &RadarChart::splitLineLength);
}

void RadarChart::SetValue(float v0, float v1, float v2, float v3, float v4) {
  values.clear();
  for (float v : {v0, v1, v2, v3, v4}) values.push_back(std::clamp(v, 0.0f, 1.0f));
}

void RadarChart::SetValueByIndex(int index, float value) {
  // The sign is tested before the cast, since a negative index would become a huge unsigned one.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return;
  values[static_cast<std::size_t>(index)] = value;
}

Vector2 RadarChart::AxisPoint(int i, int n) const {
  const platform::UiRect* rect = RectTransform();
  const Vector2 half = rect ? rect->Size() / 2.0f : Vector2(0, 0);
  // With five axes and an offset of 90, axis 1 lies at 90 + 72 = 162 degrees. Passing i = n gives
  // a full turn, the same direction as axis 0.
  const float degrees = angleOffset + 360.0f / static_cast<float>(n) * static_cast<float>(i);
  const float alpha = degrees * std::numbers::pi_v<float> / 180.0f;
  // Each direction has its own radius: a 200 by 100 rectangle puts the point for 0 degrees at
  // (100, 0) and for 90 degrees at (0, 50).
  return {half.x * std::cos(alpha), half.y * std::sin(alpha)};
}

void RadarChart::PopulateMesh(VertexHelper& mesh) const {
  mesh.Clear();
  const int n = static_cast<int>(values.size());
  // Also keeps AxisPoint from dividing by zero. An empty chart returns before its fill type is
  // looked at.
  if (n == 0) return;
  const Color32 own = VertexColor();
  const Color32 background = platform::ToColor32(backgroundColor);
  const Color32 split = platform::ToColor32(splitLineColor);
  const Vector2 centre(0, 0);
  for (int i = 0; i < n; ++i) {
    // The last section closes the shape by joining up with axis 0.
    const int j = i + 1 < n ? i + 1 : 0;
    const Vector2 pi = AxisPoint(i, n);
    const Vector2 pj = AxisPoint(j, n);
    const Vector2 s = pi * values[static_cast<std::size_t>(i)];
    const Vector2 e = pj * values[static_cast<std::size_t>(j)];
    // The band's inner edge scales with the value: a value of 0.5 with fillPercent 0.8 fills from
    // 0.4 to 0.5 of the radius.
    const Vector2 innerS = isFill ? centre : s * fillPercent;
    const Vector2 innerE = isFill ? centre : e * fillPercent;
    // With the centre given twice, one of the quad's triangles has no area and the other covers
    // the wedge.
    if (showBackground) AddQuad(mesh, pi, centre, centre, AxisPoint(i + 1, n), background);
    if (showOutline) AddLine(mesh, pi, pj, splitLineWidth, split);
    switch (fillType) {
      case FillType::Line:
        AddLine(mesh, s, e, lineWidth, own);
        break;
      case FillType::Fill:
        AddQuad(mesh, s, innerS, innerE, e, own);
        break;
      default:
        throw std::out_of_range("radar chart fill type " + std::to_string(static_cast<int>(fillType)));
    }
    if (showSplitLine) {
      // Axis 0 is held back to the last pass, so that no section is added on top of its spoke.
      // Each axis still gets exactly one.
      if (i != 0) AddLine(mesh, centre, pi * splitLineLength, splitLineWidth, split);
      if (i == n - 1) AddLine(mesh, centre, AxisPoint(0, n) * splitLineLength, splitLineWidth, split);
    }
  }
}

}  // namespace HRX::UI
