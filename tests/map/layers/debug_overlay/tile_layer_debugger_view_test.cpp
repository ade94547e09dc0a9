// The tile layer debug overlay drawn over a front layer of 4 x 3 cells: one label per cell with its index, green and
// purple by turns.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "map/core/runtime/base_object.h"
#include "map/layers/debug_overlay/tile_layer_debugger.h"
#include "map/layers/tile/tile_grid_layer_data.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace {

using namespace HRX::Map;
using platform::Color32;

class TileLayerDebuggerViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {};

TEST_F(TileLayerDebuggerViewTest, EachCellGetsALabelledMarkerInTurnsOfColour) {
  // The flag is static and shared by all map objects, so it is off only while the data is built
  // and must be set back to true straight after.
  BaseObject::sAddObjects = false;
  // The 3 is rows and the 4 columns, so indices run along a row first: cell 7 is 1 * 4 + 3, column
  // 3 of row 1, and its name puts the column first.
  const MapLayerDataHeader header(700, "LayerFront", 3, 4, 100, 100, GridType::Rectangle, {0, 0, 0});
  auto data = std::make_shared<TileGridObjectLayerData>(header, nullptr, std::vector<const KeepScaleConfig*>{});
  BaseObject::sAddObjects = true;
  auto& holder = platform::SceneObject::Create("Debugger");
  auto& debugger = holder.AddComponent<TileLayerDebugger>();
  debugger.Create(data.get());
  debugger.Create(data.get());
  ASSERT_EQ(debugger.markers().size(), 12u) << "a second Create is ignored";
  platform::SceneObject* seven = debugger.markers()[7].Get();
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->Name(), "7, (3,1)");
  auto* region = seven->GetComponent<DrawRegion>();
  ASSERT_NE(region, nullptr);
  // The middle of the cell: (3 + 0.5) * 100 = 350 across and (1 + 0.5) * 100 = 150 deep.
  EXPECT_EQ(region->mCenter, (platform::Vector3{350, 0, 150}));
  EXPECT_EQ(region->mSize, (platform::Vector3{100, 10, 100}));
  // The colour goes by the index, not by column plus row: cell 7 is odd although 3 + 1 is even.
  EXPECT_EQ(region->mColor, TileLayerDebugger::kOddColor);
  EXPECT_EQ(debugger.markers()[6]->GetComponent<DrawRegion>()->mColor, TileLayerDebugger::kEvenColor);
  EXPECT_EQ(seven->Transform().Position(), (platform::Vector3{350, 20, 150}));

  auto& ground = platform::SceneObject::Create("Ground");
  ground.Transform().SetPosition({200, -1, 150});
  ground.Transform().SetLocalScale({400, 1, 300});
  auto& renderer = ground.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Cube();
  auto& grey = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "ground");
  grey.SetColor(platform::Color::FromBytes(236, 236, 228));
  renderer.material = &grey;
  auto& eye = platform::SceneObject::Create("Eye");
  eye.Transform().SetPosition({200, 820, -420});
  eye.Transform().SetLocalEulerAngles({50, 0, 0});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.fieldOfView = 50;
  camera.farClipPlane = 3000;
  camera.backgroundColor = platform::Color::FromBytes(40, 44, 52);
  Draw();
  Keep("tile_layer_debugger");
  // Somewhere on screen the green and the purple of the labels show.
  bool green = false;
  bool purple = false;
  // Looking at every second pixel both ways is enough for areas of label colour. The ground (236,
  // 236, 228) and the backdrop (40, 44, 52) fail both tests, so neither can pass for a label.
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      const Color32 c = Pixel(x, y);
      green = green || (c.g > 140 && c.r < 90 && c.b < 110);
      purple = purple || (c.r > 130 && c.b > 130 && c.g < 110);
    }
  }
  EXPECT_TRUE(green);
  EXPECT_TRUE(purple);
  // The debugger was handed a bare pointer to the data, so it is destroyed, and a frame stepped,
  // before the data goes.
  platform::SceneObject::Destroy(&holder);
  StepFrame();
  // Off again while the data is destroyed, as it was while it was built, then back on for whatever
  // runs next.
  BaseObject::sAddObjects = false;
  data->OnDestroy();
  data.reset();
  BaseObject::sAddObjects = true;
}

}  // namespace
