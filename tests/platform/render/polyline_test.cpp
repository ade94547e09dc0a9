// The vector polyline on the offscreen display: a band through its points with each point's colour and width, open or
// closed into a ring, redrawn after a point moves; points out of range raise.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/polyline.h"

namespace hrx::test {
namespace {

class PolylineTest : public GfxTest {
 protected:
  // A view 2 units high (kHeight pixels) around the origin, and a line 0.2 units wide in it.
  platform::Polyline& MakeLine() {
    auto& eye = platform::SceneObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1;
    camera.backgroundColor = platform::Color::Black();
    auto& line = platform::SceneObject::Create("Line").AddComponent<platform::Polyline>();
    line.lineWidth = 0.2f;
    return line;
  }
  // The pixel at a point of the view, in units from its middle.
  platform::Color32 At(float x, float y) const {
    const float perUnit = kHeight / 2.0f;
    return Pixel(static_cast<int>(kWidth / 2 + x * perUnit), static_cast<int>(kHeight / 2 + y * perUnit));
  }
};

TEST_F(PolylineTest, TheBandCarriesEachPointsColourAndWidth) {
  platform::Polyline& line = MakeLine();
  line.AddPoint({-0.5f, 0, 0}, {1, 0, 0, 1});
  line.AddPoint({0.5f, 0, 0}, {0, 0, 1, 1}, 3);
  ASSERT_EQ(line.PointCount(), 2);
  Draw();
  Keep("polyline_gradient");
  const platform::Color32 left = At(-0.45f, 0);
  const platform::Color32 right = At(0.45f, 0);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 60);
  // 0.2 wide at the left end, 0.6 at the right: 0.2 above the line is clear on the left and covered on the right.
  EXPECT_TRUE(Near(At(-0.45f, 0.2f), {0, 0, 0, 255}));
  EXPECT_GT(At(0.45f, 0.2f).b, 150);
  EXPECT_TRUE(Near(At(0, 0.5f), {0, 0, 0, 255}));

  line.SetPoint(1, {0.5f, 0.5f, 0});
  line.SetColor(platform::Color::White());
  Draw();
  EXPECT_TRUE(Near(At(0.45f, 0), {0, 0, 0, 255})) << "the end moved up";
  EXPECT_TRUE(Near(At(0.45f, 0.45f), {255, 255, 255, 255}));
}

TEST_F(PolylineTest, AClosedLineDrawsItsLastEdgeBackToTheFirstPoint) {
  platform::Polyline& line = MakeLine();
  for (platform::Vector3 p : {platform::Vector3{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}) line.AddPoint(p);
  Draw();
  // The closing edge runs from (0.5, 0.5) to (-0.5, -0.5), through the middle.
  EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 255}));
  line.closed = true;
  Draw();
  Keep("polyline_ring");
  EXPECT_TRUE(Near(At(0, 0), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(0, -0.5f), {255, 255, 255, 255}));
}

TEST_F(PolylineTest, AnIndexOutsideThePointsRaises) {
  platform::Polyline& line = MakeLine();
  line.AddPoint({0, 0, 0});
  for (int index : {-1, 1}) {
    EXPECT_THROW(line.Point(index), platform::IndexError);
    EXPECT_THROW(line.SetPoint(index, {}), platform::IndexError);
    EXPECT_THROW(line.SetPointColor(index, {}), platform::IndexError);
    EXPECT_THROW(line.SetPointWidth(index, 1), platform::IndexError);
  }
  line.ClearPoints();
  EXPECT_EQ(line.PointCount(), 0);
  Draw();  // nothing to draw, nothing wrong
}

}  // namespace
}  // namespace hrx::test
