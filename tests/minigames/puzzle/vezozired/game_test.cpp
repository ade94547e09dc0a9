// The tap-to-slide game played over the packed sample content on a stepped clock: levels played to their end by
// scripted touches, with the host's loader answering at once or a frame later; the host's own calls in the middle
// of a round; the grid queries, quarter turns and camera sizes as tables.
#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"
#include "log_capture.h"
#include "minigames/host/launch_request.h"
#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/vezozired/pools.h"
#include "platform/audio/audio_clip.h"
#include "support/client_test.h"

namespace {

using mq::GAME_STATE;
using mq::VezOzired::BoardBehaviour;
using mq::VezOzired::Direction;
using mq::VezOzired::EGameState;
using mq::VezOzired::EProps;
using mq::VezOzired::NumberBehaviour;
using mq::VezOzired::RotateElement;

// Runs each case twice, once with the loader answering inside the request and once with the answer
// held until the next Step(). Both orders have to lead to the same round, so the cases wait by
// frames and don't rely on when a template arrives.
class VezOziredGameTest : public hrx::test::VezOziredFixture<hrx::test::ClientTest>,
                          public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    VezOziredFixture::SetUp();
    // Set before a level is opened, because the camera is fitted to the screen when the round is
    // built. 720 / 1280 is exactly 0.5625, the aspect at which four columns still keep the camera
    // size of 5.
    platform::Screen::SetSize(720, 1280);
    // HostLoader() reads this flag at each request, so it only has to be set before Open().
    late = GetParam();
  }
};

TEST_P(VezOziredGameTest, TheGuideLevelIsPlayedToItsFinish) {
  hrx::test::LogCapture log;
  Open(1);
  // Two steps are needed. Step() moves the pending answers out before it runs them, so the UI
  // request made while the root is being delivered lands in the emptied list and waits for the
  // second Step().
  if (late) {
    EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
    ASSERT_EQ(requests.size(), 1u) << "the UI template is asked for only after the root arrived";
    Step();
    EXPECT_EQ(Enter::Instance().State(), GAME_STATE::LOADING);
    ASSERT_EQ(requests.size(), 2u);
    Step();
  }
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING);
  EXPECT_EQ(requests, (std::vector<std::string>{"raruzadevi/vezozired/prefab/gameroot.prefab",
                                                "raruzadevi/vezozired/prefab/ui.prefab"}));
  Step(3);
  EXPECT_EQ(Game::Instance().GuideIndex, 0);
  EXPECT_EQ(Boards(), 2);

  Tap(0, 1);  // step 1: the guide lets only step 0 through
  // Five more frames give a wrongly accepted tap time to show before the counts are read.
  Step(5);
  EXPECT_EQ(Boards(), 2);
  EXPECT_EQ(Game::Instance().CurStep, 0);

  Tap(2, 1);  // step 0 slides up, off the screen
  EXPECT_EQ(Boards(), 1) << "taken out of the grid in the tap itself";
  EXPECT_EQ(Game::Instance().GuideIndex, 1);
  // 40 frames of 0.02 s are 0.8 s, time for the first slide to end before the next tap.
  Step(40);
  Tap(0, 1);
  EXPECT_EQ(Boards(), 0);
  // The board count is already 0 here, but the result is sent later, so frames are run until the
  // message arrives. The wait stops at the first new message, which lets the next line demand
  // exactly one.
  StepUntilMessage();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].name, "Finish");
  EXPECT_EQ(Finishes(true), 1) << "[true, 51]";
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::FINISH);
  EXPECT_TRUE(log.Has("Finish"));
  EXPECT_TRUE(log.Has("剩余：0"));

  Enter::Instance().Close();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].name, "Close");
  EXPECT_FALSE(messages[1].hasValues) << "a null array";
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::NONE);
  // The root is looked for a frame after Close, so the case does not demand that it vanish inside
  // the call.
  Step();
  EXPECT_EQ(platform::SceneObject::Find("VezOziredRoot"), nullptr);
}

