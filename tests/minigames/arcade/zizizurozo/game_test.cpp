// The black-hole game over the packed sample content, as a host drives it: a loader over the mini-game package, a
// messenger that keeps what it is sent, and a finger that taps the guide away, steers the hole through the town and
// holds the weapon buttons in the fight; the played level is kept as pictures of its phases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx_test.h"
#include "minigames/arcade/zizizurozo/black_hole.h"
#include "minigames/arcade/zizizurozo/hud.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/rocker.h"
#include "minigames/arcade/zizizurozo/weapons.h"
#include "minigames/arcade/zizizurozo/zizizurozo_enter.h"
#include "minigames/base/load_mgr.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/text.h"

namespace mq::ZizizuRozo {
namespace {

constexpr double kFrame = 1.0 / 60;
// A frame of a wait that only the countdown's clock measures (the hole stands still and nothing counts frames): the
// physics still steps at its fixed rate, but the town is drawn six times less often.
constexpr double kLongFrame = 0.1;

struct Message {
  std::string name;
  std::vector<platform::Value> values;
  bool hasValues = false;
};

class GameTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    auto& package = MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, package.StartInit());
    for (int i = 0; i < 3 && !package.HasPackage(); ++i) StepFrame();
    ASSERT_TRUE(package.HasPackage());
    entry = std::make_unique<ZizizuRozoEnter>();
  }
  void TearDown() override {
    entry.reset();
    GfxTest::TearDown();
  }

  Loader HostLoader() {
    return [this](const std::string& path, std::function<void(platform::Object*)> done) {
      requests.push_back(path);
      if (answerNothing) {
        done(nullptr);
        return;
      }
      MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&done](platform::Object* loaded) { done(loaded); });
    };
  }
  Messager HostMessager() {
    return [this](const std::string& name, const std::vector<platform::Value>* values) {
      messages.push_back({name, values ? *values : std::vector<platform::Value>{}, values != nullptr});
      if (closeOnResult && name == "Finish") entry->Close();
    };
  }
  void Open(int level) { entry->Open(level, HostLoader(), HostMessager()); }
  void OpenAndPlay(int level) {
    Open(level);
    for (int i = 0; i < 5 && entry->State() != GAME_STATE::PLAYING; ++i) Step();
    ASSERT_EQ(entry->State(), GAME_STATE::PLAYING);
    Step(3);
  }
  void Step(int frames = 1, double seconds = kFrame) {
    for (int i = 0; i < frames; ++i) StepFrame(seconds);
  }

  static GameManager& Game() { return GameManager::Getinstance(); }
  platform::Transform* Find(const std::string& path) const {
    platform::SceneObject* game = entry->gameObj.Get();
    return game ? game->Transform().Find(path) : nullptr;
  }
  // Where a HUD element stands on the screen.
  platform::Vector2 ScreenOf(const platform::Transform& element) const {
    const platform::Transform* eye = Find("UICamera");
    const auto* camera = eye ? eye->GetComponent<platform::Camera>() : nullptr;
    const platform::Vector3 at = camera->WorldToScreenPoint(element.Position());
    return {at.x, at.y};
  }
  void Tap(platform::Vector2 at) {
    platform::TouchScript::Down(0, at);
    Step();
    platform::TouchScript::Up(0);
    Step();
  }
  void TapGuideAway() {
    platform::Transform* play = Find("HUD/Guide/Play");
    ASSERT_NE(play, nullptr);
    Tap(ScreenOf(*play));
    ASSERT_FALSE(Game().canvasmanager->GuideActive());
  }
  // Holds the finger `offset` pixels from where it went down for `seconds`.
  void Steer(platform::Vector2 offset, double seconds) {
    platform::TouchScript::Move(0, kPress + offset);
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames && Game().playerMove->StartMove; ++i) Step();
  }
  void StepUntil(const std::function<bool()>& done, int frames, double seconds = kFrame) {
    for (int i = 0; i < frames && !done(); ++i) Step(1, seconds);
  }
  int Finishes(bool won) const {
    int n = 0;
    for (const auto& m : messages) {
      if (m.name == "Finish" && m.values.size() == 2 && m.values[0].As<bool>() == won &&
          m.values[1].As<std::int64_t>() == 51) {
        ++n;
      }
    }
    return n;
  }
  // Lets the countdown run out in long frames, while no finger is down and the hole stands still.
  void WaitForTheTimeUp() {
    StepUntil([] { return !Game().countDown->bChange; }, static_cast<int>(60 / kLongFrame), kLongFrame);
    ASSERT_FALSE(Game().countDown->bChange) << "the countdown ran out";
  }
  // Lets the swallowing phase run out and waits for the battle's buttons.
  void WaitForTheFight() {
    StepUntil([] { return Game().monster && Game().monster->batk; }, 60 * 60);
    ASSERT_TRUE(Game().monster->batk) << "the boss dropped in and can be attacked";
  }

  static constexpr platform::Vector2 kPress{360, 420};
  std::unique_ptr<ZizizuRozoEnter> entry;
  std::vector<std::string> requests;
  std::vector<Message> messages;
  bool answerNothing = false;
  bool closeOnResult = false;
};

