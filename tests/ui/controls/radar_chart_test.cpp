// The radar chart's mesh: axis points on the rectangle's ellipse, the value polygon filled, as a band or as lines,
// background, outline and spokes in their order, and the value setters.
#include "ui/controls/radar_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/ui/canvas.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

using HRX::UI::FillType;
using HRX::UI::RadarChart;
using platform::Vector2;

// Builds charts on a canvas, has them write their mesh into a vertex helper and compares corners,
// colours and texture coordinates with values worked out by hand. The tests set the chart's public
// fields and call PopulateMesh themselves, so no frame has to run in between. The checks rest on
// the mesh's layout: four vertices to a quad, quads in drawing order, axis after axis.
class RadarChartTest : public ClientTest {
 protected:
  RadarChart& MakeChart(Vector2 size) {
    auto& canvas = platform::CreateCanvas("Canvas");
    auto& object = platform::SceneObject::CreateUi("Radar", &canvas.Transform());
    static_cast<platform::UiRect&>(object.Transform()).SetSizeDelta(size);
    return object.AddComponent<RadarChart>();
  }

  // The mesh's vertex positions, four to a quad.
  static std::vector<Vector2> Positions(const RadarChart& chart) {
    platform::VertexHelper mesh;
    chart.PopulateMesh(mesh);
    std::vector<Vector2> out;
    for (const auto& v : mesh.Vertices()) out.push_back({v.position.x, v.position.y});
    // Each quad is two triangles, so 16 vertices need 24 indices. An ASSERT would not compile in a
    // method with a result.
    EXPECT_EQ(mesh.Indices().size(), out.size() / 4 * 6);
    return out;
  }
};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(RadarChartTest, AxesLieOnTheRectanglesEllipse) {
  RadarChart& chart = MakeChart({200, 200});
  chart.angleOffset = 90;
  ExpectNear(chart.AxisPoint(0, 5), {0, 100}, "axis 0 straight up");
  // Five axes are 72 degrees apart and run anticlockwise: 90 + 72 = 162, so axis 1 lies near
  // (-95.1, 30.9).
  const float a = 162 * 3.14159265f / 180;
  ExpectNear(chart.AxisPoint(1, 5), {100 * std::cos(a), 100 * std::sin(a)}, "axis 1 at 162 degrees");
  ExpectNear(chart.AxisPoint(5, 5), chart.AxisPoint(0, 5), "axis n is axis 0");
  RadarChart& wide = MakeChart({300, 100});
  // With the offset left alone, axis 0 lies on +x. Each direction is scaled by its own half size,
  // 150 across and 50 up.
  ExpectNear(wide.AxisPoint(0, 4), {150, 0}, "wide, axis 0");
  ExpectNear(wide.AxisPoint(1, 4), {0, 50}, "wide, axis 1");
}

// Four axes of a 200 x 200 chart at offset 0: the full points are (100, 0), (0, 100), (-100, 0) and (0, -100).
struct ValueSet {
  const char* name;
  std::vector<float> values;
  FillType fillType;
  bool isFill;
  // The value quad of axis 0 (values[0] on +x, values[1] on +y).
  std::vector<Vector2> firstQuad;
};

void PrintTo(const ValueSet& set, std::ostream* out) { *out << set.name; }

class RadarValueSetTest : public RadarChartTest, public ::testing::WithParamInterface<ValueSet> {};

TEST_P(RadarValueSetTest, ValueQuadOfTheFirstAxis) {
  const ValueSet& set = GetParam();
  RadarChart& chart = MakeChart({200, 200});
  // Only value quads may remain: 4 axes give 16 vertices, and p[0] to p[3] belong to axis 0. An
  // outline quad would come before them.
  chart.showOutline = false;
  chart.showSplitLine = false;
  chart.values = set.values;
  chart.fillType = set.fillType;
  chart.isFill = set.isFill;
  chart.fillPercent = 0.5f;
  chart.lineWidth = 2;
  const std::vector<Vector2> p = Positions(chart);
  ASSERT_EQ(p.size(), 16u) << "one quad per axis";
  // Corners run round the quad: outer on this axis, inner on this axis, inner on the next, outer
  // on the next. For a line they are start and end on one side, then end and start on the other.
  for (std::size_t i = 0; i < 4; ++i) ExpectNear(p[i], set.firstQuad[i], set.name);
}

// A diagonal line from (50, 0) to (0, 100): its normal (1, 0.5) scaled to length 1, times half the width 2.
const float kNx = 1 / std::sqrt(1.25f);
// About 0.894 and 0.447. Half the width is 1, so the normal is used as it is and the line's first
// corner is (50.894, 0.447).
const float kNy = 0.5f / std::sqrt(1.25f);

INSTANTIATE_TEST_SUITE_P(
    Sets, RadarValueSetTest,
    ::testing::Values(
        ValueSet{
            "full, filled to the centre", {1, 1, 1, 1}, FillType::Fill, true, {{100, 0}, {0, 0}, {0, 0}, {0, 100}}},
        ValueSet{"half and full", {0.5f, 1, 0.25f, 0}, FillType::Fill, true, {{50, 0}, {0, 0}, {0, 0}, {0, 100}}},
        ValueSet{"a band from half of each value",
                 {0.5f, 1, 1, 1},
                 FillType::Fill,
                 false,
                 {{50, 0}, {25, 0}, {0, 50}, {0, 100}}},
        ValueSet{"an outline, the band setting unread",
                 {0.5f, 1, 1, 1},
                 FillType::Line,
                 false,
                 {{50 + kNx, kNy}, {kNx, 100 + kNy}, {-kNx, 100 - kNy}, {50 - kNx, -kNy}}}),
    [](const auto& info) { return "Set" + std::to_string(info.index); });

