// The level table on the game root's registry, the current level's row and the list of grid files.
#include "minigames/puzzle/vezozired/level_data.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform/assets/asset_codec.h"
#include "support/client_test.h"

namespace {

using mq::VezOzired::LevelConfigs;
using mq::VezOzired::LevelMgr;
using mq::VezOzired::LevelStatic;
using mq::VezOzired::StaticPool;

// Each test builds its own registry through MakePool. The pool goes on an inactive object, because
// its table is read on waking.
class LevelDataTest : public hrx::test::ClientTest {
 protected:
  // A registry woken with its table set, as the root template makes it.
  StaticPool& MakePool(const std::string& table) {
    auto& asset = platform::AssetStore::Make<platform::TextAsset>("tablecsv/level.csv");
    asset.bytes.assign(table.begin(), table.end());
    auto& root = platform::SceneObject::Create("GameRoot");
    // Inactive while it is put together: added to an active object, the pool would wake before
    // levelObj is set and find no table.
    root.SetActive(false);
    auto& pool = root.AddComponent<StaticPool>();
    pool.levelObj = &asset;
    root.SetActive(true);
    return pool;
  }
};

// Four heading lines come before the data: the column names, the types and two more that hold no
// row. The id and level_index columns stand third and fourth here, behind two text columns.
constexpr std::string_view kTable =
    "note,desc,id,level_index\n"
    "int,int,int,int\n"
    ",,,\n"
    ",,,\n"
    "first,,1,1\n"
    "gears,,2,3\n";

TEST_F(LevelDataTest, TheLevelFindsItsRow) {
  StaticPool& pool = MakePool(std::string(kTable));
  EXPECT_EQ(StaticPool::Instance(), &pool);
  ASSERT_TRUE(pool.Has<LevelStatic>());
  EXPECT_EQ(pool.Get<LevelStatic>().m_count, 2);
  // Level 2 is looked up by id and not by position or level_index: it finds the "gears" row, whose
  // level_index is 3.
  LevelMgr::Instance().Init(2);
  ASSERT_NE(LevelMgr::Instance().GetLevelInfo(), nullptr);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo()->LevelIndex(), 3);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo()->Id(), 2);
  // An id without a row is still kept as the current level; only the row lookup comes back null.
  LevelMgr::Instance().Init(9);
  EXPECT_EQ(LevelMgr::Instance().levelId, 9);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo(), nullptr);
  // Waking already registered a LevelStatic, and a second table of the same type is refused, not
  // swapped in.
  EXPECT_THROW(pool.Register(std::make_unique<LevelStatic>()), platform::DuplicateKey);
  platform::SceneObject::DestroyImmediate(&pool.Owner());
  EXPECT_EQ(StaticPool::Instance(), nullptr);
}

TEST_F(LevelDataTest, ABadTableIsLoggedAndLeavesNoRow) {
  hrx::test::LogCapture log;
  // The three empty lines fill the rest of the heading, so the data starts at the fifth line. One
  // repeated id refuses the whole table, the first row included.
  StaticPool& pool = MakePool("a,b,id,level_index\n\n\n\nx,y,1,1\nx,y,1,2\n");  // id 1 twice
  EXPECT_FALSE(pool.Has<LevelStatic>());
  EXPECT_EQ(log.Count("the level table tablecsv/level.csv was refused", platform::LogType::kError), 1);
  EXPECT_THROW(pool.Get<LevelStatic>(), platform::MissingKey);
  // Has and GetLevelInfo answer quietly when the table is missing, while Get throws.
  LevelMgr::Instance().Init(1);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo(), nullptr);
}

TEST_F(LevelDataTest, TheGridFilesAreCountedFromZero) {
  auto& configs = platform::AssetStore::Make<LevelConfigs>("levels.asset");
  auto& first = platform::AssetStore::Make<platform::TextAsset>("level1.bytes");
  configs.maps = {&first};
  EXPECT_EQ(configs.GetMap(0), &first);
  EXPECT_EQ(configs.GetMap(1), nullptr);
  EXPECT_EQ(configs.GetMap(-1), nullptr);
}

// The archive form, written out by hand: an int32 count, then each file's path as a 7-bit length and its bytes.
TEST_F(LevelDataTest, TheListOfGridFilesTravelsAsItsPaths) {
  auto& first = platform::AssetStore::Make<platform::TextAsset>("lv/a.bytes");
  // The count 2 is followed by length 10 for "lv/a.bytes" and length 1 for "x".
  const std::vector<std::uint8_t> bytes{2, 0, 0, 0, 10, 'l', 'v', '/', 'a', '.', 'b', 'y', 't', 'e', 's', 1, 'x'};
  // An unknown path resolves to an empty handle. The list keeps that entry as null, so later files
  // would not move to another index.
  const platform::AssetResolver resolve = [&](const std::string& path) {
    return path == "lv/a.bytes" ? platform::Handle<platform::Object>(&first) : platform::Handle<platform::Object>();
  };
  auto& configs =
      dynamic_cast<LevelConfigs&>(platform::DecodeAsset(LevelConfigs::kTypeName, bytes, "levels.asset", resolve));
  ASSERT_EQ(configs.maps.size(), 2u);
  EXPECT_EQ(configs.GetMap(0), &first);
  EXPECT_EQ(configs.GetMap(1), nullptr);  // a path the archive does not hold
  platform::BinaryWriter writer;
  // Dropping the unresolved entry leaves one file, so the bytes expected below are the first part
  // of the input with the count changed to 1.
  configs.maps.pop_back();
  platform::EncodeAsset(configs, writer);
  EXPECT_EQ(writer.Data(), (platform::Bytes{1, 0, 0, 0, 10, 'l', 'v', '/', 'a', '.', 'b', 'y', 't', 'e', 's'}));
  // The count reads as 65535 while only two bytes follow, so decoding has to end in a FormatError.
  const std::vector<std::uint8_t> claims{0xff, 0xff, 0, 0, 1, 'x'};  // more paths than bytes
  EXPECT_THROW(platform::DecodeAsset(LevelConfigs::kTypeName, claims, "bad.asset", resolve), platform::FormatError);
}

}  // namespace
