#include "minigames/puzzle/chase/chess_manager.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using mq::VuUrgentPursuit::Board;
using mq::VuUrgentPursuit::ChessManager;
using mq::VuUrgentPursuit::E_PointType;
using mq::VuUrgentPursuit::ELight_State;
using mq::VuUrgentPursuit::MovePoint;

// A row of points joined both ways, 100 units apart.
std::vector<MovePoint*> Row(Board& board, int count, float y = 0) {
  std::vector<MovePoint*> row;
  for (int i = 0; i < count; ++i) {
    row.push_back(&board.AddPoint({i * 100.0f, y}));
    if (i > 0) Board::Connect(*row[i - 1], *row[i]);
  }
  return row;
}

TEST(ChessManager, LightCyclesSevenThiefTurnsAndHoldsPiecesOnRed) {
  Board board;
  auto row = Row(board, 3);
  auto& lit = board.AddLight(*row[1]);
  auto& police = board.AddPolice(*row[0]);
  ChessManager chess(board);
  chess.Start();
  auto& light = chess.lightList()[0];
  EXPECT_TRUE(row[1]->isEnpty) << "green lets police in";

  // The police step onto the light.
  board.OnPress(police);
  ASSERT_TRUE(board.MovePolice(*row[1]));
  EXPECT_TRUE(lit.isAnyHide);

  std::vector<ELight_State> states;
  std::vector<bool> held;
  for (int turn = 0; turn < 7; ++turn) {
    chess.UpdateState(light);
    states.push_back(light.state);
    held.push_back(chess.isInLight(police));
  }
  using S = ELight_State;
  EXPECT_EQ(states, (std::vector<S>{S::Green, S::Green, S::Green, S::Yellow, S::Red, S::RedBlink, S::Green}));
  EXPECT_EQ(held, (std::vector<bool>{false, false, false, false, true, true, false}));

  // Held: red sprite whatever the selection, and no targets.
  for (int turn = 0; turn < 7 && light.state != S::Red; ++turn) chess.UpdateState(light);
  ASSERT_EQ(light.state, S::Red);
  EXPECT_EQ(police.sprite, 2);
  board.OnPress(police);
  EXPECT_TRUE(police.isChoose);
  EXPECT_EQ(police.sprite, 2);
  EXPECT_TRUE(police.NowPoint->canMovePointList.empty());
  chess.UpdateState(light);  // RedBlink
  EXPECT_TRUE(light.blinking);
  chess.UpdateState(light);  // Green
  EXPECT_FALSE(police.isRed);
  EXPECT_EQ(police.sprite, 1) << "selected";
}

// Every light blinks on its own clock, from when its blinking phase began: a light that starts blinking later does
// not take over the other one's beat.
TEST(ChessManager, EachLightBlinksFromTheStartOfItsOwnPhase) {
  Board board;
  auto row = Row(board, 3);
  board.AddLight(*row[0]);
  board.AddLight(*row[2]);
  ChessManager chess(board);
  chess.Start();
  auto& first = chess.lightList()[0];
  auto& second = chess.lightList()[1];
  const auto toYellow = [&](auto& light) {
    while (light.state != ELight_State::Yellow) chess.UpdateState(light);
  };
  toYellow(first);
  ASSERT_TRUE(first.blinking);
  chess.Update(0.15f);
  toYellow(second);
  ASSERT_TRUE(second.blinking);
  chess.Update(0.1f);
  EXPECT_TRUE(first.showingOff) << "0.25 s into its blinking";
  EXPECT_FALSE(second.showingOff) << "0.1 s into its blinking";
  chess.Update(0.1f);
  EXPECT_TRUE(second.showingOff);
  // A new phase starts its blinking afresh.
  chess.UpdateState(first);  // Red: blinking ends
  EXPECT_FALSE(first.blinking);
  EXPECT_FALSE(first.showingOff);
  chess.UpdateState(first);  // RedBlink
  chess.Update(0.15f);
  EXPECT_FALSE(first.showingOff);
  chess.Update(0.06f);
  EXPECT_TRUE(first.showingOff);
}

TEST(ChessManager, ThiefCrossesARedLightThatPoliceMayNotEnter) {
  Board board;
  auto row = Row(board, 4);
  row.push_back(&board.AddPoint({400, 0}, E_PointType::Exit));
  Board::Connect(*row[3], *row[4]);
  auto& police = board.AddPolice(*row[0]);
  board.AddLight(*row[2]);
  board.SetThief(*row[1]);
  // The police can only go up, out of the thief's way.
  auto& up = board.AddPoint({0, 100});
  Board::Connect(*row[0], up);
  ChessManager chess(board);
  chess.Start();
  auto& light = chess.lightList()[0];
  light.nowIndex = 3;  // Red
  chess.ChangeState(light);
  EXPECT_FALSE(row[2]->isEnpty);

  std::optional<bool> result;
  chess.gameOver = [&](bool win) { result = win; };
  board.OnPress(police);
  ASSERT_TRUE(board.MovePolice(up));
  chess.Update(0.016f);
  EXPECT_EQ(board.thief->NowPoint, row[2]) << "onto the red light";
  EXPECT_FALSE(result.has_value());
  EXPECT_TRUE(chess.lightList()[0].isAnyHide());
}

TEST(ChessManager, WhenNoPoliceCanMoveTheThiefMovesAgainAfterASecond) {
  Board board;
  auto row = Row(board, 8);
  // The only police piece is boxed in on a dead end.
  auto& dead = board.AddPoint({0, 100});
  auto& dead2 = board.AddPoint({0, 200});
  Board::Connect(*row[0], dead, false);
  Board::Connect(dead, dead2);
  board.AddPolice(dead2);
  auto& blocker = board.AddPolice(*row[0]);
  board.SetThief(*row[4]);
  ChessManager chess(board);
  chess.Start();
  // `blocker` moves into the dead end, leaving nobody a move.
  board.OnPress(blocker);
  ASSERT_TRUE(board.MovePolice(dead));
  const MovePoint* before = board.thief->NowPoint;
  chess.Update(0.016f);
  const MovePoint* after = board.thief->NowPoint;
  EXPECT_NE(before, after);
  EXPECT_FALSE(board.isPlayerMove);
  chess.Update(0.5f);
  EXPECT_EQ(board.thief->NowPoint, after) << "still waiting";
  chess.Update(0.6f);
  EXPECT_NE(board.thief->NowPoint, after) << "moved again";
}

TEST(ChessManager, AThiefAlreadyTrappedIsWonWithoutItsMove) {
  Board board;
  // The thief between two points; one is taken, the police close the other.
  auto row = Row(board, 3);
  auto& start = board.AddPoint({200, 100});
  Board::Connect(start, *row[2]);
  board.AddPolice(*row[0]);
  auto& mover = board.AddPolice(start);
  board.SetThief(*row[1]);
  ChessManager chess(board);
  std::optional<bool> result;
  chess.gameOver = [&](bool win) { result = win; };
  board.OnPress(mover);
  ASSERT_TRUE(board.MovePolice(*row[2]));
  chess.Update(0.016f);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_EQ(board.thief->NowPoint, row[1]);
  EXPECT_TRUE(board.isGameOver);
  // Over: nothing more is taken.
  board.OnPress(mover);
  EXPECT_FALSE(mover.isChoose);
}

}  // namespace