// Loses by play and not by the host's call: after the slide no board can leave, and the game
// itself has to notice this and report it once.
TEST_P(VezOziredGameTest, OneWrongSlideLosesTheRound) {
  OpenAndPlay(5);
  Tap(0, 3);  // down onto the board at the bottom: the four boards lock each other
  Step(30);
  ASSERT_EQ(ElementAt<BoardBehaviour>(0, 1) != nullptr, true) << "stopped next to the board below it";
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Over);
  // The state turns to Over before the result has to be sent. If Finish had already come during
  // the 30 frames, this wait would run its full 400 frames and the count below would still hold,
  // since Finishes() looks through all messages.
  StepUntilMessage();
  EXPECT_EQ(Finishes(false), 1) << "[false, 51]";
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::FINISH);
  Enter::Instance().Fail();
  EXPECT_EQ(messages.size(), 1u) << "a second Fail sends nothing";
  // The tap needs an element in its cell, otherwise Tap() itself fails. Here the board is there
  // and the round's state is what must refuse it.
  Tap(1, 1);
  Step(20);
  EXPECT_EQ(Boards(), 4) << "no tap counts once the round is over";
}

// Unlike a loss by play, the host's Fail has sent its Finish by the time it returns, so no frames
// are run before the count.
TEST_P(VezOziredGameTest, TheHostFailsResetsAndClosesInTheMiddleOfARound) {
  OpenAndPlay(2);
  Enter::Instance().Fail();
  EXPECT_EQ(Finishes(false), 1);
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Over);
  Tap(2, 1);
  Step(20);
  EXPECT_EQ(Boards(), 4) << "no tap counts after the host's Fail";

  // Emptied so that the count below covers only what Reset asks for. The messages are kept: the
  // final size of 2, one Finish and one Close, also shows that Reset sends nothing.
  requests.clear();
  Enter::Instance().Reset();
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::PLAYING) << "at once, even while the templates load";
  // Three frames cover the late loader too: the root is answered in the first and the UI in the
  // second, which leaves one for the new round.
  Step(3);
  EXPECT_EQ(requests.size(), 2u) << "both templates again";
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Battle);
  EXPECT_EQ(Boards(), 4);
  // The same cell that was refused after Fail, so the difference comes from Reset alone.
  Tap(2, 1);
  EXPECT_EQ(Boards(), 3);

  Enter::Instance().Close();
  EXPECT_EQ(messages.back().name, "Close");
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::NONE);
  // Close follows the tap by no frames, so the board's slide has had two frames at most. These 30
  // frames let anything left over from it run and show that it sends no message.
  Step(30);
  EXPECT_EQ(platform::SceneObject::Find("VezOziredRoot"), nullptr);
  EXPECT_EQ(messages.size(), 2u) << "nothing after Close";
}

