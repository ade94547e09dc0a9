// Lines drawn as bands: their width and colours, mitred corners, loops, world and local space, own materials and
// the mesh they give back when they go.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"

namespace hrx::test {
namespace {

using platform::Color32;
using platform::Vector3;

// The same bytes as the camera's background in SetUp(); change both together, or every check for
// an uncovered pixel fails.
const Color32 kSky{20, 30, 60, 255};

// An orthographic camera over the origin: 80 pixels a world unit, world (0, 0) at the screen's centre (160, 240).
class LineTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    auto& o = platform::SceneObject::Create("Camera");
    o.SetTag("MainCamera");
    o.Transform().SetPosition({0, 0, -10});
    auto& camera = o.AddComponent<platform::Camera>();
    camera.orthographic = true;
    // Half the view's height in world units: 480 pixels over 6 units gives the 80 pixels a unit
    // that X() and Y() use.
    camera.orthographicSize = 3;
    camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);
  }

  // Leaves colours, material and loop at their defaults; the tests that set no colour expect
  // white.
  platform::LineRenderer& MakeLine(std::vector<Vector3> positions, float width) {
    auto& line = platform::SceneObject::Create("Line").AddComponent<platform::LineRenderer>();
    line.SetPositions(positions);
    line.SetWidth(width, width);
    return line;
  }

  // World to pixel, cut to a whole number: X(-1) is 80 and Y(0.2f) is 256. The screen is 320 wide,
  // so x has to stay from -2 to just under 2.
  static int X(float world) { return 160 + int(world * 80); }
  static int Y(float world) { return 240 + int(world * 80); }
};

TEST_F(LineTest, AnOpenLineIsABandOfItsWidthWhoseColourRunsFromStartToEnd) {
  auto& line = MakeLine({{-1, 0, 0}, {1, 0, 0}}, 0.5f);
  line.SetColors(platform::Color::Red(), platform::Color::Blue());
  Draw();
  Keep("line_open");
  EXPECT_TRUE(Near(Pixel(X(-0.95f), Y(0)), {250, 0, 6, 255}, 12));
  EXPECT_TRUE(Near(Pixel(X(0.95f), Y(0)), {6, 0, 250, 255}, 12));
  EXPECT_TRUE(Near(Pixel(X(0), Y(0.2f)), {128, 0, 128, 255}, 12));
  // 40 pixels across, nothing past the ends.
  EXPECT_TRUE(Near(Pixel(X(0), Y(0.3f)), kSky));
  EXPECT_TRUE(Near(Pixel(X(-1.1f), Y(0)), kSky));
  // Two vertices a position, one on each edge of the band.
  EXPECT_EQ(line.mesh->Vertices().size(), 4u);
}

TEST_F(LineTest, AGradientColoursThePositionsByTheirPlaceAlongTheLine) {
  platform::ColorGradient gradient{{{0, platform::Color::Red()}, {0.5f, platform::Color::Green()},
                                    {1, platform::Color::Blue()}}};
  // Places outside 0 to 1 take the nearest end key, and 0.25 is halfway between the keys at 0 and
  // 0.5.
  EXPECT_EQ(gradient.Evaluate(-1), platform::Color::Red());
  EXPECT_EQ(gradient.Evaluate(0.25f), platform::Lerp(platform::Color::Red(), platform::Color::Green(), 0.5f));
  EXPECT_EQ(gradient.Evaluate(2), platform::Color::Blue());

  // The middle position lies 0.5 along the line, right on the green key, so the pixel there shows
  // that key unblended.
  auto& line = MakeLine({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 0.5f);
  line.colorGradient = gradient;
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), {0, 255, 0, 255}, 14));
  EXPECT_TRUE(Near(Pixel(X(-0.95f), Y(0)), {245, 10, 0, 255}, 14));
  // Plain colours again: the gradient goes.
  line.SetColors(platform::Color::White(), platform::Color::White());
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), {255, 255, 255, 255}, 6));
}

