// The bridge game of the packed content, opened as the host's script side opens it, on real Lua: the level comes
// by bundle path, the anchors stand on the cliffs, a truss laid in the callers' order carries its own weight and a
// heavy "Player" truck breaks it, as pictures; the grid, the reach circle and a crash's effect show.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/lua_host.h"
#include "minigames/bridge/game/progress_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "minigames/bridge/structures/bar.h"
#include "minigames/bridge/tutorial/tutorial.h"
#include "minigames/host/ifgame.h"
#include "minigames/toolkit/bridge/lua_host.h"
#include "minigames/toolkit/bridge/managers.h"
#include "platform/io/files.h"
#include "platform/modules/modules.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/cubemap.h"
#include "platform/render/display.h"
#include "platform/render/mesh.h"

namespace {

namespace Q = RaruzaDevi::QoVedeRedodu;
namespace Z = RaruzaDevi::QoVedeRedodu::ZelG;

class BridgePlayTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
    ASSERT_TRUE(bytes.has_value());
    platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);
  }
  std::shared_ptr<mq::IFGame> OpenGame() {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    EXPECT_TRUE(loader.HasPackage());
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    Z::BridgeLuaHost::Install(*lua->GetLuaEnv());
    Q::BridgeGameLuaHost::Install(*lua->GetLuaEnv());
    lua->Global().GetFunction("mq_RequireMiniGameEnter")("QoVedeRedodu");
    auto table = platform::LuaTable::From(lua->Global().Get("mq_MiniGameCtrl"));
    EXPECT_TRUE(table);
    return std::make_shared<mq::LuaGame>(table);
  }
  mq::Loader HostLoader() {
    return [](const std::string& path, std::function<void(platform::Object*)> cb) {
      mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&cb](platform::Object* loaded) { cb(loaded); });
    };
  }
  mq::Messager Messager() {
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      std::string line = name;
      if (args) {
        for (const auto& v : *args) line += " " + v.Describe();
      }
      messages_.push_back(line);
    };
  }
  static Q::ProgressMgr* Progress() { return Z::ZelGame::GetMgr<Q::ProgressMgr>(); }
  bool StepUntilState(const std::string& state, int frames = 120) {
    for (int i = 0; i < frames; ++i) {
      if (Progress() && Progress()->curState() == state) return true;
      StepFrame();
    }
    return Progress() && Progress()->curState() == state;
  }
  Q::GridPoint& Point(float x, float y) {
    auto& grid = *Z::ZelGame::GetMgr<Q::GridMgr>();
    if (Q::GridPoint* p = grid.allPoints.Get({x, y})) return *p;
    Q::GridPoint* made = nullptr;
    grid.GetOrCreatePoint({x, y, 0}, made);
    EXPECT_NE(made, nullptr);
    return *made;
  }
  // Pixels of roughly the colour, over the whole last frame.
  int Count(platform::Color32 colour) {
    int n = 0;
    for (int y = 0; y < 1280; y += 4) {
      for (int x = 0; x < 720; x += 4) n += hrx::test::IsNear(Pixel(x, y), colour, 40) ? 1 : 0;
    }
    return n;
  }
  // Pixels of the left cliff's face clearly brighter than the darkest of their row: the grid's lines.
  int GridLinePixels() {
    int n = 0;
    for (int y = 300; y < 660; y += 4) {
      int darkest = 3 * 255;
      const auto sum = [this, y](int x) {
        const platform::Color32 p = Pixel(x, y);
        return int(p.r) + int(p.g) + int(p.b);
      };
      for (int x = 10; x < 160; ++x) darkest = std::min(darkest, sum(x));
      for (int x = 10; x < 160; ++x) n += sum(x) > darkest + 36 ? 1 : 0;
    }
    return n;
  }
  std::vector<std::string> messages_;
};

