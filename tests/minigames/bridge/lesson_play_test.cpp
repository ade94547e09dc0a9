// The level lessons of the packed content, played with scripted touches through the event system on the stepped
// clock: each lesson's steps are completed in turn where its guidance points, and what the steps do on the player's
// behalf (choosing the material, laying the member, deleting, moving a joint, revealing controls) is checked on the
// live game; a missed drop steps back, and the road lesson's last tap starts the run, which the car wins; a road that
// stops halfway drops it into the water.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx_test.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/editor/poly_ui_mgr.h"
#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/game/lua_host.h"
#include "minigames/bridge/game/progress_mgr.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "minigames/bridge/level/level_parts.h"
#include "minigames/bridge/level/poly_level.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "minigames/bridge/tutorial/lessons.h"
#include "minigames/host/ifgame.h"
#include "minigames/toolkit/bridge/lua_host.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/modules/modules.h"
#include "platform/render/display.h"

namespace {

namespace Q = RaruzaDevi::QoVedeRedodu;
namespace Z = RaruzaDevi::QoVedeRedodu::ZelG;
using platform::TouchScript;
using platform::Vector2;

class LessonPlayTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
    ASSERT_TRUE(bytes.has_value());
    platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);
  }
  void TearDown() override {
    if (game_) game_->Close();
    StepFrame();
    GfxTest::TearDown();
  }

  // Opens the level as the host's script side does and steps until its lesson shows its first step.
  Q::TutorialMgr& Open(int level) {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    Z::BridgeLuaHost::Install(*lua->GetLuaEnv());
    Q::BridgeGameLuaHost::Install(*lua->GetLuaEnv());
    lua->Global().GetFunction("mq_RequireMiniGameEnter")("QoVedeRedodu");
    game_ = std::make_shared<mq::LuaGame>(platform::LuaTable::From(lua->Global().Get("mq_MiniGameCtrl")));
    game_->Open(
        level,
        [](const std::string& path, std::function<void(platform::Object*)> cb) {
          mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path,
                                                         [&cb](platform::Object* loaded) { cb(loaded); });
        },
        [](const std::string&, const std::vector<platform::Value>*) {});
    for (int i = 0; i < 300 && !(Mgr() && Index() == 0); ++i) StepFrame();
    EXPECT_TRUE(Mgr() && Index() == 0) << "level " << level << " shows its first step";
    return *Mgr();
  }
  static Q::TutorialMgr* Mgr() { return Z::ZelGame::GetMgr<Q::TutorialMgr>(); }
  static int Index() { return Mgr() && Mgr()->curTutorial ? Mgr()->curTutorial->currentStepIndex : -2; }
  static Q::UI::PolyUIMgr& Hud() { return *Z::ZelGame::GetMgr<Q::UI::PolyUIMgr>(); }
  static Q::UI::SupportsMgr& Graph() { return *Z::ZelGame::GetMgr<Q::UI::SupportsMgr>(); }
  static Q::ProgressMgr& Progress() { return *Z::ZelGame::GetMgr<Q::ProgressMgr>(); }
  // Where the guidance points: the current step's target on the screen.
  static Vector2 Target() {
    const auto uv = Mgr()->targetUvPos;
    return {uv.x * 720, uv.y * 1280};
  }
  static Vector2 ScreenOfWorld(Vector2 world) {
    const auto s = Z::ZelGame::GetMgr<Q::CameraMgr>()->camMain->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  void Tap(Vector2 at, int settle = 25) {
    TouchScript::Down(0, at);
    StepFrame();
    TouchScript::Up(0);
    StepFrames(settle);
  }
  void Slide(Vector2 from, Vector2 to, int frames = 12) {
    for (int i = 1; i <= frames; ++i) {
      TouchScript::Move(0, from + (to - from) * (float(i) / float(frames)));
      StepFrame();
    }
  }
  // A drag from the current target to `to`, released there.
  void Drag(Vector2 to) {
    const Vector2 from = Target();
    TouchScript::Down(0, from);
    StepFrame();
    Slide(from, to);
    StepFrames(3);
    TouchScript::Up(0);
    StepFrames(25);
  }
  // A press held still on the current target for `frames` frames.
  void Hold(int frames) {
    TouchScript::Down(0, Target());
    StepFrames(frames);
  }
  int CountOf(const std::string& material) {
    int n = 0;
    for (const auto& [connection, member] : Graph().connections) {
      if (member && member->supportType == material) ++n;
    }
    return n;
  }

  // Steps a run on the fixed clock until it is judged, at most 20 s of game time; gives the state it ends in.
  std::string StepWhileRunning() {
    const int most = static_cast<int>(20 / platform::Time::FixedDelta());
    for (int i = 0; i < most && Progress().curState() == "running"; ++i) StepFrame();
    return Progress().curState();
  }

  std::shared_ptr<mq::IFGame> game_;
};

