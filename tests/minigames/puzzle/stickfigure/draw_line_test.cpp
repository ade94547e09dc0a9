/*
 * Drives stroke drawing without a scene: pointer states go straight into Update, and callbacks
 * replace the camera, the obstacles, the interface, the line's creation and the level's start. A
 * press spawns a line with its first point, moves add points that are far enough from the last one
 * and not cut off by the wall, and the release starts the level. Spacing is compared as squared
 * pixels, while the stored points are in world units.
 */
#include "minigames/puzzle/stickfigure/draw_line.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using mq::KRTHuoChaiRen::DrawLine;
using mq::KRTHuoChaiRen::Line;
using platform::Vector2;
using platform::Vector3;

// Screen pixels map to world units 1:100; a wall stands at world x = 5 (pixel 500).
struct Rig {
  // The rig owns the line and DrawLine gets only a reference. Declared before draw, it is
  // destroyed after it; a second spawn would destroy the first line.
  std::unique_ptr<Line> line;
  int starts = 0;
  int spawns = 0;
  bool overUi = false;
  DrawLine draw;

  // The callbacks capture this, so a rig must stay where it was built. The wall blocks a stretch
  // only when its ends lie strictly on opposite sides: 4.8 to 5.2 gives -0.2 x 0.2, below zero.
  explicit Rig(std::int32_t maxIndex = 100, float distance = 100)
      : draw(distance, DrawLine::Services{
                           .screenToWorld =
                               [](Vector2 s) {
                                 return Vector3{s.x / 100, s.y / 100, 0};
                               },
                           .blocked = [](Vector2 from, Vector2 to) { return (from.x - 5) * (to.x - 5) < 0; },
                           .IsPointerOverGameObject = [this](Vector2) { return overUi; },
                           .SpawnLine = [this, maxIndex]() -> Line& {
                             ++spawns;
                             line = std::make_unique<Line>(0.2f, maxIndex);
                             return *line;
                           },
                           .levelStart = [this] { ++starts; },
                       }) {}

  // A press also counts as held in the same frame, hence two flags. The leading flag says the
  // level has started and stays false in these helpers.
  void Press(Vector2 at) { draw.Update(false, true, true, false, at); }
  void Move(Vector2 at) { draw.Update(false, false, true, false, at); }
  void Release(Vector2 at) { draw.Update(false, false, false, true, at); }
};

TEST(DrawLine, PressAndReleaseMakeAOnePointLineAndStartTheLevel) {
  Rig rig;
  rig.Press({100, 100});
  rig.Release({100, 100});
  ASSERT_NE(rig.line, nullptr);
  EXPECT_EQ(rig.line->Count(), 1);
  EXPECT_EQ(rig.starts, 1);
  EXPECT_FALSE(rig.draw.IsDown);
  EXPECT_EQ(rig.draw.lastpoint, Vector2{});
  // Started: no further stroke.
  rig.draw.Update(true, true, true, false, {200, 200});
  EXPECT_EQ(rig.spawns, 1);
}

TEST(DrawLine, PointsComeAtTheSpacingAndStopAtTheLimit) {
  Rig rig(4);
  rig.Press({100, 100});
  rig.Move({105, 100});  // 25 px², under the spacing of 100
  EXPECT_EQ(rig.line->Count(), 1);
  // Points land at 100, 120, 140 and 160, each step being 400 px² against the spacing of 100. With
  // four stored, 180 and 200 are dropped, so the last is 1.6 in world units.
  for (float x = 120; x <= 200; x += 20) rig.Move({x, 100});
  EXPECT_EQ(rig.line->Count(), 4) << "the limit keeps the first points";
  EXPECT_EQ(rig.line->Points().back(), (Vector3{1.6f, 1, 0}));
}

TEST(DrawLine, AStretchIntoAnObstacleIsRefusedUntilThePointerComesBack) {
  Rig rig;
  rig.Press({480, 100});
  // A short step across the wall: the stretch from the last point is what is cast.
  rig.Move({520, 100});
  EXPECT_TRUE(rig.draw.bBreak);
  EXPECT_EQ(rig.line->Count(), 1);
  // Still refused far from the last point on the near side (squared distance 900 ≥ 5 × 100).
  rig.Move({450, 100});
  EXPECT_EQ(rig.line->Count(), 1);
  // Near again: taken, and the break is over.
  rig.Move({465, 100});
  EXPECT_EQ(rig.line->Count(), 2);
  EXPECT_FALSE(rig.draw.bBreak);
}

TEST(DrawLine, APressOverTheInterfaceStartsNoStrokeButAReleaseThereEndsOne) {
  Rig rig;
  rig.overUi = true;
  rig.Press({10, 10});
  // No stroke is under way, so this release must not start the level.
  rig.Release({10, 10});
  EXPECT_EQ(rig.spawns, 0);
  EXPECT_EQ(rig.starts, 0);
  rig.overUi = false;
  rig.Press({10, 10});
  rig.overUi = true;
  rig.Release({10, 10});
  EXPECT_EQ(rig.starts, 1);
}

TEST(Line, ColliderOutlineFollowsThePoints) {
  Line line(0.2f, 10);
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 1, 0}}) line.AddPoint(p);
  EXPECT_EQ(line.EdgePoints(), (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}}));
  // The radius is half the width given to the line: 0.2 gives 0.1, for the edge and for the circle
  // at each point.
  EXPECT_FLOAT_EQ(line.EdgeRadius(), 0.1f);
  ASSERT_EQ(line.Circles().size(), 3u);
  EXPECT_EQ(line.Circles()[2].centre, (Vector2{1, 1}));
  EXPECT_FLOAT_EQ(line.Circles()[2].radius, 0.1f);
  EXPECT_FALSE(line.Simulated());
  line.GameStart();
  EXPECT_TRUE(line.Simulated());
}

}  // namespace
