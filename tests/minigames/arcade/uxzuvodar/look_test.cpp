// The car-park game from its packed content, drawn on a small screen: level 1 swiped clear to its "Finish", a car
// leaving, the store and a skin change, each kept as a screenshot for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfx_test.h"
#include "minigames/arcade/uxzuvodar/cars.h"
#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/level_controller.h"
#include "minigames/arcade/uxzuvodar/scenery.h"
#include "minigames/arcade/uxzuvodar/services/skin_store.h"
#include "platform/assets/archive.h"
#include "platform/input/input.h"
#include "platform/io/preferences.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/text.h"

namespace UxZuvoDar {
namespace {

using platform::Vector2;
using platform::Vector3;

// Simulated seconds per frame. SetUp passes the same length to SetFixedDelta, so fixed steps and
// the frames stepped by Run and RunUntil keep pace.
constexpr double kFrame = 1.0 / 30;

// Plays the game as its host would: SetUp opens the package, Open starts a level on it, and the
// touch helpers and frame loops drive it. What the game reports back collects in messages_, which
// the test uses both to stop its swiping and to check the result.
class UxZuvoDarLook : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Time::SetFixedDelta(static_cast<float>(kFrame));
    archive_ = platform::AssetArchive::OpenFile(HRX_UXZUVODAR_PACKAGE);
  }
  // The game closes before the archive its assets came from is unloaded. The guard covers a test
  // that has already closed the game itself. SkinStore is static, so its products are cleared here
  // and do not reach the next test.
  void TearDown() override {
    if (entry_.gameObj) entry_.Close();
    Services::SkinStore::Clear();
    if (archive_) archive_->Unload(true);
    GfxTest::TearDown();
  }

  void Open(int level) {
    entry_.Open(
        level,
        [this](const std::string& path, std::function<void(platform::Object*)> done) {
          // The answer comes before the loader returns, so no frames are spent waiting for assets.
          // Without an archive the game is handed null.
          done(archive_ ? archive_->LoadAsset("assets/" + path) : nullptr);
        },
        [this](const std::string& name, const std::vector<platform::Value>* args) {
          std::string line = name;
          // A message may come without arguments; an empty list then leaves the bare name. Values
          // that are not bools are read as integers, so a finish reads "Finish true true 100".
          for (const auto& v : args ? *args : std::vector<platform::Value>{}) {
            line += v.Is<bool>() ? (v.As<bool>() ? " true" : " false") : " " + std::to_string(v.As<std::int64_t>());
          }
          messages_.push_back(line);
        });
  }
  void Run(double seconds) {
    // Rounding keeps a quotient that lands just under a whole number from losing a frame: 1.9
    // seconds is 57 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) StepFrame(kFrame);
  }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    // The condition is tested before each frame, so one that already holds steps nothing. It is
    // asked once more at the end, so a change made by the last frame still counts.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) StepFrame(kFrame);
    return done();
  }
  // The point lies 0.4 above the car's origin. SwipeOut lifts the nose by the same amount, so the
  // line between the two shows the heading alone.
  Vector2 ScreenOf(const MovableController& car) const {
    const Vector3 at = CameraController::MainCamera()->WorldToScreenPoint(car.Position() + Vector3{0, 0.4f, 0});
    return {at.x, at.y};
  }
  // Swipes the car the way its nose points.
  void SwipeOut(const MovableController& car) {
    // Yaw is in degrees from +z towards +x: 0 gives a nose along (0, 0, 1), 90 along (1, 0, 0).
    const float a = car.Yaw() * platform::kDeg2Rad;
    const Vector3 nose = car.Position() + Vector3{std::sin(a), 0, std::cos(a)} * 2.0f;
    const Vector3 to3 = CameraController::MainCamera()->WorldToScreenPoint(nose + Vector3{0, 0.4f, 0});
    const Vector2 from = ScreenOf(car);
    Vector2 way = Vector2{to3.x, to3.y} - from;
    // The drag is 90 pixels long whatever the perspective does to the car. The small floor avoids
    // a division by zero when both points project onto one pixel.
    way = way / std::max(glm::length(way), 1e-3f) * 90.0f;
    // Each touch event gets a frame of its own, so the game meets a press, two moves of 45 pixels
    // and a release in turn.
    platform::TouchScript::Down(0, from);
    StepFrame(kFrame);
    platform::TouchScript::Move(0, from + way * 0.5f);
    StepFrame(kFrame);
    platform::TouchScript::Move(0, from + way);
    StepFrame(kFrame);
    platform::TouchScript::Up(0);
    StepFrame(kFrame);
  }

  std::shared_ptr<platform::AssetArchive> archive_;
  UxZuvoDarEnter entry_;
  std::vector<std::string> messages_;
};

