#include "battle/act/act_mgr.h"

#include <gtest/gtest.h>

#include "act_test_kit.h"
#include "platform/core/error.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(ActEngineTest, AStartedSetJoinsAtTheEndOfTheNextPassAndCreatesItsTimedActsOneAnUpdate) {
  AddSet("Zeros", {Entry("a", "0"), Entry("b", "0"), Entry("c", "0")});
  AddSet("Half", {Entry("half", "0.5")});
  InitEngine();
  ASSERT_TRUE(ActMgr::StartActSet("Zeros", "zeros"));
  ASSERT_TRUE(ActMgr::StartActSet("Half", "half"));
  EXPECT_EQ(ActMgr::GetRunningActSet("zeros"), nullptr);  // pending
  Frame();
  ASSERT_NE(ActMgr::GetRunningActSet("zeros"), nullptr);
  EXPECT_TRUE(TestAct::Calls().empty());  // joined after the walk: no update yet

  Frame();  // LiveTime 0.25: the first entry at 0 only
  EXPECT_EQ(Count("a", "start") + Count("b", "start") + Count("c", "start"), 1);
  Frame();  // 0.5: the second; the entry at 0.5 waits for a time above it
  EXPECT_EQ(Count("half", "start"), 0);
  Frame();  // 0.75: the third, and the entry at 0.5
  EXPECT_EQ(Count("half", "start"), 1);
  for (const char* tag : {"a", "b", "c"}) EXPECT_EQ(Count(tag, "start"), 1) << tag;
}

TEST_F(ActEngineTest, ActsAreUpdatedUntilFinishedEndedInTheNextUpdateAndTheSetEndsWhenNothingIsLeft) {
  AddSet("Skill", {Entry("a", "0", {Prop("duration", "0.5", "float")}),
                   Entry("quick", "0.5", {Prop("finish_at_start", "true", "bool")})});
  InitEngine();
  ActMgr::StartActSet("Skill", "c1");
  Frame();
  Frame();  // 0.25: a starts
  Frame();  // a: 0.25
  Frame();  // a: 0.5, finished; 0.75: quick starts finished
  EXPECT_EQ(CallsOf("a"), (Calls{"start", "update", "update"}));
  Frame();  // a and quick are ended, quick without an update
  EXPECT_EQ(CallsOf("a"), (Calls{"start", "update", "update", "end"}));
  EXPECT_EQ(CallsOf("quick"), (Calls{"start", "end"}));
  EXPECT_NE(ActMgr::GetRunningActSet("c1"), nullptr);
  Frame();  // nothing left: the main pass drops it
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), nullptr);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
}

TEST_F(ActEngineTest, PointActsComeAtThePointTimeOfTheirArgumentPlusTheirOffset) {
  AddSet("Skill", {Entry("p", "#Hit,0.25"), Entry("p0", "#Hit")});
  InitEngine();
  ActMgr::StartActSet("Skill", "with", std::make_shared<ActArgs>(ActArgs{{"Hit", "1.0"}}));
  ActMgr::StartActSet("Skill", "without");
  Frame();
  std::vector<int> frameOfP;
  for (int frame = 1; frame <= 6; ++frame) {
    const int before = Count("p", "start");
    Frame();
    if (Count("p", "start") > before) frameOfP.push_back(frame);
  }
  // Without the argument the point time is 0: p at LiveTime 0.25; with Hit = 1.0 at 1.25 (frame 5), p0 at 1.0.
  EXPECT_EQ(frameOfP, (std::vector<int>{1, 5}));
  EXPECT_EQ(Count("p0", "start"), 2);
}