TEST_F(BridgePlayTest, ALaidTrussStandsAndAHeavyTruckBreaksIt) {
  hrx::test::LogCapture log;
  auto game = OpenGame();
  game->Open(1, HostLoader(), Messager());
  ASSERT_TRUE(StepUntilState("drawing"));
  auto& levels = *Z::ZelGame::GetMgr<Q::PolyLevelMgr>();
  ASSERT_TRUE(levels.curLevel);
  EXPECT_EQ(levels.curLevel->config.money, 750) << "row 1 of the packed table";
  auto& grid = *Z::ZelGame::GetMgr<Q::GridMgr>();
  EXPECT_EQ(grid.allPoints.size(), 2u) << "the level's two anchors";
  StepFrames(2);
  EXPECT_TRUE(platform::RenderSettings::Fog()) << "the theme is in force";
  EXPECT_EQ(platform::RenderSettings::DefaultReflectionMode(), platform::DefaultReflectionMode::kSkybox)
      << "this level's theme mirrors its sky";
  Draw();
  Keep("bridge_level_1");
  const int anchorsRed = Count({214, 72, 60, 255});
  EXPECT_GT(anchorsRed, 0) << "the anchor marks show";
  // The level's lesson steps aside, so that its guidance does not cover the construction and the run below.
  if (auto* lesson = Z::ZelGame::GetMgr<Q::TutorialMgr>()) lesson->Finished(true);

  // A member half drawn from the left anchor: its preview, the reach circle and the grid.
  auto& creator = *Z::ZelGame::GetMgr<Q::UI::BarCreatorUIMgr>();
  const auto screenOf = [&creator](platform::Vector2 world) {
    const platform::Vector3 s = creator.mainCam->WorldToScreenPoint({world.x, world.y, 0});
    return platform::Vector2{s.x, s.y};
  };
  Q::UI::GridPointView* anchorView = creator.GetView(&Point(0, 0));
  ASSERT_NE(anchorView, nullptr);
  platform::PointerEventData press;
  press.position = screenOf({0, 0});
  creator.StartCreate(anchorView, &press, 0);
  creator.cursorPos = screenOf({5, 3});
  StepFrames(2);
  EXPECT_FALSE(creator.Previews().empty()) << "the member to be built is previewed";
  Draw();
  Keep("bridge_drawing");
  const platform::Color32 ring{255, 158, 26, 255};
  const int ringShown = Count(ring);
  EXPECT_GT(ringShown, 40) << "the reach circle is drawn around the start";
  const int lines = GridLinePixels();
  EXPECT_GT(lines, 100) << "grid lines cross the left cliff";
  creator.SetGridOnOff(false);
  Draw();
  EXPECT_LT(Count(ring), ringShown / 10) << "the grid switch hides the surface, reach circle and all";
  EXPECT_LT(GridLinePixels(), lines / 10) << "the cliff shows without grid lines over it";
  creator.SetGridOnOff(true);
  creator.EndCreate(anchorView, &press, true, true);
  StepFrame();

  // The effects the game plays by name come from the content's pools: a crash shows as a burst of fire.
  auto* effects = Z::ZelGame::GetMgr<Z::PolyVfxMgr>();
  ASSERT_NE(effects, nullptr);
  const platform::Color32 fire{255, 191, 51, 255};
  const int fireBefore = Count(fire);
  effects->PlayVfxForAWhile("SpikyExplosionFire", 2, {6, 5, 0}, platform::Quaternion(1, 0, 0, 0));
  StepFrames(3);
  Draw();
  Keep("bridge_crash_effect");
  EXPECT_GT(Count(fire), fireBefore + 5) << "the crash's fire shows";
  StepFrames(150);

  auto& graph = *Z::ZelGame::GetMgr<Q::UI::SupportsMgr>();
  std::vector<Q::Supports*> members;
  const auto lay = [&](const std::shared_ptr<Z::ZelReferObject>& material, platform::Vector2 a, platform::Vector2 b) {
    Q::Supports* made = graph.CreateBar(*material, Point(a.x, a.y), Point(b.x, b.y));
    ASSERT_NE(made, nullptr);
    members.push_back(made);
  };
  for (float x : {0.0f, 4.0f, 8.0f}) lay(graph.roadPrefab, {x, 0}, {x + 4, 0});
  lay(graph.woodPrefab, {0, 0}, {4, 3});
  lay(graph.woodPrefab, {4, 3}, {8, 3});
  lay(graph.woodPrefab, {8, 3}, {12, 0});
  lay(graph.woodPrefab, {4, 3}, {4, 0});
  lay(graph.woodPrefab, {8, 3}, {8, 0});
  lay(graph.steelPrefab, {4, 3}, {8, 0});
  EXPECT_FLOAT_EQ(graph.curMoney, 3 * 4 * 20 + (5 + 4 + 5 + 3 + 3) * 10 + 5 * 30);
  // A rope with a weight at its end hangs from the top chord.
  lay(graph.ropePrefab, {8, 3}, {10, 9});
  auto* rope = dynamic_cast<Q::Rope*>(members.back());
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->ropeParts.size(), 3u) << "6.3 m: two segments";
  members.pop_back();  // the rope swings; the bridge's members are the ones counted below
  // A player-made point held still: the ring that fills towards the move stands over it, sized for the screen.
  const platform::Color32 ringGold{250, 204, 64, 255};
  StepFrame();
  Draw();
  const int goldBefore = Count(ringGold);
  creator.UpdatePv(0.9f, {4, 3});
  StepFrame();
  Draw();
  Keep("bridge_hold_ring");
  EXPECT_GT(Count(ringGold), goldBefore + 20) << "the long-press ring shows";
  creator.UpdatePv(3, {4, 3});
  Progress()->BeginRun();
  ASSERT_TRUE(StepUntilState("running"));
  StepFrames(60);
  EXPECT_TRUE(std::none_of(members.begin(), members.end(), [](Q::Supports* m) { return m->isBroken; }))
      << "the truss carries itself";
  const float most = (*std::max_element(members.begin(), members.end(), [](auto* a, auto* b) {
                       return a->maxLoadPercent < b->maxLoadPercent;
                     }))->maxLoadPercent;
  EXPECT_GE(most, 0);
  EXPECT_LT(Point(10, 9).Transform().Position().y, 7) << "the rope's end falls, held by the chord";
  EXPECT_LT(glm::length(Point(10, 9).Transform().Position() - platform::Vector3(8, 3, 0)), 6.4f);
  EXPECT_FALSE(rope->isBroken);
  Draw();
  Keep("bridge_loaded");
  EXPECT_GT(Count({74, 78, 88, 255}), 0) << "the grey road deck shows";

  auto& truck = platform::SceneObject::Create("Truck");
  truck.SetTag("Player");
  truck.Transform().SetPosition({6, 1.2f, 0});
  truck.Transform().SetLocalScale({2.5f, 1.2f, 1.5f});
  truck.AddComponent<platform::BoxCollider2D>();
  truck.AddComponent<platform::Rigidbody2D>().mass = 2500;
  auto& look = truck.AddComponent<platform::MeshRenderer>();
  look.mesh = members.front()->GetComponent<platform::MeshRenderer>()->mesh;
  StepFrames(40);
  const auto broken = std::count_if(members.begin(), members.end(), [](Q::Supports* m) { return m->isBroken; });
  EXPECT_GT(broken, 0);
  EXPECT_TRUE(log.Has("broken ->"));
  Draw();
  Keep("bridge_broken");
  game->Close();
  StepFrame();
  EXPECT_EQ(platform::SceneObject::Find("QoVedeRedodu"), nullptr);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Close");
}