TEST_F(UxZuvoDarLook, LevelOneIsSwipedClearThenASkinIsBought) {
  ASSERT_TRUE(archive_) << HRX_UXZUVODAR_PACKAGE;
  Open(1);
  // No frame has run yet; the state is reached inside Open because the loader answers at once.
  ASSERT_EQ(entry_.State(), 2);
  Run(0.1);
  Draw();
  Keep("uxzuvodar_opening");
  Run(1.9);
  ASSERT_TRUE(UITouchHandler::Enabled());
  ASSERT_TRUE(TutorialController::Active());
  ASSERT_GE(LevelObjectsSpawner::MovablesCount(), 2u);
  Draw();
  Keep("uxzuvodar_play");

  bool keptLeaving = false;
  // Each round swipes the first car that can be touched and stands still. A blocked car may be
  // chosen again in a later round. The limit of 12 keeps a level that does not clear from looping
  // forever, and the message check below then fails.
  for (int round = 0; round < 12 && messages_.empty(); ++round) {
    MovableController* car = nullptr;
    for (std::size_t i = 0; i < LevelObjectsSpawner::MovablesCount() && !car; ++i) {
      MovableController* each = LevelObjectsSpawner::GetCar(i);
      if (each && each->IsInteractable && !each->isMoving && !each->IsFinishing) car = each;
    }
    ASSERT_NE(car, nullptr);
    const platform::Handle<MovableController> swiped(car);
    SwipeOut(*car);
    // Either outcome ends the wait: the car starts to leave, or it has stopped again without
    // leaving.
    ASSERT_TRUE(RunUntil([&] { return swiped->IsFinishing || !swiped->isMoving; }, 2));
    if (!keptLeaving && swiped->IsFinishing) {
      Run(0.25);
      Draw();
      Keep("uxzuvodar_car_leaving");
      keptLeaving = true;
    }
    // The result is ignored on purpose: the last car may still be finishing when the host's
    // message arrives, and the loop condition reads the message itself.
    RunUntil([&] { return !swiped->IsFinishing || !messages_.empty(); }, 4);
  }
  Run(0.5);
  // Comparing the whole list also proves that the finish was reported once and that nothing else
  // was sent.
  EXPECT_EQ(messages_, std::vector<std::string>{"Finish true true 100"});
  EXPECT_TRUE(keptLeaving);
  EXPECT_EQ(GameController::CoinsCount(), 42);
  // The win panel lies over the emptied car park; the coins just paid rain around it and gather on it.
  EnvironmentController* environment = LevelController::Environment();
  ASSERT_NE(environment, nullptr);
  ASSERT_TRUE(environment->winPanel && environment->winPanel->winCanvas);
  // Held across Reset below, so the replay check looks at this same canvas.
  const platform::Handle<platform::SceneObject> winCanvas = environment->winPanel->winCanvas;
  EXPECT_TRUE(winCanvas->ActiveInHierarchy());
  EXPECT_EQ(environment->winAmountOfCoins, 42);
  Run(0.9);
  Draw();
  Keep("uxzuvodar_coins_raining");
  // Coins are added as they arrive, so the text is compared after the count is full.
  EXPECT_TRUE(RunUntil([&] { return environment->collectedAmount == 42; }, 8)) << environment->collectedAmount;
  ASSERT_TRUE(environment->winPanel->coinsText);
  EXPECT_EQ(environment->winPanel->coinsText->text, "+42");
  Run(0.3);
  Draw();
  Keep("uxzuvodar_win_panel");

  // The host replays; the store sells new cars for 100 of the 142 coins, and the cars come back in the new skin.
  platform::Preferences::SetInt("CoinsCountID", 142);
  entry_.Reset();
  EXPECT_FALSE(winCanvas->ActiveSelf()) << "the replay takes the panel away";
  Run(2.5);
  // The store opens to a tap on its button: nothing over the screen may take the tap.
  auto* gameUi = entry_.gameObj->GetComponentInChildren<GameUIController>();
  ASSERT_TRUE(gameUi && gameUi->shopButton);
  const Vector3 shop = gameUi->shopButton->Position();
  platform::TouchScript::Down(0, {shop.x, shop.y});
  StepFrame(kFrame);
  platform::TouchScript::Up(0);
  StepFrame(kFrame);
  Run(0.4);
  // Inactive objects are searched too, so a store that stayed shut is found here and fails on the
  // next check, which names the real cause.
  auto* view = entry_.gameObj->GetComponentInChildren<SkinStoreView>(true);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Owner().ActiveInHierarchy()) << "the tap opened the store";
  ASSERT_TRUE(view->panelGroup);
  EXPECT_NEAR(view->panelGroup->alpha, 1, 1e-4f) << "the panel has faded in";
  EXPECT_NEAR(view->Transform().LocalScale().x, 1, 1e-4f) << "and popped to its size";
  Draw();
  Keep("uxzuvodar_store");
  view->BuyCar();
  EXPECT_EQ(GameController::CoinsCount(), 42);
  EXPECT_EQ(GameController::CarsSkinId(), 1);
  // The purchase is checked on a freshly built level: the store closes, the next level is asked
  // for, and two seconds pass before its cars are looked at.
  view->Close();
  GameController::NextLevel(false);
  Run(2.0);
  ASSERT_GT(LevelObjectsSpawner::MovablesCount(), 0u);
  // The skin is recognised twice, by the name of the car's object and by a part of its model.
  EXPECT_NE(LevelObjectsSpawner::GetCar(0)->Owner().Name().find("Short"), std::string::npos);
  EXPECT_TRUE(LevelObjectsSpawner::GetCar(0)->Owner().Transform().Find("Shell/Model/Spoiler"));
  Draw();
  Keep("uxzuvodar_skin_change");

  // A new town replaces the environment on the next frame; closing the game takes it away too.
  platform::Preferences::SetInt("CoinsCountID", 200);
  view->BuyEnvironment();
  // The town costs 150 of the 200 coins.
  EXPECT_EQ(GameController::CoinsCount(), 50);
  Run(0.6);
  EXPECT_EQ(GameController::EnvironmentSkinId(), 11);
  ASSERT_NE(LevelController::Environment(), nullptr);
  EXPECT_EQ(LevelController::Environment()->Owner().Name(), "SandTown(Clone)");
  // The old town must be gone, not merely hidden behind the new one.
  EXPECT_EQ(platform::SceneObject::Find("GreenTown(Clone)"), nullptr);
  Draw();
  Keep("uxzuvodar_town_change");
  entry_.Close();
  EXPECT_EQ(platform::SceneObject::Find("SandTown(Clone)"), nullptr) << "whichever skin built it";
}

}  // namespace
}  // namespace UxZuvoDar