TEST_F(ActEngineTest, EventsCreateTheirEntriesAndASetWithEventsEndsOnlyOnceEveryEventIsLimited) {
  AddSet("Skill", {Entry("e1", "Hit", {Prop("finish_at_start", "true", "bool")}),
                   Entry("e2", "Hit", {Prop("finish_at_start", "true", "bool")}),
                   Entry("f", "Miss", {Prop("finish_at_start", "true", "bool")})});
  InitEngine();
  ActMgr::StartActSet("Skill", "c1");
  Frame();
  ActSet* set = ActMgr::GetRunningActSet("c1");
  ASSERT_NE(set, nullptr);
  set->TriggerEvent("Hit");
  EXPECT_EQ(Count("e1", "start"), 1);
  EXPECT_EQ(Count("e2", "start"), 1);
  set->TriggerEvent("Unknown");
  set->SetTriggerEventMaxCount("Miss", 0);  // Hit still unlimited
  Frame();
  Frame();
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), set);
  set->SetTriggerEventMaxCount("Hit", 4);  // total 4: two more entries to come
  Frame();
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), set);
  set->TriggerEvent("Hit");  // one trigger counts both entries
  Frame();                   // ends the two acts
  Frame();                   // nothing left
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), nullptr);
}

TEST_F(ActEngineTest, EventParametersReachTheActsTheyCreate) {
  ActData entry = Entry("", "Hit", {Prop("duration", "#D", "float"), Prop("finish_at_start", "true", "bool")});
  entry.RawProperties[0] = Prop("tag", "#Who", "string");
  AddSet("Skill", {entry});
  InitEngine();
  ActMgr::StartActSet("Skill", "c1", std::make_shared<ActArgs>(ActArgs{{"Who", "from-args"}}));
  Frame();
  ActSet* set = ActMgr::GetRunningActSet("c1");
  set->TriggerEvent("Hit");
  const EventParams params{{"Who", MixedValue::New<std::string>("from-event")}};
  set->TriggerEvent("Hit", &params);
  EXPECT_EQ(Count("from-args", "start"), 1);
  EXPECT_EQ(Count("from-event", "start"), 1);
}

TEST_F(ActEngineTest, ACancelEndsOnlyTheActsThatStopWithItAndCreatesOnlyWhatIsCreatedWhenCanceled) {
  ActData stops = Entry("stops", "0", {Prop("duration", "5", "float")});
  stops.StopWhenCancel = true;
  ActData runs = Entry("runs", "0", {Prop("duration", "0.5", "float")});
  ActData kept = Entry("kept", "0.5", {Prop("finish_at_start", "true", "bool")});
  kept.CreateWhenCanceled = true;
  ActData skipped = Entry("skipped", "0.5");
  ActData onEvent = Entry("onEvent", "Hit", {Prop("finish_at_start", "true", "bool")});
  ActData onEventKept = onEvent;
  onEventKept.RawProperties[0].value = "onEventKept";
  onEventKept.CreateWhenCanceled = true;
  AddSet("Skill", {stops, runs, kept, skipped, onEvent, onEventKept});
  InitEngine();
  ActMgr::StartActSet("Skill", "c1");
  Frame();
  ActSet* set = ActMgr::GetRunningActSet("c1");
  set->SetTriggerEventMaxCount("Hit", 2);
  Frame();
  Frame();  // both timed acts at 0 exist
  ASSERT_EQ(Count("stops", "start"), 1);
  ASSERT_EQ(Count("runs", "start"), 1);

  ActMgr::CancelActSet("c1");
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), nullptr);  // the cookie is free at once
  EXPECT_TRUE(set->IsCanceled);
  EXPECT_EQ(CallsOf("stops"), (Calls{"start", "update", "cancel-end"}));
  set->TriggerEvent("Hit");
  EXPECT_EQ(Count("onEvent", "start"), 0);
  EXPECT_EQ(Count("onEventKept", "start"), 1);

  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(CallsOf("runs"), (Calls{"start", "update", "update", "end"}));
  EXPECT_EQ(Count("kept", "start"), 1);
  EXPECT_EQ(Count("skipped", "start"), 0);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);  // the canceled set has left
}

