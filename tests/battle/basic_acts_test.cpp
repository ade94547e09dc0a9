// The animation, sound and timeline acts, played by the act engine on a stepped clock over act sets made in code.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../framework/fake_asset_layer.h"
#include "battle/act/act_animation.h"
#include "battle/act/act_mgr.h"
#include "battle/act/data/skill_timeline.h"
#include "battle/actors/actor_mgr.h"
#include "framework/root/entrance_mgr.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"

namespace HRX::Act {
namespace {

constexpr const char* kFilter = "Battle/Acts/filter.asset";

struct Prop {
  const char* name;
  const char* value;
  const char* type;
};

ActData Entry(const char* kind, const char* start, std::vector<Prop> props) {
  ActData entry;
  entry.type = kind;
  entry.RawStartTime = start;
  for (const Prop& p : props) entry.RawProperties.push_back({p.name, p.value, p.type});
  return entry;
}

class BasicActsTest : public test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    EntranceMgr::CreateRoot();
    StepFrame();
    ActorMgr::Init();
    filter = &platform::AssetStore::Make<ActAssetFilter>(kFilter);
    layer->Add(kFilter, *filter);
  }
  void TearDown() override {
    ActMgr::DeInit();
    ActorMgr::DeInit();
    ContentTest::TearDown();
  }

  ActSetData& AddSet(const std::string& name, std::vector<ActData> entries,
                     SpeedControlType type = SpeedControlType::SCT_CONSTANT) {
    const std::string path = "Battle/Acts/" + name + ".asset";
    auto& set = platform::AssetStore::Make<ActSetData>(path);
    set.Name = name;
    set.SCType = type;
    for (ActData& entry : entries) set.AddActData(std::move(entry));
    layer->Add(path, set);
    filter->assets.push_back({path, false});
    return set;
  }
  void Init() {
    ActMgr::Init(kFilter, [this](const std::string& id, bool is3D, float volume) {
      sounds.push_back({id, frame});
      heard.push_back({id, is3D, volume});
    });
  }
  // One frame of the game: the clock and the scene, then the act engine's pump.
  void Frame(double seconds = 0.02) {
    StepFrame(seconds);
    ++frame;
    ActMgr::Update();
  }
  void Frames(int count, double seconds = 0.02) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }

  // An actor whose model plays "idle" (looping, 2 s) and "attack" (1 s).
  Actor& Fighter(const std::string& name) {
    auto& model = platform::SceneObject::Create(name + "_model");
    auto& animator = model.AddComponent<platform::Animator>();
    auto& idle = platform::AssetStore::Make<platform::AnimationClip>(name + "/idle.anim");
    idle.loop = true;
    idle.length = 2;
    auto& attack = platform::AssetStore::Make<platform::AnimationClip>(name + "/attack.anim");
    attack.length = 1;
    animator.AddState("idle", idle);
    animator.AddState("attack", attack);
    Actor& actor = *ActorMgr::CreateActor(name, &model);
    StepFrame();
    return actor;
  }

  ActAssetFilter* filter = nullptr;
  struct Heard {
    std::string id;
    bool is3D;
    float volume;
  };
  std::vector<std::pair<std::string, int>> sounds;  // (id, frame)
  std::vector<Heard> heard;
  int frame = 0;
};

TEST_F(BasicActsTest, AnAnimationActPlaysItsStateAndLastsToItsEnd) {
  Actor& knight = Fighter("knight");
  AddSet("Strike", {Entry("ActAnimation", "0", {{"target_actor", "knight", "string"}, {"name", "attack", "string"}})});
  Init();
  ASSERT_TRUE(ActMgr::StartActSet("Strike", "c1"));
  Frame();  // the set joins the running ones
  Frame();  // its first update creates and starts the act
  EXPECT_TRUE(knight.IsPlayingAnimation("attack"));
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
  Frames(40);  // 0.8 s: still within the clip
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
  Frames(20);  // past its end: finished, then ended in the update after
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), nullptr);  // nothing left: the set is gone
}

TEST_F(BasicActsTest, AnAnimationActFinishesOnceTheActorPlaysAnotherState) {
  Actor& knight = Fighter("knight");
  AddSet("Strike", {Entry("ActAnimation", "0", {{"target_actor", "knight", "string"}, {"name", "attack", "string"}})});
  Init();
  ActMgr::StartActSet("Strike", "c1");
  Frames(6);
  ASSERT_EQ(ActMgr::LiveActCount(), 1);
  knight.PlayAnimation("idle");
  Frames(10);  // the fade back to idle ends, and the act with it
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
}

