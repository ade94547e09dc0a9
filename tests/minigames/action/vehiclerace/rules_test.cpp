// The race's rules that need no track: the tables and their pool, the event bus, the part inventory with its
// replacements and knock-offs, the AI's speed and state rules, and the small text and screen helpers.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "minigames/action/vehiclerace/ai_player.h"
#include "minigames/action/vehiclerace/base.h"
#include "minigames/action/vehiclerace/collectable.h"
#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/tables.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/render/display.h"
#include "support/client_test.h"

namespace {

using namespace mq::VuvozIvarIrezovo;

// Copies the characters one for one into the byte form that the tables and the text assets take.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Four header lines come before the data, so the 14 lines give 10 rows. The wheels stand in the
// order 201, 203, 202, so a lookup by id cannot pass by counting on sorted rows. Type 9 of row 901
// is a kind the inventory does not know, and the two gear rows, 601 and 701, carry priority 0.
const char* kParts =
    "note,desc,id,lv,type,ui_speed,actual_speed,model,priority\n"
    "text,text,int,int,int,int,int,text,int\n"
    "-,-,-,-,-,-,-,-,-\n"
    "#,#,#,#,#,#,#,#,#\n"
    ",,101,1,1,10,2,FramePart1,1\n"
    ",,201,1,2,8,2,WheelPart1,2\n"
    ",,203,3,2,24,6,WheelPart3,2\n"
    ",,202,2,2,16,4,WheelPart2,2\n"
    ",,301,1,3,15,3,EnginePart1,3\n"
    ",,303,3,3,45,9,EnginePart3,3\n"
    ",,401,1,4,10,2,BodyPart3,4\n"
    ",,601,4,6,10,3,SkisPart,0\n"
    ",,701,5,7,10,3,TracksPart,0\n"
    ",,901,1,9,1,1,Odd,0\n";

// Parses a new part table for every test, so inventory rules can be checked on plain rows without
// a pool or a scene.
class RaceRulesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    parts = PartStatic(Bytes(kParts));
    parts.Parse();
  }
  PartRow Row(std::int32_t id) const { return parts.GetByKey(id); }

  PartStatic parts;
};

TEST_F(RaceRulesTest, TablesReadTheirRowsAndThePoolKeepsThemByType) {
  EXPECT_EQ(parts.Count(), 10);
  ASSERT_NE(parts.Get(9), nullptr);
  // Get takes a position and GetByKey an id: position 9 is the last of the ten rows, and one step
  // past the end gives null instead of failing.
  EXPECT_EQ(parts.Get(9)->m_id, 901);
  EXPECT_EQ(parts.Get(10), nullptr);
  EXPECT_EQ(Row(303)->m_actualSpeed, 9);
  EXPECT_EQ(Row(303)->m_model, "EnginePart3");

  // A camel-case header reaches the same member.
  LevelStatic levels(Bytes("note,desc,id,lv,aiSpeed,ai_collect_pro,ai_avoid_pro,camera_color,fog_color,difficulty,"
                           "ai_action\n-\n-\n-\n,,2,Level2,96,70,80,F4C9A0,F8E2C8,2,1\n"));
  // The three lines under this header hold a single dash each, so the parser has to step over
  // header lines that are shorter than the column list.
  levels.Parse();
  ASSERT_NE(levels.GetByKey(2), nullptr);
  EXPECT_EQ(levels.GetByKey(2)->m_aiSpeed, 96);
  EXPECT_EQ(levels.GetByKey(2)->m_lv, "Level2");
  EXPECT_EQ(levels.GetByKey(3), nullptr);

  // The asset name test is exact: "Part" is ignored, and without "level" the level lookup fails.
  auto& named = platform::AssetStore::Make<platform::TextAsset>("tables/Part.txt");
  named.bytes = Bytes(kParts);
  auto& part = platform::AssetStore::Make<platform::TextAsset>("tables/part.txt");
  part.bytes = Bytes(kParts);
  platform::SceneObject& root = platform::SceneObject::Create("Root");
  // The object stays inactive while the component is added and its assets are assigned. Activating
  // it is what makes the pool read configAssets, so the list has to be complete by then.
  root.SetActive(false);
  auto& pool = root.AddComponent<StaticPool>();
  // Both assets hold the same bytes, so the count alone cannot tell which was read. If "Part" were
  // accepted too, the pool would meet a second PartStatic, which Register refuses with
  // DuplicateKey as checked below.
  pool.configAssets = {&named, &part};
  root.SetActive(true);
  EXPECT_TRUE(pool.Has(PartStatic::kTypeName));
  EXPECT_EQ(pool.Get<PartStatic>().Count(), 10);
  // LevelRow is called on the class, not on this pool, and fails with MissingKey because no level
  // table was among the assets.
  EXPECT_THROW(StaticPool::LevelRow(1), platform::MissingKey);
  EXPECT_THROW(pool.Register(std::make_unique<PartStatic>(Bytes(kParts))), platform::DuplicateKey);
}