TEST_F(ActEngineTest, StartingAnUnknownSetChangesNothingAndAKnownOneReplacesTheCookiesSet) {
  ActData longAct = Entry("first", "0", {Prop("duration", "10", "float")});
  longAct.StopWhenCancel = true;
  AddSet("Long", {longAct});
  AddSet("Other", {Entry("second", "0")});
  InitEngine();
  ActMgr::StartActSet("Long", "c1");
  Frame();
  Frame();
  ActSet* first = ActMgr::GetRunningActSet("c1");
  EXPECT_FALSE(ActMgr::StartActSet("Nothing", "c1"));
  EXPECT_EQ(ActMgr::GetRunningActSet("c1"), first);
  EXPECT_EQ(CallsOf("first"), (Calls{"start"}));
  EXPECT_TRUE(ActMgr::StartActSet("Other", "c1"));
  EXPECT_EQ(CallsOf("first"), (Calls{"start", "cancel-end"}));
  Frame();
  ASSERT_NE(ActMgr::GetRunningActSet("c1"), nullptr);
  EXPECT_EQ(ActMgr::GetRunningActSet("c1")->ActSetDataName(), "Other");
}

// An act may start, cancel and destroy sets from inside its update, its own set too.
TEST_F(ActEngineTest, ActsStartAndCancelSetsFromInsideTheirUpdates) {
  AddSet("Outer", {Entry("outer", "0", {Prop("hook", "start", "string"), Prop("duration", "10", "float")}),
                   Entry("self", "0", {Prop("hook", "cancel-self", "string"), Prop("duration", "10", "float")})});
  AddSet("Inner", {Entry("inner", "0", {Prop("finish_at_start", "true", "bool")})});
  AddSet("Wipe", {Entry("wipe", "0", {Prop("hook", "destroy-all", "string")}), Entry("after", "0")});
  InitEngine();
  TestAct::Hooks()["start"] = [](TestAct&) {
    EXPECT_TRUE(ActMgr::StartActSet("Inner", "inner"));
    EXPECT_EQ(ActMgr::GetRunningActSet("inner"), nullptr);  // pending until the walk is over
  };
  TestAct::Hooks()["cancel-self"] = [](TestAct& act) { ActMgr::CancelActSet(act.BindActionSet->Cookie); };
  TestAct::Hooks()["destroy-all"] = [](TestAct&) { ActMgr::DestroyAllActSet(); };
  ActMgr::StartActSet("Outer", "outer");
  Frame();
  Frame();  // outer starts
  Frame();  // self starts; outer's update starts Inner
  Frame();  // self cancels its own set from inside its update; Inner joins
  EXPECT_EQ(ActMgr::GetRunningActSet("outer"), nullptr);
  ASSERT_NE(ActMgr::GetRunningActSet("inner"), nullptr);
  Frame();
  EXPECT_EQ(Count("inner", "start"), 1);

  ActMgr::StartActSet("Wipe", "wipe");
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Count("wipe", "cancel-end"), 1);  // destroyed with everything else, from inside its own update
  EXPECT_EQ(Count("after", "start"), 0);      // and creates nothing after that
  EXPECT_EQ(Count("outer", "cancel-end"), 1);
  EXPECT_EQ(ActMgr::GetRunningActSet("wipe"), nullptr);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
}

