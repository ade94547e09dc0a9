// The ring-tower game over the packed sample content, as a host drives it: a loader over the mini-game package, a
// messenger that keeps what it is sent, and a finger held on the screen and let go. Levels 1 and 2 are played
// through their guides to the win, level 3's first press lands on a wall; the played levels are kept as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx_test.h"
#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/game.h"
#include "minigames/arcade/ridodevod/ink.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/ridodevod_enter.h"
#include "minigames/arcade/ridodevod/road_builder.h"
#include "minigames/arcade/ridodevod/scene_components.h"
#include "minigames/base/load_mgr.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/particle_system.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace mq::RidoDevod {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr platform::Vector2 kPress{360, 640};

struct Message {
  std::string name;
  std::vector<platform::Value> values;
};

class LevelTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    // The game asks for 60 frames a second; the stepped clock alone sets the pace here.
    platform::FrameLoop::SetRunFrameRateCap(0);
    // An empty first scene, as the client has before any game opens: the game's own shaders come with it.
    platform::Scene::Register("RidoDevodTest", [] {});
    platform::Scene::Load("RidoDevodTest");
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    auto& package = MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, package.StartInit());
    for (int i = 0; i < 3 && !package.HasPackage(); ++i) StepFrame();
    ASSERT_TRUE(package.HasPackage());
  }
  void TearDown() override {
    RidoDevodEnter::Instance().Close();
    GfxTest::TearDown();
  }

  void OpenAndPlay(int level) {
    Loader loader = [](const std::string& path, std::function<void(platform::Object*)> done) {
      MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&done](platform::Object* loaded) { done(loaded); });
    };
    Messager messager = [this](const std::string& name, const std::vector<platform::Value>* values) {
      messages.push_back({name, values ? *values : std::vector<platform::Value>{}});
    };
    RidoDevodEnter::Instance().Open(level, std::move(loader), std::move(messager));
    for (int i = 0; i < 5 && RidoDevodEnter::Instance().State() != GAME_STATE::PLAYING; ++i) Step();
    ASSERT_EQ(RidoDevodEnter::Instance().State(), GAME_STATE::PLAYING);
    Step(3);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) StepFrame(kFrame);
  }
  void StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Step();
  }
  void Press() {
    platform::TouchScript::Down(0, kPress);
    Step();
  }
  void LetGo() {
    platform::TouchScript::Up(0);
    Step();
  }
  platform::Transform* Find(const std::string& path) const {
    platform::SceneObject* game = RidoDevodEnter::Instance().gameObj.Get();
    return game ? game->Transform().Find(path) : nullptr;
  }
  bool Shown(const std::string& path) const {
    const platform::Transform* t = Find(path);
    return t != nullptr && t->Owner().ActiveInHierarchy();
  }
  static Game& TheGame() { return *Game::Instance(); }
  static BallMover& Mover() { return *TheGame().m_ballMover; }
  // The finish the host heard, as (won, code); none yet gives an empty list.
  std::vector<std::pair<bool, std::int64_t>> Finishes() const {
    std::vector<std::pair<bool, std::int64_t>> out;
    for (const Message& m : messages) {
      if (m.name == "Finish" && m.values.size() == 2)
        out.emplace_back(m.values[0].As<bool>(), m.values[1].As<std::int64_t>());
    }
    return out;
  }
  int InkDots() const {
    const platform::Transform* core = Find("Tower/Core");
    return core ? static_cast<int>(core->Owner().GetComponentsInChildren<InqDot>().size()) : 0;
  }

  std::vector<Message> messages;
};

