/*
 * Runs the same checks over the boards of two chase puzzles, so that rules they share are written
 * once as typed tests. Layout turns rows of letters into joined points with pieces on them, and
 * Driver hides how each puzzle runs the thief's turn. Search tests call the board directly, where
 * a step of 0 means a point was not reached, and must clear old labels before searching again.
 * Whole turns go through ThiefTurn, which reads the result from the board.
 */
#include "minigames/puzzle/chase/board.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "minigames/puzzle/chase/chess_manager.h"
#include "minigames/puzzle/chase/rudud_game_manager.h"

namespace {

using mq::ChaseBoard::E_PointType;

// A board laid out on a grid of letters: '.' a point, 'E' an exit, 'T' the thief, 'P' police, 'G' a grandma,
// 'B' a box, ' ' nothing. Points 100 units apart; each point is joined both ways to its right and lower neighbour.
template <typename B>
struct Layout {
  // Keyed by column and row, and holding only cells that have a point. The board owns the points,
  // so it must outlive the layout.
  std::map<std::pair<int, int>, typename B::MovePoint*> at;

  Layout(B& board, std::initializer_list<const char*> rows) {
    int y = 0;
    for (const char* row : rows) {
      for (int x = 0; row[x] != 0; ++x) {
        const char c = row[x];
        if (c == ' ') continue;
        // Rows run downwards while y grows upwards, so row 2 lies at y = -200. The name is the
        // cell, such as "2,1", which lets a test tell points apart by text.
        auto& point = board.AddPoint({x * 100.0f, -y * 100.0f}, c == 'E' ? E_PointType::Exit : E_PointType::Normal,
                                     std::to_string(x) + "," + std::to_string(y));
        at[{x, y}] = &point;
        if (c == 'T') board.SetThief(point);
        if (c == 'P') board.AddPolice(point);
        if (c == 'G') board.AddGrandma(point);
        if (c == 'B') board.AddBox(point);
      }
      ++y;
    }
    // Joining waits until every point exists. Looking right and down is enough, since Connect
    // joins both ways by default and each pair is thus met once.
    for (auto& [cell, point] : at) {
      for (auto next : {std::pair{cell.first + 1, cell.second}, std::pair{cell.first, cell.second + 1}}) {
        if (auto it = at.find(next); it != at.end()) B::Connect(*point, *it->second);
      }
    }
  }
  // Asking for a blank cell throws from at() instead of adding an empty entry.
  typename B::MovePoint& operator()(int x, int y) { return *at.at({x, y}); }
};

// Seen from the player: Lost means the thief got out, Won that he is trapped.
enum class Outcome { Going, Won, Lost };

// One thief turn as each game's own driver runs it after a police move, restoring the board its own way.
template <typename B>
class Driver;

template <>
class Driver<mq::VaRudUd::Board> {
 public:
  explicit Driver(mq::VaRudUd::Board& board) : manager_(board, 1) {}
  void Run() { manager_.Update(0); }

 private:
  mq::VaRudUd::GameManager manager_;
};

template <>
class Driver<mq::VuUrgentPursuit::Board> {
 public:
  // Start has to come before the first Update, so it is done once here and Run only steps the
  // game.
  explicit Driver(mq::VuUrgentPursuit::Board& board) : chess_(board) { chess_.Start(); }
  void Run() { chess_.Update(0); }

 private:
  mq::VuUrgentPursuit::ChessManager chess_;
};

template <typename B>
Outcome ThiefTurn(B& board, Driver<B>& driver) {
  // Marks the police move as made, which is what lets the driver's update take the thief's turn.
  board.isPlayerMove = true;
  driver.Run();
  if (!board.isGameOver) return Outcome::Going;
  // A finished game does not say who won, so the thief's place decides: on an exit the player has
  // lost, anywhere else the thief was caught.
  return board.thief->NowPoint->pointType == E_PointType::Exit ? Outcome::Lost : Outcome::Won;
}

// What both drivers do once the thief's search has opened the points of grandmas and boxes to it.
template <typename B>
void CloseGrandmasAndBoxes(B& board) {
  for (auto* grandma : board.grandmas) grandma->NowPoint->isEnpty = false;
  for (auto* box : board.boxs) box->NowPoint->isEnpty = false;
}

template <typename B>
class ChaseBoardTest : public ::testing::Test {};
using Boards = ::testing::Types<mq::VuUrgentPursuit::Board, mq::VaRudUd::Board>;
TYPED_TEST_SUITE(ChaseBoardTest, Boards);

TYPED_TEST(ChaseBoardTest, SearchFindsShortestPathsAndTheThiefWalksThem) {
  TypeParam board;
  // The thief at (0,1); the near exit is four moves away, the far one six.
  Layout<TypeParam> grid(board, {
                                    "...E",
                                    "T...",
                                    ".....E",
                                });
  board.GetTheifCanMovePoint();
  board.GetAllMovePoint(*board.thief->NowPoint);
  // Three columns and one row away gives 3 + 1 = 4 moves; the far exit takes 1 down and 5 across,
  // 6 in all.
  EXPECT_EQ(grid(3, 0).step, 4);
  EXPECT_EQ(grid(5, 2).step, 6);
  EXPECT_EQ(grid(0, 1).step, 0) << "the thief's own point is never labelled";
  EXPECT_EQ(board.GetNextPoint(), &grid(3, 0));
  auto* next = board.ChooseThiefStep();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->step, 1);
  // Four turns later the thief stands on the exit.
  board.ClearAllPoint();
  Driver<TypeParam> driver(board);
  Outcome outcome = Outcome::Going;
  int turns = 0;
  // The limit of ten turns ends the test if the thief never arrives; four are expected.
  while (outcome == Outcome::Going && turns < 10) {
    outcome = ThiefTurn(board, driver);
    ++turns;
  }
  EXPECT_EQ(outcome, Outcome::Lost);
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(board.thief->NowPoint, &grid(3, 0));
}