TEST_F(GameTest, LevelOneIsSwallowedAndFoughtToAWin) {
  OpenAndPlay(1);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], "raruzadevi/zizizurozo/prefab/levelcomponents/game.prefab");
  EXPECT_EQ(requests[1], "raruzadevi/zizizurozo/prefab/levelcomponents/level1.prefab");
  EXPECT_EQ(requests[2], "raruzadevi/zizizurozo/tablecsv/lang.csv");
  ASSERT_TRUE(Game().countDown);
  ASSERT_TRUE(Game().playerMove);
  ASSERT_TRUE(Game().getScore);
  EXPECT_TRUE(Game().canvasmanager->GuideActive()) << "level 1 shows its guide";

  Tap(kPress);  // taken by the guide: the joystick stays idle
  EXPECT_FALSE(Game().playerMove->bOnmove);
  TapGuideAway();
  Step(60);
  EXPECT_FLOAT_EQ(Game().countDown->fcountime, 25) << "the countdown waits for the first press";

  platform::TouchScript::Down(0, kPress);
  Step();
  EXPECT_TRUE(Game().playerMove->StartMove);
  const platform::Vector3 start = Game().transPlayer->Position();
  // A square spiral through the town, each turn about a hole's width further out.
  const platform::Vector2 ways[] = {{40, 0}, {0, 40}, {-40, 0}, {0, -40}};
  for (int leg = 0; leg < 24 && Game().playerMove->StartMove; ++leg) {
    Steer(ways[leg % 4], 0.5 * (1 + leg / 2));
    if (leg == 3) {
      Draw();
      Keep("zizizurozo_swallowing");
    }
  }
  platform::TouchScript::Up(0);
  Step();
  EXPECT_GT(glm::length(Game().transPlayer->Position() - start), 0.1f) << "the hole was steered";
  EXPECT_GT(Game().getScore->nBullet, 0);
  EXPECT_GT(Game().playerMove->fPlayerLevel, 2) << "level-ups on the way";
  EXPECT_GE(Game().getScore->fprogress, 150) << "enough to finish the boss";

  StepUntil([this] { return Find("HUD/Panel/TimeUp")->Owner().ActiveSelf(); }, 60 * 30);
  EXPECT_TRUE(Find("HUD/Panel/TimeUp")->Owner().ActiveSelf()) << "the time-up banner";
  StepUntil([this] { return Find("HUD/Panel/PanelUp")->Owner().ActiveSelf(); }, 120);
  EXPECT_TRUE(Find("HUD/Panel/PanelUp")->Owner().ActiveSelf()) << "the stage banners";
  Step(20);
  Draw();
  Keep("zizizurozo_banners");
  WaitForTheFight();

  platform::Transform& group = *Game().canvasmanager->AttackBtn;
  // The level's two buttons, then the guide's tip and finger that came along with them.
  ASSERT_GE(group.ChildCount(), 2u);
  EXPECT_TRUE(Find("HUD/AttackBtn/btnTips")) << "the tip shows under the buttons";
  // The finger points at the first button with ammunition and stays there once it joins the group.
  const platform::Transform* finger = Find("HUD/AttackBtn/finger");
  ASSERT_NE(finger, nullptr);
  const platform::Vector2 pointed = ScreenOf(*finger) - ScreenOf(group.GetChild(0));
  EXPECT_NEAR(pointed.x, 40, 1);
  EXPECT_NEAR(pointed.y, -120, 1);
  Draw();
  Keep("zizizurozo_fight_start");
  for (std::size_t i = 0; i < 2 && !Game().monster->bossdead; ++i) {
    platform::TouchScript::Down(1, ScreenOf(group.GetChild(i)));
    Step(70);
    if (i == 0) {
      Draw();
      Keep("zizizurozo_fight");
    }
    Step(330);
    platform::TouchScript::Up(1);
    Step();
  }
  EXPECT_TRUE(Game().monster->bossdead);
  Step(60);
  ASSERT_TRUE(Game().monster->_MonsterLife);
  EXPECT_NEAR(Game().monster->_MonsterLife->fillAmount, 0, 1e-4f) << "the bar follows hits during a hurt reaction too";
  StepUntil([this] { return !messages.empty(); }, 300);
  EXPECT_EQ(Finishes(true), 1);
  EXPECT_EQ(entry->State(), GAME_STATE::FINISH);
  Step(300);
  EXPECT_EQ(messages.size(), 1u) << "one result a level";
}