// Both handlers add to the same counter, so a call through either signature shows up in it.
struct Listener : platform::Lifetime {
  int calls = 0;
  void OnEvent() { ++calls; }
  void OnParts(PlayerCollectable*) { ++calls; }
};

TEST_F(RaceRulesTest, TheEventBusKeepsOneSignatureACodeAndFailsWithItsMessages) {
  EventManager& bus = EventManager::Instance();
  Listener a;
  bus.AddListener(RaceEvent::kRunStart, platform::Bind(&a, &Listener::OnEvent));
  bus.AddListener(RaceEvent::kRunStart, platform::Bind(&a, &Listener::OnEvent));
  bus.Broadcast(RaceEvent::kRunStart);
  EXPECT_EQ(a.calls, 2) << "the same callback added twice is called twice";

  // The code already holds callbacks without arguments, so this one-argument callback must be
  // refused when added, when removed and when broadcast.
  const CallBackOf<PlayerCollectable*> oneArgument = platform::Bind(&a, &Listener::OnParts);
  try {
    bus.AddListener<PlayerCollectable*>(RaceEvent::kRunStart, oneArgument);
    // ADD_FAILURE records the failure without throwing, so a missing exception is reported here
    // and the rest of the test still runs.
    ADD_FAILURE() << "a second signature was taken";
  } catch (const platform::Error& error) {
    // rfind with position 0 matches at the very start or not at all, which makes this a prefix
    // test. The tail of the message, after the comma, is left open.
    EXPECT_EQ(std::string(error.what()).rfind("尝试为事件102添加不同类型的委托，当前事件所对应的委托是CallBack，", 0), 0u)
        << error.what();
  }
  try {
    bus.RemoveListener<PlayerCollectable*>(RaceEvent::kRunStart, oneArgument);
    ADD_FAILURE();
  } catch (const platform::Error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("移除监听错误：尝试为事件102移除不同类型的委托，当前委托类型为CallBack", 0), 0u);
  }
  EXPECT_THROW(bus.Broadcast<PlayerCollectable*>(RaceEvent::kRunStart, nullptr), platform::Error);
  EXPECT_EQ(bus.ListenerCount(RaceEvent::kRunStart), 2u) << "failed calls leave the bus as it was";

  // Bind builds a new callback here, so removal has to match on the bound object and method, not
  // on the identity of the callback first added. One of the two copies goes, and the count moves
  // from 2 to 3.
  bus.RemoveListener(RaceEvent::kRunStart, platform::Bind(&a, &Listener::OnEvent));
  bus.Broadcast(RaceEvent::kRunStart);
  EXPECT_EQ(a.calls, 3) << "one removal leaves one";
  // This takes the last listener away and the event code with it, which is why the next removal
  // complains of a missing code and not of a differing type.
  bus.RemoveListener(RaceEvent::kRunStart, platform::Bind(&a, &Listener::OnEvent));
  try {
    bus.RemoveListener(RaceEvent::kRunStart, platform::Bind(&a, &Listener::OnEvent));
    ADD_FAILURE();
  } catch (const platform::Error& error) {
    EXPECT_STREQ(error.what(), "移除监听错误：没有事件码102");
  }
  bus.Broadcast(RaceEvent::kRunnerReset);  // nobody listens: nothing happens

  // A callback added while a broadcast runs waits for the next one.
  Listener late;
  // The callback adds another copy of late at each broadcast. The second broadcast calls the copy
  // from the first and adds one more that waits in turn, so the count is 1 and not 2.
  bus.AddListener(RaceEvent::kWon, CallBack([&] { bus.AddListener(RaceEvent::kWon, platform::Bind(&late, &Listener::OnEvent)); }));
  bus.Broadcast(RaceEvent::kWon);
  EXPECT_EQ(late.calls, 0);
  bus.Broadcast(RaceEvent::kWon);
  EXPECT_EQ(late.calls, 1);
}

