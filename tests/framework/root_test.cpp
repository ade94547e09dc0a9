/*
 * Checks the framework root, the static update registries, the delayed calls and routines, and the
 * registry that passes on map level-of-detail changes. Frames are stepped by hand with chosen
 * lengths, so call counts and weights can be worked out exactly. Once the root exists it drives
 * the update lists each frame; some tests call the registry directly instead and need no root. The
 * map tests put their own event in place of the map's and restore the former source afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/root/entrance_mgr.h"
#include "framework/root/frame_update_registry.h"
#include "framework/root/map_lod_change_registry.h"
#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "platform/core/event.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "support/client_test.h"

namespace HRX {
namespace {

class RootTest : public hrx::test::ClientTest {
 protected:
  // The first scene of the run; the framework root makes itself once it has loaded.
  void LoadFirstScene() {
    // The scene's builder makes one plain object and no root, so a root found after the load was
    // made by the framework.
    platform::Scene::Register("RootTestScene", [] { platform::SceneObject::Create("scenery"); });
    platform::Scene::Load("RootTestScene");
  }
};

TEST_F(RootTest, RootMakesItselfAfterTheFirstSceneWithItsHiddenPoolContainer) {
  EXPECT_EQ(EntranceMgr::Instance(), nullptr);
  LoadFirstScene();
  EntranceMgr* root = EntranceMgr::Instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Owner().Name(), "EntranceMgr");
  EXPECT_TRUE(root->Owner().IsPersistent());
  ASSERT_NE(EntranceMgr::poolManager(), nullptr);
  FrameContainers* containers = EntranceMgr::container();
  ASSERT_NE(containers, nullptr);
  platform::Transform& pool = *containers->poolContainer;
  EXPECT_EQ(pool.Owner().Name(), "PoolManager");
  EXPECT_EQ(pool.Parent(), &root->Transform());
  // The container sits far below the scene and is inactive, so whatever is parented to it is
  // inactive in the hierarchy too.
  EXPECT_EQ(pool.LocalPosition(), platform::Vector3(0, -1000, 0));
  EXPECT_FALSE(pool.Owner().ActiveSelf());
  EXPECT_FALSE(containers->assetContainer);

  platform::Scene::Load("RootTestScene");  // later loads keep the one root
  EXPECT_EQ(EntranceMgr::Instance(), root);
  EntranceMgr::CreateRoot();
  EXPECT_EQ(EntranceMgr::Instance(), root);
  int roots = 0;
  // Instance() can only show one root, so a duplicate would be visible only by counting the
  // scene's root objects. The comparison adds 0 or 1 for each.
  for (auto* object : platform::Scene::Roots()) roots += object->Name() == "EntranceMgr";
  EXPECT_EQ(roots, 1);
}

TEST_F(RootTest, RootRunsThePerFrameListsButNotTheLateOne) {
  LoadFirstScene();
  std::vector<float> frames;
  std::vector<float> late;
  // The integers serve as keys only: a registration is identified by their address, and their
  // values are never read.
  int listener = 0;
  int lateListener = 0;
  FrameUpdateRegistry::RegisterUpdate(&listener, [&frames](float dt) { frames.push_back(dt); });
  FrameUpdateRegistry::RegisterLateUpdate(&lateListener, [&late](float dt) { late.push_back(dt); });
  StepFrames(3, 0.05);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FLOAT_EQ(frames[2], 0.05f);
  EXPECT_TRUE(late.empty());
  // The root left this list alone for three frames, so it has to be run by hand, and this one call
  // accounts for the single entry.
  FrameUpdateRegistry::LateUpdate(0.05f);
  EXPECT_EQ(late.size(), 1u);
  EXPECT_NEAR(EntranceMgr::realtimeSinceStartup(), platform::Time::RealSinceStartup(), 1e-6);
}

TEST_F(RootTest, HandlersThatChangeTheirRegistrationDuringAPass) {
  int self = 0;
  int added = 0;
  std::vector<std::string> calls;
  // A handler removes itself and adds another while the list is being walked. The running pass
  // neither skips nor calls the newcomer; the change shows from the next pass on, giving "self"
  // once and then "added" twice.
  FrameUpdateRegistry::RegisterUpdate(&self, [&](float) {
    calls.push_back("self");
    FrameUpdateRegistry::UnregisterUpdate(&self);
    FrameUpdateRegistry::RegisterUpdate(&added, [&](float) { calls.push_back("added"); });
  });
  FrameUpdateRegistry::Update(0.02f);
  EXPECT_EQ(calls, std::vector<std::string>{"self"});
  FrameUpdateRegistry::Update(0.02f);
  FrameUpdateRegistry::Update(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "added", "added"}));
}

TEST_F(RootTest, LabelCycleWeightsAndFlips) {
  std::vector<std::pair<float, int>> heard;
  int listener = 0;
  FrameUpdateRegistry::RegisterLabelUpdate(&listener, [&heard](float w, int label) { heard.emplace_back(w, label); });
  struct Step {
    float dt;
    float weight;
    int label;
  };
  // The weight follows the time t in a 6 s cycle: it rises as t/2 up to 2 s, stays at 1 until 4 s,
  // and falls as (6 - t)/2. At 5.5 s that is 0.25. In the long frame t goes from 1 to 8, past the
  // end: the label changes once, and the weight of 0 shows that the 2 s left over are dropped, not
  // carried into the next cycle.
  const Step steps[] = {{1, 0.5f, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0.5f, 0}, {0.5f, 0.25f, 0},
                        {0.5f, 0, 1},  // 6 s reached: the label flips and the cycle starts again
                        {1, 0.5f, 1}, {7, 0, 0},  // a long frame flips once only
                        {2, 1, 0}};
  for (const Step& step : steps) {
    FrameUpdateRegistry::Update(step.dt);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back().first, step.weight);
    EXPECT_EQ(heard.back().second, step.label);
  }
  // Exactly one call per update, including the updates in which the label flips.
  EXPECT_EQ(heard.size(), std::size(steps));
}

TEST_F(RootTest, PerSecondHandlersGetTheTimeSinceTheirLastCall) {
  // Both vectors get their full size up front, so the key addresses and the captured lists stay
  // valid. The index is captured by value because the loop variable is gone by the time the
  // handlers run.
  std::vector<int> keys(5);
  std::vector<std::vector<float>> elapsed(5);
  for (int i = 0; i < 5; ++i) {
    FrameUpdateRegistry::RegisterPerSecondUpdate(&keys[i], [&elapsed, i](float e) { elapsed[i].push_back(e); });
  }
  LoadFirstScene();
  StepFrames(105, 0.02);  // a little over two seconds
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(elapsed[i].size(), 2u) << i;
    // Calls can only land on a frame, so an interval may be off by one 0.02 s frame; the rest of
    // the tolerance is for rounding.
    EXPECT_NEAR(elapsed[i][1], 1.0f, 0.021f) << i;
  }
}

// The frame-by-frame order of the framework's per-frame work on a stepped clock.
TEST_F(RootTest, OneFrameRunsRegistriesDelayedCallsAndRoutinesInOrder) {
  LoadFirstScene();
  auto& managers = platform::SceneObject::Create("Managers");
  managers.AddComponent<PerformanceMgr>();
  managers.AddComponent<CoroutineMgr>();
  StepFrame();
  std::vector<std::string> trace;
  int listener = 0;
  FrameUpdateRegistry::RegisterUpdate(&listener, [&trace](float) { trace.push_back("update"); });
  CoroutineMgr::DelayCall([&trace] { trace.push_back("automatic"); });
  CoroutineMgr::DelayFrameCall(2, [&trace] { trace.push_back("frame 2"); });
  // The log is a parameter, not a capture: parameters are kept in the coroutine's frame, while
  // captures belong to the lambda object and are lost if that goes first.
  auto routine = [](std::vector<std::string>& log) -> platform::Task<void> {
    log.push_back("routine start");
    co_await platform::NextFrame();
    log.push_back("routine step");
  };
  // Starting runs the routine up to its first co_await within the call, which is why "routine
  // start" stands before the first separator.
  CoroutineMgr::StartCoroutine(routine(trace), "r");
  trace.push_back("--");
  StepFrame();
  trace.push_back("--");
  StepFrame();
  trace.push_back("--");
  StepFrame();
  // In each frame the update registry comes first. The routine resumes in the first frame, the
  // plain delayed call runs in the second, and the call delayed by 2 frames runs in the third.
  const std::vector<std::string> expected = {"routine start", "--",           "update", "routine step", "--",
                                             "update",        "automatic", "--",     "update",       "frame 2"};
  EXPECT_EQ(trace, expected);
}

struct Handler : IMapLodChangeHandler {
  std::vector<std::pair<int, float>> heard;
  void OnLodChange(int lod, float height) override { heard.emplace_back(lod, height); }
};

// A stand-in for the map facade's change event.
class MapLodChangeRegistryTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // InstallEventSource returns the source it replaces, which is kept for TearDown. The new
    // functions capture this fixture, while the registry is static, so leaving them installed
    // would have it call into a destroyed object.
    installed = MapLodChangeRegistry::InstallEventSource(
        {[this](MapLodChangeRegistry::ChangeHandler h) { event.Add(h); },
         [this](const MapLodChangeRegistry::ChangeHandler& h) { event.Remove(h); }});
  }
  void TearDown() override {
    MapLodChangeRegistry::InstallEventSource(std::move(installed));
    ClientTest::TearDown();
  }
  platform::Event<int, float> event;
  MapLodChangeRegistry::EventSource installed;
};

TEST_F(MapLodChangeRegistryTest, ChangesReachTheHandlersRegisteredBeforeOrAfterInit) {
  Handler early;
  Handler late;
  MapLodChangeRegistry::Register(&early);
  MapLodChangeRegistry::Init();
  MapLodChangeRegistry::Init();  // once only
  // A second subscription would deliver each change twice to each handler.
  EXPECT_EQ(event.Count(), 1u);
  MapLodChangeRegistry::Register(&late);
  event.Invoke(2, 150.0f);
  EXPECT_EQ(early.heard, (std::vector<std::pair<int, float>>{{2, 150.0f}}));
  EXPECT_EQ(late.heard, early.heard);
  MapLodChangeRegistry::Unregister(&early);
  event.Invoke(3, 90.0f);
  EXPECT_EQ(early.heard.size(), 1u);
  EXPECT_EQ(late.heard.size(), 2u);
}

TEST_F(MapLodChangeRegistryTest, DeInitForgetsHandlersAndAFreshListWaitsForTheNextInit) {
  Handler handler;
  MapLodChangeRegistry::Register(&handler);
  MapLodChangeRegistry::Init();
  MapLodChangeRegistry::DeInit();
  EXPECT_FALSE(MapLodChangeRegistry::IsInitialized());
  EXPECT_TRUE(event.Empty());
  Handler after;
  // Registering does not subscribe by itself, so the first change below is lost to this handler
  // and is not made up for later: only the second one counts.
  MapLodChangeRegistry::Register(&after);
  event.Invoke(1, 10.0f);
  EXPECT_TRUE(after.heard.empty());
  MapLodChangeRegistry::Init();
  event.Invoke(1, 10.0f);
  EXPECT_EQ(after.heard.size(), 1u);
  EXPECT_TRUE(handler.heard.empty());
}

TEST_F(MapLodChangeRegistryTest, InitWithoutAMapStaysWithoutASubscription) {
  // The result is dropped on purpose. The source to restore is already in the fixture's member.
  MapLodChangeRegistry::InstallEventSource({});  // no map library
  MapLodChangeRegistry::Init();
  EXPECT_TRUE(MapLodChangeRegistry::IsInitialized());
  // The map library arrives later, but Init does not retry.
  MapLodChangeRegistry::InstallEventSource({[this](MapLodChangeRegistry::ChangeHandler h) { event.Add(h); }, {}});
  // Init was already marked as done although it found nothing to subscribe to, so this call
  // returns without looking at the new source.
  MapLodChangeRegistry::Init();
  EXPECT_TRUE(event.Empty());
}

TEST_F(MapLodChangeRegistryTest, HandlerMayDeInitWhileTheChangeRuns) {
  // Clears the registry from inside a notification, when the list of handlers is still being
  // walked. The walk must not depend on the list that DeInit empties.
  struct Quitter : IMapLodChangeHandler {
    int heard = 0;
    void OnLodChange(int, float) override {
      ++heard;
      MapLodChangeRegistry::DeInit();
    }
  } quitter;
  Handler other;
  MapLodChangeRegistry::Register(&other);
  MapLodChangeRegistry::Register(&quitter);  // newest: runs first
  MapLodChangeRegistry::Init();
  event.Invoke(4, 1.0f);
  EXPECT_EQ(quitter.heard, 1);
  EXPECT_EQ(other.heard.size(), 1u);  // the pass that was running finishes
  // After the DeInit the subscription is gone too, so this change reaches nobody.
  event.Invoke(5, 1.0f);
  EXPECT_EQ(quitter.heard, 1);
}

}  // namespace
}  // namespace HRX
