// The saw-cutting level table read from bytes written out here, the table registry, step names with their angles
// and board offsets, and the one line that names a level whose row cannot build.
#include "minigames/puzzle/sawcutting/level_data.h"

#include <gtest/gtest.h>

#include "support/client_test.h"

namespace {

using mq::VezevAziririve::CheckLevelRow;
using mq::VezevAziririve::LevelStatic;
using mq::VezevAziririve::LevelStaticItem;
using mq::VezevAziririve::ParseMapId;
using mq::VezevAziririve::ParseStepName;
using mq::VezevAziririve::RotatedBoardOffset;
using mq::VezevAziririve::StaticPool;

class SawLevelDataTest : public hrx::test::ClientTest {};

// The first four lines are header: names, types and two lines of empty cells. Only the three lines
// after them count as levels. Their ids are 1, 2 and 4, so a lookup by key and one by position
// give different answers.
constexpr std::string_view kTable =
    "note,desc,id,map_id,step1,step2,step3,step4,step5\n"
    "int,int,int,string,string,string,string,string,string\n"
    ",,,,,,,,\n"
    ",,,,,,,,\n"
    "first,,1,1,Board_1,,,,\n"
    "gap,,2,2,board_1,board_2,,board_3_180,\n"
    "five,,4,3,a_1,b_1,c_1,d_1,e_1\n";

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(SawLevelDataTest, TheTableIsReadRowByRowAndFiledByClass) {
  auto& pool = platform::SceneObject::Create("GameMgr").AddComponent<StaticPool>();
  ASSERT_EQ(StaticPool::Instance(), &pool);
  pool.Register(std::make_unique<LevelStatic>(Bytes(kTable)));
  LevelStatic& table = pool.Get<LevelStatic>();
  EXPECT_EQ(table.m_count, 3);
  const LevelStaticItem* gap = table.GetByKey(2);
  ASSERT_NE(gap, nullptr);
  // The index counts data rows from zero and is not the level's id: level 2 stands in the second
  // row, hence 1.
  EXPECT_EQ(gap->m_selfIndex, 1);
  EXPECT_EQ(gap->MapId(), "2");
  // The empty step3 cell is skipped, not kept as an empty name, so board_3_180 follows board_2
  // directly.
  EXPECT_EQ(gap->StepNames(), (std::vector<std::string>{"board_1", "board_2", "board_3_180"}));
  EXPECT_EQ(table.GetByKey(4)->StepNames().size(), 5u);
  EXPECT_EQ(table.GetByKey(3), nullptr);
  // Tables are filed by class, so a second LevelStatic is refused even though it is a separate
  // object.
  EXPECT_THROW(pool.Register(std::make_unique<LevelStatic>(Bytes(kTable))), platform::DuplicateKey);
  platform::SceneObject::Destroy(&pool.Owner());
  EXPECT_EQ(StaticPool::Instance(), nullptr);
}

TEST_F(SawLevelDataTest, AnUnregisteredTableOrARepeatedLevelRaises) {
  auto& pool = platform::SceneObject::Create("GameMgr").AddComponent<StaticPool>();
  EXPECT_THROW(pool.Get<LevelStatic>(), platform::MissingKey);
  // The added row repeats id 1. The expectation spans both building the table and registering it,
  // so it holds whichever of the two raises.
  const std::string repeated = std::string(kTable) + "again,,1,1,x_1,,,,\n";
  EXPECT_THROW(pool.Register(std::make_unique<LevelStatic>(Bytes(repeated))), platform::DuplicateKey);
}

TEST(SawStepNameTest, NamesSplitIntoTemplateKeyAndAngle) {
  const auto plain = ParseStepName("Board_2");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->key, "board_2");
  EXPECT_FALSE(plain->Rotated());
  // Case is folded before the split. The full name keeps the angle, while the key drops it, so
  // every turn of a board shares one key.
  const auto turned = ParseStepName("BOARD_3_180");
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->full, "board_3_180");
  EXPECT_EQ(turned->key, "board_3");
  EXPECT_EQ(turned->angle, 180);
  // A name needs two or three parts, none empty, and the third has to be a number; each entry
  // breaks one of these.
  for (std::string_view bad : {"board", "", "board_", "_1", "a_1_90_2", "a_1_x"}) {
    EXPECT_FALSE(ParseStepName(bad)) << bad;
  }
}

TEST(SawStepNameTest, TurnedBoardsMoveToCoverTheirSquare) {
  struct Case {
    std::int32_t angle;
    platform::Vector3 offset;
  };
  // Only the three quarter turns have an offset; 45 stands for any other angle and gets none.
  for (const Case& c : {Case{90, {0, 14, 0}}, Case{180, {-14, 14, 0}}, Case{270, {-14, 0, 0}}, Case{45, {0, 0, 0}}}) {
    EXPECT_EQ(RotatedBoardOffset(c.angle), c.offset) << c.angle;
    // The board's far corner (-14, 14) turned by the angle and moved lands back inside the unturned square.
    const float radians = glm::radians(static_cast<float>(c.angle));
    const platform::Vector2 corner{-14, 14};
    // For 90 degrees the corner (-14, 14) turns to (-14, -14), and the offset (0, 14) brings it to
    // (-14, 0), a corner of the unturned square.
    const platform::Vector2 turned{corner.x * std::cos(radians) - corner.y * std::sin(radians),
                                   corner.x * std::sin(radians) + corner.y * std::cos(radians)};
    if (c.angle % 90 != 0) continue;
    const platform::Vector2 placed = turned + platform::Vector2{c.offset.x, c.offset.y};
    // The comparison yields 0 or 1, so the expected value is whichever end of the side, 0 or -14,
    // lies nearer. Any corner of the square passes, but a point between corners does not.
    EXPECT_NEAR(placed.x, -14 * (placed.x < -7), 1e-3f) << c.angle;
    EXPECT_NEAR(placed.y, 14 * (placed.y > 7), 1e-3f) << c.angle;
  }
}

TEST(SawLevelCheckTest, ARowThatCannotBuildIsNamedInOneLine) {
  // A gap after the first board is allowed: step2 stays empty here and the row still draws no
  // complaint.
  LevelStaticItem good;
  good.m_mapId = "3";
  good.m_step1 = "a_1";
  good.m_step3 = "b_1_90";
  EXPECT_FALSE(CheckLevelRow(7, &good));
  EXPECT_EQ(ParseMapId("3"), 3);
  struct Case {
    std::string mapId, step1, step2;
    std::string says;
  };
  // Each row breaks a single rule. Map 3 passed above, while 4 and 0 are out of range. In the last
  // row a_1 and A_1_90 differ as names but share the key a_1, and that already counts as a repeat.
  for (const Case& c : {Case{"4", "a_1", "", "map \"4\""}, Case{"x", "a_1", "", "map \"x\""},
                        Case{"0", "a_1", "", "map \"0\""}, Case{"1", "", "b_1", "no first board"},
                        Case{"1", "a", "", "board \"a\""}, Case{"1", "a_1", "A_1_90", "\"a_1\" is used twice"}}) {
    LevelStaticItem row;
    row.m_mapId = c.mapId;
    row.m_step1 = c.step1;
    row.m_step2 = c.step2;
    const auto line = CheckLevelRow(7, &row);
    ASSERT_TRUE(line) << c.says;
    EXPECT_NE(line->find("level 7"), std::string::npos) << *line;
    EXPECT_NE(line->find(c.says), std::string::npos) << *line;
  }
  EXPECT_NE(CheckLevelRow(9, nullptr)->find("no row"), std::string::npos);
}

}  // namespace