// Level 7's theme puts its packed cube of sky and land in force for the members to mirror, and gives the host's own
// reflection back when the game closes.
TEST_F(BridgePlayTest, TheRiverThemeMirrorsItsPackedCubeMapAndGivesTheHostsReflectionBack) {
  auto& hostCube = platform::Cubemap::Create(1, "host.cube");
  platform::RenderSettings::SetCustomReflection(&hostCube);
  platform::RenderSettings::SetDefaultReflectionMode(platform::DefaultReflectionMode::kSkybox);
  auto game = OpenGame();
  game->Open(7, HostLoader(), Messager());
  ASSERT_TRUE(StepUntilState("drawing"));
  StepFrames(2);  // the theme comes into force on its first frame
  auto* cube = dynamic_cast<platform::Cubemap*>(platform::RenderSettings::CustomReflection());
  ASSERT_NE(cube, nullptr);
  EXPECT_NE(cube, &hostCube);
  EXPECT_EQ(platform::RenderSettings::DefaultReflectionMode(), platform::DefaultReflectionMode::kCustom);
  EXPECT_EQ(cube->Width(), 32);
  using F = platform::CubemapFace;
  const platform::Color32 high = cube->GetPixel(F::kPositiveZ, 16, 31);
  const platform::Color32 low = cube->GetPixel(F::kPositiveZ, 16, 0);
  EXPECT_GT(high.b, high.r + 60) << "sky at the top of a side face";
  EXPECT_GT(low.r, low.b) << "earth at its foot";
  EXPECT_GT(cube->GetPixel(F::kPositiveY, 0, 0).b, 150);

  // A road deck over the river: in the run its members mirror the cube's warm horizon where the sky would be pale.
  auto& graph = *Z::ZelGame::GetMgr<Q::UI::SupportsMgr>();
  for (float x : {0.0f, 3.5f, 7.0f, 10.5f}) {
    ASSERT_NE(graph.CreateBar(*graph.roadPrefab, Point(x, 0), Point(x + 3.5f, 0)), nullptr);
  }
  Progress()->BeginRun();
  ASSERT_TRUE(StepUntilState("running"));
  StepFrames(5);
  Draw();
  Keep("bridge_river_theme_run");
  std::vector<platform::Color32> mirrored;
  for (int y = 0; y < 1280; y += 2) {
    for (int x = 0; x < 720; x += 2) mirrored.push_back(Pixel(x, y));
  }
  platform::RenderSettings::SetDefaultReflectionMode(platform::DefaultReflectionMode::kSkybox);
  Draw();
  platform::RenderSettings::SetDefaultReflectionMode(platform::DefaultReflectionMode::kCustom);
  int warmer = 0;
  int changed = 0;
  std::size_t at = 0;
  for (int y = 0; y < 1280; y += 2) {
    for (int x = 0; x < 720; x += 2) {
      const platform::Color32 cube = mirrored[at++];
      const platform::Color32 sky = Pixel(x, y);
      const int shift = (cube.r - cube.b) - (sky.r - sky.b);
      warmer += shift > 24 ? 1 : 0;
      changed += hrx::test::IsNear(cube, sky, 24) ? 0 : 1;
    }
  }
  EXPECT_GT(warmer, 100) << "the deck's edges mirror the glow";
  EXPECT_LT(changed, static_cast<int>(mirrored.size()) / 4) << "a sheen at grazing angles, not a new picture";
  game->Close();
  StepFrame();
  EXPECT_EQ(platform::RenderSettings::CustomReflection(), &hostCube);
  EXPECT_EQ(platform::RenderSettings::DefaultReflectionMode(), platform::DefaultReflectionMode::kSkybox);
}

}  // namespace
