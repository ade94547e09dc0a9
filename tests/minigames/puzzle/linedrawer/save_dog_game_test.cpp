// The dog-saving game over the packed sample content, played by a scripted finger on a stepped clock: a roof over
// the dog keeps the bees off until the countdown ends ([true, 51]); a line drawn aside lets them reach it
// ([false, 51]); the game takes one line; a stroke into a wall shows a red segment; a tap starts nothing.
#include <gtest/gtest.h>

#include "entry_fixture.h"
#include "minigames/puzzle/linedrawer/save_dog_game.h"
#include "platform/physics/rigidbody_2d.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::SaveDog::SaveDogGame;
using Result = std::pair<bool, std::int64_t>;

class SaveDogGameTest : public hrx::test::EntryFixture<hrx::test::ClientTest> {
 protected:
  using Enter = mq::SaveDog::SaveDogEnter;
  void Open(int level) {
    Enter::Instance().Open(level, HostLoader(), HostMessager());
    ASSERT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
    StepFrames(2);
    ASSERT_NE(SaveDogGame::Instance(), nullptr);
  }
  static platform::Vector2 Screen(float x, float y) {
    platform::Camera* camera =
        SaveDogGame::Instance()->Owner().Transform().Find("Camera")->Owner().GetComponent<platform::Camera>();
    const platform::Vector3 s = camera->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
  // A stroke through the world points, a few finger moves between each; `lift` false keeps the finger down.
  void Stroke(std::vector<platform::Vector2> points, bool lift = true) {
    platform::TouchScript::Down(0, Screen(points[0].x, points[0].y));
    StepFrame();
    for (std::size_t i = 1; i < points.size(); ++i) {
      for (int k = 1; k <= 4; ++k) {
        const platform::Vector2 p = points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(k) / 4.0f);
        platform::TouchScript::Move(0, Screen(p.x, p.y));
        StepFrame();
      }
    }
    if (!lift) return;
    platform::TouchScript::Up(0);
    StepFrames(2);
  }
  static mq::SaveDog::LinesDrawerView& Drawer() {
    return *SaveDogGame::Instance()->Owner().GetComponentInChildren<mq::SaveDog::LinesDrawerView>(true);
  }
  static std::size_t Lines() {
    std::size_t count = 0;
    platform::Transform& t = Drawer().Owner().Transform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) count += t.GetChild(i).Owner().Name() == "Line(Clone)";
    return count;
  }
};

TEST_F(SaveDogGameTest, ARoofOverTheDogWinsWhenTheCountdownEnds) {
  Open(1);
  EXPECT_EQ(requests, std::vector<std::string>{"raruzadevi/savedog/prefab/level1.prefab"});
  Stroke({{-1.2f, -1.8f}, {0, -1.0f}, {1.2f, -1.8f}});
  ASSERT_TRUE(SaveDogGame::Instance()->started());
  // The game wants one line: it switches the drawer off, and a second stroke draws nothing.
  EXPECT_FALSE(Drawer().Enabled());
  Stroke({{1.6f, 2.5f}, {2.2f, 2.5f}, {2.6f, 2.5f}});
  EXPECT_EQ(Lines(), 1u);
  // The line is made from the scene's line template: its body is the template's.
  platform::Transform* line = Drawer().Owner().Transform().Find("Line(Clone)");
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->Owner().GetComponent<platform::Rigidbody2D>()->mass, 0.8f);
  EXPECT_EQ(line->Owner().GetComponent<platform::Rigidbody2D>()->bodyType, platform::RigidbodyType2D::kDynamic);
  Seconds(4.5);
  EXPECT_TRUE(Finishes().empty());
  Seconds(1);
  EXPECT_EQ(Finishes(), (std::vector<Result>{{true, 51}}));
}

TEST_F(SaveDogGameTest, ALineAsideLetsTheBeesReachTheDog) {
  Open(1);
  Stroke({{1.6f, 2.5f}, {2.2f, 2.5f}, {2.6f, 2.5f}});
  ASSERT_TRUE(SaveDogGame::Instance()->started());
  Seconds(4.5);
  EXPECT_EQ(Finishes(), (std::vector<Result>{{false, 51}}));
}

TEST_F(SaveDogGameTest, AStrokeIntoTheWallShowsARedSegmentOnTheLineLayer) {
  Open(1);
  Stroke({{-2.4f, 0.6f}, {-2.0f, 0.6f}, {-0.9f, 0.6f}}, false);  // the wall stands at x -1.6
  platform::Transform* red = Drawer().Owner().Transform().Find("RedLine");
  ASSERT_NE(red, nullptr);
  const int layer = Drawer().drawer()->cantDrawOverLayerIndex;
  EXPECT_EQ(red->Owner().Layer(), layer);
  EXPECT_NE(layer, 0) << "off the obstacle layers";
  platform::TouchScript::Up(0);
  StepFrames(2);
  EXPECT_EQ(Drawer().Owner().Transform().Find("RedLine"), nullptr);
}

TEST_F(SaveDogGameTest, ATapStartsNothing) {
  Open(1);
  Tap(Screen(0, 0));
  Seconds(6);
  EXPECT_FALSE(SaveDogGame::Instance()->started());
  EXPECT_TRUE(Finishes().empty());
}

}  // namespace
