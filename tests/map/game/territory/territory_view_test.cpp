// Territory borders on the sample world as pixels, with the packed content's line template and materials: two
// alliances, one a ring round a hole with planned ground beside it, the other reaching into it with an outpost cut
// off, seen from a camera at a low and at a high level of detail. A player sees solid blue and orange borders on the
// territories' side of their edges, dotted borders for planned and cut-off ground, and wider lines from higher up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "gfx_test.h"
#include "map/game/territory/map_layer_territory.h"
#include "map/game/territory/territory_frames.h"
#include "map/game/territory/territory_line.h"
#include "map/game/territory/territory_shaders.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/assets/archive.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "support/step_until.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::Color32;
using platform::Vector3;

constexpr platform::Color kAzure{0.16f, 0.50f, 0.95f, 1};
constexpr platform::Color kEmber{0.96f, 0.42f, 0.12f, 1};
constexpr Vector3 kCentre{1800, 0, 1800};

// Both tests use bands wide enough for lit or blended pixels. Azure in bytes is about (41, 128,
// 242) and passes here, since 242 > 128 + 40. The backdrop (168, 204, 232) is blue enough but
// fails on red, and the ground (196, 206, 150) fails the blue limit.
bool IsBlue(Color32 c) { return c.b > 150 && c.r < 110 && c.b > c.g + 40; }
// Ember is about (245, 107, 31) and passes. The green ceiling of 150 keeps out the ground's (196,
// 206, 150), whose red alone would let it through.
bool IsOrange(Color32 c) { return c.r > 170 && c.g > 60 && c.g < 150 && c.b < 90; }

class TerritoryViewTest : public hrx::test::SampleWorldFacadeFixture<hrx::test::GfxTest> {
 protected:
  // The shaders are registered before the archive's materials are loaded, and both assets are put
  // under the paths the territory code names before any alliance is submitted. A failed ASSERT
  // leaves SetUp at once; gtest then skips the test body but still runs TearDown.
  void SetUp() override {
    SampleWorldFacadeFixture::SetUp();
    platform::SceneObject& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<PerformanceMgr>();
    managers.AddComponent<CoroutineMgr>();
    TerritoryShaders::Register();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HRX_SAMPLE_CONTENT)) {
      // The walk doesn't stop at a match, and archive stays null when there is none, which the
      // ASSERT below reports.
      if (entry.path().filename() == "map_territory.ab") archive = platform::AssetArchive::OpenFile(entry.path());
    }
    ASSERT_TRUE(archive) << "the packed territory archive";
    auto* line = archive->LoadAsset<platform::Template>(TerritoryLineMgr::kTemplatePath);
    auto* frame = archive->LoadAsset<platform::Material>(TerritoryEditorLine::kMaterialPath);
    ASSERT_TRUE(line && frame);
    assets->Add(TerritoryLineMgr::kTemplatePath, *line);
    assets->Add(TerritoryEditorLine::kMaterialPath, *frame);

    platform::RenderSettings::SetAmbientLight(platform::Color::FromBytes(92, 98, 112));
    auto& sun = platform::SceneObject::Create("Sun");
    sun.Transform().SetLocalEulerAngles({55, 35, 0});
    sun.AddComponent<platform::Light>().color = platform::Color::FromBytes(255, 246, 228);
    auto& ground = platform::SceneObject::Create("Ground");
    // A cube of edge 1 scaled to 0.1 has its top at -0.06 + 0.05 = -0.01, just under height 0, so
    // the ground doesn't lie in the same plane as anything drawn at 0.
    ground.Transform().SetPosition({1800, -0.06f, 1800});
    ground.Transform().SetLocalScale({6000, 0.1f, 6000});
    auto& renderer = ground.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &platform::Mesh::Cube();
    auto& material = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"), "Ground");
    material.SetColor(platform::Color::FromBytes(196, 206, 150));
    renderer.material = &material;
    platform::Camera& camera = *MapCameraMgr::MapCamera()->firstCamera();
    camera.backgroundColor = platform::Color::FromBytes(168, 204, 232);
    camera.farClipPlane = 5000;
    StepFrame();
  }

  // The fixture takes its scene down first and the archive's assets go last. The null check
  // matters because TearDown also runs after a SetUp that found no archive.
  void TearDown() override {
    SampleWorldFacadeFixture::TearDown();
    if (archive) archive->Unload(true);
  }

  MapLayerTerritory& Territory() { return *MapMgr::GetMapLayer<MapLayerTerritory>("LayerTerritory"); }

  // Positions are in world units but edges in thousandths of them: 5 cells give 75000, that is 75
  // units, 15 to a cell. The casts cut off fractions, so callers pass whole coordinates.
  void Square(std::int64_t id, float x, float z, std::int32_t cells, std::int64_t time, bool source) {
    Territory().SubmitRect(id, static_cast<std::int32_t>(x), static_cast<std::int32_t>(z), cells * 15000, cells * 15000,
                           time, source, false, 0);
  }

  // Both groups are submitted before any square that carries their id. Azure's ring has time 100
  // and Ember's squares 200 or later, so Azure is the earlier holder where the two overlap.
  void SubmitAlliances() {
    Territory().SubmitGroup(1, kAzure, false);
    Territory().SubmitGroup(2, kEmber, false);
    const float ax = kCentre.x - 165;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Skipping the middle leaves the hole. The other eight squares are 75 wide and 75 apart,
        // so they join edge to edge into one ring, with the source in the middle of the column at
        // lower x.
        if (dx != 0 || dz != 0) Square(1, ax + 75.0f * dx, kCentre.z + 75.0f * dz, 5, 100, dx == -1 && dz == 0);
      }
    }
    // Its offset of 165 is 90 beyond the ring's last row at 75. With edges of 75 that leaves a gap
    // of 15, one cell, so it can't merge with the ring.
    Square(1, ax, kCentre.z + 165, 5, 0, false);  // planned
    Square(2, kCentre.x + 120, kCentre.z - 15, 7, 200, true);
    Square(2, kCentre.x + 30, kCentre.z - 45, 6, 210, false);
    Square(2, kCentre.x - 45, kCentre.z - 60, 4, 220, false);   // into Azure's ground, which Azure keeps
    Square(2, kCentre.x + 75, kCentre.z + 165, 5, 300, false);  // cut off: grey
    // Both flags are needed: a calculation may be wanted but not yet begun, or begun and not yet
    // finished. The short sleep gives the worker thread time instead of spending frames on
    // waiting.
    hrx::test::StepUntil([this] { return !Territory().NeedCalculate() && !Territory().IsCalculating(); },
                         [this] {
                           StepFrame();
                           if (Territory().WorkerRunning()) std::this_thread::sleep_for(std::chrono::microseconds(500));
                         });
    ASSERT_FALSE(Territory().IsCalculating());
  }

  // The camera over (x, z) at that height, then frames until the lines have taken the new level.
  void LookFrom(float x, float z, float height) {
    MapCameraMgr::MoveCameraToTargetInstantly(map->CalculateCameraPositionFromLookAtPosition(x, z, height, 0));
    StepFrames(8);
    Draw();
  }

  // Each match adds 1, as a bool converts to 0 or 1. The count belongs to the picture last drawn,
  // so call LookFrom first.
  int Count(bool (*is)(Color32)) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += is(Pixel(x, y));
    }
    return n;
  }

  // The lines come in child order and stay owned by their scene objects. Without a root the list
  // is empty, and children that lack the component are left out.
  std::vector<LodTerritoryLine*> Lines() const {
    std::vector<LodTerritoryLine*> lines;
    if (platform::Transform* root = TerritoryMgr::TerritoryLineRootChild()) {
      for (platform::Transform* child : root->Children()) {
        if (auto* line = child->Owner().GetComponent<LodTerritoryLine>()) lines.push_back(line);
      }
    }
    return lines;
  }

  // Held for the whole test because the line template and the frame material were loaded from it.
  std::shared_ptr<platform::AssetArchive> archive;
};

