/*
 * Drives the tutorial guide first wired to a board and chess manager, then alone with only its
 * hooks. In the wired case presses and police moves enter through the board, the guide decides
 * whether a press selects a piece, and the chess manager's update brings the thief's answer. The
 * id and hooks are set before Start.
 */
#include "minigames/puzzle/chase/guide.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mq::VuUrgentPursuit::Board;
using mq::VuUrgentPursuit::ChessManager;
using mq::VuUrgentPursuit::Guide;
using mq::VuUrgentPursuit::MovePoint;

TEST(Guide, StepByStepTutorialPicksThePieceAndTheThiefsWay) {
  Board board;
  // A plus shape around the thief, no exits; two police on the left and right arms.
  auto& centre = board.AddPoint({0, 0});
  // Filled in the order left, right, (0, 100), (0, -100), so arm[3] is the point at (0, -100).
  std::vector<MovePoint*> arm;
  for (auto at : {platform::Vector2{-100, 0}, {100, 0}, {0, 100}, {0, -100}}) {
    arm.push_back(&board.AddPoint(at));
    Board::Connect(centre, *arm.back());
  }
  auto& leftOuter = board.AddPoint({-200, 0});
  auto& rightOuter = board.AddPoint({200, 0});
  Board::Connect(*arm[0], leftOuter);
  Board::Connect(*arm[1], rightOuter);
  auto& left = board.AddPolice(leftOuter);
  auto& right = board.AddPolice(rightOuter);
  board.SetThief(centre);
  ChessManager chess(board);
  chess.Start();

  Guide guide;
  guide.id = 1;
  // Indexed by step: step 0 accepts only `right`, step 1 only `left`.
  guide.canChoosePlayer = {&right, &left, &right};
  guide.canMovePoint = {arm[0], arm[1], arm[3]};
  std::vector<int> tips;
  guide.hooks.showTip = [&](int text) { tips.push_back(text); };
  guide.Attach(board, chess);
  guide.Start();

  board.OnPress(left);
  EXPECT_FALSE(left.isChoose) << "not this step's piece";
  board.OnPress(right);
  ASSERT_TRUE(right.isChoose);
  ASSERT_TRUE(board.MovePolice(*arm[1]));
  chess.Update(0.016f);
  // With `right` on arm[1], the thief still has arm[0], arm[2] and arm[3] open, so arm[3] is a
  // choice among three.
  EXPECT_EQ(board.thief->NowPoint, arm[3]) << "forced while no exit is in reach";
  EXPECT_EQ(guide.index, 1);
  EXPECT_EQ(tips, (std::vector<int>{Guide::kStepText, Guide::kStepText}));
  board.OnPress(right);
  EXPECT_FALSE(right.isChoose) << "step 1 wants the other piece";
  board.OnPress(left);
  EXPECT_TRUE(left.isChoose);
}

TEST(Guide, OtherTutorialsShowTheirTipPanelOnTheFirstAdvanceOnly) {
  Guide guide;
  guide.id = 3;
  std::vector<int> panels;
  std::vector<int> triggers;
  guide.hooks.showTipPanel = [&](int id) { panels.push_back(id); };
  guide.hooks.animatorTrigger = [&](int id) { triggers.push_back(id); };
  guide.Start();
  guide.UpdateGuide();
  guide.UpdateGuide();
  // One entry each after Start and two advances: the second advance must not repeat them.
  EXPECT_EQ(triggers, std::vector<int>{3});
  EXPECT_EQ(panels, std::vector<int>{3});
}

}  // namespace