TEST_F(LineTest, ALoopClosesWithMitredCornersAndAnOpenOneDoesNot) {
  auto& line = MakeLine({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 0.25f);
  line.loop = true;
  Draw();
  Keep("line_loop");
  // Four positions and the first one repeated make five, at two vertices each.
  EXPECT_EQ(line.mesh->Vertices().size(), 10u) << "the first position again closes the band";
  EXPECT_TRUE(Near(Pixel(X(-1), Y(0)), {255, 255, 255, 255})) << "the closing side";
  // A mitred corner reaches its outer point: 0.125 out along both sides.
  EXPECT_TRUE(Near(Pixel(X(1.1f), Y(1.1f)), {255, 255, 255, 255}));
  // The outer corner lies at 1.125, pixel 250 across: 1.1 is pixel 248, inside it, and 1.15 is
  // pixel 252, past it.
  EXPECT_TRUE(Near(Pixel(X(1.15f), Y(1.15f)), kSky));
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), kSky));

  line.loop = false;
  Draw();
  // Without the loop the side from the last position to the first goes, while the right side,
  // between two given positions, stays.
  EXPECT_TRUE(Near(Pixel(X(-1), Y(0)), kSky));
  EXPECT_TRUE(Near(Pixel(X(1), Y(0)), {255, 255, 255, 255}));
}

TEST_F(LineTest, WorldPositionsStayWhenTheObjectMovesAndLocalOnesGoWithIt) {
  auto& world = MakeLine({{-1, 1, 0}, {1, 1, 0}}, 0.2f);
  auto& local = MakeLine({{-1, -0.5f, 0}, {1, -0.5f, 0}}, 0.2f);
  local.useWorldSpace = false;
  Draw();
  // Both lines were drawn once before they move, so the next frame has to show the new transforms
  // and not the earlier bands.
  world.Transform().SetPosition({0, 1, 0});
  local.Transform().SetPosition({0, -1, 0});
  // Scaled by two, to y -2 and x from -2 to 2: a width stays in world units.
  local.Transform().SetLocalScale({2, 2, 2});
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(1)), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(X(0), Y(1.08f)), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(X(0), Y(-0.5f)), kSky)) << "the local line went with its object";
  EXPECT_TRUE(Near(Pixel(X(1.9f), Y(-2)), {255, 255, 255, 255}));
  // The band keeps its 0.2 and spans y -2.1 to -1.9. Had the scale widened it to 0.4, it would
  // reach -1.8 and cover this pixel.
  EXPECT_TRUE(Near(Pixel(X(1.9f), Y(-1.85f)), kSky));

  // Positions changed after drawing are drawn in the next frame.
  world.SetPosition(1, {1, 2, 0});
  world.SetPosition(0, {-1, 2, 0});
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(2)), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(Pixel(X(0.5f), Y(1)), kSky));
  // With two positions the valid indices are 0 and 1, so this is one past the end; reading below 0
  // raises as well.
  EXPECT_THROW(world.SetPosition(2, {}), platform::IndexError);
  EXPECT_THROW(world.GetPosition(-1), platform::IndexError);
}

TEST_F(LineTest, ItsOwnMaterialDrawsAndItsMeshGoesWithIt) {
  auto& line = MakeLine({{-1, 0, 0}, {1, 0, 0}}, 0.5f);
  auto& green = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  green.SetColor(platform::Color::Green());
  line.material = &green;
  line.widthMultiplier = 0.5f;
  Draw();
  // 0.5 times the multiplier is 0.25, which reaches 0.125 or 10 pixels from the middle: 0.1 is 8
  // pixels up and covered, 0.15 is 12 and clear.
  EXPECT_TRUE(Near(Pixel(X(0), Y(0.1f)), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(Pixel(X(0), Y(0.15f)), kSky)) << "the multiplier halves the width";

  // One position, or none, draws nothing.
  line.SetPositionCount(1);
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), kSky));

  // A handle, taken while the line still exists, can be asked later whether the mesh is gone.
  // After Destroy() the test steps frames and no longer touches the line.
  platform::Handle<platform::Mesh> mesh = line.mesh;
  ASSERT_TRUE(mesh);
  platform::SceneObject::Destroy(&line.Owner());
  StepFrames(2);
  EXPECT_FALSE(mesh);
}

}  // namespace
}  // namespace hrx::test
