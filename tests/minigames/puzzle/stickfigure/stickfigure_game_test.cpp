// The stick-figure puzzle over the packed sample content, played by a scripted finger on a stepped clock: a slide
// from the ledge carries the figure to the flag ([true, 0] once), no slide drops it onto the spikes ([false, 0]), a
// wall that keeps it on the ledge loses when the countdown runs out, the seesaw level is won only with a bridge to the
// flag, and the level shows its number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "entry_fixture.h"
#include "minigames/puzzle/stickfigure/start_components.h"
#include "minigames/puzzle/stickfigure/stickfigure_enter.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/renderers.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::KRTHuoChaiRen::MainManager;
using Result = std::pair<bool, std::int64_t>;

class StickFigureGameTest : public hrx::test::EntryFixture<hrx::test::ClientTest> {
 protected:
  using Enter = mq::KRTHuoChaiRen::mqKRTHuoChaiRenEnter;
  void Open(int level) {
    Enter::Instance().Open(level, HostLoader(), HostMessager());
    ASSERT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
    StepFrames(2);
    ASSERT_NE(MainManager::Instance(), nullptr);
  }
  static platform::Vector2 Screen(platform::Vector2 world) {
    const platform::Vector3 s = MainManager::Instance()->mainCamera->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  void Stroke(platform::Vector2 from, platform::Vector2 to) { Drag(Screen(from), Screen(to), 24); }
  // Counts the "BackHome" dispatches from now on.
  void WatchBackHome() {
    homes_ = std::make_shared<int>(0);
    home_ = [count = homes_] { ++*count; };
    mq::KRTHuoChaiRen::EventManager::AddEvent("BackHome", home_);
  }
  int BackHomes() const { return homes_ ? *homes_ : 0; }
  void TearDown() override {
    if (homes_) mq::KRTHuoChaiRen::EventManager::RemoveEvent("BackHome", home_);
    EntryFixture::TearDown();
  }

 private:
  std::shared_ptr<int> homes_;
  mq::KRTHuoChaiRen::EventManager::Callback home_;
};

TEST_F(StickFigureGameTest, ASlideFromTheLedgeCarriesTheFigureToTheFlag) {
  Open(1);
  EXPECT_EQ(requests, std::vector<std::string>{"raruzadevi/krthuochairen/prefab/level/1.prefab"});
  EXPECT_EQ(MainManager::Instance()->mainUI->LevelIndex->text, "关卡: 1");
  Stroke({-1.0f, 1.0f}, {1.2f, -2.0f});
  ASSERT_TRUE(MainManager::Instance()->GameStart);
  // The line comes from the level's line template, whose body holds its place.
  const auto& body = *MainManager::Instance()->Line->GetComponent<platform::Rigidbody2D>();
  EXPECT_FLOAT_EQ(body.mass, 1.5f);
  EXPECT_EQ(body.bodyType, platform::RigidbodyType2D::kKinematic);
  Seconds(6);
  EXPECT_EQ(Finishes(), (std::vector<Result>{{true, 0}}));
  EXPECT_EQ(MainManager::Instance()->BGM->clip.Get(), MainManager::Instance()->victoryBGM.Get());
  Seconds(4);  // the countdown of 8 has run out by now: the first end was the only report
  EXPECT_EQ(Finishes().size(), 1u);
}

// The goal's glow draws with the root's light material, in an instance of its own tinted by "_MainColor".
TEST_F(StickFigureGameTest, TheGoalGlowsWithTheLightMaterialInItsOwnColour) {
  Open(1);
  auto* glow = Enter::Instance()._levelObject->GetComponentInChildren<mq::KRTHuoChaiRen::luminous>();
  ASSERT_NE(glow, nullptr);
  auto* renderer = glow->Owner().GetComponent<platform::Renderer>();
  ASSERT_NE(renderer, nullptr);
  platform::Material* light = MainManager::Instance()->LightMaterial.Get();
  ASSERT_NE(light, nullptr);
  platform::Material* own = renderer->material.Get();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, light) << "an instance, so the shared material keeps its colour";
  EXPECT_EQ(own->GetShader(), light->GetShader());
  EXPECT_EQ(own->GetColor("_MainColor"), glow->TargetColor);
  EXPECT_EQ(light->GetColor("_MainColor"), platform::Color::White());
}

TEST_F(StickFigureGameTest, WithoutASlideTheFigureFallsOntoTheSpikes) {
  Open(1);
  WatchBackHome();
  Stroke({2.0f, 3.5f}, {2.3f, 3.5f});  // a short stroke far away: the level starts all the same
  Seconds(4);
  EXPECT_EQ(Finishes(), (std::vector<Result>{{false, 0}}));
  EXPECT_EQ(BackHomes(), 1) << "the root's failure goes home half a second after its report, once";
}

TEST_F(StickFigureGameTest, AWallThatHoldsTheFigureLosesWhenTheCountdownRunsOut) {
  Open(1);
  WatchBackHome();
  Stroke({-1.3f, 2.8f}, {-1.3f, 1.45f});  // standing on the ledge, ahead of the figure
  Seconds(7.5);
  EXPECT_TRUE(Finishes().empty());
  EXPECT_GT(MainManager::Instance()->Line->GetComponent<platform::EdgeCollider2D>()->Points().size(), 5u);
  Seconds(1);
  EXPECT_EQ(Finishes(), (std::vector<Result>{{false, 0}}));
  Seconds(1);
  EXPECT_EQ(BackHomes(), 0) << "the countdown reports straight through the entry";
}