TEST_F(RaceRulesTest, APartReplacesTheOneOfItsKindAndBothSpeedsFollow) {
  PlayerCollectableData data;
  EXPECT_TRUE(data.checkIsEmpth());
  data.UpdateData(Row(303));
  data.UpdateData(Row(301));  // worse, but it replaces the better engine
  EXPECT_EQ(data.engine, Row(301));
  // Engine 301 alone counts, with 3; the 9 of the replaced engine 303 must be gone. The skis then
  // add 3 for the 6 below.
  EXPECT_EQ(data.CalculateActualSpeed(), 3);
  EXPECT_EQ(data.CalculateUISpeed(), 15);
  data.UpdateData(Row(601));
  data.UpdateData(Row(901));  // an unknown kind is logged and changes nothing
  EXPECT_EQ(data.CalculateActualSpeed(), 6) << "water gear counts too";
  EXPECT_EQ(data.GetAll().size(), 1u) << "water and snow gear are not land parts";

  // A third wheel replaces the lower-level one; a tie replaces the front wheel.
  struct Case {
    std::int32_t front, back, third;
    bool frontReplaced;
  };
  // By level, the cases read 3/1 with a new 2 (the back goes), 1/3 with a 2 (the front goes), 1/1
  // with a 2 and 3/3 with a 1 (ties, so the front goes). The last one shows that a worse wheel
  // still replaces a better one.
  for (const Case& c : {Case{203, 201, 202, false}, Case{201, 203, 202, true}, Case{201, 201, 202, true},
                        Case{203, 203, 201, true}}) {
    PlayerCollectableData wheels;
    EXPECT_TRUE(wheels.UpdateData(Row(c.front))) << "the first wheel is the front one";
    EXPECT_FALSE(wheels.UpdateData(Row(c.back)));
    // UpdateData returns true when the wheel went to the front entry, so the result also picks the
    // index to check below.
    const bool front = wheels.UpdateData(Row(c.third));
    EXPECT_EQ(front, c.frontReplaced) << c.front << "/" << c.back;
    EXPECT_EQ(wheels.wheels[front ? 0 : 1], Row(c.third));
  }
  PlayerCollectableData three;
  three.UpdateData(Row(203));
  three.UpdateData(Row(201));
  three.UpdateData(Row(202));
  EXPECT_EQ(three.wheels[0], Row(203)) << "levels 3 (front) and 1 (back): the back wheel goes";
  EXPECT_EQ(three.wheels[1], Row(202));
}

