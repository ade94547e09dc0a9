// The territory layer on the sample world through the facade: recording rectangles, the calculation cycle on a
// worker with its result adopted in a later frame, line objects kept by key across cycles and made at most 7 then
// 6 a frame, hiding, clearing, unloading in the middle of a drawing pass, the frames and the position queries.
#include "map/game/territory/map_layer_territory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "../map_mgr_fixture.h"
#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "map/game/territory/territory_frames.h"
#include "map/game/territory/territory_line.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "support/step_until.h"

namespace HRX::Map {
namespace {

platform::TemplateValue Plain(platform::Value value) {
  platform::TemplateValue v;
  v.plain = std::move(value);
  return v;
}

class TerritoryLayerTest : public MapMgrTest {
 protected:
  void SetUp() override {
    MapMgrTest::SetUp();
    platform::SceneObject& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<PerformanceMgr>();
    managers.AddComponent<CoroutineMgr>();
    StepFrame();
    // The line template: two width steps at every level.
    auto& line = platform::AssetStore::Make<platform::Template>("territory_line.prefab");
    // A curve is a list of (time, value, in tangent, out tangent).
    platform::TemplateValue curve;
    curve.kind = platform::TemplateValue::Kind::kList;
    for (const float time : {0.0f, 10.0f})
      curve.list.push_back(Plain(platform::Value(platform::Vector4(time, 2, 0, 0))));
    line.SetNodes({Node("Line", -1,
                        {{"platform::MeshRenderer", {}},
                         {"LodTerritoryLine",
                          {{"m_LodSolidCurve", curve},
                           {"m_LodDottedCurve", curve},
                           {"m_TileFactor", Plain(platform::Value(1.0f))},
                           {"m_SmoothDistance", Plain(platform::Value(1.0f))}}}})});
    layer->Add(TerritoryLineMgr::kTemplatePath, line);
    auto& frame = platform::Material::Create(*platform::Shader::Find("Unlit/Transparent"), "frame");
    frame.SetColor("_Color", platform::Color::White());
    frame.SetColor("_Color2", platform::Color::White());
    layer->Add(TerritoryEditorLine::kMaterialPath, frame);
    StartSampleWorld();
  }

  MapLayerTerritory& Territory() { return *MapMgr::GetMapLayer<MapLayerTerritory>("LayerTerritory"); }

  void Frame() {
    StepFrame();
    MapMgr::LateUpdate();
  }

