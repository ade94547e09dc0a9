// The ring-tower level file read from hand-written text, bad lines included, and the game's event bus.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/arcade/ridodevod/event_mgr.h"
#include "minigames/arcade/ridodevod/level_file.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::RidoDevod {
namespace {

using Masks = std::vector<std::vector<std::int32_t>>;

// The event table is reached through static calls and is not a member of this fixture, so a test
// that registers handlers also has to empty the table.
class LevelFileTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Console::SetEcho(false); }
  void TearDown() override { platform::EndRun(); }
};

// The blank line adds neither a ring nor a skip. In the second row the blanks around the numbers
// are dropped and the text after the closing quote is ignored, while its ring12 leaves the shape
// already taken alone.
TEST_F(LevelFileTest, ReadsRingsTopFirstAndTakesTheShapeFromTheFirstRingLine) {
  const auto file = ParseLevelFile(
      "id,shape,mask\n"
      "1,ring8,\"1,1,1\"\n"
      "\n"
      "2,ring12,\" 0 , 1 ,-3\",tail\n"
      "3,ring8,\"\"\"\n");
  EXPECT_EQ(file.shapeName, "ring8");
  EXPECT_EQ(file.brickList, (Masks{{1, 1, 1}, {0, 1, -3}}));
  // The empty mask of line 4 is no integer, so the line is skipped.
  EXPECT_EQ(file.skippedLines, 1);
}

TEST_F(LevelFileTest, HeaderOnlyOrNothingGivesAnEmptyStack) {
  // The last text looks like a good ring row, but the first line is taken as the header whatever
  // it holds, so it is passed over without counting as skipped.
  for (const char* text : {"", "id,shape,mask", "id,shape,mask\n", "1,ring8,\"1\"\n"}) {
    const auto file = ParseLevelFile(text);
    EXPECT_TRUE(file.brickList.empty()) << text;
    EXPECT_TRUE(file.shapeName.empty()) << text;
    EXPECT_EQ(file.skippedLines, 0) << text;
  }
}

TEST_F(LevelFileTest, CarriageReturnsStayOnTheirLineAndALoneOneIsSkipped) {
  // Lines end at the newline alone, so the carriage return stays behind the closing quote and is
  // ignored there. On the last line it is the only character, which makes that line non-empty and
  // unreadable: one skip.
  const auto file = ParseLevelFile("id,shape,mask\r\n1,ring10,\"0,1\"\r\n2,ring10,\"1\"\r\n\r\n");
  EXPECT_EQ(file.shapeName, "ring10");
  EXPECT_EQ(file.brickList, (Masks{{0, 1}, {1}}));
  EXPECT_EQ(file.skippedLines, 1);
}

TEST_F(LevelFileTest, LinesThatCannotBeReadAreSkippedAndReadingGoesOn) {
  struct Case {
    const char* line;
    const char* why;
  };
  for (const Case& c : {Case{"1,ring8,1,1,1", "no quote"}, Case{"ring8\"1,1\"", "one field before the quote"},
                        Case{"1,ring8,\"1,x\"", "not an integer"}, Case{"1,ring8,\"1.5\"", "not an integer"},
                        Case{"1,ring8,\"2147483648\"", "beyond 32 bits"}, Case{"1,ring8,\"1,,1\"", "empty piece"},
                        Case{"\r", "a lone carriage return"}}) {
    // The bad row stands between a header and a good row that ends without a newline. Getting
    // ring12 shows that a skipped row does not leave its ring8 behind as the shape.
    const auto file = ParseLevelFile(std::string("h\n") + c.line + "\n2,ring12,\"1\"");
    EXPECT_EQ(file.brickList, (Masks{{1}})) << c.why;
    EXPECT_EQ(file.shapeName, "ring12") << c.why;
    EXPECT_EQ(file.skippedLines, 1) << c.why;
  }
}

TEST_F(LevelFileTest, AMaskWithoutClosingQuoteRunsToTheLineEndAndHugeMasksAreRead) {
  EXPECT_EQ(ParseLevelFile("h\n1,ring8,\"1,0,-2147483648").brickList, (Masks{{1, 0, INT32_MIN}}));
  std::string huge = "h\n1,ring8,\"";
  // The comma goes before every piece but the first, since an empty piece would get the whole line
  // skipped.
  for (int i = 0; i < 10000; ++i) huge += i == 0 ? "1" : ",1";
  huge += "\"";
  EXPECT_EQ(ParseLevelFile(huge).brickList.at(0).size(), 10000u);
}

TEST_F(LevelFileTest, OnlyOnesAreWallsAndSegmentsPastTheMaskStayNormal) {
  const std::vector<std::int32_t> mask{1, 1, 1};
  int walls = 0;
  // The index runs to 7 over a mask of three, so 0 to 2 are walls and 3 to 7 must be answered
  // without reading the mask.
  for (std::size_t k = 0; k < 8; ++k) walls += IsWall(mask, k) ? 1 : 0;
  EXPECT_EQ(walls, 3);
  EXPECT_FALSE(IsWall({0, 2, -1}, 1));
  EXPECT_EQ(LevelFilePath(12), "raruzadevi/ridodevod/tablecsv/level12.csv");
}

TEST_F(LevelFileTest, EventsChainInOrderAndAnUnknownNameGivesNull) {
  std::vector<int> calls;
  EventMgr::RegisterEvent("Init", [&calls](const std::vector<platform::Value>*) {
    calls.push_back(1);
    return platform::Value(1);
  });
  // A second handler under the same name joins the first instead of replacing it. Both hold
  // references to locals of this test, so the table must be emptied before it returns.
  EventMgr::RegisterEvent("Init", [&calls](const std::vector<platform::Value>* args) {
    calls.push_back(2);
    return platform::Value(static_cast<int>(args == nullptr ? 0 : args->size()));
  });
  const std::vector<platform::Value> args{true, 3};
  // The first handler returned 1, so the 2 is the last handler's result: the size of the argument
  // list passed on to it.
  EXPECT_EQ(EventMgr::ExecuteEvent("Init", &args), platform::Value(2));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(EventMgr::ExecuteEvent("Missing", nullptr).IsEmpty());
  EXPECT_EQ(EventName(EventEnum::Init), "Init");
  EventMgr::DelEventAll();
  EXPECT_TRUE(EventMgr::ExecuteEvent("Init", nullptr).IsEmpty());
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LevelFileTest, AHandlerMayEmptyTheTableWhileItsChainRuns) {
  int second = 0;
  // The chain has to keep its handlers alive by itself: this one clears the table they were
  // registered in, yet the second still runs and its 7 is the result.
  EventMgr::RegisterEvent("Init", [](const std::vector<platform::Value>*) {
    EventMgr::DelEventAll();
    return platform::Value();
  });
  EventMgr::RegisterEvent("Init", [&second](const std::vector<platform::Value>*) {
    ++second;
    return platform::Value(7);
  });
  EXPECT_EQ(EventMgr::ExecuteEvent("Init", nullptr), platform::Value(7));
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(EventMgr::Has("Init"));
}

}  // namespace
}  // namespace mq::RidoDevod