TEST_F(LevelTest, LevelOneIsPlayedThroughItsGuideToTheWin) {
  OpenAndPlay(1);
  EXPECT_TRUE(Shown("HUD/Guide/Page27610002")) << "page 0 greets the player";
  // The ball bounces on the top ring and leaves ink where it lands.
  StepUntil([this] { return InkDots() > 0; }, 120);
  ASSERT_GT(InkDots(), 0);
  Draw();
  Keep("ridodevod_ink");

  Press();
  EXPECT_FALSE(Shown("HUD/Guide/Page27610002"));
  // The gauge passing 0.2 holds the game with page 1.
  StepUntil([] { return platform::Time::Scale() == 0; }, 120);
  ASSERT_EQ(platform::Time::Scale(), 0);
  EXPECT_TRUE(Shown("HUD/Guide/Page27610003"));
  EXPECT_GE(TheGame().m_numKilled, 8) << "the gauge starts at the sixth burst";
  LetGo();
  Press();
  EXPECT_EQ(platform::Time::Scale(), 1);
  EXPECT_FALSE(Shown("HUD/Guide"));
  StepUntil([] { return TheGame().m_finished; }, 240);
  ASSERT_TRUE(TheGame().m_finished) << TheGame().m_numKilled << " rings burst";
  EXPECT_EQ(TheGame().m_numKilled, 14);
  LetGo();
  // The win reaches the host one second after the disc.
  Step(50);
  EXPECT_TRUE(Finishes().empty());
  Step(15);
  EXPECT_EQ(Finishes(), (std::vector<std::pair<bool, std::int64_t>>{{true, 51}}));
  EXPECT_EQ(RidoDevodEnter::Instance().State(), GAME_STATE::FINISH);
}

TEST_F(LevelTest, LevelTwoPausesOnLettingGoAndItsFireballSmashesTheWallsToTheWin) {
  OpenAndPlay(2);
  EXPECT_TRUE(Shown("HUD/Guide"));
  Press();
  Step(3);
  LetGo();
  EXPECT_EQ(platform::Time::Scale(), 0) << "letting go holds the game";
  EXPECT_TRUE(Shown("HUD/Guide/Page27610004"));
  EXPECT_TRUE(Mover().isMoved()) << "the ball was not told";
  Press();
  EXPECT_EQ(platform::Time::Scale(), 1);
  // The gauge fills; fire mode holds the game with page 3 until the next press.
  StepUntil([] { return platform::Time::Scale() == 0; }, 240);
  ASSERT_TRUE(TheGame().m_fire->IsFire());
  EXPECT_TRUE(Shown("HUD/Guide/Page27610005"));
  EXPECT_TRUE(TheGame().m_ball->IsFireMode());
  // The flames burn on real time while the guide holds the game.
  const auto& flames = *Find("Ball/Fire")->Owner().GetComponent<platform::ParticleSystem>();
  const float burnt = flames.Time();
  Step(6);
  EXPECT_GT(flames.Time(), burnt);
  EXPECT_GT(flames.ParticleCount(), 0);
  Draw();
  Keep("ridodevod_fire");
  LetGo();
  Press();
  EXPECT_EQ(platform::Time::Scale(), 1);
  EXPECT_FALSE(Shown("HUD/Guide/Page27610005"));
  StepUntil([] { return TheGame().m_finished; }, 240);
  ASSERT_TRUE(TheGame().m_finished);
  EXPECT_EQ(TheGame().m_numKilled, 40) << "the walls burst in fire mode";
  EXPECT_FALSE(Mover().m_kill);
  Step(65);
  EXPECT_EQ(Finishes(), (std::vector<std::pair<bool, std::int64_t>>{{true, 51}}));
  // The fire went out on the disc and the ball came to rest on it, not through it.
  const platform::Transform& core = *Find("Tower/Core");
  const platform::Transform& disc = core.GetChild(core.ChildCount() - 1);
  ASSERT_NE(disc.Owner().GetComponent<FinishLine>(), nullptr);
  EXPECT_FALSE(TheGame().m_ball->IsFireMode());
  EXPECT_GT(Mover().m_rigBody->Position().y, disc.Position().y - 0.1f);
  Draw();
  Keep("ridodevod_finish");
}

TEST_F(LevelTest, APressOntoAWallShattersTheBallAndLoses) {
  OpenAndPlay(3);
  // The tower held still: the first ring's wall stays in front of the ball.
  Find("Tower")->GetComponent<RotateSpin>()->m_speed = 0;
  Step(30);
  Press();
  StepUntil([] { return Mover().m_kill; }, 60);
  ASSERT_TRUE(Mover().m_kill);
  EXPECT_EQ(TheGame().m_numKilled, 0);
  EXPECT_TRUE(TheGame().m_ball->IsKilled()) << "the shattered copy flies";
  EXPECT_EQ(Finishes(), (std::vector<std::pair<bool, std::int64_t>>{{false, 51}}));
  Step(8);
  Draw();
  Keep("ridodevod_shattered");
  LetGo();
  Step(70);
  EXPECT_EQ(Finishes().size(), 1u);
}

}  // namespace
}  // namespace mq::RidoDevod