TEST_F(RadarChartTest, HorizontalLinesThickenVertically) {
  RadarChart& chart = MakeChart({200, 200});
  chart.values = {1, 0, 0, 0};  // axis 0's line runs from (100, 0) to the centre, both at y = 0
  chart.fillType = FillType::Line;
  chart.lineWidth = 2;
  chart.showSplitLine = false;
  chart.showOutline = false;
  const std::vector<Vector2> p = Positions(chart);
  // Axes 1 and 2 join the centre to itself, yet their quads are counted too: a line without length
  // must not be left out.
  ASSERT_EQ(p.size(), 16u);
  ExpectNear(p[0], {100, 1}, "start, above");
  ExpectNear(p[1], {0, 1}, "end, above");
  ExpectNear(p[2], {0, -1}, "end, below");
  ExpectNear(p[3], {100, -1}, "start, below");
}

TEST_F(RadarChartTest, PiecesOfAnAxisComeInDrawingOrderAndSpokesEndWithAxisZero) {
  RadarChart& chart = MakeChart({200, 200});
  chart.values = {1, 1, 1};
  chart.showBackground = true;
  chart.backgroundColor = {0, 0, 1, 1};
  chart.splitLineColor = {1, 0, 0, 1};
  chart.color = {0, 1, 0, 1};
  chart.splitLineLength = 0.5f;
  platform::VertexHelper mesh;
  chart.PopulateMesh(mesh);
  // Axis 0: background, outline, values; axis 1: the same and its spoke; axis 2: the same, its spoke and axis 0's.
  ASSERT_EQ(mesh.VertexCount(), 4u * (3 + 4 + 5));
  const auto colourOfQuad = [&](std::size_t quad) { return mesh.Vertices()[quad * 4].color; };
  const platform::Color32 blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
  // Axis 0 has quads 0 to 2, axis 1 has 3 to 6 and axis 2 has 7 to 11, which puts the spokes at 6,
  // 10 and 11.
  const platform::Color32 order[] = {blue, red, green, blue, red, green, red, blue, red, green, red, red};
  for (std::size_t q = 0; q < 12; ++q) EXPECT_EQ(colourOfQuad(q), order[q]) << "quad " << q;
  // Spoke ends at half the radius: axis 1, axis 2, then axis 0.
  const auto spokeEnd = [&](std::size_t quad) {
    // Vertices 1 and 2 are the two sides of the line's far end; their middle takes the line width
    // out.
    const auto& v = mesh.Vertices()[quad * 4 + 1].position;
    const auto& w = mesh.Vertices()[quad * 4 + 2].position;
    return Vector2((v.x + w.x) / 2, (v.y + w.y) / 2);
  };
  ExpectNear(spokeEnd(6), chart.AxisPoint(1, 3) * 0.5f, "spoke of axis 1");
  ExpectNear(spokeEnd(10), chart.AxisPoint(2, 3) * 0.5f, "spoke of axis 2");
  ExpectNear(spokeEnd(11), chart.AxisPoint(0, 3) * 0.5f, "spoke of axis 0, last");
  for (const auto& v : mesh.Vertices()) {
    EXPECT_TRUE((v.uv.x == 0 || v.uv.x == 1) && (v.uv.y == 0 || v.uv.y == 1));
  }
  EXPECT_EQ(mesh.Vertices()[1].uv, Vector2(0, 1));
  EXPECT_EQ(mesh.Vertices()[2].uv, Vector2(1, 0));
}

TEST_F(RadarChartTest, SettersClampOrNotAndEmptyValuesDrawNothing) {
  RadarChart& chart = MakeChart({200, 200});
  EXPECT_TRUE(Positions(chart).empty());
  chart.values = {0.5f, 0.5f, 0.5f};
  // Five arguments replace the three values by five, each held to 0..1: 1.5 becomes 1 and -0.2
  // becomes 0.
  chart.SetValue(1.5f, -0.2f, 0.3f, 0.3f, 0.3f);
  EXPECT_EQ(chart.values, (std::vector<float>{1, 0, 0.3f, 0.3f, 0.3f}));
  chart.SetValueByIndex(1, -0.5f);
  chart.SetValueByIndex(2, 1.5f);
  // One past the last index, then one below the first: both are ignored and the list keeps its
  // length.
  chart.SetValueByIndex(5, 1);
  chart.SetValueByIndex(-1, 1);
  EXPECT_EQ(chart.values, (std::vector<float>{1, -0.5f, 1.5f, 0.3f, 0.3f}));
  // A negative value points through the centre.
  chart.showOutline = chart.showSplitLine = false;
  chart.angleOffset = 90;
  const std::vector<Vector2> p = Positions(chart);
  // p[3] is the outer corner on axis 1. At 162 degrees and value -0.5 it lands near (47.6, -15.5),
  // opposite its axis.
  ExpectNear(p[3], chart.AxisPoint(1, 5) * -0.5f, "axis 1 through the centre");
  chart.fillType = static_cast<FillType>(7);
  platform::VertexHelper mesh;
  EXPECT_THROW(chart.PopulateMesh(mesh), std::out_of_range);
}

}  // namespace
}  // namespace hrx::test