TEST_F(LessonPlayTest, TheRoadLessonLaysTheRoadAndStartsTheRun) {
  auto& mgr = Open(1);
  EXPECT_FALSE(Hud().woodBtn->Owner().ActiveSelf()) << "the lesson locks what it does not teach";
  EXPECT_TRUE(mgr.highlighterModule->Owner().ActiveSelf());
  Tap(Target());
  ASSERT_EQ(Index(), 1);
  EXPECT_EQ(Hud().lastBtn.Get(), Hud().roadBtn.Get()) << "the road is chosen";
  EXPECT_TRUE(mgr.fingerModule->Owner().ActiveSelf()) << "the finger shows the drag";
  // Dropped short of the far anchor: the bar is cancelled and the drag is asked for again.
  Drag(ScreenOfWorld({6, 5}));
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(CountOf("Road"), 0);
  Drag(ScreenOfWorld({11.8f, 0.2f}));
  ASSERT_EQ(Index(), 3);
  ASSERT_EQ(CountOf("Road"), 1) << "the road spans the gap, its end snapped onto the anchor";
  auto* grid = Z::ZelGame::GetMgr<Q::GridMgr>();
  EXPECT_NE(grid->allPoints.Get({12, 0}), nullptr);
  EXPECT_EQ(grid->allPoints.size(), 2u) << "no loose end is left";
  Tap({360, 900});
  ASSERT_EQ(Index(), 4);
  Tap(Target());
  EXPECT_TRUE(mgr.isFinished);
  for (int i = 0; i < 200 && Progress().curState() != "running"; ++i) StepFrame();
  EXPECT_EQ(Progress().curState(), "running") << "the start button's click began the run";
  // The car drives off the grass over the road to the flag.
  EXPECT_EQ(StepWhileRunning(), "win");
}

TEST_F(LessonPlayTest, ARoadThatStopsHalfwayDropsTheCarIntoTheWater) {
  auto& mgr = Open(1);
  mgr.Finished(true);
  StepFrame();
  auto& grid = *Z::ZelGame::GetMgr<Q::GridMgr>();
  Q::GridPoint* loose = nullptr;
  grid.GetOrCreatePoint({6, 0, 0}, loose);
  ASSERT_NE(loose, nullptr);
  ASSERT_NE(Graph().CreateBar(*Graph().roadPrefab, *grid.allPoints.Get({0, 0}), *loose), nullptr);
  Progress().BeginRun();
  for (int i = 0; i < 100 && Progress().curState() != "running"; ++i) StepFrame();
  ASSERT_EQ(Progress().curState(), "running");
  EXPECT_EQ(StepWhileRunning(), "fail");
  StepFrames(2);
  Draw();
  Keep("bridge_fail");
}

