// The black-hole game's rules without its content: the level table, the hole's growth by size level, the weapon
// buttons' layout by weapon count, the burst sizes by ammunition, and the countdown's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/arcade/zizizurozo/black_hole.h"
#include "minigames/arcade/zizizurozo/hud.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/weapons.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/client_test.h"

namespace mq::ZizizuRozo {
namespace {

// Rules are checked here on objects built by hand, with none of the packed content. A test picks
// its level through the GameManager singleton, creates the scene objects a component expects, adds
// the component and steps frames until it has started, then compares its fields with worked
// values. The level has to be set before the component starts, because starting values such as the
// hole's speed and scale depend on it. Tables and pure functions, such as the burst sizes and the
// countdown's text, are called directly without stepping.
class RulesTest : public hrx::test::ClientTest {
 protected:
  static void PlayLevel(int level) { GameManager::Getinstance().levelNum = level; }

  // A hole with its camera rig and visible hole, started.
  PlayerMove& Hole() {
    // The rig and the visible hole are created before PlayerMove is added, so both children exist
    // by the time it starts.
    auto& hole = platform::SceneObject::Create("Hole");
    platform::SceneObject::Create("Rig", &hole.Transform());
    platform::SceneObject::Create("Visible", &hole.Transform());
    auto& move = hole.AddComponent<PlayerMove>();
    // The frames let the component start, so that a caller reads the level's starting values and
    // not the field defaults.
    StepFrames(5);
    return move;
  }
};

TEST_F(RulesTest, TheLevelTableHasItsSixtyFourRowsAndClampsTheLevelItReads) {
  const auto& rows = LevelData::datalist();
  ASSERT_EQ(rows.size(), 64u);
  struct Row {
    int id, time, size, life, count, max;
  };
  // Samples from both ends and the middle of the table. Row 37 shows that boss life does not rise
  // steadily with the level: it has 600 where row 31 has 5000.
  for (const Row& r : {Row{1, 25, 1, 150, 2, 2}, Row{10, 30, 4, 700, 5, 5}, Row{31, 35, 5, 5000, 6, 7},
                       Row{37, 35, 6, 600, 1, 4}, Row{64, 40, 2, 4000, 8, 8}}) {
    const Levels& row = rows[static_cast<std::size_t>(r.id - 1)];
    EXPECT_EQ(row.nLevelID, r.id);
    EXPECT_EQ(row.nLevelTime, r.time) << r.id;
    EXPECT_EQ(row.nLevelSize, r.size) << r.id;
    EXPECT_EQ(row.nBossLife, r.life) << r.id;
    EXPECT_EQ(row.nWeaponCount, r.count) << r.id;
    EXPECT_EQ(row.nWeaponMaxlevel, r.max) << r.id;
    EXPECT_EQ(row.nLevelSpeed, 0);
  }
  // IDs run without gaps from 1, which is what makes the lookup by ID minus one above valid for
  // every row.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].nLevelID, i + 1);
  // Pairs of the level asked for and the row read: 0 and -3 fall back to row 1, 65 and 1000 to row
  // 64, and 7 reads its own row.
  for (const auto& [asked, read] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {65, 64}, {1000, 64}, {7, 7}}) {
    PlayLevel(asked);
    EXPECT_EQ(LevelData::GetData().nLevelID, read) << asked;
  }
}

TEST_F(RulesTest, WeaponTagsValuesAndThresholds) {
  EXPECT_EQ(TypeOfTag("decoration"), 0);
  EXPECT_EQ(TypeOfTag("camera_collider"), 7);
  // An unknown tag gives an empty result, which differs from type 0: "decoration" is a real type
  // whose number happens to be zero.
  EXPECT_FALSE(TypeOfTag("Untagged"));
  const int values[] = {1, 3, 7, 10, 50, 100, 150, 200};
  // The hole's size level from which each type can be swallowed: 1 for type 0, then twice the type
  // number, so type 3 needs size level 6.
  const int from[] = {1, 2, 4, 6, 8, 10, 12, 14};
  for (int t = 0; t < kWeaponTypes; ++t) {
    EXPECT_EQ(WeaponTypes()[static_cast<std::size_t>(t)].value, values[t]);
    EXPECT_EQ(WeaponTypes()[static_cast<std::size_t>(t)].swallowFrom, from[t]);
    EXPECT_EQ(WeaponAtk::AtkDamage(t), values[t]);
  }
  // A number beyond the eight types is not looked up in the table; 99 comes back unchanged.
  EXPECT_EQ(WeaponAtk::AtkDamage(99), 99);
}

// Size level 1 with a cap base of 2: size levels 2 to 5 grow by 0.3 and speed up by 0.15 over 1.5 s, 6 and 7 by
// 0.1 and 0.05 at once, and from 8 on nothing changes.
TEST_F(RulesTest, GrowthFollowsTheCapsOfTheLevel) {
  PlayLevel(1);
  PlayerMove& hole = Hole();
  EXPECT_FLOAT_EQ(hole.fSizeLevel, 1);
  EXPECT_FLOAT_EQ(hole.flastsize, 1);
  EXPECT_FLOAT_EQ(hole.fmultspeed, 1);
  struct Step {
    float size, scale, speed;
    bool capped;
  };
  // Expected state after each size-up, accumulated from 1: four steps of 0.3 give a scale of 2.2
  // at size level 5, then two of 0.1 give 2.4. The size level itself keeps counting to 9 after
  // scale and speed have stopped, and the cap flag is set with the first small step, at 6.
  const Step steps[] = {{2, 1.3f, 1.15f, false}, {3, 1.6f, 1.3f, false}, {4, 1.9f, 1.45f, false},
                        {5, 2.2f, 1.6f, false},  {6, 2.3f, 1.65f, true}, {7, 2.4f, 1.7f, true},
                        {8, 2.4f, 1.7f, true},   {9, 2.4f, 1.7f, true}};
  for (const Step& s : steps) {
    hole.PlayerSizeUp();
    StepFrames(100);  // the gradual speed-up takes 1.5 s
    EXPECT_FLOAT_EQ(hole.fSizeLevel, s.size);
    EXPECT_NEAR(hole.flastsize, s.scale, 1e-4f) << "size level " << s.size;
    EXPECT_NEAR(hole.fmultspeed, s.speed, 1e-4f) << "size level " << s.size;
    EXPECT_EQ(hole.bsizemax, s.capped) << "size level " << s.size;
  }
}

// Level 10 takes the larger speed steps (ID below 10 is false) and the smaller size and texture steps (ID up to 10).
TEST_F(RulesTest, LevelTenMixesTheTwoStepSizes) {
  PlayLevel(10);
  PlayerMove& hole = Hole();
  EXPECT_NEAR(hole.fmultspeed, 1.6f, 1e-5f);
  EXPECT_NEAR(hole.ftempsize, 0.22f, 1e-5f);
  EXPECT_NEAR(hole.flastsize, 2.2f, 1e-5f);
  // One size-up adds 0.3 to the scale, 0.2 to the speed (level 1 adds 0.15) and 0.03 to the
  // texture size.
  hole.PlayerSizeUp();
  StepFrames(100);
  EXPECT_NEAR(hole.flastsize, 2.5f, 1e-5f);
  EXPECT_NEAR(hole.fmultspeed, 1.8f, 1e-4f);
  EXPECT_NEAR(hole.ftempsize, 0.25f, 1e-5f);
}

// The HUD's button group with eight tagged buttons in type order, and a weapon holder with the level's weapons.
TEST_F(RulesTest, ButtonsAreLaidOutInRowsAndTheRestRemoved) {
  struct Layout {
    int level;
    std::vector<int> order;                 // types of the group afterwards
    // Indexed by weapon type, unlike the order above, which is indexed by place in the group.
    std::vector<std::pair<float, int>> at;  // fraction and row of each type's button, by type
  };
  // One case for each count from one to eight weapons. Up to four share a single row; from five on
  // a second row is added, so with five weapons types 0 to 2 stand in row 1 and types 3 and 4 in
  // row 2.
  const std::vector<Layout> layouts = {
      {6, {0}, {{0.5f, 1}}},
      {1, {0, 1}, {{0.4f, 1}, {0.6f, 1}}},
      {2, {1, 0, 2}, {{0.25f, 1}, {0.5f, 1}, {0.75f, 1}}},
      {3, {1, 2, 0, 3}, {{0.2f, 1}, {0.4f, 1}, {0.6f, 1}, {0.8f, 1}}},
      {5, {1, 0, 2, 3, 4}, {{0.25f, 1}, {0.5f, 1}, {0.75f, 1}, {0.4f, 2}, {0.6f, 2}}},
      {11, {1, 0, 2, 4, 3, 5}, {{0.25f, 1}, {0.5f, 1}, {0.75f, 1}, {0.25f, 2}, {0.5f, 2}, {0.75f, 2}}},
      {18, {1, 2, 0, 3, 5, 4, 6}, {{0.2f, 1}, {0.4f, 1}, {0.6f, 1}, {0.8f, 1}, {0.25f, 2}, {0.5f, 2}, {0.75f, 2}}},
      {24,
       {1, 2, 0, 3, 5, 6, 4, 7},
       {{0.2f, 1}, {0.4f, 1}, {0.6f, 1}, {0.8f, 1}, {0.2f, 2}, {0.4f, 2}, {0.6f, 2}, {0.8f, 2}}},
  };
  for (const Layout& layout : layouts) {
    PlayLevel(layout.level);
    auto& hudObject = platform::SceneObject::Create("HUD");
    auto& low = platform::SceneObject::Create("Leftdown", &hudObject.Transform());
    // The two corner markers span 720 by 1280 units centred on the origin; the expected button
    // positions below are fractions of that span.
    low.Transform().SetPosition({-360, -640, 10});
    auto& high = platform::SceneObject::Create("Rightup", &hudObject.Transform());
    high.Transform().SetPosition({360, 640, 10});
    auto& group = platform::SceneObject::Create("AttackBtn", &hudObject.Transform());
    // The group begins with all eight buttons whatever the layout, so those without a matching
    // weapon have to be removed.
    for (const WeaponType& type : WeaponTypes()) {
      platform::SceneObject::Create(std::string(type.name), &group.Transform()).SetTag(std::string(type.tag));
    }
    auto& hud = hudObject.AddComponent<Canvasmanager>();
    hud.Leftdown = &low.Transform();
    hud.Rightup = &high.Transform();
    hud.AttackBtn = &group.Transform();
    // The HUD gets a frame of its own, with its references already set, before the weapons that
    // rearrange its buttons are started.
    StepFrame();
    auto& holder = platform::SceneObject::Create("Weapons");
    const std::size_t count = layout.order.size();
    // The holder carries the first types of the table, so a count of three means types 0, 1 and 2.
    for (std::size_t k = 0; k < count; ++k) {
      platform::SceneObject::Create(std::string(WeaponTypes()[k].name), &holder.Transform())
          .SetTag(std::string(WeaponTypes()[k].tag));
    }
    holder.AddComponent<Weapons>();
    StepFrame();
    // A fatal check, since the loop below would otherwise ask for children that are not there.
    ASSERT_EQ(group.Transform().ChildCount(), count) << "level " << layout.level;
    for (std::size_t i = 0; i < count; ++i) {
      const platform::Transform& button = group.Transform().GetChild(i);
      const int type = *TypeOfTag(button.Owner().Tag());
      EXPECT_EQ(type, layout.order[i]) << "level " << layout.level << " place " << i;
      const auto [f, row] = layout.at[static_cast<std::size_t>(type)];
      EXPECT_NEAR(button.Position().x, -360 + 720 * f, 1e-3f) << "level " << layout.level << " type " << type;
      // Row 1 lies at 7/32 of the height, y = -360, and row 2 below it at 4/32, y = -480.
      EXPECT_NEAR(button.Position().y, -640 + 1280 * static_cast<float>(10 - 3 * row) / 32, 1e-3f);
      EXPECT_FALSE(button.Owner().ActiveSelf()) << "shown only at the battle";
    }
    // The list is reached without an instance, so this also shows that entries of the previous
    // layout do not pile up.
    EXPECT_EQ(Weapons::WeaponTypeList().size(), count);
    platform::SceneObject::Destroy(&hudObject);
    platform::SceneObject::Destroy(&holder);
    // Lets the destruction take effect before the next layout creates objects with the same names.
    StepFrame();
  }
}

TEST_F(RulesTest, BurstSizesFollowTheAmmunition) {
  // Each threshold is tested from both sides: 24 rounds still shoot 2 at a time, 25 shoot 3.
  for (const auto& [count, burst] : std::vector<std::pair<int, int>>{
           {1, 1}, {9, 1}, {10, 2}, {24, 2}, {25, 3}, {49, 3}, {50, 5}, {99, 5}, {100, 10}, {199, 10}, {200, 15}}) {
    EXPECT_EQ(WeaponAtk::AtkMultplying(count), burst) << count;
  }
}

TEST_F(RulesTest, TheCountdownShowsWholeSecondsLeft) {
  // Fractions are cut off, not rounded, so 25.7 reads 25; a clock that has run slightly below zero
  // still shows 00:00.
  EXPECT_EQ(CountDown::Format(25), "00:25");
  EXPECT_EQ(CountDown::Format(25.7f), "00:25");
  EXPECT_EQ(CountDown::Format(5.5f), "00:05");
  EXPECT_EQ(CountDown::Format(0), "00:00");
  EXPECT_EQ(CountDown::Format(-0.01f), "00:00");
}

// The release trigger lets a body fall only on every second stay report, counted across all the bodies in it, and
// only bodies whose tag the hole's size allows.
TEST_F(RulesTest, TheReleaseTriggerLetsFallOnEverySecondReportWhatTheSizeAllows) {
  PlayerMove& hole = Hole();
  // Set directly, without growing the hole, to fall between the thresholds of the tent (2) and the
  // car (4).
  hole.fSizeLevel = 2;
  auto& trigger = platform::SceneObject::Create("Release");
  auto& area = trigger.AddComponent<platform::BoxCollider>();
  area.size = {10, 2, 10};
  area.isTrigger = true;
  auto& release = trigger.AddComponent<GetDown>();
  const auto body = [](const char* name, const char* tag, platform::Vector3 at) -> platform::Rigidbody& {
    auto& object = platform::SceneObject::Create(name);
    object.SetTag(tag);
    object.Transform().SetPosition(at);
    object.AddComponent<platform::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    auto& rigid = object.AddComponent<platform::Rigidbody>();
    // Bodies start kinematic and so hang where they are placed; the trigger letting one fall shows
    // as this flag being cleared.
    rigid.SetIsKinematic(true);
    return rigid;
  };
  platform::Rigidbody& lamp = body("Lamp", "decoration", {0, 0, 0});       // always
  platform::Rigidbody& tent = body("Tent", "desert", {2, 0, 0});           // from size level 2
  platform::Rigidbody& car = body("Car", "decoration_scale", {-2, 0, 0});  // from size level 4
  platform::Rigidbody& plain = body("Rock", "Untagged", {0, 0, 2});        // never
  // The count is shared, so which body meets a second report depends on the others in the area.
  // Twenty frames give both small bodies their turn.
  for (int i = 0; i < 20; ++i) StepFrame();
  EXPECT_FALSE(lamp.IsKinematic());
  EXPECT_FALSE(tent.IsKinematic());
  EXPECT_TRUE(car.IsKinematic()) << "too big for a hole of size level 2";
  EXPECT_TRUE(plain.IsKinematic()) << "untagged bodies stay";
  // The counter starts over when it reaches its limit, so between frames it stays below it.
  EXPECT_LT(release.currCheckCount, release.checkCount);

  // One body alone: its first report only counts, its second lets it fall.
  platform::SceneObject::DestroyImmediate(&trigger);
  auto& single = platform::SceneObject::Create("Release2");
  // Far from the first four bodies, which are still in the scene and would add reports to the
  // count.
  single.Transform().SetPosition({50, 0, 0});
  auto& box = single.AddComponent<platform::BoxCollider>();
  box.size = {2, 2, 2};
  box.isTrigger = true;
  auto& counter = single.AddComponent<GetDown>();
  platform::Rigidbody& post = body("Post", "decoration", {50, 0, 0});
  // Stops at the first sign of a report, whether counted or acted on, to catch the state between
  // the first and the second.
  for (int i = 0; i < 40 && counter.currCheckCount == 0 && post.IsKinematic(); ++i) StepFrame();
  EXPECT_EQ(counter.currCheckCount, 1) << "the first report is only counted";
  EXPECT_TRUE(post.IsKinematic());
  for (int i = 0; i < 10 && post.IsKinematic(); ++i) StepFrame();
  EXPECT_FALSE(post.IsKinematic());
}

}  // namespace
}  // namespace mq::ZizizuRozo