INSTANTIATE_TEST_SUITE_P(Loaders, VezOziredGameTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Late" : "AtOnce"; });

// For rules that do not depend on the loader's timing: late keeps its default of false, so the
// templates arrive inside Open(). A case that needs the delay sets the flag itself.
class VezOziredRulesTest : public hrx::test::VezOziredFixture<hrx::test::ClientTest> {
 protected:
  void SetUp() override {
    VezOziredFixture::SetUp();
    platform::Screen::SetSize(720, 1280);
  }
};

TEST_F(VezOziredRulesTest, ACloseBeforeTheTemplatesArriveBuildsNothing) {
  late = true;
  Open(1);
  Enter::Instance().Close();
  // The root's answer is delivered here, after Close. It must neither build the root nor go on to
  // ask for the UI template, hence the single request below.
  Step(3);
  EXPECT_EQ(Enter::Instance().State(), GAME_STATE::NONE);
  EXPECT_EQ(platform::SceneObject::Find("VezOziredRoot"), nullptr);
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(VezOziredRulesTest, GearsSwallowBoardsAndNumbersTurnIntoBoards) {
  OpenAndPlay(2);
  auto* board = ElementAt<BoardBehaviour>(0, 2);
  ASSERT_NE(board, nullptr);
  Tap(0, 2);  // right, into the gear at the end of the row
  Step(40);
  EXPECT_EQ(Boards(), 3);
  EXPECT_FALSE(board->skin->Owner().ActiveSelf()) << "swallowed";
  // The board has left the grid but its component can still be read. It ends in the column of the
  // gear, which keeps its own cell.
  EXPECT_FLOAT_EQ(board->Transform().Position().x, At(4, 2)->Transform().Position().x);
  Enter::Instance().Close();

  // A second level in the same case. The first was closed without a result, so the single Finish
  // counted at the end belongs to this one.
  OpenAndPlay(3);
  auto* number = ElementAt<NumberBehaviour>(0, 2);
  ASSERT_NE(number, nullptr);
  Tap(2, 3);
  Step(20);
  EXPECT_EQ(number->_number, 1);
  EXPECT_EQ(Boards(), 1);
  // This move takes the last board away while the number turns into a new one. The count must not
  // be taken as 0 in between, or the round would be won too early.
  Tap(3, 1);
  Step(20);
  // The cell is read again, because the element standing there is now another one and the number's
  // pointer no longer describes it.
  auto* made = ElementAt<BoardBehaviour>(0, 2);
  ASSERT_NE(made, nullptr) << "the number became a board after the second move";
  EXPECT_EQ(made->Dir(), Direction::Right);
  // Pointing right is a quarter turn clockwise from up, -90 degrees about z, which reads back as
  // 270.
  EXPECT_NEAR(made->arrow->LocalEulerAngles().z, 270, 0.01);
  EXPECT_EQ(Boards(), 1) << "the round goes on";
  Tap(0, 2);
  StepUntilMessage();
  EXPECT_EQ(Finishes(true), 1);
}

// Only boards decide the win: both gears are still in the grid when the count of boards reaches 0.
TEST_F(VezOziredRulesTest, TheLastBoardWinsWhileGearsRemain) {
  OpenAndPlay(2);
  for (auto [x, y] : {std::pair{0, 2}, {2, 3}, {2, 1}, {4, 0}}) {
    Tap(x, y);
    Step(40);
  }
  EXPECT_EQ(Boards(), 0);
  EXPECT_EQ(Grid().GetCount(EProps::Gear), 2);
  StepUntilMessage();
  EXPECT_EQ(Finishes(true), 1);
}

TEST_F(VezOziredRulesTest, ATurnThatWouldFreeABoardOnlyAtThreeQuartersKeepsTheRoundGoing) {
  OpenAndPlay(1);
  using enum EProps;
  // Row 0 first: a number, then the rotate element, then a number and a board pointing left above the centre.
  PlayGrid(3, 3,
           {Cell(Number, Direction::Up, 3), std::nullopt, std::nullopt, std::nullopt, Cell(Rotate), std::nullopt,
            Cell(Number, Direction::Up, 3), Cell(Board, Direction::Left), std::nullopt});
  // The board starts at (1, 2) and points left. A quarter turn takes it to (2, 1), blocked by the
  // rotate element; a half turn to (1, 0), blocked by the number at (0, 0); three quarters to (0,
  // 1), where only the edge lies ahead. A check that tried fewer turns would end the round
  // wrongly.
  auto* rotate = ElementAt<RotateElement>(1, 1);
  auto* board = ElementAt<BoardBehaviour>(1, 2);
  ASSERT_NE(rotate, nullptr);
  ASSERT_NE(board, nullptr);
  // Both numbers stand diagonally to the centre, so the board is the only neighbour.
  ASSERT_EQ(rotate->Neighbours().size(), 1u);
  EXPECT_NE(Grid().CanMove(*board, Direction::Left), nullptr) << "blocked by the number";
  EXPECT_TRUE(rotate->CanMove());
  EXPECT_FALSE(rotate->IsOver()) << "a quarter and a half turn keep it blocked, three quarters free it";
  // Set by hand as if a move were under way, because the check is called directly here and not at
  // the end of a tap.
  Game::Instance().isAction = true;
  Game::Instance().CheckGameResult();
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Battle);
  EXPECT_FALSE(Game::Instance().isAction) << "the check releases the action";

  board->isMove = true;  // its only neighbour in the middle of a slide
  EXPECT_FALSE(rotate->CanMove());
}

TEST_F(VezOziredRulesTest, ARotationTurnsItsNeighboursAQuarterTurn) {
  OpenAndPlay(4);
  auto* rotate = ElementAt<RotateElement>(2, 2);
  ASSERT_NE(rotate, nullptr);
  // The elements are remembered before the turn, so that afterwards the cells can be compared by
  // identity and not just by kind.
  auto* up = At(2, 3);
  auto* right = At(3, 2);
  auto* down = At(2, 1);
  EXPECT_EQ(rotate->Neighbours().size(), 3u) << "above, right and below; the board at (1, 3) is diagonal";
  struct Turn {
    platform::Vector2Int from, quarter, half, threeQuarters;
  };
  // The turn is clockwise about (2, 2): an offset (dx, dy) becomes (dy, -dx). For (2, 3) the
  // offset (0, 1) becomes (1, 0), which is the cell (3, 2). The other columns apply the same step
  // two and three times.
  const Turn table[] = {
      {{2, 3}, {3, 2}, {2, 1}, {1, 2}},
      {{3, 2}, {2, 1}, {1, 2}, {2, 3}},
      {{2, 1}, {1, 2}, {2, 3}, {3, 2}},
  };
  for (const Turn& t : table) {
    auto* element = dynamic_cast<mq::VezOzired::ElementBase*>(At(t.from.x, t.from.y));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->CalNewMapIndex(*rotate), t.quarter);
    EXPECT_EQ(element->CalNewMapIndex1(*rotate), t.half);
    EXPECT_EQ(element->CalNewMapIndex2(*rotate), t.threeQuarters);
  }
  EXPECT_TRUE(rotate->CanMove());
  Tap(1, 3);  // blocked by the board below it's right: nothing claimed
  EXPECT_FALSE(Game::Instance().isAction);
  Tap(2, 2);
  EXPECT_TRUE(rotate->isMove);
  Step(60);
  EXPECT_FALSE(rotate->isMove);
  EXPECT_EQ(At(3, 2), up) << "above went right";
  EXPECT_EQ(At(2, 1), right) << "right went below";
  EXPECT_EQ(At(1, 2), down) << "below went left";
  // The cell on the left was empty before the turn, and that gap has moved to the top.
  EXPECT_EQ(At(2, 3), nullptr);
  EXPECT_EQ(dynamic_cast<BoardBehaviour*>(up)->Dir(), Direction::Down) << "boards keep their direction";
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Battle);
  // The order matters. The board at (1, 3) points right and is free now that (2, 3) is empty, and
  // it has to leave before the board at (1, 2), which points up through its cell.
  for (auto [x, y] : {std::pair{1, 3}, {3, 2}, {2, 1}, {1, 2}}) {
    Tap(x, y);
    Step(40);
  }
  StepUntilMessage();
  EXPECT_EQ(Finishes(true), 1);
}

