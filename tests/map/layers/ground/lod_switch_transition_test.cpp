/*
 * Drives the ground's level switch with a scripted handler and checks which callbacks arrive, when
 * a transition ends and whether the root object is shown. Ground supplies the root and says that
 * level 2 is the whole map, while Handler logs its calls and answers with values the test sets. A
 * transition begins in OnLODChange or StartTransition; stepping a frame and calling
 * UpdateLODTransition then carries it on until started turns false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/layers/ground/lod_switch_transition.h"
#include "map_runtime_fixture.h"
#include "platform/scene/scene_object.h"

namespace {

using namespace HRX::Map;
using platform::Vector3;

// A ground whose level 2 is the whole-map level.
class Ground : public GroundLODTransitions {
 public:
  explicit Ground(platform::SceneObject& root) : mRoot(&root) {}
  // Writes the inherited height directly. While it is not 0, OnLODChange starts nothing; the
  // finish of a transition puts it back to 0.
  void Force(float height) { mForceToCameraHeight = height; }

 protected:
  platform::SceneObject* TransitionRoot() const override { return mRoot.Get(); }
  bool IsWholeMapLOD(int lod) const override { return lod == 2; }

 private:
  platform::Handle<platform::SceneObject> mRoot;
};

struct Handler : IGroundLayerLODSwitchTransitionHandler {
  void OnDestroy() override { calls.push_back("destroy"); }
  void OnStartTransition(int last, int cur, float force, const Vector3&) override {
    // The height is cut to an int so that the expected text is plain: 900.0f is logged as "start 1
    // 1 900".
    calls.push_back("start " + std::to_string(last) + " " + std::to_string(cur) + " " +
                    std::to_string(static_cast<int>(force)));
  }
  void OnFinishTransition(int last, int cur, float) override {
    calls.push_back("finish " + std::to_string(last) + " " + std::to_string(cur));
  }
  // The answer ends the transition when the duration is 0. With a duration the ticker decides and
  // done has no effect.
  bool UpdateTransition(int, int, float percentage) override {
    percentages.push_back(percentage);
    return done;
  }
  float GetTransitionDuration() override { return duration; }

  std::vector<std::string> calls;
  std::vector<float> percentages;
  float duration = 0;
  bool done = false;
};

class LODSwitchTransitionTest : public hrx::test::MapRuntimeTest {
 protected:
  void SetUp() override {
    hrx::test::MapRuntimeTest::SetUp();
    root = &platform::SceneObject::Create("LayerGround");
    ground = std::make_unique<Ground>(*root);
    handler = std::make_shared<Handler>();
  }

  platform::SceneObject* root = nullptr;
  std::unique_ptr<Ground> ground;
  std::shared_ptr<Handler> handler;
};

TEST_F(LODSwitchTransitionTest, RisingToTheWholeMapLevelHidesTheGroundOnceTheHandlerIsDone) {
  ground->transition().set_lodSwitchHandler(handler);
  ground->OnLODChange(1, 2, {10, 0, 20});
  ASSERT_EQ(handler->calls, (std::vector<std::string>{"start 1 2 0"}));
  ground->OnLODChange(2, 1, {10, 0, 20});
  EXPECT_EQ(handler->calls.size(), 1u) << "no second transition while one runs";
  // Three updates with done still false must change nothing, so the hidden root further down can
  // be put down to the finish.
  for (int frame = 0; frame < 3; ++frame) {
    StepFrame();
    ground->UpdateLODTransition();
  }
  EXPECT_TRUE(root->ActiveSelf()) << "the handler decides the end";
  handler->done = true;
  StepFrame();
  ground->UpdateLODTransition();
  EXPECT_EQ(handler->calls.back(), "finish 1 2");
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_FALSE(ground->transition().started);
}

TEST_F(LODSwitchTransitionTest, FallingShowsTheGroundAtOnceAndKeepsItShown) {
  ground->transition().set_lodSwitchHandler(handler);
  // The root begins hidden, as a rise leaves it, so the check right after OnLODChange shows that
  // the start of a fall brings it back, before any update.
  root->SetActive(false);
  handler->done = true;
  ground->OnLODChange(2, 1, {});
  EXPECT_TRUE(root->ActiveSelf());
  StepFrame();
  ground->UpdateLODTransition();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"start 2 1 0", "finish 2 1"}));
  EXPECT_TRUE(root->ActiveSelf());
  // Between two near levels nothing starts, and the ground is shown.
  root->SetActive(false);
  // Neither 0 nor 1 is the whole-map level, so the handler hears nothing and its two earlier calls
  // stay the last.
  ground->OnLODChange(0, 1, {});
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_EQ(handler->calls.size(), 2u);
}

TEST_F(LODSwitchTransitionTest, AHandlerWithADurationFinishesWhenTheTickerReachesIt) {
  handler->duration = 0.25f;
  handler->done = false;  // ignored for a handler with a duration
  ground->transition().set_lodSwitchHandler(handler);
  StepFrame(0.0625);  // the run's first frame has no length
  ground->OnLODChange(1, 2, {});
  int frames = 0;
  // 0.25 s in steps of 0.0625 s is 4 frames, and both numbers are exact in binary, so the count
  // does not hang on rounding. The cap of 20 ends the loop if the finish never comes.
  while (ground->transition().started && frames < 20) {
    StepFrame(0.0625);
    ground->UpdateLODTransition();
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_FLOAT_EQ(handler->percentages.back(), 1.0f);
}

TEST_F(LODSwitchTransitionTest, AForcedTransitionSuppressesLevelChangesUntilItEnds) {
  ground->transition().set_lodSwitchHandler(handler);
  // The same level on both sides is accepted here, because the start is asked for directly and not
  // derived from a level change.
  ASSERT_TRUE(ground->StartTransition(1, 1, {}, 900));
  ground->Force(900);
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"start 1 1 900"}));
  ground->OnLODChange(1, 2, {});
  EXPECT_EQ(handler->calls.size(), 1u);
  handler->done = true;
  StepFrame();
  ground->UpdateLODTransition();
  EXPECT_EQ(ground->forceToCameraHeight(), 0);
  // The same call that was ignored above now starts a transition, with force 0 in the log, since
  // the finish cleared the height.
  ground->OnLODChange(1, 2, {});
  EXPECT_EQ(handler->calls.back(), "start 1 2 0");
}

TEST_F(LODSwitchTransitionTest, WithoutAHandlerACutLeavesTheGroundAloneAndAForcedStartWaits) {
  root->SetActive(false);
  // The root is hidden first, so a cut back to level 1 that did show the ground would be noticed.
  ground->OnLODChange(1, 2, {});
  ground->OnLODChange(2, 1, {});
  EXPECT_FALSE(root->ActiveSelf()) << "the view root is not touched";
  EXPECT_TRUE(ground->StartTransition(2, 1, {}, 0));
  EXPECT_TRUE(ground->transition().started);
  StepFrame();
  ground->UpdateLODTransition();
  EXPECT_TRUE(ground->transition().started) << "nothing happens until a handler is attached";
  handler->done = true;
  ground->transition().set_lodSwitchHandler(handler);
  // No frame is stepped between attaching the handler and this update: a handler that is already
  // done ends the waiting transition at once.
  ground->UpdateLODTransition();
  EXPECT_FALSE(ground->transition().started);
  ground->transition().OnDestroy();
  EXPECT_EQ(handler->calls.back(), "destroy");
}

}  // namespace