  // Calls `frame` until `done` holds, with a moment of real time after each while the worker calculates: the drawing
  // pass is counted in frames, the calculation on the worker in real time.
  bool FramesUntil(const std::function<bool()>& done, const std::function<void()>& frame) {
    return hrx::test::StepUntil(done, [&] {
      frame();
      if (Territory().WorkerRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
  }
  bool FramesUntil(const std::function<bool()>& done) {
    return FramesUntil(done, [this] { Frame(); });
  }

  // Frames until the whole cycle (calculation and drawing) is over; the lines made in each frame of the pass.
  std::vector<std::int64_t> RunCycle() {
    std::vector<std::int64_t> perFrame;
    FramesUntil([this] { return !Territory().NeedCalculate() && !Territory().IsCalculating(); },
                [&] {
                  const std::int64_t before = Territory().CreatedLineCount();
                  Frame();
                  const std::int64_t made = Territory().CreatedLineCount() - before;
                  if (made != 0) perFrame.push_back(made);
                });
    EXPECT_FALSE(Territory().IsCalculating());
    return perFrame;
  }

  std::vector<std::string> LineNames() {
    std::vector<std::string> names;
    if (platform::Transform* root = TerritoryMgr::TerritoryLineRootChild()) {
      for (platform::Transform* child : root->Children()) {
        if (!child->Owner().IsDestroyed()) names.push_back(child->Owner().Name());
      }
    }
    return names;
  }

  // n single cells of group `id`, three cells apart along a row, each a source.
  void SubmitRow(std::int64_t id, int n, std::int32_t y) {
    for (int i = 0; i < n; ++i) Territory().SubmitRect(id, 300 + 45 * i, y, 15000, 15000, 100, true, false, 0);
  }
};

TEST_F(TerritoryLayerTest, SubmissionsAreKeyedByGroupCentreCellAndTemporaryFlag) {
  MapLayerTerritory& t = Territory();
  EXPECT_EQ(t.m_MaxValue, 3600);
  EXPECT_EQ(t.GetCurrentLOD(), 0);
  t.SubmitRect(5, 14, 29, 45000, 45000, 100, true, false, 0);
  t.SubmitRect(5, 0, 15, 30000, 30000, 200, false, false, 2);  // the same cell: overwrites
  t.SubmitRect(5, 0, 15, 45000, 45000, 300, false, true, 0);   // temporary: a record apart
  t.SubmitRect(5, 0, 15, 0, 45000, 400, false, false, 0);      // no width: ignored
  ASSERT_EQ(t.AllTerritories().at(5).size(), 2u);
  const auto& permanent = t.AllTerritories().at(5).at(t.GetIndex(0, 15));
  EXPECT_EQ(permanent.CreateTime, 200);
  EXPECT_EQ(permanent.type, 2);
  EXPECT_EQ(permanent.Rect, (TerritoryRect{-15, 0, 30, 30})) << "2 x 2 cells whose upper-right one is the centre";
  const std::int32_t temporary = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.GetIndex(0, 15)) | 0x80000000u);
  EXPECT_TRUE(t.AllTerritories().at(5).contains(temporary));
  EXPECT_LT(temporary, 0);

  t.RemoveRect(5, 7, 20, true);
  EXPECT_EQ(t.AllTerritories().at(5).size(), 1u);
  t.RemoveRect(6, 0, 15, false);  // no such group: nothing
  RunCycle();

  // A colour given again without force changes nothing and asks for nothing.
  t.SubmitGroup(5, platform::Color::Red(), false);
  RunCycle();
  t.SubmitGroup(5, platform::Color::Green(), false);
  EXPECT_FALSE(t.NeedCalculate());
}

TEST_F(TerritoryLayerTest, ACycleCalculatesOnAWorkerAndDrawsAtMostSevenThenSixLinesAFrame) {
  MapLayerTerritory& t = Territory();
  t.SubmitGroup(1, platform::Color::Red(), false);
  SubmitRow(1, 20, 300);
  EXPECT_TRUE(t.NeedCalculate());
  Frame();
  EXPECT_TRUE(t.IsCalculating()) << "started in the frame after the requests";
  EXPECT_TRUE(t.GetAllTerritoryInfo().empty()) << "queries keep the last completed table until it is adopted";
  const std::vector<std::int64_t> perFrame = RunCycle();
  EXPECT_EQ(perFrame, (std::vector<std::int64_t>{7, 6, 6, 1}));
  EXPECT_EQ(LineNames().size(), 20u);
  EXPECT_EQ(t.DrawnLines().size(), 20u);
  // A line is keyed by type, group and the middle of its closing edge.
  EXPECT_TRUE(t.DrawnLines().contains("SolidLine_1_300_307"));
  EXPECT_EQ(t.GetTerritoryId({305, 0, 305}), 1);

  // One rectangle more, one less and another group's colour: only the changed lines are made again.
  t.SubmitGroup(2, platform::Color::Blue(), false);
  SubmitRow(2, 3, 600);
  t.RemoveRect(1, 300, 300, false);
  const std::int64_t before = t.CreatedLineCount();
  RunCycle();
  EXPECT_EQ(t.CreatedLineCount() - before, 3);
  EXPECT_EQ(LineNames().size(), 22u);
  EXPECT_FALSE(t.DrawnLines().contains("SolidLine_1_300_307"));
  t.SubmitGroup(2, platform::Color::Green(), true);
  const std::int64_t recoloured = t.CreatedLineCount();
  RunCycle();
  EXPECT_EQ(t.CreatedLineCount() - recoloured, 3) << "the colour test fails for group 2 alone";

  // Everything removed: every line goes with the next cycle.
  for (int i = 0; i < 20; ++i) t.RemoveRect(1, 300 + 45 * i, 300, false);
  for (int i = 0; i < 3; ++i) t.RemoveRect(2, 300 + 45 * i, 600, false);
  RunCycle();
  EXPECT_TRUE(LineNames().empty());
  EXPECT_TRUE(t.GetAllTerritoryInfo().empty());
}

TEST_F(TerritoryLayerTest, APassCutShortByTheNextLeavesNoLineBehind) {
  MapLayerTerritory& t = Territory();
  SubmitRow(1, 20, 300);
  FramesUntil([&t] { return t.CreatedLineCount() > 0; });
  ASSERT_EQ(t.CreatedLineCount(), 7);
  // The first ten go, and a redraw is forced while the pass still runs; the new result stops the old pass.
  for (int i = 0; i < 10; ++i) t.RemoveRect(1, 300 + 45 * i, 300, false);
  t.RedrawAllLine(true);
  Frame();
  ASSERT_TRUE(t.WorkerRunning());
  ASSERT_TRUE(hrx::test::PollUntil([&t] { return t.WorkerFinished(); }));
  RunCycle();
  EXPECT_EQ(LineNames().size(), 10u) << "the lines of the first ten were made by the stopped pass and are gone";
  EXPECT_EQ(t.DrawnLines().size(), 10u);
}

TEST_F(TerritoryLayerTest, LinesWithoutAKeyAreNamedByACounterThatClearingRestarts) {
  TerritoryLineMgr& lines = TerritoryLineMgr::GetInstance();
  const std::vector<platform::Vector2> square{{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}};
  EXPECT_EQ(lines.CreateLine("", square, platform::Color::Red(), LineType::SolidLine, 1, true)->Name(), "0");
  EXPECT_EQ(lines.CreateLine("", square, platform::Color::Red(), LineType::SolidLine, 1, true)->Name(), "1");
  EXPECT_EQ(lines.CreateLine("", square, platform::Color::Red(), LineType::SolidLine, 1, false)->Name(), "2");
  EXPECT_EQ(lines.mStrategicLineList.size(), 2u);
  EXPECT_EQ(lines.mTacticalLineList.size(), 1u);
  TerritoryMgr::ClearLine("1");
  EXPECT_EQ(LineNames(), std::vector<std::string>{"0"});
  TerritoryMgr::ClearAllLine();
  EXPECT_TRUE(LineNames().empty());
  EXPECT_EQ(lines.CreateLine("", square, platform::Color::Red(), LineType::SolidLine, 1, true)->Name(), "0");
  EXPECT_EQ(LineNames(), std::vector<std::string>{"0"}) << "a new parent of the lines";
}

TEST_F(TerritoryLayerTest, AHiddenLayerKeepsItsRequestsUntilShown) {
  MapLayerTerritory& t = Territory();
  t.SetVisible(false, true);
  SubmitRow(3, 2, 300);
  t.SubmitRect(3, 900, 900, 45000, 45000, 100, true, false, 0);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(t.NeedCalculate());
  EXPECT_FALSE(t.IsCalculating());
  EXPECT_FALSE(TerritoryMgr::TerritoryLineRoot().Owner().ActiveSelf());
  t.SetVisible(true, true);
  Frame();
  EXPECT_TRUE(t.IsCalculating());
  RunCycle();
  EXPECT_EQ(LineNames().size(), 3u);
}

TEST_F(TerritoryLayerTest, UnloadingInTheMiddleOfADrawingPassStopsIt) {
  MapLayerTerritory& t = Territory();
  SubmitRow(1, 20, 300);
  FramesUntil([&t] { return t.CreatedLineCount() > 0; });
  ASSERT_EQ(t.CreatedLineCount(), 7);
  ASSERT_TRUE(CoroutineMgr::HasCoroutine(MapLayerTerritory::ConstStrCalculateCoroutine));
  // The facade unloads its wrappers before the map; the pass must not outlive the unload.
  t.Unload();
  EXPECT_FALSE(CoroutineMgr::HasCoroutine(MapLayerTerritory::ConstStrCalculateCoroutine));
  for (int i = 0; i < 5; ++i) StepFrame();
  EXPECT_EQ(t.CreatedLineCount(), 7) << "no line made after the unload";
  EXPECT_FALSE(t.IsCalculating());
  EXPECT_NO_THROW(MapMgr::UnloadMap());
  for (int i = 0; i < 5; ++i) StepFrame();
  EXPECT_FALSE(CoroutineMgr::HasCoroutine(MapLayerTerritory::ConstStrCalculateCoroutine));
}

TEST_F(TerritoryLayerTest, ClearAllCancelsACalculationInFlight) {
  MapLayerTerritory& t = Territory();
  SubmitRow(1, 20, 300);
  Frame();
  ASSERT_TRUE(t.IsCalculating());
  t.ClearAll(true);
  EXPECT_FALSE(t.IsCalculating());
  EXPECT_FALSE(t.NeedCalculate());
  EXPECT_TRUE(t.AllTerritories().empty());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(t.CreatedLineCount(), 0) << "the discarded result draws nothing";
  EXPECT_TRUE(t.GetAllTerritoryInfo().empty());
}

TEST_F(TerritoryLayerTest, BadSizesAndRectanglesBeyondTheMap) {
  MapLayerTerritory& t = Territory();
  t.SetRectangleWidthHeight(0, 15);
  t.SetRectangleWidthHeight(15, -3);
  EXPECT_EQ(t.m_GridWidth, 15);
  EXPECT_EQ(t.m_GridHeight, 15);
  t.SubmitRect(1, 2147483647, 2147483647, 2147483647, 2147483647, 100, true, false, 0);
  t.SubmitRect(2, -2147483647 - 1, 50, 2147483647, 45000, 100, true, false, 2);
  t.SubmitRect(3, -15, -15, 90000, 90000, 100, true, false, 0);  // centre outside, cells 0 and 15 inside
  RunCycle();
  EXPECT_EQ(t.GetTerritoryId({0, 0, 0}), 3);
  EXPECT_EQ(t.GetUnionIDByPos({-1, 0, 0}), 3) << "truncating snapping looks at cell 0";
  EXPECT_EQ(t.GetTerritoryId({-1, 0, 20}), -1) << "floor snapping looks at cell -15, outside the cells of 3";
  bool effect = false;
  EXPECT_TRUE(t.IsInTerritory(3, {10, 0, 10}, effect));
  EXPECT_TRUE(effect);
  EXPECT_TRUE(t.IsInOtherTerritory(4, {10, 0, 10}));
  EXPECT_FALSE(t.IsInOtherTerritory(4, {1000, 0, 1000}));
  EXPECT_TRUE(t.IsInTerritoryByType({10, 0, 10}, 0));
  EXPECT_FALSE(t.IsInTerritoryByType({10, 0, 10}, 2));
  t.RemoveRect(3, -15, -15, false);
  EXPECT_FALSE(t.IsInTerritoryByType({10, 0, 10}, 0)) << "the owning rectangle is gone";
}

TEST_F(TerritoryLayerTest, ThePlacementPreviewAndUnionBattleFrames) {
  MapLayerTerritory& t = Territory();
  const auto frameColour = [] {
    const platform::SceneObject* preview = TerritoryEditorLine::GetInstance().editorGameObject.Get();
    return preview ? preview->GetComponent<platform::MeshRenderer>()->material->GetColor("_Color")
                   : platform::Color{9, 9, 9, 9};
  };
  t.SettingUp(8, 300, 300, 45000, 45000, 2);
  EXPECT_EQ(frameColour(), platform::Color::Clear()) << "a group without a colour";
  t.SubmitGroup(8, platform::Color::Blue(), false);
  t.SettingUp(8, 300, 300, 45000, 45000, 2);
  EXPECT_EQ(frameColour(), platform::Color::Blue());
  t.SettingUp(8, 300, 300, 45000, 45000, 1);
  EXPECT_EQ(frameColour(), platform::Color::Red());
  t.SettingUp(8, 300, 300, 45000, 45000, 7);
  EXPECT_EQ(frameColour(), platform::Color::Green());
  const platform::Mesh* mesh =
      TerritoryEditorLine::GetInstance().editorGameObject->GetComponent<platform::MeshRenderer>()->mesh.Get();
  ASSERT_NE(mesh, nullptr);
  EXPECT_FLOAT_EQ(mesh->GetBounds().center.x - mesh->GetBounds().extents.x, 285);
  t.CompletedSetup();
  EXPECT_FALSE(TerritoryEditorLine::GetInstance().editorGameObject);
  t.SettingUp(8, 300, 300, 45000, 45000, 7);
  EXPECT_TRUE(TerritoryEditorLine::GetInstance().editorGameObject) << "a new preview object";

  for (int i = 0; i < 3; ++i)
    t.DrawUnionBattleLine(0, 300000 + 100000 * i, 300000, 45000, 45000, platform::Color::Red());
  platform::SceneObject* frames = platform::SceneObject::Find("UnionBattleLine");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->Transform().Children().size(), 3u);
  EXPECT_EQ(frames->Transform().Children()[0]->Owner().Name(), "EditorLine300_300");
  t.ClearUnionBattleLine();
  t.ClearUnionBattleLine();
  StepFrame();
  EXPECT_TRUE(frames->Transform().Children().empty());
  t.Unload();
  t.DrawUnionBattleLine(0, 300000, 300000, 45000, 45000, platform::Color::Red());  // no drawer: nothing
}

}  // namespace
}  // namespace HRX::Map
