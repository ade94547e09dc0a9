// The text grids of the sample levels: cells of every kind, rows turned bottom first, errors naming their line, and
// the guided level as the build wrote it.
#include "tools/grid_writer/grid_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/io/files.h"

namespace {

using hrx::tools::ParseGridText;
using mq::VezOzired::Direction;
using mq::VezOzired::EProps;

TEST(GridTextTest, CellsOfEveryKindWithTheBottomRowFirst) {
  const auto grid = ParseGridText("# top row first\n G   3v@2  R1010\n\n >@0  .   ^  # a comment\n");
  ASSERT_EQ(grid.width, 3);
  ASSERT_EQ(grid.height, 2);
  ASSERT_EQ(grid.cells.size(), 6u);
  EXPECT_EQ(grid.cells[0]->kind, EProps::Board);
  EXPECT_EQ(grid.cells[0]->dir, Direction::Right);
  EXPECT_EQ(grid.cells[0]->guideIndex, 0);
  EXPECT_FALSE(grid.cells[1]);
  EXPECT_EQ(grid.cells[2]->dir, Direction::Up);
  EXPECT_EQ(grid.cells[3]->kind, EProps::Gear);
  EXPECT_EQ(grid.cells[4]->kind, EProps::Number);
  EXPECT_EQ(grid.cells[4]->number, 3);
  EXPECT_EQ(grid.cells[4]->dir, Direction::Down);
  EXPECT_EQ(grid.cells[4]->guideIndex, 2);
  EXPECT_EQ(grid.cells[5]->show, (std::vector<std::int32_t>{1, 0, 1, 0}));
}

TEST(GridTextTest, MistakesNameTheirLine) {
  for (const std::string_view bad : {". .\n.\n", "x\n", "R12\n", ".@1\n", ">@\n", "q>\n"}) {
    EXPECT_THROW(ParseGridText(bad), std::runtime_error) << bad;
  }
  try {
    ParseGridText(". .\n. x\n");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos);
  }
}

TEST(GridTextTest, TheBuildWroteTheGuidedLevel) {
  const auto bytes = platform::ReadFileBytes(std::string(HRX_GRID_FOLDER) + "/level1.bytes");
  ASSERT_TRUE(bytes);
  // Version 2, 3 x 3; the middle row holds a board sliding right (guide 1) and one sliding up (guide 0).
  const std::int32_t values[] = {2, 3, 3, -1, -1, -1, 0, 1, 3, -1, 0, 0, 0, -1, -1, -1};
  ASSERT_EQ(bytes->size(), sizeof(values));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes->data() + 4 * i, 4);
    EXPECT_EQ(v, values[i]) << i;
  }
}

}  // namespace
