// The grid file against bytes written out by hand in each version, its writers, the placement operations and the
// element factory's pools.
#include "minigames/puzzle/vezozired/grid_file.h"

#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "log_capture.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using hrx::test::GridElement;
using hrx::test::Ints;
using mq::VezOzired::Direction;
using mq::VezOzired::EProps;
using mq::VezOzired::Grid;
using mq::VezOzired::MapNode;
using mq::VezOzired::MapUtils;
using mq::VezOzired::NodeLists;
using mq::VezOzired::NodeRecord;

class GridFileTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    factory = &hrx::test::MakeGridFactory();
  }
  GridElement* At(int column, int row) { return dynamic_cast<GridElement*>(grid[row][column].Get()); }
  void Load(const std::vector<std::uint8_t>& bytes) { MapUtils::LoadFileToMap(bytes, grid, nullptr, *factory, &lists); }

  mq::VezOzired::MapNodeFactory* factory = nullptr;
  Grid grid;
  NodeLists lists;
};

// One board (guide -1, pointing right) in column 0 and nothing in column 1, in each version.
TEST_F(GridFileTest, EachVersionReadsTheSameBoard) {
  const std::vector<std::uint8_t> files[] = {
      Ints({2, 2, 1, 0, -1, 3, -1}),  // version 2 carries the guide step: 7 values
      Ints({1, 2, 1, 0, 3, -1}),      // version 1 does not: 6 values
      Ints({3, 2, 1, 0, 3, -1}),      // nor does version 3
  };
  for (const auto& file : files) {
    Load(file);
    ASSERT_EQ(mq::VezOzired::GridWidth(grid), 2);
    ASSERT_EQ(mq::VezOzired::GridHeight(grid), 1);
    GridElement* board = At(0, 0);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(grid[0][1]);
    EXPECT_EQ(board->Owner().Name(), "0-0");
    EXPECT_EQ(board->Transform().Position(), platform::Vector3(-0.5f, 0, 0));
    EXPECT_EQ(board->record.dir, Direction::Right);
    EXPECT_EQ(board->record.guideIndex, -1);
    EXPECT_EQ(board->ID(), 0);
    EXPECT_EQ(board->mapIndex, platform::Vector2Int(0, 0));
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0].size(), 1u);
    EXPECT_TRUE(lists[1].empty());
  }
}

