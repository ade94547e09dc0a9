// The level table on the game root's registry, the current level's row and the list of grid files.
#include "minigames/puzzle/vezozired/level_data.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "support/client_test.h"

namespace {

using mq::VezOzired::LevelConfigs;
using mq::VezOzired::LevelMgr;
using mq::VezOzired::LevelStatic;
using mq::VezOzired::StaticPool;

class LevelDataTest : public hrx::test::ClientTest {
 protected:
  // A registry woken with its table set, as the root template makes it.
  StaticPool& MakePool(const std::string& table) {
    auto& asset = platform::AssetStore::Make<platform::TextAsset>("tablecsv/level.csv");
    asset.bytes.assign(table.begin(), table.end());
    auto& root = platform::SceneObject::Create("GameRoot");
    root.SetActive(false);
    auto& pool = root.AddComponent<StaticPool>();
    pool.levelObj = &asset;
    root.SetActive(true);
    return pool;
  }
};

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
  LevelMgr::Instance().Init(2);
  ASSERT_NE(LevelMgr::Instance().GetLevelInfo(), nullptr);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo()->LevelIndex(), 3);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo()->Id(), 2);
  LevelMgr::Instance().Init(9);
  EXPECT_EQ(LevelMgr::Instance().levelId, 9);
  EXPECT_EQ(LevelMgr::Instance().GetLevelInfo(), nullptr);
  EXPECT_THROW(pool.Register(std::make_unique<LevelStatic>()), platform::DuplicateKey);
  platform::SceneObject::DestroyImmediate(&pool.Owner());
  EXPECT_EQ(StaticPool::Instance(), nullptr);
}

TEST_F(LevelDataTest, ABadTableIsLoggedAndLeavesNoRow) {
  hrx::test::LogCapture log;
  StaticPool& pool = MakePool("a,b,id,level_index\n\n\n\nx,y,1,1\nx,y,1,2\n");  // id 1 twice
  EXPECT_FALSE(pool.Has<LevelStatic>());
  EXPECT_EQ(log.Count("the level table tablecsv/level.csv was refused", platform::LogType::kError), 1);
  EXPECT_THROW(pool.Get<LevelStatic>(), platform::MissingKey);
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

}  // namespace
