/*
 * Checks line geometry by itself, then feeds whole strokes to the drawer through fake services.
 * Each Update carries a pressed flag, a released flag and the pointer position; the drawer grows
 * its current line from them, asks the fake cast about obstacles, and calls the host when a stroke
 * is finished. The rig records those calls in one list, so their order can be checked as well as
 * their number.
 */
#include "minigames/puzzle/linedrawer/lines_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mq::SaveDog::Line;
using mq::SaveDog::LinesDrawer;
using platform::Vector2;
using platform::Vector3;

// World = screen; a wall stands at x = 5 from y = -10 to y = 10.
struct Rig {
  std::vector<std::string> host;
  bool ui = false;
  // The drawer's services capture this rig, so it must not be moved or copied. The cast answers
  // only to mask 13 and hits when its ends lie strictly on opposite sides of x = 5: from 4 to 6
  // gives -1 * 1 < 0, while an end exactly at 5 gives 0 and no hit.
  LinesDrawer drawer{
      LinesDrawer::Services{
          .screenToWorld = [](Vector2 s) { return s; },
          .lineCast = [](Vector2 a, Vector2 b, std::int32_t mask) { return mask == 13 && (a.x - 5) * (b.x - 5) < 0; },
          .uiActive = [this] { return ui; },
          .startSaveDogGame = [this] { host.push_back("start"); },
          .fireEvent = [this](const std::string& e) { host.push_back(e); },
          .hideLineDrawColliders = [this] { host.push_back("hide"); },
      },
      9};

  // Presses at the first point, moves through the rest and releases where the last one was, so a
  // path of one point is a tap.
  void Stroke(std::initializer_list<Vector2> path) {
    bool first = true;
    Vector2 last{};
    for (Vector2 p : path) {
      drawer.Update(first, false, p);
      first = false;
      last = p;
    }
    drawer.Update(false, true, last);
  }
};

// The outline has two points per line point, each half the width (0.1) off the line. It runs back
// along the right-hand side of the drawing direction, from last point to first, then forward along
// the left, which closes the band without crossing itself.
TEST(SaveDogLine, ColliderOutlineMatchesPointsWorkedByHand) {
  const std::vector<Vector2> flat = Line::GetColliderPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.2f);
  EXPECT_EQ(flat, (std::vector<Vector2>{{2, -0.1f}, {1, -0.1f}, {0, -0.1f}, {0, 0.1f}, {1, 0.1f}, {2, 0.1f}}));
  const std::vector<Vector2> up = Line::GetColliderPath({{0, 0, 0}, {0, 1, 0}}, 0.2f);
  EXPECT_EQ(up, (std::vector<Vector2>{{0.1f, 1}, {0.1f, 0}, {-0.1f, 0}, {-0.1f, 1}}));
  // A repeated point has no normal: its band collapses onto it.
  const std::vector<Vector2> still = Line::GetColliderPath({{3, 3, 0}, {3, 3, 0}}, 0.2f);
  EXPECT_EQ(still, (std::vector<Vector2>{{3, 3}, {3, 3}, {3, 3}, {3, 3}}));
}

TEST(SaveDogLine, DropsPointsCloserThanTheMinimumAndMeasuresItsLength) {
  Line line;
  line.Begin({0, 0});
  // Too near (0, 0) to be kept, so the next distance is measured from the start: 5 to (3, 4), then
  // 1 to (3, 5), 6 in all.
  line.AddPoint({0.05f, 0});
  line.AddPoint({3, 4});
  line.AddPoint({3, 5});
  EXPECT_EQ(line.Count(), 3u);
  EXPECT_FLOAT_EQ(line.CalcLen(), 6);
}

TEST(LinesDrawer, ATapLeavesNothingAndTellsTheHostNothing) {
  Rig rig;
  rig.Stroke({{1, 1}});
  EXPECT_EQ(rig.drawer.currentLine, nullptr);
  EXPECT_TRUE(rig.drawer.Lines().empty());
  EXPECT_TRUE(rig.host.empty());
}

TEST(LinesDrawer, AFinishedStrokeStartsTheHostThenItsCountdownAndFalls) {
  Rig rig;
  rig.Stroke({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // The order matters here: the game starts first, then the colliders are hidden, and the
  // countdown event comes last.
  EXPECT_EQ(rig.host, (std::vector<std::string>{"start", "hide", "MiniGame2StartCDTime"}));
  ASSERT_EQ(rig.drawer.Lines().size(), 1u);
  const Line& line = *rig.drawer.Lines()[0];
  EXPECT_TRUE(line.simulated);
  EXPECT_EQ(line.layer, 9);
  EXPECT_FLOAT_EQ(line.lineWidth, LinesDrawer::REAL_LINE_WIDTH);
  EXPECT_EQ(line.colliderPath.size(), 8u);
  // The drawer takes the next stroke too.
  rig.Stroke({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
  EXPECT_EQ(rig.drawer.Lines().size(), 2u);
}

TEST(LinesDrawer, AStrokeIntoAnObstacleShowsARedSegmentUntilTheWayIsClear) {
  Rig rig;
  rig.drawer.Update(true, false, {3, 0});
  rig.drawer.Update(false, false, {4, 0});
  rig.drawer.Update(false, false, {6, 0});
  ASSERT_TRUE(rig.drawer.isHit);
  ASSERT_NE(rig.drawer.redLine(), nullptr);
  EXPECT_EQ(rig.drawer.redLine()->Points(), (std::vector<Vector3>{{4, 0, 0}})) << "from the last good point";
  EXPECT_EQ(rig.drawer.redLine()->color.start, (mq::SaveDog::Rgba{1, 0, 0, 1}));
  rig.drawer.Update(false, false, {7, 1});
  EXPECT_EQ(rig.drawer.redLine()->Points(), (std::vector<Vector3>{{4, 0, 0}, {7, 1, 0}}));
  EXPECT_EQ(rig.drawer.currentLine->Count(), 2u) << "the line stops at the obstacle";
  // Back on the near side: the red segment goes and the line grows from the pointer.
  rig.drawer.Update(false, false, {4.5f, 1});
  // From the line's end at (4, 0) the way to (4.5, 1) is clear: -1 * -0.5 > 0. A cast from the
  // last pointer position (7, 1) would still cross the wall, so the check has to start at the
  // line, not at the pointer.
  EXPECT_FALSE(rig.drawer.isHit);
  EXPECT_EQ(rig.drawer.redLine(), nullptr);
  EXPECT_EQ(rig.drawer.currentLine->Points().back(), (Vector3{4.5f, 1, 0}));
}

TEST(LinesDrawer, GrowthStopsAtTheLengthLimitAndWhileTheInterfaceIsUp) {
  Rig rig;
  rig.drawer.Update(true, false, {-20, 0});
  // Fifteen moves of length 1 are offered, but only ten fit the limit: the start plus ten points
  // makes 11. The whole path stays left of the wall, so no obstacle plays a part.
  for (float x = -19; x <= -5; x += 1) rig.drawer.Update(false, false, {x, 0});
  EXPECT_FLOAT_EQ(rig.drawer.drawLineLength, 10);
  EXPECT_EQ(rig.drawer.currentLine->Count(), 11u);
  rig.ui = true;
  rig.drawer.Update(false, true, {0, 0});
  EXPECT_NE(rig.drawer.currentLine, nullptr) << "the release was not seen";
}

}  // namespace