TYPED_TEST(ChaseBoardTest, AnAdjacentExitIsTakenAtOnce) {
  TypeParam board;
  // Exits lie one and two moves away, at (2,1) and (2,0). One turn has to end on the nearer one.
  Layout<TypeParam> grid(board, {"..E", ".TE", "..."});
  Driver<TypeParam> driver(board);
  EXPECT_EQ(ThiefTurn(board, driver), Outcome::Lost);
  EXPECT_EQ(board.thief->NowPoint, &grid(2, 1));
}

TYPED_TEST(ChaseBoardTest, ThiefSurroundedByPoliceIsTrapped) {
  TypeParam board;
  Layout<TypeParam> grid(board, {".P.", "PTP", ".P."});
  Driver<TypeParam> driver(board);
  EXPECT_EQ(ThiefTurn(board, driver), Outcome::Won);
  EXPECT_EQ(board.thief->NowPoint, &grid(1, 1));
}

TYPED_TEST(ChaseBoardTest, GrandmaWithNoWayOnDoesNotFreeTheThief) {
  TypeParam board;
  // The thief's only free neighbour is the grandma, whose own neighbours are all taken.
  Layout<TypeParam> grid(board, {
                                    " P ",
                                    "PTGP",
                                    " P P",
                                });
  (void)grid;
  board.GetTheifCanMovePoint();
  board.GetAllMovePoint(*board.thief->NowPoint);
  EXPECT_EQ(grid(2, 1).step, 1) << "the search routes through her";
  // The search opened her point to the thief. It is closed again, and the labels cleared, so the
  // driver starts from the state a real turn would find.
  CloseGrandmasAndBoxes(board);
  board.ClearAllPoint();
  Driver<TypeParam> driver(board);
  EXPECT_EQ(ThiefTurn(board, driver), Outcome::Won);
  EXPECT_EQ(board.thief->NowPoint, &grid(1, 1));
}

TYPED_TEST(ChaseBoardTest, OneWayNeighbourIsCrossedOnlyItsWay) {
  TypeParam board;
  auto& a = board.AddPoint({0, 0});
  auto& b = board.AddPoint({100, 0});
  auto& exit = board.AddPoint({200, 0}, E_PointType::Exit);
  // With false the link goes from a to b alone, so a search from b reaches the exit but leaves a
  // at 0.
  TypeParam::Connect(a, b, false);
  TypeParam::Connect(b, exit);
  board.SetThief(b);
  board.GetAllMovePoint(b);
  EXPECT_EQ(a.step, 0) << "b does not list a";
  EXPECT_EQ(exit.step, 1);

  board.ClearAllPoint();
  board.MoveAI(*board.thief, a);
  board.GetAllMovePoint(a);
  EXPECT_EQ(b.step, 1);
  EXPECT_EQ(exit.step, 2);
  EXPECT_EQ(board.ChooseThiefStep(), &b);
}

TYPED_TEST(ChaseBoardTest, WithNoExitTheThiefDrawsEachFreeNeighbourAboutHalfTheTime) {
  std::map<std::string, int> chosen;
  // Each seed gives a fresh board and one draw. Of 400 draws about 200 go each way with a spread
  // of about 10, so the bound of 150 leaves wide room, and fixed seeds keep the result the same on
  // each run.
  for (int seed = 1; seed <= 400; ++seed) {
    TypeParam board(static_cast<std::uint64_t>(seed));
    Layout<TypeParam> grid(board, {" P ", ".T.", " P "});
    (void)grid;
    board.GetAllMovePoint(*board.thief->NowPoint);
    auto* next = board.ChooseThiefStep();
    ASSERT_NE(next, nullptr);
    ++chosen[next->name];
  }
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_GT(chosen["0,1"], 150);
  EXPECT_GT(chosen["2,1"], 150);
}