TEST_F(GameTest, ALevelWhereNothingIsSwallowedIsLost) {
  OpenAndPlay(1);
  TapGuideAway();
  Tap(kPress);  // starts the clock; the hole stays on the bare ground round the start
  EXPECT_TRUE(Game().playerMove->StartMove);
  WaitForTheTimeUp();
  WaitForTheFight();
  EXPECT_EQ(Game().getScore->fprogress, 0);
  EXPECT_TRUE(Game().noBullet);
  StepUntil([this] { return !messages.empty(); }, 60 * 20);
  EXPECT_EQ(Finishes(false), 1);
  EXPECT_TRUE(Rocker::bfinish());
}

TEST_F(GameTest, CloseResetAndASecondOpen) {
  OpenAndPlay(2);
  EXPECT_FALSE(Game().canvasmanager->GuideActive()) << "the guide shows on level 1 only";
  // A tween of the host's own stays through a Reset; the game's are dropped without completing.
  auto& hostObject = platform::SceneObject::Create("HostPanel");
  bool hostDone = false;
  platform::Tweens::MoveX(hostObject.Transform(), 5, 0.5f).OnComplete([&hostDone] { hostDone = true; });
  bool gameDone = false;
  platform::Tweens::MoveX(*Find("Hole"), 5, 0.5f).OnComplete([&gameDone] { gameDone = true; });
  const platform::Handle<platform::SceneObject> first = entry->gameObj;
  entry->Reset();
  EXPECT_FALSE(first) << "the old game went when the new template arrived";
  Step(60);
  EXPECT_TRUE(hostDone);
  EXPECT_FALSE(gameDone);
  EXPECT_NEAR(hostObject.Transform().Position().x, 5, 1e-4f);
  EXPECT_EQ(entry->State(), GAME_STATE::PLAYING);

  entry->Suspend();
  EXPECT_EQ(entry->State(), GAME_STATE::SUSPEND);
  EXPECT_TRUE(messages.empty()) << "suspending tells the host nothing";
  EXPECT_FALSE(entry->IsCarEnable());

  std::size_t gameObjects = 0;
  const std::function<void(const platform::Transform&)> count = [&](const platform::Transform& t) {
    ++gameObjects;
    for (const platform::Transform* child : t.Children()) count(*child);
  };
  count(entry->gameObj->Transform());
  const std::size_t objectsBefore = platform::Scene::ObjectCount();
  entry->Close();
  EXPECT_EQ(platform::Scene::ObjectCount(), objectsBefore - gameObjects) << "the game goes at once, not at frame end";
  EXPECT_EQ(entry->State(), GAME_STATE::NONE);
  EXPECT_FALSE(entry->gameObj);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].name, "Close");
  EXPECT_FALSE(messages[0].hasValues);
  EXPECT_TRUE(Rocker::bfinish());
  entry->Close();  // a second close finds nothing to destroy and completes

  OpenAndPlay(3);
  EXPECT_FALSE(Rocker::bfinish()) << "the new joystick cleared the flag";
  EXPECT_EQ(LevelData::GetData().nLevelID, 3);
  EXPECT_TRUE(ZizizuRozoLevelEnter::Ins());
  ZizizuRozoLevelEnter::Ins()->GameFail();
  ZizizuRozoLevelEnter::Ins()->GameSuccess();  // one result a level entry
  EXPECT_EQ(Finishes(false), 1);
  EXPECT_EQ(Finishes(true), 0);
}