TEST_F(GridFileTest, RecordsOfEveryKind) {
  // 2 x 2: a gear with guide 0, a rotate element of four arms with guide 1, a number 2 pointing down, nothing.
  Load(Ints({2, 2, 2, 1, 0, 2, 1, 1, 0, 1, 0, 3, -1, 2, 1, -1}));
  EXPECT_EQ(At(0, 0)->record.kind, EProps::Gear);
  EXPECT_EQ(At(0, 0)->record.guideIndex, 0);
  EXPECT_EQ(At(1, 0)->record.show, (std::vector<std::int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(At(1, 0)->record.guideIndex, 1);
  EXPECT_EQ(At(0, 1)->record.number, 2);
  EXPECT_EQ(At(0, 1)->record.dir, Direction::Down);
  EXPECT_EQ(At(0, 1)->Owner().Name(), "0-1");
  EXPECT_FALSE(grid[1][1]);
  EXPECT_EQ(lists[1].size() + lists[2].size() + lists[3].size(), 3u);
  // An id without a template (7) leaves its cell empty and reads nothing more.
  Load(Ints({1, 2, 1, 7, 0, 1}));
  EXPECT_FALSE(grid[0][0]);
  EXPECT_EQ(At(1, 0)->record.dir, Direction::Down);
}

TEST_F(GridFileTest, VersionZeroChangesNothingButTheLists) {
  Load(Ints({1, 1, 1, 0, 0}));
  GridElement* before = At(0, 0);
  Load(Ints({0, 5, 5}));
  EXPECT_EQ(At(0, 0), before);
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_TRUE(lists[0].empty());
}

TEST_F(GridFileTest, WritersWriteVersionTwo) {
  Load(Ints({1, 2, 1, 0, 3, -1}));
  EXPECT_EQ(MapUtils::SaveMapToBytes(grid), Ints({2, 2, 1, 0, -1, 3, -1}));
  const std::vector<std::optional<NodeRecord>> cells{
      NodeRecord{EProps::Number, 4, Direction::Left, 3, {}}, std::nullopt,
      NodeRecord{EProps::Rotate, -1, Direction::Up, 0, {0, 1, 1, 0}}, NodeRecord{EProps::Gear, -1, {}, 0, {}}};
  const auto written = mq::VezOzired::WriteGridFile(2, 2, cells);
  EXPECT_EQ(written, Ints({2, 2, 2, 3, 4, 3, 2, -1, 2, -1, 0, 1, 1, 0, 1, -1}));
  Load(written);
  EXPECT_EQ(MapUtils::SaveMapToBytes(grid), written);
  EXPECT_THROW(mq::VezOzired::WriteGridFile(3, 1, cells), std::invalid_argument);

  const auto path = DataFolder() / "grid.bytes";
  ASSERT_TRUE(MapUtils::SaveMapToFile(grid, path));
  Grid opened;
  ASSERT_TRUE(MapUtils::OpenLoadFileToMap(opened, nullptr, *factory, path));
  EXPECT_EQ(MapUtils::SaveMapToBytes(opened), written);
  EXPECT_FALSE(MapUtils::OpenLoadFileToMap(opened, nullptr, *factory, DataFolder() / "missing.bytes"));
}

TEST_F(GridFileTest, DamagedFilesAreRefusedBeforeTheyAllocate) {
  const std::vector<std::uint8_t> refused[] = {
      Ints({2, -1, 3}),                   // a negative size
      Ints({2, 65536, 65536, 0}),         // more cells than the bytes hold
      Ints({2, 0x7fffffff, 0x7fffffff}),  // a product past 32 bits
      Ints({2, 0, 0x7fffffff}),           // rows without columns
      Ints({2, 1, 1, 0, -1, 9}),          // no such direction
      Ints({2, 1}),                       // ends inside the sizes
      {2, 0, 0},                          // ends inside the version
  };
  for (const auto& file : refused) {
    grid.clear();
    EXPECT_THROW(Load(file), platform::FormatError);
    EXPECT_LE(grid.size(), 1u);
  }
  Load(Ints({2, 0x7fffffff, 0}));  // columns without rows: nothing to read and nothing made
  EXPECT_TRUE(grid.empty());
  hrx::test::LogCapture log;
  EXPECT_FALSE(MapUtils::LoadFileToMap("level3.bytes", Ints({2, 9, 9}), grid, nullptr, *factory, &lists));
  EXPECT_EQ(log.Count("the grid file level3.bytes was refused", platform::LogType::kError), 1);
}

TEST_F(GridFileTest, AFileThatEndsEarlyKeepsWhatItPlaced) {
  // 3 x 1 with room for three ids, but the second board's direction is missing.
  EXPECT_THROW(Load(Ints({1, 3, 1, 0, 2, 0})), platform::FormatError);
  ASSERT_NE(At(0, 0), nullptr);
  EXPECT_EQ(At(0, 0)->record.dir, Direction::Left);
  EXPECT_EQ(lists[0].size(), 1u);
}

TEST_F(GridFileTest, PlacementKeepsToTheGrid) {
  grid = MapUtils::CreateEmptyMap(3, 2);
  MapNode* wide = factory->Get(0);
  wide->width = 2;
  EXPECT_FALSE(MapUtils::SetNodeToMap({2, 0}, wide, grid));  // past the right edge
  EXPECT_FALSE(MapUtils::SetNodeToMap({-1, 0}, wide, grid));
  ASSERT_TRUE(MapUtils::SetNodeToMap({1, 1}, wide, grid));
  EXPECT_EQ(grid[1][1].Get(), wide);
  EXPECT_EQ(grid[1][2].Get(), wide);
  EXPECT_EQ(wide->Transform().Position(), platform::Vector3(0, 0.5f, 0));
  EXPECT_EQ(wide->GetIndex(grid), platform::Vector2Int(1, 1));
  MapNode* small = factory->Get(1);
  ASSERT_TRUE(MapUtils::SetNodeToMap({0, 1}, small, grid));
  std::vector<MapNode*> found;
  MapUtils::NodeCast({0, 1}, wide, grid, found);  // a 2 x 1 footprint at (0, 1) meets the gear and the board
  EXPECT_EQ(found, (std::vector<MapNode*>{small}));
  found.clear();
  MapUtils::NodeCast({1, 1}, nullptr, grid, found);
  EXPECT_EQ(found, (std::vector<MapNode*>{wide}));
  MapUtils::ReleaseNode(wide, grid, *factory);
  EXPECT_FALSE(grid[1][1]);
  EXPECT_FALSE(grid[1][2]);
  EXPECT_FALSE(wide->Owner().ActiveSelf());
  ASSERT_TRUE(MapUtils::SetNodeToMap({0, 1}, nullptr, grid));
  EXPECT_FALSE(grid[1][0]);

  auto& background = platform::SceneObject::Create("Background");
  grid = MapUtils::CreateEmptyMap(4, 3, &background.Transform());
  EXPECT_EQ(background.Transform().LocalScale(), platform::Vector3(4, 3, 1));
}

TEST_F(GridFileTest, TheFactoryPoolsEachElementOnce) {
  factory->root->SetLocalScale({2, 4, 1});
  MapNode* board = factory->Get(0);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Transform().LocalScale(), platform::Vector3(0.5f, 0.25f, 1));
  EXPECT_EQ(board->Transform().Parent(), factory->root.Get());
  factory->Release(0, board);
  factory->Release(0, board);
  EXPECT_EQ(factory->pools[0].size(), 1u);
  EXPECT_EQ(factory->Get(0), board);  // the idle one comes back
  EXPECT_TRUE(board->Owner().ActiveSelf());
  EXPECT_EQ(factory->Get(4), nullptr);
  EXPECT_EQ(factory->Get(-1), nullptr);
  const platform::Handle<MapNode> handle(board);
  factory->Release(1, board);  // under another id: destroyed
  EXPECT_FALSE(handle);
  // Init again drops the idle elements of the pools before.
  MapNode* gear = factory->Get(1);
  factory->Release(1, gear);
  const platform::Handle<MapNode> idle(gear);
  factory->Init(factory->root.Get());
  EXPECT_FALSE(idle);
  EXPECT_EQ(factory->pools.size(), 4u);

  Load(Ints({1, 2, 1, 1, 1}));
  MapUtils::ClearMap(&grid, *factory);
  EXPECT_EQ(factory->pools[1].size(), 2u);
}

}  // namespace