TEST_F(VezOziredRulesTest, GridQueries) {
  OpenAndPlay(4);
  auto& grid = Grid();
  struct Query {
    platform::Vector2Int at;
    Direction direction;
    platform::Vector2Int next;    // (-1, -1): nothing
    platform::Vector2Int beyond;  // (-1, -1): nothing
  };
  // Level 4: boards at (1,3) right, (2,3) down, (3,2) left, (2,1) up around the rotate element at (2,2).
  const Query table[] = {
      {{1, 3}, Direction::Right, {2, 3}, {2, 3}},    {{1, 3}, Direction::Left, {-1, -1}, {-1, -1}},
      {{2, 3}, Direction::Down, {2, 2}, {2, 1}},  // the farthest below
      {{2, 1}, Direction::Up, {2, 2}, {2, 2}},    // the nearest above
      {{3, 2}, Direction::Left, {2, 2}, {2, 2}},     {{3, 2}, Direction::Up, {-1, -1}, {-1, -1}},
      {{2, 1}, Direction::Down, {-1, -1}, {-1, -1}},
  };
  // Turns a null answer into (-1, -1), so that one table can hold both found cells and empty
  // answers.
  auto cellOf = [](mq::VezOzired::MapNode* node) { return node ? node->mapIndex : platform::Vector2Int{-1, -1}; };
  for (const Query& q : table) {
    mq::VezOzired::MapNode* node = At(q.at.x, q.at.y);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(cellOf(grid.GetNextNode(*node, q.direction)), q.next) << q.at.x << "," << q.at.y;
    EXPECT_EQ(cellOf(grid.HasBlock(*node, q.direction)), q.beyond) << q.at.x << "," << q.at.y;
    EXPECT_EQ(cellOf(grid.GetNextNodeByIndex(q.at, q.direction)), q.next);
  }
  std::vector<mq::VezOzired::MapNode*> row;
  grid.GetRow(3, row);
  // Empty cells are kept as null, so an entry's position in the list is its column.
  EXPECT_EQ(row.size(), 5u);
  EXPECT_EQ(row[1], At(1, 3));
  EXPECT_EQ(row[0], nullptr);
  EXPECT_EQ(grid.GetCount(EProps::Rotate), 1);
  EXPECT_EQ(grid.GetCount(EProps::Number), 0);
  // The grid has columns 0 to 4, so column 5 is the first one past the edge.
  EXPECT_THROW(Game::Instance().GetNodeByIndex({5, 0}), platform::IndexError);

  // A gear in the way does not block the adjacent test, but it is what lies beyond.
  Enter::Instance().Close();
  OpenAndPlay(2);
  mq::VezOzired::MapNode* board = At(2, 3);
  EXPECT_EQ(Grid().GetNextNode(*board, Direction::Up), nullptr);
  EXPECT_EQ(Grid().HasBlock(*board, Direction::Up), At(2, 4));
}