TEST_F(ActEngineTest, AnErrorEndsOnlyThePassItEscapesForThatFrame) {
  AddSet("A", {Entry("a", "0", {Prop("duration", "10", "float")})});
  AddSet("B", {Entry("bad", "0", {Prop("raise", "true", "bool"), Prop("duration", "10", "float")})});
  AddSet("C", {Entry("c", "0", {Prop("duration", "10", "float")})});
  InitEngine();
  // Sets walk in the order they joined: "1" before "2" before "3".
  ActMgr::StartActSet("A", "1");
  ActMgr::StartActSet("B", "2");
  ActMgr::StartActSet("C", "3");
  Frame();
  Frame();  // every act starts
  Frame();  // bad raises in its first update: c is not updated this frame
  EXPECT_EQ(Count("a", "update"), 1);
  EXPECT_EQ(Count("c", "update"), 0);
  Frame();
  EXPECT_EQ(Count("a", "update"), 2);
  EXPECT_EQ(Count("c", "update"), 1);

  // A failing independent pass leaves the main pass alone.
  ActData independent = Entry("ind", "0", {Prop("raise", "true", "bool"), Prop("duration", "10", "float")});
  independent.CreateWhenCanceled = true;
  AddSet("D", {independent});
  ActMgr::ReloadSkillActionData();
  ActMgr::StartActSet("D", "4");
  Frame();
  ActMgr::CancelActSet("4");
  Frame();  // ind starts in the independent list
  const int before = Count("c", "update");
  Frame();  // ind raises
  EXPECT_EQ(Count("ind", "update"), 1);
  EXPECT_EQ(Count("c", "update"), before + 1);
}

// A reload parses the same set objects again: the point's own "start_time" and a dynamic property must not collide
// with what the previous parse left, and a set already running plays on with its data.
TEST_F(ActEngineTest, AReloadParsesTheLoadedSetsAgainCleanly) {
  AddSet("Skill", {Entry("p", "#Hit,0.25", {Prop("speed", "@level", "float")}), Entry("t", "0.1")});
  InitEngine();
  ActMgr::StartActSet("Skill", "running");
  Frame();
  ASSERT_NO_THROW(ActMgr::ReloadSkillActionData());
  ASSERT_NO_THROW(ActMgr::ReloadSkillActionData());
  const ActSetData* set = ActMgr::GetActSetData("Skill");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ActDataListTime.size(), 1u);
  ASSERT_EQ(set->ActDataListPoint.count("Hit"), 1u);
  EXPECT_EQ(set->ActDataListPoint.at("Hit").size(), 1u);
  for (int frame = 0; frame < 4; ++frame) Frame();
  EXPECT_EQ(Count("t", "start"), 1);
  EXPECT_EQ(Count("p", "start"), 1);
}