TYPED_TEST(ChaseBoardTest, ReleaseSnapsWithinSixtyOrGoesBack) {
  struct Case {
    float dx;
    bool moves;
  };
  // The distances straddle the limit: 59.9 still snaps, exactly 60 does not. The last case
  // overshoots the target by 75 on its far side and goes back as well.
  for (const Case c : {Case{0, true}, Case{59.9f, true}, Case{60, false}, Case{-75, false}}) {
    TypeParam board;
    Layout<TypeParam> grid(board, {"P.", "..", "T."});
    auto& piece = *board.polices[0];
    int sounds = 0;
    board.hooks.playSound = [&](int) { ++sounds; };
    board.OnPress(piece);
    EXPECT_TRUE(grid(1, 0).highlightShown);
    EXPECT_TRUE(piece.isMouseChoose);
    // The piece is dropped dx units to the left of its target, so for 59.9 it lies at x = 40.1.
    board.OnDrag(piece, grid(1, 0).anchoredPosition + platform::Vector2{-c.dx, 0});
    board.OnRelease(piece);
    EXPECT_FALSE(piece.isMouseChoose);
    if (c.moves) {
      EXPECT_EQ(piece.NowPoint, &grid(1, 0)) << c.dx;
      EXPECT_TRUE(board.isPlayerMove);
      EXPECT_FALSE(grid(1, 0).highlightShown);
      EXPECT_TRUE(grid(0, 0).isEnpty);
      EXPECT_FALSE(grid(1, 0).isEnpty);
      EXPECT_EQ(sounds, 2) << "selection and move";
    } else {
      EXPECT_EQ(piece.NowPoint, &grid(0, 0)) << c.dx;
      EXPECT_EQ(piece.anchoredPosition, grid(0, 0).anchoredPosition);
      EXPECT_FALSE(board.isPlayerMove);
    }
  }
}

TYPED_TEST(ChaseBoardTest, SelectingASecondPieceDropsTheFirst) {
  TypeParam board;
  Layout<TypeParam> grid(board, {"P..P", "....", "T..."});
  auto& first = *board.polices[0];
  auto& second = *board.polices[1];
  std::vector<std::pair<bool, bool>> feedback;  // first?, selected
  board.hooks.selectionFeedback = [&](auto& piece, bool selected) {
    feedback.emplace_back(&piece == &first, selected);
  };
  board.OnPress(first);
  // Released where it was picked up: the piece does not move but stays chosen, with its targets
  // still shown.
  board.OnRelease(first);
  EXPECT_TRUE(grid(1, 0).highlightShown);
  board.OnPress(second);
  EXPECT_FALSE(first.isChoose);
  EXPECT_TRUE(second.isChoose);
  EXPECT_FALSE(grid(1, 0).highlightShown);
  EXPECT_TRUE(grid(2, 0).highlightShown);
  // The first piece is let go before the second is taken, so at no moment are two reported as
  // chosen.
  EXPECT_EQ(feedback, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, true}}));
  // (0,1) borders the first piece but not the second at (3,0). Moves are judged by the piece
  // chosen now.
  EXPECT_FALSE(board.MovePolice(grid(0, 1))) << "a target of the first piece";
  EXPECT_TRUE(board.MovePolice(grid(3, 1)));
  EXPECT_EQ(second.NowPoint, &grid(3, 1));
}

TEST(ChaseBoard, PressAndDragHideTheFingerHintOfTheThiefBlockingPuzzle) {
  mq::VaRudUd::Board board;
  Layout<mq::VaRudUd::Board> grid(board, {"P.", "T."});
  (void)grid;
  int touches = 0;
  board.hooks.touched = [&] { ++touches; };
  board.OnPress(*board.polices[0]);
  // A drag without a position still counts as a touch, so press and drag make two.
  board.OnDrag(*board.polices[0], std::nullopt);
  EXPECT_EQ(touches, 2);
}

TYPED_TEST(ChaseBoardTest, GameOverRefusesPressAndDrag) {
  TypeParam board;
  Layout<TypeParam> grid(board, {"P.", "T."});
  board.isGameOver = true;
  auto& piece = *board.polices[0];
  board.OnPress(piece);
  board.OnDrag(piece, platform::Vector2{5, 5});
  EXPECT_FALSE(piece.isChoose);
  EXPECT_EQ(piece.anchoredPosition, grid(0, 0).anchoredPosition);
}