TEST(VezOziredCameraTest, CameraSizes) {
  struct Fit {
    int columns;
    float aspect;
    float size;
    bool scalesBackground;
  };
  // At 9 / 16 a grid wider than four columns gets columns + 1, so 5 gives 6. On the narrower 9 /
  // 19.5 screen 3.6 / aspect is 7.8, which beats 5 + 2 for four columns but not 9 + 2 for eight.
  const Fit table[] = {
      {4, 9.0f / 16, 5, false},  // 0.5625 is not below 0.5625
      {5, 9.0f / 16, 6, true},     {8, 9.0f / 16, 9, true}, {4, 9.0f / 19.5f, 7.8f, true},  // max(5 + 2, 3.6 / aspect)
      {8, 9.0f / 19.5f, 11, true},                                                          // max(9 + 2, 7.8)
      {3, 3.0f / 4, 5, false},
  };
  for (const Fit& f : table) {
    const auto fit = mq::VezOzired::FitCamera(f.columns, f.aspect);
    EXPECT_NEAR(fit.size, f.size, 1e-4) << f.columns << " columns at " << f.aspect;
    EXPECT_EQ(fit.scalesBackground, f.scalesBackground);
    if (f.scalesBackground) EXPECT_NEAR(fit.backgroundScale, f.size / 6.14f, 1e-4);
  }
}

TEST_F(VezOziredRulesTest, TheRoundFitsTheCameraToItsGrid) {
  // Replaces the size from SetUp before the level opens. 900 / 1950 is the 9 / 19.5 of the camera
  // table, whose row for four columns gives the 7.8 expected here.
  platform::Screen::SetSize(900, 1950);
  OpenAndPlay(1);
  auto* res = mq::VezOzired::ResBehaviour::Instance();
  EXPECT_NEAR(res->camera->orthographicSize, 7.8f, 1e-3);
  EXPECT_NEAR(res->bg->Transform().LocalScale().x, 7.8f / 6.14f, 1e-3);
}