TEST_F(LessonPlayTest, TheMovingLessonDeletesMovesAndStepsBackOnAMiss) {
  auto& mgr = Open(2);
  const int woods = CountOf("Wood");
  Tap({360, 640});  // any tap
  ASSERT_EQ(Index(), 1);
  // A double tap on the wasteful member deletes it.
  TouchScript::Down(0, Target());
  StepFrame();
  TouchScript::Up(0);
  StepFrames(4);
  Tap(Target());
  ASSERT_EQ(Index(), 2);
  EXPECT_EQ(CountOf("Wood"), woods - 1);
  // Held on the joint for a second, then released away from the target: the move is undone and asked for again.
  Hold(60);
  ASSERT_EQ(Index(), 3) << mgr.curState();
  Slide(Target(), ScreenOfWorld({9, 6}));
  TouchScript::Up(0);
  StepFrames(25);
  ASSERT_EQ(Index(), 2);
  auto* grid = Z::ZelGame::GetMgr<Q::GridMgr>();
  EXPECT_NE(grid->allPoints.Get({9, 0}), nullptr) << "the joint is back where it was";
  // Again, released on the target: the joint moves and its members follow.
  Hold(60);
  ASSERT_EQ(Index(), 3);
  const Vector2 end = Target();
  Slide(ScreenOfWorld({9, 0}), end);
  TouchScript::Up(0);
  StepFrames(25);
  ASSERT_EQ(Index(), 4);
  Q::GridPoint* moved = grid->allPoints.Get({10, 0});
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(grid->allPoints.Get({9, 0}), nullptr);
  EXPECT_FALSE(moved->connectedSupports().empty());
  auto* creator = Z::ZelGame::GetMgr<Q::UI::BarCreatorUIMgr>();
  const bool before = creator->isAutoConnect;
  Tap(Target());
  EXPECT_TRUE(mgr.isFinished);
  EXPECT_NE(creator->isAutoConnect, before) << "the last step flips auto-connect";
}

TEST_F(LessonPlayTest, TheMaterialLessonsLayTheirMember) {
  struct Case {
    int level;
    const char* material;
    Vector2 dropAt;  // world
    int laid;        // the lessons that switch auto-connect on also join the left anchor; the last lays nothing
  };
  for (const Case& c : {Case{3, "Wood", {5, -1}, 2}, Case{6, "Rope", {6, 0}, 1}, Case{9, "Steel", {5, -1}, 2},
                        Case{10, "Steel", {13, 0}, 0}}) {
    SCOPED_TRACE(c.level);
    auto& mgr = Open(c.level);
    const int before = CountOf(c.material);
    Tap(Target());
    ASSERT_EQ(Index(), 1);
    Drag(ScreenOfWorld(c.dropAt));
    EXPECT_TRUE(mgr.isFinished);
    EXPECT_EQ(CountOf(c.material), before + c.laid);
    game_->Close();
    game_.reset();
    StepFrames(2);
    EXPECT_EQ(platform::SceneObject::Find(c.material), nullptr) << "the members went with the closed game";
  }
}

TEST_F(LessonPlayTest, TheBudgetAndRevealLessons) {
  auto& mgr = Open(4);
  Tap({360, 640});
  TouchScript::Down(0, Target());
  StepFrame();
  TouchScript::Up(0);
  StepFrames(4);
  Tap(Target());
  EXPECT_TRUE(mgr.isFinished);
  EXPECT_EQ(CountOf("Wood"), 0) << "the member too many is gone";
  game_->Close();
  game_.reset();
  StepFrames(2);

  auto& reveal = Open(5);
  auto& hud = Hud();
  EXPECT_FALSE(hud.clearAllBtn->Owner().ActiveSelf());
  Tap(Target());
  EXPECT_TRUE(hud.clearAllBtn->Owner().ActiveSelf());
  EXPECT_FALSE(hud.descriptionBtn->Owner().ActiveSelf());
  Tap(Target());
  EXPECT_TRUE(hud.descriptionBtn->Owner().ActiveSelf());
  Tap(Target());
  EXPECT_TRUE(hud.autoConnectToggle->Owner().ActiveSelf());
  Tap(Target());
  EXPECT_TRUE(reveal.isFinished);
}

}  // namespace