TYPED_TEST(ChaseBoardTest, BoxHidesTheThiefOneTurnAndCoolsDownThree) {
  TypeParam board;
  // A corridor: the thief must pass the box to reach the exit.
  Layout<TypeParam> grid(board, {"TB...E"});
  auto& box = *board.boxs[0];
  Driver<TypeParam> driver(board);
  EXPECT_EQ(ThiefTurn(board, driver), Outcome::Going);
  EXPECT_EQ(board.thief->NowPoint, &grid(1, 0));
  EXPECT_TRUE(box.isTheifHide);
  EXPECT_TRUE(board.thief->hidden);
  // The count reads 2 after the turn that hid him, 1 after the next and 0 after a third. Until it
  // reaches 0 the box stays closed to the search.
  EXPECT_EQ(box.intervalTime, 2);
  EXPECT_EQ(ThiefTurn(board, driver), Outcome::Going);
  EXPECT_FALSE(box.isTheifHide);
  EXPECT_FALSE(board.thief->hidden);
  EXPECT_EQ(box.intervalTime, 1);
  // Closed to the search now: a thief turned back at (0,0) could not pass it.
  board.MoveAI(*board.thief, grid(0, 0));
  // With the count at 1 this does not open the box's point, so the corridor is cut at (1,0) and
  // the exit keeps step 0.
  board.GetTheifCanMovePoint();
  board.ClearAllPoint();
  board.GetAllMovePoint(grid(0, 0));
  EXPECT_EQ(grid(5, 0).step, 0);
  board.HideInBoxes();
  EXPECT_EQ(box.intervalTime, 0);
  // Closing the point first makes the check mean something: if the exit is reached afterwards, at
  // 5 moves, the call on the next line opened it.
  CloseGrandmasAndBoxes(board);
  board.GetTheifCanMovePoint();
  board.ClearAllPoint();
  board.GetAllMovePoint(grid(0, 0));
  EXPECT_EQ(grid(5, 0).step, 5) << "reopened";
}

TYPED_TEST(ChaseBoardTest, GrandmaWandersTwoTimesInThreeAndHidesTheThief) {
  int moved = 0;
  constexpr int kRuns = 600;
  for (int seed = 1; seed <= kRuns; ++seed) {
    TypeParam board(static_cast<std::uint64_t>(seed));
    // The grandma has one free neighbour, (1,0), as police hold both sides and the cell below is
    // blank. A move can thus be told simply by her having left (1,1).
    Layout<TypeParam> grid(board, {"P.P", "PGP", "T P"});
    board.MoveGrandmas();
    if (board.grandmas[0]->NowPoint != &grid(1, 1)) {
      ++moved;
      EXPECT_TRUE(grid(1, 1).isEnpty);
      EXPECT_FALSE(board.grandmas[0]->NowPoint->isEnpty);
    }
  }
  // Two thirds of 600 is 400. The margin of 60 is about five times the usual spread of 11 to 12.
  EXPECT_GT(moved, kRuns * 2 / 3 - 60);
  EXPECT_LT(moved, kRuns * 2 / 3 + 60);

  TypeParam board;
  Layout<TypeParam> grid(board, {"TG.", "..."});
  board.GetTheifCanMovePoint();
  // The thief is put on her point, and with him there she hides him and stays, whatever the draw
  // would have been.
  board.MoveAI(*board.thief, grid(1, 0));
  board.MoveGrandmas();
  EXPECT_TRUE(board.grandmas[0]->isTheifHide);
  EXPECT_EQ(board.grandmas[0]->NowPoint, &grid(1, 0));
}

TEST(ChaseBoard, ExitsOfEqualDistanceKeepTheirOrder) {
  mq::VaRudUd::Board board;
  auto& thief = board.AddPoint({0, 0});
  auto& left = board.AddPoint({-100, 0}, E_PointType::Exit, "left");
  auto& right = board.AddPoint({100, 0}, E_PointType::Exit, "right");
  auto& far = board.AddPoint({0, 200}, E_PointType::Exit, "far");
  auto& mid = board.AddPoint({0, 100});
  mq::VaRudUd::Board::Connect(thief, mid);
  mq::VaRudUd::Board::Connect(mid, far);
  // right is joined before left, although left was added first. The expected answer left therefore
  // shows that ties follow the order of adding exits, not of joining them.
  mq::VaRudUd::Board::Connect(thief, right);
  mq::VaRudUd::Board::Connect(thief, left);
  board.SetThief(thief);
  board.GetAllMovePoint(thief);
  EXPECT_EQ(board.GetNextPoint(), &left);
  EXPECT_EQ(board.endPoint, (std::vector<mq::VaRudUd::MovePoint*>{&left, &right, &far}));
  // Sorted by number alone, 0 would come first. It stands for not reached, so the choice must fall
  // on right with its 1.
  left.step = 0;
  EXPECT_EQ(board.GetNextPoint(), &right) << "an unreached exit is passed over";
}

}  // namespace