TEST_F(RaceRulesTest, AHitKnocksPartsOffByPriorityAndNeverTheWaterAndSnowGear) {
  // The fixed seed repeats the same draws on each run. The exact sets at the end need every
  // possible number to turn up within the 60 rounds.
  platform::Random random(7);
  std::map<std::size_t, std::set<int>> counts;  // candidates -> numbers knocked off
  for (int round = 0; round < 60; ++round) {
    for (std::size_t held = 1; held <= 5; ++held) {
      PlayerCollectableData data;
      // Taken in this order, the first four ids are of four different kinds. The fifth is a second
      // wheel, which fills the back entry instead of replacing anything, so `held` is also the
      // number of land parts.
      const std::int32_t ids[] = {401, 301, 201, 101, 203};
      for (std::size_t i = 0; i < held; ++i) data.UpdateData(Row(ids[i]));
      data.UpdateData(Row(601));
      data.UpdateData(Row(701));
      const auto dropped = data.OnDropPart(random);
      ASSERT_TRUE(dropped);
      counts[held].insert(static_cast<int>(dropped->size()));
      for (std::size_t i = 1; i < dropped->size(); ++i) {
        // Equal neighbours are allowed because both wheels have priority 2.
        EXPECT_GE((*dropped)[i - 1]->m_priority, (*dropped)[i]->m_priority) << "highest priority first";
      }
      EXPECT_EQ(data.GetAll().size(), held - dropped->size());
      EXPECT_NE(data.waterSkis, nullptr);
      EXPECT_NE(data.snowTracks, nullptr);
    }
  }
  EXPECT_EQ(counts[1], (std::set<int>{1}));
  EXPECT_EQ(counts[2], (std::set<int>{1, 2}));
  EXPECT_EQ(counts[3], (std::set<int>{1, 2, 3}));
  // With five parts at least three fall, so two at most are left; with one to three parts a single
  // loss is possible.
  EXPECT_EQ(counts[5], (std::set<int>{3, 4, 5}));

  // Nothing but gear: nothing to knock off.
  PlayerCollectableData gear;
  gear.UpdateData(Row(601));
  EXPECT_FALSE(gear.OnDropPart(random));
  // A knocked-off wheel takes the front entry, whichever wheel it was.
  PlayerCollectableData wheels;
  wheels.UpdateData(Row(201));
  wheels.UpdateData(Row(203));
  wheels.ResetPart(Row(203));
  ASSERT_EQ(wheels.wheels.size(), 1u);
  EXPECT_EQ(wheels.wheels[0], Row(203));
}

TEST_F(RaceRulesTest, TheAiSpeedFollowsItsStateAndTheGap) {
  struct Case {
    AiState state;
    float gap, expected;  // base 10, the player at 20
  };
  // Chasing is capped: gaps 50 and 60 both give 25, while 10 gives 21. Waiting fits a straight
  // line from 9 at gap 0 to 6 at -95, so -47.5, half way, gives 7.5, and -100 stays at 6.
  for (const Case& c : {Case{AiState::Normal, 60, 10}, Case{AiState::RunAfter, 60, 25}, Case{AiState::RunAfter, 50, 25},
                        Case{AiState::RunAfter, 10, 21}, Case{AiState::RunAfterStay, 5, 20},
                        Case{AiState::SlowWait, 0, 9}, Case{AiState::SlowWait, -47.5f, 7.5f},
                        Case{AiState::SlowWait, -100, 6}}) {
    const auto speed = AIPlayer::SpeedRule(c.state, c.gap, 10, 20);
    ASSERT_TRUE(speed);
    EXPECT_NEAR(*speed, c.expected, 1e-4) << static_cast<int>(c.state) << " at " << c.gap;
  }
  // The empty result is the signal to leave the state, not a speed of zero.
  EXPECT_FALSE(AIPlayer::SpeedRule(AiState::RunAfterStay, 5, 10, 10)) << "a player no faster ends keeping pace";

  // The state rules of a late step, one gap after another.
  platform::SceneObject& object = platform::SceneObject::Create("Ai");
  auto& ai = object.AddComponent<AIPlayer>();
  struct Step {
    float gap;
    AiState after;
  };
  // The steps share one component, so their order matters. Gap 49 does not start a chase, yet 20
  // keeps a running one alive; the chase turns into keeping pace by 17 and that ends by 11. The
  // space between the thresholds stops the state from flickering.
  for (const Step& s : {Step{49, AiState::Normal}, Step{60, AiState::RunAfter}, Step{20, AiState::RunAfter},
                        Step{17, AiState::RunAfterStay}, Step{12, AiState::RunAfterStay}, Step{11, AiState::Normal},
                        Step{55, AiState::RunAfter}, Step{-1, AiState::Normal}, Step{-95, AiState::SlowWait},
                        Step{-200, AiState::SlowWait}, Step{0, AiState::Normal}}) {
    ai.UpdateState(s.gap);
    EXPECT_EQ(ai.CurState(), s.after) << "gap " << s.gap;
  }
  // A percentage chance acts on a draw not above it.
  EXPECT_TRUE(ChanceActs(0, 0));
  // The first argument is the draw. Draw 0 acts even at a chance of 0, and draw 1 is the first
  // that does not.
  EXPECT_FALSE(ChanceActs(1, 0));
  EXPECT_TRUE(ChanceActs(99, 99));
}