// A host that closes the game in answer to its result: the fight that reported it returns into live objects, and
// the game is gone by the end of the frame.
TEST_F(GameTest, AHostMayCloseTheGameFromItsResult) {
  OpenAndPlay(2);
  closeOnResult = true;
  ASSERT_TRUE(Game().monster);
  Game().monster->bossdead = true;
  Game().monster->bwinlose = true;
  const std::size_t objectsBefore = platform::Scene::ObjectCount();
  Step(Monster::kResultDelayFrames + 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(Finishes(true), 1);
  EXPECT_EQ(messages[1].name, "Close");
  EXPECT_EQ(entry->State(), GAME_STATE::NONE);
  EXPECT_FALSE(entry->gameObj);
  EXPECT_LT(platform::Scene::ObjectCount(), objectsBefore);
}

TEST_F(GameTest, NothingFromTheLoaderLeavesTheGameLoading) {
  answerNothing = true;
  Open(1);
  Step(3);
  EXPECT_EQ(entry->State(), GAME_STATE::LOADING);
  EXPECT_FALSE(entry->gameObj);
  EXPECT_EQ(requests.size(), 1u) << "no level is asked for without the game";
}

TEST_F(GameTest, ALevelIdOutsideTheTableReadsTheNearestRow) {
  Open(99);
  Step(3);
  EXPECT_EQ(Game().levelNum, 99);
  EXPECT_EQ(LevelData::GetData().nLevelID, 64);
  EXPECT_EQ(entry->State(), GAME_STATE::LOADING) << "there is no level 99 to load";
  EXPECT_TRUE(entry->gameObj);
}

// The host's script binding reads and writes the entry's fields; the entry stands on the game's own base.
TEST_F(GameTest, TheEntryShowsItsFieldsToTheHostsScriptBinding) {
  static_assert(std::is_base_of_v<Singleton<ZizizuRozoEnter>, ZizizuRozoEnter>);
  const platform::TypeInfo& type = entry->GetType();
  for (const char* name :
       {"messager", "gameObj", "state", "NetSetter", "NetGetter", "gameType", "originData", "loader", "levelId"}) {
    EXPECT_NE(type.FindField(name), nullptr) << name;
  }
  const auto read = [&](const char* name) { return type.FindField(name)->get(entry.get()); };
  EXPECT_EQ(read("levelId").As<std::int64_t>(), -1) << "until the first Open";
  EXPECT_EQ(read("gameType").As<std::string>(), "25");
  OpenAndPlay(2);
  EXPECT_EQ(read("levelId").As<std::int64_t>(), 2);
  EXPECT_EQ(read("state").As<std::int64_t>(), static_cast<std::int64_t>(GAME_STATE::PLAYING));
  type.FindField("state")->set(entry.get(), platform::Value(static_cast<std::int64_t>(GAME_STATE::PAUSE)));
  EXPECT_EQ(entry->State(), GAME_STATE::PAUSE) << "the binding writes them too";
  EXPECT_TRUE(entry->messager) << "kept by Open";
  EXPECT_TRUE(entry->loader);
}

// The size-up effect is paused from the start: it stands still until the first size-up plays it.
TEST_F(GameTest, TheSizeUpEffectIsPausedUntilTheFirstSizeUp) {
  OpenAndPlay(1);
  ASSERT_TRUE(Game().blackHole);
  platform::Transform* effect = Game().blackHole->sizeffect.Get();
  ASSERT_NE(effect, nullptr);
  auto* particles = effect->GetComponent<platform::ParticleSystem>();
  ASSERT_NE(particles, nullptr);
  particles->Emit(5);
  const int held = particles->ParticleCount();
  Step(120);
  EXPECT_EQ(particles->ParticleCount(), held) << "paused: nothing ages away and nothing new comes";
  ASSERT_TRUE(Game().playerMove);
  Game().playerMove->SizeUpEffect();
  EXPECT_TRUE(particles->IsPlaying());
  Step(120);
  EXPECT_NE(particles->ParticleCount(), held) << "playing on";
}

// The zoom button, tapped as a player does: out to the far setting and back, a tap during a zoom dropped, and the
// button's icon following the setting. The tap does not wake the joystick.
TEST_F(GameTest, TheZoomButtonTogglesTheCameraBetweenItsTwoSettings) {
  OpenAndPlay(2);
  CameraChange& zoom = *Game().cameraChange;
  PlayerMove& player = *Game().playerMove;
  platform::Transform& rig = *player.CameraRig();
  platform::Transform* button = Find("HUD/ScalingBtn");
  ASSERT_NE(button, nullptr);
  auto* icon = button->Owner().GetComponent<ScailingBtn>();
  ASSERT_NE(icon, nullptr);
  const int n = static_cast<int>(player.fSizeLevel);
  const int cap = player.nLevelmax;
  ASSERT_LT(n + 2, 2 * cap + 2) << "a small hole: the steps below hold";
  EXPECT_EQ(icon->BtnImg->sprite, icon->amplification);

  Tap(ScreenOf(*button));
  EXPECT_FALSE(zoom.bchangesmall);
  EXPECT_EQ(zoom.nmaxlevel, 2 * cap + 2);
  EXPECT_EQ(icon->BtnImg->sprite, icon->reduce);
  Tap(ScreenOf(*button));  // during the 1 s zoom: dropped
  EXPECT_FALSE(zoom.bchangesmall);
  Step(70);
  EXPECT_NEAR(rig.LocalScale().x, 1 + zoom.fmult * static_cast<float>(n + 1), 1e-4f) << "the far setting";
  EXPECT_FALSE(player.StartMove) << "the button's press is not the joystick's";

  Tap(ScreenOf(*button));
  EXPECT_TRUE(zoom.bchangesmall);
  EXPECT_EQ(icon->BtnImg->sprite, icon->amplification);
  Step(70);
  EXPECT_NEAR(rig.LocalScale().x, 1 + static_cast<float>(n - 1) * 0.2f, 1e-4f) << "back to the near setting";
}

// A held weapon button shoots a burst sized by its ammunition; once the boss has walked for 10 s every button fires
// what is left at once.
TEST_F(GameTest, AButtonShootsBurstsAndTheBossesWalkEndsInTheFinalVolley) {
  OpenAndPlay(1);
  TapGuideAway();
  Tap(kPress);                    // starts the clock; the hole stays where it is
  Game().getScore->nBullet = 30;  // as if thirty small things had been swallowed
  WaitForTheTimeUp();
  WaitForTheFight();
  platform::Transform& group = *Game().canvasmanager->AttackBtn;
  ASSERT_GE(group.ChildCount(), 1u);
  auto* bullets = group.GetChild(0).Owner().GetComponentInChildren<WeaponAtk>();
  ASSERT_NE(bullets, nullptr);
  platform::TouchScript::Down(1, ScreenOf(group.GetChild(0)));
  Step();
  platform::TouchScript::Up(1);
  Step();
  EXPECT_TRUE(bullets->btemp) << "the first shot";
  EXPECT_EQ(bullets->nlevel, 0) << "the bullet type";
  EXPECT_EQ(bullets->nmult, 3) << "25 to 49 rounds: 3 a shot";
  EXPECT_EQ(bullets->nbullet, 27);
  EXPECT_FALSE(bullets->brunout);
  StepUntil([bullets] { return bullets->brunout; }, 60 * 15);
  EXPECT_TRUE(bullets->brunout) << "the final volley";
  EXPECT_EQ(bullets->nbullet, 0);
  EXPECT_FALSE(bullets->bOndrag);
}

// The experience bar shows the share of the player level's 10 x level experience; a swallowed object's popup shows
// its value, falls to the hole and goes after 0.4 s.
TEST_F(GameTest, TheExperienceBarAndTheValuePopups) {
  OpenAndPlay(2);
  Game().getScore->fExp = 3;
  Step();
  platform::Transform* fill = Find("HUD/ExpBar/Fill");
  ASSERT_NE(fill, nullptr);
  const float level = Game().playerMove->fPlayerLevel;
  ASSERT_GT(level, 0);
  EXPECT_NEAR(fill->Owner().GetComponent<platform::FilledImage>()->fillAmount, 3 / (level * 10), 1e-5f);

  LightPlus& plus = *Game().lightPlus;
  const std::size_t before = plus.Transform().ChildCount();
  plus.PlusEffect(7);
  ASSERT_EQ(plus.Transform().ChildCount(), before + 1);
  platform::Transform& popup = plus.Transform().GetChild(before);
  EXPECT_TRUE(popup.Owner().ActiveSelf());
  EXPECT_EQ(popup.Owner().GetComponentInChildren<platform::Text>()->text, "+ 7");
  const float start = popup.LocalPosition().y;
  EXPECT_GT(start, 0);
  const platform::Handle<platform::Transform> shown(&popup);
  Step(12);  // 0.2 s
  ASSERT_TRUE(shown);
  EXPECT_LT(shown->LocalPosition().y, start) << "falling to the hole";
  Step(20);
  EXPECT_FALSE(shown) << "gone once it has fallen";
}

}  // namespace
}  // namespace mq::ZizizuRozo