TEST_F(VezOziredRulesTest, RemoveSoundsClimbTheirListAndStartAgainAfterAPause) {
  OpenAndPlay(1);
  auto* sound = mq::VezOzired::SoundMgr::Instance();
  ASSERT_NE(sound, nullptr);
  sound->boardList.clear();
  // Four clips, one more than the climb below reaches, so the return to 0 cannot come from running
  // off the end of the list.
  for (int i = 0; i < 4; ++i) sound->boardList.emplace_back(&platform::AudioClip::Create("remove", 100, 1, 8000));
  std::vector<int> played;
  for (int frames : {1, 25, 25, 150}) {  // 0.5 s and 3 s apart
    Step(frames);
    // Read before the call, so each entry shows what the call before it left behind. The last
    // entry is still 2 after the 3 s: the pause alone changes nothing, and the next call is what
    // starts the list again.
    played.push_back(sound->_index);
    sound->PlayRemoveBoardSound();
  }
  EXPECT_EQ(played, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(sound->_index, 0) << "the pause of 3 s starts the list again";
  sound->PlayRemoveBoardSound();
  sound->PlayWrongSound();
  EXPECT_EQ(sound->_index, 0);
}

TEST_F(VezOziredRulesTest, AHostSettingsRefreshSetsTheEffectsVolumeAndLeavesTheMusic) {
  // Set before the level opens, because the sound manager takes its volume when it starts.
  Enter::SEVolume = 0.25f;
  OpenAndPlay(1);
  auto* sound = mq::VezOzired::SoundMgr::Instance();
  auto* res = mq::VezOzired::ResBehaviour::Instance();
  EXPECT_FLOAT_EQ(sound->mOneShotSource->volume, 0.25f) << "the effects start at the game's volume";
  // A value of its own, so that a refresh which also wrote to the music would be seen.
  res->bgm->volume = 0.5f;
  const std::vector<platform::Value> refresh{platform::Value(true)};
  mq::AudioMgr::Instance()->OnValidate(refresh);
  EXPECT_FLOAT_EQ(Enter::SEVolume, mq::RefHotUtil::GetSoundSetting());
  EXPECT_FLOAT_EQ(sound->mOneShotSource->volume, Enter::SEVolume) << "at once";
  EXPECT_FLOAT_EQ(res->bgm->volume, 0.5f);
  Enter::Instance().Close();
  Step();
  mq::AudioMgr::Instance()->OnValidate(refresh);  // the action outlives the sound manager and reaches nothing
  // The volume is static and outlives this case, so it is put back for the ones that follow.
  Enter::SEVolume = 1;
}

TEST_F(VezOziredRulesTest, ADamagedGridFileGivesNoRound) {
  hrx::test::LogCapture log;
  OpenAndPlay(1);
  auto& broken = platform::AssetStore::Make<platform::TextAsset>("broken.bytes");
  broken.bytes = {2, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};  // 16 cells promised, one id given
  auto& configs = platform::AssetStore::Make<mq::VezOzired::LevelConfigs>("broken.asset");
  configs.maps.emplace_back(&broken);
  auto* res = mq::VezOzired::ResBehaviour::Instance();
  res->levelConfigs = &configs;
  // The level stays open and only the round is rebuilt, so Init reads the damaged file in place of
  // the packed one.
  Game::Instance().CleanGameObj();
  Game::Instance().Init();
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Ready) << "no taps count";
  EXPECT_TRUE(log.Has("broken.bytes"));
  EXPECT_TRUE(log.Has("level 1 cannot be played"));
  EXPECT_FALSE(Game::Instance().CanTouch());
  // The host hears it, to show the player.
  EXPECT_EQ(mq::MiniGameLaunchFailure(), "VezOzired: level 1 cannot be played: its grid file broken.bytes is damaged");
}

