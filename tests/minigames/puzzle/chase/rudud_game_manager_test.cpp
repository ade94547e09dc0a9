/*
 * Plays single turns on small hand-built boards and checks how the game manager ends or continues
 * the game. In each test the board is laid out before the manager is made, a police piece is
 * pressed and moved, and the next Update carries the thief's answer. Results come back through the
 * end callbacks and through flags on the board and the manager.
 */
#include "minigames/puzzle/chase/rudud_game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mq::VaRudUd {
namespace {

// Keeps the end callbacks in call order, so a second or wrong report shows up in the list. The
// callbacks hold this object's address, so it must stay in place while the game runs.
struct Ends {
  std::vector<std::string> seen;
  void Watch(GameManager& game) {
    game.successCallBack = [this] { seen.push_back("success"); };
    game.failCallBack = [this] { seen.push_back("fail"); };
  }
};

TEST(RudUdGameManager, BlockingTheLastWayOutWins) {
  Board board;
  auto& a = board.AddPoint({0, 0});
  auto& t = board.AddPoint({100, 0});
  auto& b = board.AddPoint({200, 0});
  auto& c = board.AddPoint({200, 100});
  // The points form the chain a - t - b - c. With police on a and b, both neighbours of the
  // thief's point are taken and it has no move left.
  Board::Connect(a, t);
  Board::Connect(t, b);
  Board::Connect(b, c);
  board.AddPolice(a);
  auto& mover = board.AddPolice(c);
  board.SetThief(t);
  GameManager game(board, 1);
  Ends ends;
  ends.Watch(game);
  board.OnPress(mover);
  ASSERT_TRUE(board.MovePolice(b));
  game.Update(0.016f);
  EXPECT_EQ(ends.seen, std::vector<std::string>{"success"});
  EXPECT_TRUE(board.isGameOver);
  EXPECT_EQ(board.thief->NowPoint, &t);
}

TEST(RudUdGameManager, AnEscapeReportsLaterOnEarlyLevelsAndSoonerAfter) {
  struct Case {
    int level;
    float reportAt;  // seconds after the escape
  };
  // Levels 5 and 6 stand on either side of the change in delay.
  for (const Case c : {Case{1, 2.5f}, Case{5, 2.5f}, Case{6, 1.0f}}) {
    Board board;
    auto& p = board.AddPoint({0, 0});
    auto& q = board.AddPoint({0, 100});
    auto& t = board.AddPoint({100, 0});
    auto& exit = board.AddPoint({200, 0}, E_PointType::Exit);
    Board::Connect(p, t);
    Board::Connect(p, q);
    Board::Connect(t, exit);
    auto& police = board.AddPolice(p);
    board.SetThief(t);
    GameManager game(board, c.level);
    Ends ends;
    ends.Watch(game);
    board.OnPress(police);
    // The police steps away to q, leaving the thief on t right beside the exit.
    ASSERT_TRUE(board.MovePolice(q));
    game.Update(0.016f);
    EXPECT_EQ(board.thief->NowPoint, &exit);
    EXPECT_TRUE(board.isGameOver);
    float clock = 0;
    // The clock starts after the escaping update, when the game is already over but nothing is
    // reported. Steps of 0.05 s put 2.5 s at about 50 updates, and the limit of 5 s ends the loop
    // if no report comes.
    while (ends.seen.empty() && clock < 5) {
      game.Update(0.05f);
      clock += 0.05f;
    }
    EXPECT_EQ(ends.seen, std::vector<std::string>{"fail"}) << c.level;
    EXPECT_NEAR(clock, c.reportAt, 0.06f) << c.level;
    EXPECT_FALSE(game.isFail);
  }
}

TEST(RudUdGameManager, TheBoxOnTheWayHidesTheThief) {
  Board board;
  std::vector<MovePoint*> row;
  for (int i = 0; i < 6; ++i) {
    row.push_back(&board.AddPoint({i * 100.0f, 0}, i == 5 ? E_PointType::Exit : E_PointType::Normal));
    if (i > 0) Board::Connect(*row[i - 1], *row[i]);
  }
  auto& up = board.AddPoint({0, 100});
  Board::Connect(*row[0], up);
  auto& back = board.AddPoint({-100, 100});
  Board::Connect(up, back);
  auto& police = board.AddPolice(up);
  board.SetThief(*row[0]);
  board.AddBox(*row[1]);
  GameManager game(board, 1);
  board.OnPress(police);
  // Leaving `up` frees both neighbours of row[0]. The thief takes row[1], the one towards the exit
  // at row[5], and that is where the box stands.
  ASSERT_TRUE(board.MovePolice(back));
  game.Update(0.016f);
  EXPECT_EQ(board.thief->NowPoint, row[1]);
  EXPECT_TRUE(game.hideTheif);
  EXPECT_TRUE(game.box()->isTheifHide);
}

}  // namespace
}  // namespace mq::VaRudUd