TEST_F(StickFigureGameTest, PointsComeAtTheTemplatesSquaredPixelSpacing) {
  // The template asks for 324 squared pixels: a step of 17 pixels is too short alone, two of them are enough.
  struct Case {
    float step;
    std::size_t points;
  };
  for (const Case c : {Case{17, 6}, Case{19, 11}}) {
    Open(1);
    const platform::Vector2 from = Screen({-2.0f, 0});
    Drag(from, from + platform::Vector2{c.step * 10, 0}, 10);
    ASSERT_TRUE(MainManager::Instance()->GameStart);
    EXPECT_EQ(MainManager::Instance()->Line->GetComponent<platform::EdgeCollider2D>()->Points().size(), c.points)
        << c.step;
  }
}

TEST_F(StickFigureGameTest, OnTheSeesawLevelOnlyABridgeToTheFlagWins) {
  struct Case {
    platform::Vector2 from, to;
    bool win;
  };
  for (const Case& c : {Case{{2.0f, 3.2f}, {2.3f, 3.2f}, false}, Case{{0.6f, -1.8f}, {2.25f, -2.75f}, true}}) {
    messages.clear();
    Open(3);
    Stroke(c.from, c.to);
    Seconds(9);
    EXPECT_EQ(Finishes(), (std::vector<Result>{{c.win, 0}})) << c.win;
  }
}

TEST_F(StickFigureGameTest, NoSecondStrokeOnceTheLevelRuns) {
  Open(1);
  Stroke({2.0f, 3.5f}, {2.3f, 3.5f});
  const platform::SceneObject* first = MainManager::Instance()->Line.Get();
  ASSERT_NE(first, nullptr);
  Stroke({-1.0f, 1.0f}, {1.2f, -2.0f});
  EXPECT_EQ(MainManager::Instance()->Line.Get(), first);
}

TEST_F(StickFigureGameTest, ResetBuildsAFreshRootAndTheStrokeCanBeDrawnAgain) {
  Open(1);
  Stroke({2.0f, 3.5f}, {2.3f, 3.5f});
  MainManager* first = MainManager::Instance();
  ASSERT_TRUE(first->GameStart);
  Enter::Instance().Reset();
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  StepFrames(2);
  MainManager* second = MainManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->GameStart);
  EXPECT_NE(second->mainCamera.Get(), nullptr);
  Stroke({-1.0f, 1.0f}, {1.2f, -2.0f});
  Seconds(6);
  EXPECT_EQ(Finishes(), (std::vector<Result>{{true, 0}}));
}

TEST_F(StickFigureGameTest, TheLevelListShowsEveryRecordPassedAndReusesItsButtons) {
  Open(1);
  MainManager& main = *MainManager::Instance();
  auto* screen = main.Owner().GetComponentInChildren<mq::KRTHuoChaiRen::ChooseLevelUIView>(true);
  ASSERT_NE(screen, nullptr);
  platform::Transform& row = screen->levelRoot->Transform();
  // A fourth record: one button more than the template lays out.
  main.Levels->CountDown.push_back(5);
  for (int shown = 0; shown < 2; ++shown) {
    screen->Owner().SetActive(true);
    StepFrame();
    ASSERT_EQ(row.ChildCount(), 4u) << "made once, then reused";
    for (std::size_t i = 0; i < 4; ++i) {
      platform::SceneObject& button = row.GetChild(i).Owner();
      EXPECT_TRUE(button.ActiveSelf());
      EXPECT_EQ(button.Transform().GetChild(0).Owner().GetComponent<platform::Text>()->text, std::to_string(i + 1));
      EXPECT_EQ(button.GetComponent<platform::Image>()->sprite, screen->passed);
      EXPECT_FALSE(button.Transform().Find("duihao")->Owner().ActiveSelf());
      EXPECT_FALSE(button.Transform().Find("xin")->Owner().ActiveSelf());
      EXPECT_EQ(button.GetComponent<platform::Button>()->onClick.Count(), 1u);
    }
    // A level's button only closes the list: the host picks the level.
    row.GetChild(2).Owner().GetComponent<platform::Button>()->onClick.Invoke();
    EXPECT_FALSE(screen->Owner().ActiveSelf());
  }
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(StickFigureGameTest, TheLightSwitchStartsOffInEachRootAndStoresItsFlip) {
  const auto folder = std::filesystem::temp_directory_path() / ("stickfigure_light_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  platform::Paths::SetPersistentData(folder);
  Open(1);
  MainManager& main = *MainManager::Instance();
  EXPECT_FALSE(main.bLight);
  main.ChangeLight();
  EXPECT_TRUE(main.bLight);
  mq::KRTHuoChaiRen::DataManager reread(folder);
  reread.Initialize();
  EXPECT_TRUE(reread.GetData().bLight);
  main.ChangeLight();
  mq::KRTHuoChaiRen::DataManager again(folder);
  again.Initialize();
  EXPECT_FALSE(again.GetData().bLight);
  std::filesystem::remove_all(folder);
}

}  // namespace