// The grid itself can be read here; it is the guide built from it that cannot hold step 0 twice.
// The failure therefore names the guide and not the grid file as damaged.
TEST_F(VezOziredRulesTest, GuideStepsGivenTwiceRefuseTheGridWithoutACrash) {
  hrx::test::LogCapture log;
  OpenAndPlay(1);  // a guide level
  auto& clash = platform::AssetStore::Make<platform::TextAsset>("clash.bytes");
  // Version 2, 2 x 1: two boards pointing right, both given guide step 0.
  for (std::int32_t value : {2, 2, 1, 0, 0, 3, 0, 0, 3}) {
    // Writes each value as four bytes, lowest first: 3 becomes 3, 0, 0, 0, and -1 would become
    // four bytes of 255.
    for (int shift = 0; shift < 32; shift += 8) clash.bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  auto& configs = platform::AssetStore::Make<mq::VezOzired::LevelConfigs>("clash.asset");
  configs.maps.emplace_back(&clash);
  mq::VezOzired::ResBehaviour::Instance()->levelConfigs = &configs;
  Game::Instance().CleanGameObj();
  EXPECT_NO_THROW(Game::Instance().Init());
  EXPECT_EQ(Game::Instance().CurGameState, EGameState::Ready) << "no taps count";
  EXPECT_EQ(Game::Instance().GuideIndex, -1);
  EXPECT_TRUE(log.Has("the guide of the grid file clash.bytes was refused"));
  EXPECT_TRUE(log.Has("level 1 cannot be played"));
  ASSERT_NE(mq::VezOzired::GuideBehaviour::Instance(), nullptr);
  EXPECT_FALSE(mq::VezOzired::GuideBehaviour::Instance()->Owner().ActiveSelf());
  EXPECT_FALSE(Game::Instance().CanTouch());
  EXPECT_EQ(mq::MiniGameLaunchFailure(),
            "VezOzired: level 1 cannot be played: the guide of its grid file clash.bytes is damaged");
}

// The delay given to Recycle decides when an object goes idle: 0 waits for the next frame, -1 acts
// inside the call.
TEST_F(VezOziredRulesTest, PooledObjectsComeBackAtOnceOrAFrameLater) {
  auto& holder = platform::SceneObject::Create("Pools");
  holder.SetActive(false);  // made when shown, after its fields are set
  auto& pool = holder.AddComponent<mq::VezOzired::PrefabPoolManager>();
  auto& prototype = platform::SceneObject::Create("Spark");
  prototype.SetActive(false);
  mq::VezOzired::PrefabItem item;
  item.assetPath = "spark";
  item.assetObj = &prototype;
  pool.mPrefabArr.push_back(item);
  pool.RootTrans = &holder.Transform();
  holder.SetActive(true);
  ASSERT_EQ(mq::VezOzired::PrefabPoolManager::Instance(), &pool);
  EXPECT_EQ(pool.Get("nothing"), nullptr);
  platform::SceneObject* spark = pool.Get("spark");
  ASSERT_NE(spark, nullptr);
  // Made active by hand, so that the checks after Recycle see a real change from active to
  // inactive.
  spark->SetActive(true);
  pool.Recycle(spark, 0);
  EXPECT_TRUE(spark->ActiveSelf()) << "not before the next frame";
  Step();
  EXPECT_FALSE(spark->ActiveSelf());
  // An idle object is kept under the pool's root transform.
  EXPECT_EQ(spark->Transform().Parent(), &holder.Transform());
  EXPECT_EQ(pool.Get("spark"), spark) << "the idle one comes back, active";
  EXPECT_TRUE(spark->ActiveSelf());
  pool.Recycle(spark, -1);
  EXPECT_FALSE(spark->ActiveSelf()) << "at once";
  auto& stray = platform::SceneObject::Create("Stray");
  pool.Recycle(&stray, -1);
  EXPECT_TRUE(stray.IsDestroyed()) << "an object of no pool is destroyed";
}

}  // namespace