TEST_F(RaceRulesTest, ColoursTimeSpansAndTheTouchLimit) {
  struct Case {
    const char* text;
    platform::Color colour;
  };
  // Hex digits count in either case, three digits are the short form, and a fourth pair is the
  // alpha: 80 is 128 of 255. A wrong length or a non-hex digit gives all zeros, alpha included,
  // instead of an error.
  for (const Case& c : {Case{"#FF0000", {1, 0, 0, 1}}, Case{"#00ff0080", {0, 1, 0, 128 / 255.0f}},
                        Case{"#fff", {1, 1, 1, 1}}, Case{"#12345", {0, 0, 0, 0}}, Case{"#GG0000", {0, 0, 0, 0}},
                        Case{"#", {0, 0, 0, 0}}}) {
    EXPECT_TRUE(platform::ApproximatelyEqual(ParseHtmlColor(c.text), c.colour)) << c.text;
  }
  EXPECT_EQ(TimeSpanText(0), "00:00:00.0000000");
  // 3723.5 seconds are 3600 + 120 + 3.5, and the fraction is padded to seven digits.
  EXPECT_EQ(TimeSpanText(3723.5), "01:02:03.5000000");
  EXPECT_EQ(Utils::GetScreenTouchLimit(false, 60), 1000);
  // The frame rate moves the limit, but 75 is its floor even at 10000 frames a second.
  for (float fps : {1.0f, 30.0f, 60.0f, 240.0f, 10000.0f}) EXPECT_GE(Utils::GetScreenTouchLimit(true, fps), 75) << fps;
}

// The touch scale and limit follow the density the screen reports; outside 100 to 1500 it counts as unknown and the
// screen's height decides.
TEST_F(RaceRulesTest, TheTouchScaleAndLimitFollowTheScreensDensity) {
  platform::Screen::SetSize(720, 1280);
  struct Case {
    float dpi;
    float fps;
    float multiplier;
    float limit;
  };
  // The multipliers match 326 / 640 = 0.509375 for a known density and 1334 / 1280 = 1.0421875
  // from the height for an unknown one. The bounds 100 and 1500 themselves count as unknown, and
  // the limit is then 1000 although the first argument is true.
  for (const Case& c : {Case{326, 60, 1, 102.2913f}, Case{640, 30, 0.509375f, 328.3138f}, Case{0, 60, 1.0421875f, 1000},
                        Case{100, 60, 1.0421875f, 1000}, Case{1500, 60, 1.0421875f, 1000}}) {
    platform::Screen::SetDpi(c.dpi);
    EXPECT_NEAR(Utils::GetScreenTouchMultiplier(), c.multiplier, 1e-5f) << c.dpi;
    EXPECT_NEAR(Utils::GetScreenTouchLimit(true, c.fps), c.limit, 1e-2f) << c.dpi;
  }
  EXPECT_THROW(platform::Screen::SetDpi(-1), platform::Error);
  // The refused value leaves the density of the loop's last case in place, so this number changes
  // if the cases are reordered.
  EXPECT_EQ(platform::Screen::Dpi(), 1500);
}

}  // namespace