TEST_F(ActEngineTest, ActsAdvanceByTheScaledFrameTimeWithAFactorOfOne) {
  AddSet("Skill", {Entry("a", "0", {Prop("duration", "1", "float")})});
  InitEngine();
  ActMgr::StartActSet("Skill", "c1");
  Frame();
  Frame();
  platform::Time::SetScale(0.5f);
  Frame(0.25);
  const TimeDeltaInfo& info = TestAct::LastInfo();
  EXPECT_FLOAT_EQ(info.SourceDeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(info.ScalFactor(), 1.0f);
  EXPECT_FLOAT_EQ(info.DeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(ActMgr::GetRunningActSet("c1")->LiveTime, 0.25f + 0.125f);
  platform::Time::SetScale(1);
}

// Two starts under one cookie before a pass bring two sets of the cookie to the table at once: the later runs.
TEST_F(ActEngineTest, TwoPendingSetsOfOneCookieLeaveTheLaterRunning) {
  AddSet("First", {Entry("first", "0")});
  AddSet("Second", {Entry("second", "0")});
  InitEngine();
  ActMgr::StartActSet("First", "c1");
  ActMgr::StartActSet("Second", "c1");
  Frame();
  ASSERT_NE(ActMgr::GetRunningActSet("c1"), nullptr);
  EXPECT_EQ(ActMgr::GetRunningActSet("c1")->ActSetDataName(), "Second");
  Frame();
  EXPECT_EQ(Count("first", "start"), 0);
  EXPECT_EQ(Count("second", "start"), 1);
}

// A set whose data asset goes away mid-play ends in its next pass; the sets after it play on.
TEST_F(ActEngineTest, ASetWhoseDataIsGoneEndsAndTheOthersPlayOn) {
  ActSetData& doomed = AddSet("Doomed", {Entry("doomed", "0", {Prop("duration", "10", "float")})});
  AddSet("Kept", {Entry("kept", "0", {Prop("duration", "10", "float")})});
  InitEngine();
  ActMgr::StartActSet("Doomed", "a");
  ActMgr::StartActSet("Kept", "b");
  Frame();
  Frame();
  ActSet* set = ActMgr::GetRunningActSet("a");
  platform::AssetStore::Release(&doomed);
  set->TriggerEvent("Hit");
  Frame();
  EXPECT_EQ(CallsOf("doomed"), (Calls{"start", "cancel-end"}));
  EXPECT_EQ(ActMgr::GetRunningActSet("a"), nullptr);
  Frame();
  EXPECT_EQ(Count("kept", "update"), 2);
}

TEST_F(ActEngineTest, DestroyingEverySetEndsTheirActsButKeepsPendingSets) {
  ActData longAct = Entry("long", "0", {Prop("duration", "10", "float")});
  AddSet("Skill", {longAct});
  InitEngine();
  ActMgr::StartActSet("Skill", "running");
  Frame();
  Frame();
  ActMgr::StartActSet("Skill", "pending");
  ActMgr::DestroyAllActSet();
  EXPECT_EQ(CallsOf("long"), (Calls{"start", "cancel-end"}));
  EXPECT_EQ(ActMgr::GetRunningActSet("running"), nullptr);
  Frame();
  EXPECT_NE(ActMgr::GetRunningActSet("pending"), nullptr);
}

TEST_F(ActEngineTest, SetDataLooksUpAndTheDataOfDeInitIsGone) {
  ActData first = Entry("a", "0", {Prop("prefab", "A", "string")});
  ActData second = Entry("b", "0", {Prop("main_prefab", "#B", "string")});
  second.Enable = false;
  AddSet("Skill", {first, second});
  AddSet("Other", {});
  // Before any load there is no filter: the names are empty and nothing fails.
  EXPECT_TRUE(ActMgr::GetAllActSetDataName().empty());
  InitEngine();
  EXPECT_EQ(ActMgr::GetAllActSetDataName(), (std::vector<std::string>{"Skill", "Other"}));
  EXPECT_EQ(ActMgr::GetAllPrefabs("Skill"), "A##B#");
  EXPECT_EQ(ActMgr::GetAllPrefabs("None"), "");
  ActMgr::DeInit();
  EXPECT_FALSE(ActMgr::StartActSet("Skill", "c1"));
  EXPECT_EQ(ActMgr::ActSetDataMap(), nullptr);
  EXPECT_TRUE(ActMgr::GetAllActSetDataName().empty());
}

TEST_F(ActEngineTest, TwoSetsOfOneNameOrAMissingFilterFailTheInit) {
  AddSet("Skill", {});
  AddSet("Skill2", {}).Name = "Skill";
  EXPECT_THROW(InitEngine(), platform::DuplicateKey);
  EXPECT_THROW(ActMgr::Init("Act/Missing.asset", nullptr), platform::MissingKey);
}

TEST_F(ActEngineTest, TheEffectLayerReachesTwoLevelsOfChildrenUnlessTheObjectIsOnItAlready) {
  ActMgr::SetEffectLayer(8);
  auto& root = platform::SceneObject::Create("effect");
  auto& child = platform::SceneObject::Create("child", &root.Transform());
  auto& grandChild = platform::SceneObject::Create("grandChild", &child.Transform());
  auto& deeper = platform::SceneObject::Create("deeper", &grandChild.Transform());
  ActMgr::TryForceEffectLayer(&root);
  EXPECT_EQ(root.Layer(), 8);
  EXPECT_EQ(child.Layer(), 8);
  EXPECT_EQ(grandChild.Layer(), 8);
  EXPECT_EQ(deeper.Layer(), 0);
  child.SetLayer(3);
  ActMgr::TryForceEffectLayer(&root);
  EXPECT_EQ(child.Layer(), 3);
}

}  // namespace
}  // namespace HRX::Act::test