TEST_F(BasicActsTest, AStateAlreadyPlayingRestartsOnlyWithAResetTime) {
  Actor& knight = Fighter("knight");
  AddSet("Again", {Entry("ActAnimation", "0",
                         {{"target_actor", "knight", "string"},
                          {"name", "attack", "string"},
                          {"reset_time_position", "0", "float"}})});
  AddSet("Keep", {Entry("ActAnimation", "0",
                        {{"target_actor", "knight", "string"},
                         {"name", "attack", "string"},
                         {"reset_time_position", "-1", "float"}})});
  Init();
  knight.SetAnimation("attack", SpeedControlType::SCT_CONSTANT, 0.6f, 0);
  StepFrame();
  ActMgr::StartActSet("Keep", "keep");
  Frames(2);
  EXPECT_GT(knight.GetCurrentNormalizedTime(), 0.6f);  // left playing where it was
  ActMgr::StartActSet("Again", "again");
  Frames(2);
  EXPECT_TRUE(knight.ModelAnimator()->IsInTransition(0));  // faded into itself from 0
  EXPECT_LT(knight.ModelAnimator()->GetNextAnimatorStateInfo(0).normalizedTime, 0.1f);
}

TEST_F(BasicActsTest, ALoopStartsAtARandomPointUnlessToldNot) {
  Fighter("knight");
  Fighter("squire");
  AddSet("Loops",
         {Entry("ActAnimation", "0",
                {{"target_actor", "knight", "string"}, {"name", "attack", "string"}, {"is_loop", "true", "bool"}}),
          Entry("ActAnimation", "0",
                {{"target_actor", "squire", "string"},
                 {"name", "attack", "string"},
                 {"is_loop", "true", "bool"},
                 {"is_random_start", "false", "bool"}})});
  Init();
  platform::Random::Shared().Seed(7);
  ActMgr::StartActSet("Loops", "c");
  Frames(3);  // one timed act per update: the knight's, then the squire's
  const auto started = [](const char* name) {
    const platform::Animator* animator = ActorMgr::GetActor(name)->ModelAnimator();
    return animator->GetNextAnimatorStateInfo(0).normalizedTime;
  };
  EXPECT_GT(started("knight"), 0.05f);  // seed 7 starts it well inside the clip
  EXPECT_LT(started("squire"), 0.05f);
  Frames(100);  // a looping act lasts as long as the state plays
  EXPECT_EQ(ActMgr::LiveActCount(), 2);
}

TEST_F(BasicActsTest, TheSpeedTypeComesFromTheActTheSetOrTheConstantOne) {
  struct Case {
    const char* authored;
    SpeedControlType set;
    SpeedControlType played;
  };
  for (const Case& c : {Case{"SCT_SHOW_TIME", SpeedControlType::SCT_CONSTANT, SpeedControlType::SCT_SHOW_TIME},
                        Case{"fast", SpeedControlType::SCT_SHOW_TIME, SpeedControlType::SCT_CONSTANT},
                        Case{"SCT_CONSTANT", SpeedControlType::SCT_SHOW_TIME, SpeedControlType::SCT_CONSTANT},
                        Case{"", SpeedControlType::SCT_SHOW_TIME, SpeedControlType::SCT_SHOW_TIME},
                        Case{"", SpeedControlType::SCT_CONSTANT, SpeedControlType::SCT_CONSTANT}}) {
    EXPECT_EQ(ActAnimation::SpeedTypeOf(c.authored, c.set), c.played) << c.authored;
  }
  Actor& knight = Fighter("knight");
  AddSet("Show", {Entry("ActAnimation", "0", {{"target_actor", "knight", "string"}, {"name", "attack", "string"}})},
         SpeedControlType::SCT_SHOW_TIME);
  Init();
  knight.SetTimeScaleMap({{SpeedControlType::SCT_CONSTANT, 1}, {SpeedControlType::SCT_SHOW_TIME, 0.5f}});
  ActMgr::StartActSet("Show", "c");
  Frames(2);
  EXPECT_EQ(knight.CurrentSpeedControlType(), SpeedControlType::SCT_SHOW_TIME);
  EXPECT_FLOAT_EQ(knight.ModelAnimator()->speed, 0.25f);
}

TEST_F(BasicActsTest, AnimationActsWithoutWhatTheyNeedFinishAtOnce) {
  Fighter("knight");
  AddSet("Broken",
         {Entry("ActAnimation", "0", {{"target_actor", "nobody", "string"}, {"name", "attack", "string"}}),
          Entry("ActAnimation", "0", {{"target_actor", "knight", "string"}}),
          Entry("ActAnimation", "0",
                {{"target_actor", "knight", "string"}, {"name", "attack", "string"}, {"enable", "false", "bool"}})});
  Init();
  ActMgr::StartActSet("Broken", "c");
  Frames(6);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(ActMgr::GetRunningActSet("c"), nullptr);
  EXPECT_FALSE(ActorMgr::GetActor("knight")->IsPlayingAnimation("attack"));
}

