// The level table, the level configurations and the player record: rows kept by the header's width, carriage
// returns as white space, a bad cell stopping the load, the record created on a first start, kept, replaced when
// unreadable and keyed by the game version.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "framework/json/json_record.h"
#include "platform/core/data_table.h"
#include "platform/io/preferences.h"

namespace hrx::test::bridge {
namespace {

// Checks the configuration from the raw text up: table text is split into rows, the player record
// goes to and from JSON, and the game's ConfigMgr builds on both together with the stored
// preferences. The plain tests call the conversion functions directly, while the fixture tests
// start a game and read what its config manager loaded. StartGame loads the record, so stored
// preferences and a changed game version have to be in place before it is called.
TEST(DataTableTest, RowsAreTheLinesAsWideAsTheHeader) {
  struct Case {
    const char* text;
    bool skipBlank;
    std::vector<std::vector<std::string>> rows;
  };
  // The first line is a title and the second the header, whose field count sets the table's width.
  // With "title only" there is no header, so there are no rows either.
  const Case cases[] = {
      {"", false, {}},
      {"title only", false, {}},
      {"t\na,b\n1,2\n3,4", false, {{"1", "2"}, {"3", "4"}}},
      {"t\na,b\n1,2\r\n3,4\r\n", false, {{"1", "2\r"}, {"3", "4\r"}}},  // the CR stays in the last field
      {"t\na,b\n1,2,\n3,4\n5\n", false, {{"3", "4"}}},                  // extra and missing fields drop the line
      {"t\na\n\nx\n", false, {{""}, {"x"}, {""}}},                      // a one-column table keeps blank lines
      {"t\na\n\nx\n  \n", true, {{"x"}}},                               // unless told to skip them
      {"t\na,b\n\"1,2\",3\n", false, {}},                               // no quoting: three fields
  };
  for (const Case& c : cases) {
    const platform::DataTable table = platform::ConvertCSVtoDataTable(c.text, c.skipBlank);
    EXPECT_EQ(table.rows, c.rows) << c.text;
  }
  // Fields are not trimmed, so " 100" keeps its blank and reading it as a number is left to the
  // caller. Cell gives null for an unknown column and for a row past the end; this table has one
  // row, so row 1 is already past it.
  const platform::DataTable table = platform::ConvertCSVtoDataTable("t\nname,money\nL1, 100\n");
  EXPECT_EQ(table.columns, (std::vector<std::string>{"name", "money"}));
  ASSERT_NE(table.Cell(0, "money"), nullptr);
  EXPECT_EQ(*table.Cell(0, "money"), " 100");
  EXPECT_EQ(table.Cell(0, "cost"), nullptr);
  EXPECT_EQ(table.Cell(1, "money"), nullptr);
}

TEST(PlayerRecordTest, TheRecordIsCompactJsonInDeclarationOrderAndAWrongKindRefusesIt) {
  Q::PlayerData data;
  data.isGridOn = false;
  EXPECT_EQ(
      HRX::JsonRecord::ToJson(data),
      R"({"isAutoConnectOn":true,"isGridOn":false,"isCompletedTutorialOne":false,"isCompletedTutorialTwo":false})");
  const auto read = HRX::JsonRecord::FromJson<Q::PlayerData>(R"({"isGridOn":false,"unknown":3})");
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->isAutoConnectOn) << "a missing member keeps its default";
  EXPECT_FALSE(read->isGridOn);
  // Kinds are not converted: neither 1 nor "true" passes for a bool. A refused text gives no
  // record at all rather than a partly filled one.
  for (const char* bad : {"", "[true]", "{\"isGridOn\":1}", "{\"isGridOn\":\"true\"}", "not json", "{"}) {
    EXPECT_FALSE(HRX::JsonRecord::FromJson<Q::PlayerData>(bad).has_value()) << bad;
  }
}

class ConfigTest : public BridgeGameTest {};

TEST_F(ConfigTest, TheLevelTableConfiguresLevelsInRowOrder) {
  StartGame(3);
  const auto& levels = Config().polyLevelConfigs;
  ASSERT_EQ(levels.size(), 10u);
  // Levels count from 1 and the vector from 0, so level 3 is levels[2], and its 1200 has to come
  // back through curLevel below.
  EXPECT_EQ(levels[2].money, 1200);
  EXPECT_EQ(levels[2].bgIndex, 1);
  EXPECT_EQ(levels[9].baseFov, 64);
  EXPECT_EQ(Levels().curLevel->config.money, 1200) << "level 3 takes row 3";
  EXPECT_EQ(Config().gameVersion, "v0.0.1");
  EXPECT_EQ(Config().curLevelIndex(), 3);
}

TEST_F(ConfigTest, CarriageReturnsAreWhiteSpaceAndABadCellStopsTheLoad) {
  auto& config = platform::SceneObject::Create("Config").AddComponent<Q::ConfigMgr>();
  // With these line ends the last cell reads "0\r" and the money " 10 ", and both still convert.
  // The blank line at the end has one field against five columns and adds no level.
  config.BuildLevelConfigs("t\r\nname,money,true,fov,bg\r\nL1, 10 ,1,60,0\r\nL2,-20,2,60,1\r\n\r\n");
  ASSERT_EQ(config.polyLevelConfigs.size(), 2u);
  EXPECT_EQ(config.polyLevelConfigs[0].money, 10);
  EXPECT_EQ(config.polyLevelConfigs[1].money, -20);
  EXPECT_EQ(config.polyLevelConfigs[1].bgIndex, 1);

  LogCapture log;
  // The list is sized before the cells are converted, so it has three entries although "lots" ends
  // the work in the second. The -20 of the earlier build is gone as well, since each build starts
  // a new list.
  config.BuildLevelConfigs("t\nname,money,true,fov,bg\nL1,5,1,60,0\nL2,lots,2,60,1\nL3,7,3,60,0\n");
  ASSERT_EQ(config.polyLevelConfigs.size(), 3u);
  EXPECT_EQ(config.polyLevelConfigs[0].money, 5);
  EXPECT_EQ(config.polyLevelConfigs[1].money, 0);
  EXPECT_EQ(config.polyLevelConfigs[2].money, 0) << "entries after the bad cell stay zero";
  EXPECT_EQ(log.Count("is not an integer", platform::LogType::kError), 1);

  // Six fields against five columns drop L1 before any conversion. Levels go by position, so one
  // stray comma moves each later level up by one.
  config.BuildLevelConfigs("t\nname,money,true,fov,bg\nL1,5,1,60,0,extra\nL2,6,2,60,0\n");
  ASSERT_EQ(config.polyLevelConfigs.size(), 1u);
  EXPECT_EQ(config.polyLevelConfigs[0].money, 6) << "the row with an extra comma is dropped and the next moves up";
}

TEST_F(ConfigTest, AFirstStartSavesANewRecordUnderTheVersionKey) {
  StartGame();
  ASSERT_TRUE(Config().playerData.has_value());
  EXPECT_EQ(
      platform::Preferences::GetString("v0.0.1:poly_playerData"),
      R"({"isAutoConnectOn":true,"isGridOn":true,"isCompletedTutorialOne":false,"isCompletedTutorialTwo":false})");
}

TEST_F(ConfigTest, AStoredRecordIsKeptAndAnUnreadableOneIsMadeAnew) {
  platform::Preferences::SetString("v0.0.1:poly_playerData", R"({"isAutoConnectOn":false,"isGridOn":true})");
  platform::Preferences::SetString("v0.0.2:poly_playerData", "{broken");
  StartGame();
  EXPECT_FALSE(Config().playerData->isAutoConnectOn);

  // The version is part of the key, so changing it and loading again reads the other stored record
  // without a new game.
  Config().gameVersion = "v0.0.2";
  Config().LoadPlayerData();
  ASSERT_TRUE(Config().playerData.has_value());
  EXPECT_TRUE(Config().playerData->isAutoConnectOn) << "an unreadable record is replaced by a new one";
  // The new record has to be stored too, not just held in memory. The 24 characters run from the
  // opening brace through the first comma.
  EXPECT_EQ(platform::Preferences::GetString("v0.0.2:poly_playerData").substr(0, 24), R"({"isAutoConnectOn":true,)");
}

TEST_F(ConfigTest, AnotherGameVersionStartsANewRecord) {
  platform::Preferences::SetString("v0.0.1:poly_playerData", R"({"isAutoConnectOn":false})");
  gameConfig_->gameVersion = "v2";
  StartGame();
  EXPECT_TRUE(Config().playerData->isAutoConnectOn);
  EXPECT_TRUE(platform::Preferences::HasKey("v2:poly_playerData"));
  // The older version's record stays as it was; the new version neither reads nor overwrites it.
  EXPECT_EQ(platform::Preferences::GetString("v0.0.1:poly_playerData"), R"({"isAutoConnectOn":false})");
}

}  // namespace
}  // namespace hrx::test::bridge