TEST_F(TerritoryViewTest, BordersAtALowAndAHighLevelOfDetail) {
  SubmitAlliances();
  const auto lines = Lines();
  // Azure: its ring (outer and hole) solid, its planned ground dotted; Ember: solid, and its outpost dotted grey.
  ASSERT_EQ(lines.size(), 5u);

  LookFrom(kCentre.x - 50, kCentre.z - 10, 110);
  Keep("territory_borders_near");
  const int nearLod = MapMgr::CurrentLod();
  const int nearBlue = Count(&IsBlue);
  const int nearOrange = Count(&IsOrange);
  EXPECT_GT(nearBlue, 300) << "Azure's solid border";
  EXPECT_GT(nearOrange, 150) << "Ember's solid border";
  // The widths are copied now because the next LookFrom changes them on the same lines.
  std::vector<std::int32_t> nearWidths;
  for (const auto* line : Lines()) nearWidths.push_back(line->LodWidth());

  LookFrom(kCentre.x - 60, kCentre.z + 20, 560);
  Keep("territory_borders_far");
  const int farLod = MapMgr::CurrentLod();
  EXPECT_GT(farLod, nearLod);
  // The limits are about half of those for the near view, since from 560 up the same borders cover
  // fewer pixels.
  EXPECT_GT(Count(&IsBlue), 150);
  EXPECT_GT(Count(&IsOrange), 80);
  std::size_t k = 0;
  // Near and far widths are paired by position, so this relies on Lines() giving the same lines in
  // the same order, and no more of them than were measured near.
  for (const auto* line : Lines()) {
    EXPECT_GT(line->LodWidth(), nearWidths[k++]) << "wider lines from higher up";
  }
}

TEST_F(TerritoryViewTest, ThePlacementPreviewFrame) {
  SubmitAlliances();
  // The edges of 45000 make a frame 45 units wide, three cells. It is set before LookFrom so that
  // the frames stepped there can build it ahead of the drawing.
  Territory().SettingUp(1, static_cast<std::int32_t>(kCentre.x + 150), static_cast<std::int32_t>(kCentre.z + 60), 45000,
                        45000, 7);
  LookFrom(kCentre.x + 120, kCentre.z + 40, 120);
  Keep("territory_preview_frame");
  // The ground's own (196, 206, 150) is green enough but fails on red and blue, so open ground
  // doesn't count as frame.
  const auto isGreen = [](Color32 c) { return c.g > 170 && c.r < 120 && c.b < 120; };
  int green = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) green += isGreen(Pixel(x, y));
  }
  EXPECT_GT(green, 100) << "a green frame over free ground";
}

}  // namespace
}  // namespace HRX::Map