TEST_F(BasicActsTest, ASoundActCallsTheHostOnceAndLastsItsTime) {
  AddSet("Clash", {Entry("ActSound", "0",
                         {{"soundCfgId", "clash", "string"},
                          {"time", "2", "float"},
                          {"is3D", "false", "bool"},
                          {"volume", "0.5", "float"}}),
                   Entry("ActSound", "0", {{"soundCfgId", "tick", "string"}})});
  Init();
  ActMgr::StartActSet("Clash", "c");
  Frames(3);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].id, "clash");
  EXPECT_FALSE(heard[0].is3D);
  EXPECT_FLOAT_EQ(heard[0].volume, 0.5f);
  EXPECT_EQ(heard[1].id, "tick");  // the defaults: 3D at full volume
  EXPECT_TRUE(heard[1].is3D);
  EXPECT_FLOAT_EQ(heard[1].volume, 1);
  Frames(60);  // the default time of 0 ends "tick" in its first update; "clash" lives on
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
  Frames(50, 0.02);  // 2 s of deltas reached in all
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(sounds.size(), 2u);  // the host was called once per act

  // Without a host callback nothing plays, and the act still lasts.
  ActMgr::DeInit();
  ActMgr::Init(kFilter, {});
  ActMgr::StartActSet("Clash", "d");
  Frames(10);
  EXPECT_EQ(sounds.size(), 2u);
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
}

class TimelineTest : public BasicActsTest {
 protected:
  // A set whose one act asks the host for the sound `id`, so the sound log tells which sets started and when.
  ActSetData& Marker(const std::string& id) {
    return AddSet("Mark_" + id, {Entry("ActSound", "0", {{"soundCfgId", id.c_str(), "string"}})});
  }
  SkillTimeline& Timeline(std::vector<std::pair<ActSetData*, float>> items) {
    auto& timeline = platform::AssetStore::Make<SkillTimeline>("Battle/Timelines/skill.asset");
    for (const auto& [set, time] : items) {
      SkillTimelineItem item;
      item.actSetData = set;
      item.time = time;
      item.externalArgs = {{"who", "knight"}};
      timeline.actSets.push_back(item);
    }
    layer->Add("Battle/Timelines/skill.asset", timeline);
    AddSet("Skill", {Entry("ActActSetTimeline", "0", {{"asset_name", "Battle/Timelines/skill.asset", "string"}})});
    return timeline;
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& [id, at] : sounds) ids.push_back(id);
    return ids;
  }
};

TEST_F(TimelineTest, ItemsStartInTimeOrderOnePerUpdate) {
  ActSetData& half = Marker("half");
  ActSetData& zero = Marker("zero");
  ActSetData& one = Marker("one");
  ActSetData& alsoOne = Marker("also_one");
  Timeline({{&half, 0.5f}, {&zero, 0}, {&one, 1}, {&alsoOne, 1}});
  Init();
  ActMgr::StartActSet("Skill", "skill");
  Frames(80);  // 1.6 s
  ASSERT_EQ(Ids(), (std::vector<std::string>{"zero", "half", "one", "also_one"}));
  // A started set joins the running ones a frame later and plays its sound in its first update after that.
  EXPECT_EQ(sounds[1].second - sounds[0].second, 25);     // half a second apart at 0.02 s a frame
  EXPECT_EQ(sounds[3].second - sounds[2].second, 1);      // same time: the next update
  EXPECT_EQ(ActMgr::GetRunningActSet("skill"), nullptr);  // the timeline act ended with its last item
}

TEST_F(TimelineTest, AnItemWithoutSetDataOrDisabledStartsNothingAndTheTimelineGoesOn) {
  ActSetData& first = Marker("first");
  ActSetData& last = Marker("last");
  SkillTimeline& timeline = Timeline({{&first, 0}, {nullptr, 0.1f}, {&first, 0.2f}, {&last, 0.3f}});
  timeline.actSets[2].enable = false;
  Init();
  ActMgr::StartActSet("Skill", "skill");
  Frames(40);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(ActMgr::GetRunningActSet("skill"), nullptr);
}

TEST_F(TimelineTest, ATimelineThatIsMissingOrEmptyFinishesAtOnce) {
  AddSet("Lost", {Entry("ActActSetTimeline", "0", {{"asset_name", "Battle/Timelines/none.asset", "string"}})});
  Init();
  ActMgr::StartActSet("Lost", "c");
  Frames(4);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(ActMgr::GetRunningActSet("c"), nullptr);
}

}  // namespace
}  // namespace HRX::Act
