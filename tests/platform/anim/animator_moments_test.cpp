// What the animator tells the behaviours of its object: clip events, the root-motion moment and the
// inverse-kinematics pass; and the controller asset, update and culling modes and disabling.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Hears every moment and notes it; "Step" and "Say" are described methods that events may name.
class Listener : public Behaviour {
  HRX_OBJECT(Listener, Behaviour, "platform::test::AnimatorListener")

 public:
  static void Describe(Type<Listener>& type) {
    type.Method("Step", [](Listener& self, std::span<const Value> args) {
          self.calls.push_back("Step(" + (args.empty() ? std::string() : args[0].Describe()) + ")");
          return Value();
        })
        .Method("Say", [](Listener& self, std::span<const Value> args) {
          self.calls.push_back("Say(" + args[0].As<std::string>() + ")");
          if (self.destroyOnSay) SceneObject::Destroy(&self.Owner());
          return Value();
        });
  }

  std::vector<std::string> calls;
  std::vector<AnimationEvent> events;
  bool destroyOnSay = false;

 private:
  void OnAnimationEvent(const AnimationEvent& event) override { events.push_back(event); }
};

// Takes the root motion: it applies only the x of each frame's move.
class RootTaker : public Behaviour {
  HRX_OBJECT(RootTaker, Behaviour, "platform::test::RootTaker")

 public:
  std::vector<Vector3> deltas;

 private:
  void OnAnimatorMove() override {
    const Vector3 delta = GetComponent<Animator>()->deltaPosition();
    deltas.push_back(delta);
    Transform().SetPosition(Transform().Position() + Vector3(delta.x, 0, 0));
  }
};

// Sets the goals of one hand in each IK pass.
class Reacher : public Behaviour {
  HRX_OBJECT(Reacher, Behaviour, "platform::test::Reacher")

 public:
  Vector3 target{0, 0, 0};
  float positionWeight = 1;
  float rotationWeight = 0;
  Quaternion rotation = IdentityQuaternion();
  std::vector<int> passes;
  std::optional<Vector3> look;

 private:
  void OnAnimatorIK(int layerIndex) override {
    passes.push_back(layerIndex);
    auto* animator = GetComponent<Animator>();
    animator->SetIKPosition(AvatarIKGoal::RightHand, target);
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, positionWeight);
    animator->SetIKRotation(AvatarIKGoal::RightHand, rotation);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, rotationWeight);
    if (look) {
      animator->SetLookAtPosition(*look);
      animator->SetLookAtWeight(1, 0, 1, 0, 0);
    }
  }
};

class AnimatorMomentsTest : public hrx::test::ClientTest {
 protected:
  // A 1 s clip that moves "arm" and carries events at 0, 0.5 and 1 s.
  AnimationClip& EventClip(bool loop) {
    auto& clip = AssetStore::Make<AnimationClip>("events.anim");
    clip.loop = loop;
    clip.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {1, {1, 0, 0}}}});
    AnimationEvent end;
    end.time = 1;
    end.functionName = "Say";
    end.stringParameter = "end";
    end.parameter = AnimationEventParameter::String;
    clip.AddEvent(end);
    AnimationEvent start;
    start.functionName = "Step";
    clip.AddEvent(start);
    AnimationEvent middle;
    middle.time = 0.5f;
    middle.functionName = "Step";
    middle.floatParameter = 2.5f;
    middle.parameter = AnimationEventParameter::Float;
    clip.AddEvent(middle);
    return clip;
  }

  // A body with a right arm of two bones of 1 unit each, hanging straight down from the shoulder at (1, 2, 0), and
  // a head at (0, 3, 0); the avatar names them.
  Animator& Armed(SceneObject& body) {
    auto& shoulder = SceneObject::Create("Shoulder", &body.Transform());
    shoulder.Transform().SetLocalPosition({1, 2, 0});
    auto& elbow = SceneObject::Create("Elbow", &shoulder.Transform());
    elbow.Transform().SetLocalPosition({0, -1, 0});
    auto& hand = SceneObject::Create("Hand", &elbow.Transform());
    hand.Transform().SetLocalPosition({0, -1, 0});
    auto& head = SceneObject::Create("Head", &body.Transform());
    head.Transform().SetLocalPosition({0, 3, 0});
    auto& avatar = AssetStore::Make<Avatar>("body.avatar");
    avatar.humanBones = {{"RightUpperArm", "Shoulder"},
                         {"RightLowerArm", "Shoulder/Elbow"},
                         {"RightHand", "Shoulder/Elbow/Hand"},
                         {"Head", "Head"}};
    auto& still = AssetStore::Make<AnimationClip>("still.anim");
    for (const char* path : {"Shoulder", "Shoulder/Elbow", "Shoulder/Elbow/Hand", "Head"}) {
      still.AddCurve({path, AnimatedProperty::kLocalEulerAngles, {{0, {0, 0, 0}}}});
    }
    auto& animator = body.AddComponent<Animator>();
    animator.avatar = &avatar;
    animator.AddState("Still", still);
    animator.SetLayerIKPass(0, true);
    return animator;
  }
};

TEST_F(AnimatorMomentsTest, ClipEventsFireOncePerPassAlsoOnTheWrapAndAtTheStart) {
  auto& body = SceneObject::Create("Body");
  SceneObject::Create("arm", &body.Transform());
  auto& listener = body.AddComponent<Listener>();
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Loop", EventClip(true));
  StepFrame(0);  // the default state starts
  StepFrame(0);  // time 0: the event at the start fires, once
  StepFrame(0);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"Step()"}));
  StepFrames(3, 0.2);  // to 0.6 s: the middle one, with its float
  StepFrames(3, 0.2);  // to 1.2 s: round the end (the one at 1 s, then the start of the next pass)
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"Step()", "Step(2.5)", "Say(end)", "Step()"}));
  ASSERT_EQ(listener.events.size(), 4u);
  EXPECT_TRUE(listener.events[1].isFiredByAnimator);
  EXPECT_EQ(listener.events[1].functionName, "Step");
  EXPECT_TRUE(listener.events[1].animatorStateInfo.IsName("Loop"));
  EXPECT_EQ(listener.events[2].stringParameter, "end");

  animator.fireEvents = false;
  StepFrames(5, 0.2);
  EXPECT_EQ(listener.calls.size(), 4u);
}

TEST_F(AnimatorMomentsTest, AClipThatHoldsItsEndFiresTheLastEventOnceAndUnknownNamesAreIgnored) {
  auto& body = SceneObject::Create("Body");
  SceneObject::Create("arm", &body.Transform());
  auto& listener = body.AddComponent<Listener>();
  auto& clip = EventClip(false);
  AnimationEvent nobody;
  nobody.time = 0.25f;
  nobody.functionName = "NoSuchMethod";
  clip.AddEvent(nobody);
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Once", clip);
  StepFrame(0);
  StepFrames(10, 0.3);  // far past the end
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"Step()", "Step(2.5)", "Say(end)"}));
  EXPECT_EQ(listener.events.size(), 4u);  // the virtual hears the unknown name too
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);

  animator.Play("Once");  // a play from the start fires the pass again
  StepFrame(0.1);
  EXPECT_EQ(listener.calls.back(), "Step()");
}

TEST_F(AnimatorMomentsTest, AnEventThatDestroysTheObjectEndsTheFrameSafely) {
  auto& body = SceneObject::Create("Body");
  SceneObject::Create("arm", &body.Transform());
  auto& listener = body.AddComponent<Listener>();
  listener.destroyOnSay = true;
  Handle<Listener> second(body.AddComponent<Listener>());
  body.AddComponent<Animator>().AddState("Once", EventClip(false));
  StepFrame(0);
  StepFrames(4, 0.3);
  EXPECT_FALSE(second);
  EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
}

TEST_F(AnimatorMomentsTest, OnAnimatorMoveTakesTheRootMotionInsteadOfTheAnimator) {
  auto& body = SceneObject::Create("Body");
  auto& walk = AssetStore::Make<AnimationClip>("walk.anim");
  walk.loop = true;
  walk.AddCurve({"", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {1, {1, 0, 2}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Walk", walk);
  auto& taker = body.AddComponent<RootTaker>();
  StepFrame(0);
  StepFrames(2, 0.25);
  ASSERT_FALSE(taker.deltas.empty());
  EXPECT_NEAR(taker.deltas.back().z, 0.5f, 1e-4);
  EXPECT_NEAR(animator.velocity().z, 2, 1e-3);
  // Only what the taker applied: half a unit of x, none of z (the clip does not set the root itself either).
  EXPECT_NEAR(body.Transform().Position().x, 0.5f, 1e-4);
  EXPECT_NEAR(body.Transform().Position().z, 0, 1e-4);

  taker.SetEnabled(false);  // nobody takes it: without applyRootMotion the clip sets the root again
  StepFrame(0.25);
  EXPECT_NEAR(body.Transform().LocalPosition().z, 1.5f, 1e-4);
}

TEST_F(AnimatorMomentsTest, TwoBoneIKReachesATargetInReachAndStretchesTowardsOneOutOfReach) {
  auto& body = SceneObject::Create("Body");
  auto& animator = Armed(body);
  auto& reacher = body.AddComponent<Reacher>();
  Transform* shoulder = animator.GetBoneTransform(HumanBodyBones::RightUpperArm);
  Transform* elbow = animator.GetBoneTransform(HumanBodyBones::RightLowerArm);
  Transform* hand = animator.GetBoneTransform(HumanBodyBones::RightHand);
  ASSERT_TRUE(shoulder && elbow && hand);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
  EXPECT_TRUE(animator.isHuman());
  StepFrame(0);  // the default state starts; the passes come with the frames after

  struct Case {
    Vector3 target;
    float weight;
    Vector3 hand;  // where the hand ends
  };
  const Vector3 rest{1, 0, 0};
  const Case cases[] = {
      {{2, 1, 0.5f}, 1, {2, 1, 0.5f}},                          // in reach: on it
      {{1, 0.5f, 1}, 1, {1, 0.5f, 1}},                          // in reach, bent hard
      {{1, 2, 5}, 1, Vector3(1, 2, 0) + Vector3(0, 0, 2)},      // out of reach: straight towards it
      {{2, 1, 0.5f}, 0, rest},                                  // weight 0: the animated pose
      {{1, 1, 1}, 0.5f, Lerp(rest, Vector3(1, 1, 1), 0.5f)},    // half: half-way from the animated hand
  };
  for (const Case& c : cases) {
    reacher.target = c.target;
    reacher.positionWeight = c.weight;
    StepFrame(0.02);
    const Vector3 at = hand->Position();
    EXPECT_NEAR(Distance(at, c.hand), 0, 2e-3) << c.target.x << "," << c.target.y << "," << c.target.z << " w "
                                                << c.weight << ": hand at " << at.x << "," << at.y << "," << at.z;
    // The bones keep their lengths.
    EXPECT_NEAR(Distance(shoulder->Position(), elbow->Position()), 1, 1e-4);
    EXPECT_NEAR(Distance(elbow->Position(), hand->Position()), 1, 1e-4);
  }
  EXPECT_EQ(reacher.passes.size(), 5u);
  EXPECT_EQ(reacher.passes.front(), 0);

  reacher.positionWeight = 0;
  reacher.rotationWeight = 1;
  reacher.rotation = Euler(0, 90, 0);
  StepFrame(0.02);
  EXPECT_NEAR(Angle(hand->Rotation(), reacher.rotation), 0, 0.1);
}

TEST_F(AnimatorMomentsTest, LookAtTurnsTheHeadAndTheIKPassRunsOnlyWhereItIsOn) {
  auto& body = SceneObject::Create("Body");
  auto& animator = Armed(body);
  auto& reacher = body.AddComponent<Reacher>();
  reacher.positionWeight = 0;
  reacher.look = Vector3(5, 3, 0);
  StepFrames(2);
  const Transform* head = animator.GetBoneTransform(HumanBodyBones::Head);
  EXPECT_NEAR(Distance(head->Forward(), Vector3(1, 0, 0)), 0, 1e-4);

  animator.SetLayerIKPass(0, false);
  const auto passes = reacher.passes.size();
  StepFrames(3);
  EXPECT_EQ(reacher.passes.size(), passes);
  EXPECT_NEAR(Distance(head->Forward(), Vector3(0, 0, 1)), 0, 1e-4);  // the clip's pose again
}

TEST_F(AnimatorMomentsTest, AControllerAssetBuildsTheMachineWithTriggersAndSpeeds) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& idle = AssetStore::Make<AnimationClip>("idle.anim");
  idle.loop = true;
  idle.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {1, {0, 0, 0}}}});
  auto& start = AssetStore::Make<AnimationClip>("start.anim");
  start.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {2, {4, 0, 0}}}});
  auto& controller = AssetStore::Make<AnimatorController>("intro.controller");
  controller.states = {{"Idle", &idle, 0, 1, ""}, {"Start", &start, 0, 2, ""}};
  controller.parameters = {{"Start", 0, AnimatorControllerParameterType::Trigger}};
  controller.transitions = {{"", "Start", {{AnimatorConditionMode::If, "Start", 0}}, false, 0, 0, true, 0}};
  auto& animator = body.AddComponent<Animator>();
  animator.setRuntimeAnimatorController(&controller);
  EXPECT_EQ(animator.runtimeAnimatorController(), &controller);
  StepFrame(0);
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  animator.SetTrigger("Start");
  StepFrame(0.1);
  EXPECT_EQ(animator.GetCurrentStateName(), "Start");
  EXPECT_FALSE(animator.GetBool("Start"));  // consumed
  StepFrame(0.25);  // the state plays at twice the speed: 0.5 s of its clip
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 1);

  animator.setRuntimeAnimatorController(nullptr);
  EXPECT_FALSE(animator.HasState("Idle"));
  EXPECT_EQ(animator.parameterCount(), 0);
}

TEST_F(AnimatorMomentsTest, UpdateModesCullingAndDisabling) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& clip = AssetStore::Make<AnimationClip>("slide.anim");
  clip.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {10, {10, 0, 0}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Slide", clip);
  StepFrame(0);
  Time::SetScale(0);  // paused: a normal animator stands, an unscaled one goes on
  StepFrame(0.25);
  EXPECT_EQ(animator.CurrentTime(), 0);
  animator.updateMode = AnimatorUpdateMode::UnscaledTime;
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 0.25f);
  Time::SetScale(1);

  // Culled completely while no renderer of the object is visible.
  auto& renderer = arm.AddComponent<MeshRenderer>();
  renderer.enabled = false;
  animator.cullingMode = AnimatorCullingMode::CullCompletely;
  StepFrame(0.25);
  EXPECT_DOUBLE_EQ(animator.CurrentTime(), 0.25);
  animator.cullingMode = AnimatorCullingMode::CullUpdateTransforms;  // time goes on, the pose stays
  StepFrame(0.25);
  EXPECT_DOUBLE_EQ(animator.CurrentTime(), 0.5);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 0.25f);
  renderer.enabled = true;
  StepFrame(0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 0.75f);

  // Disabled: no posing at once; enabled again, the default state starts afresh.
  animator.SetEnabled(false);
  arm.Transform().SetLocalPosition({7, 0, 0});
  StepFrames(3, 0.25);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 7);
  animator.SetEnabled(true);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 0);
  EXPECT_EQ(animator.CurrentTime(), 0);
}

TEST_F(AnimatorMomentsTest, MatchTargetBringsTheRootToThePointByTheTargetTime) {
  auto& body = SceneObject::Create("Body");
  auto& clip = AssetStore::Make<AnimationClip>("jump.anim");
  clip.AddCurve({"", AnimatedProperty::kLocalScale, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Jump", clip);
  animator.applyRootMotion = true;
  StepFrame(0);
  animator.MatchTarget({4, 2, 0}, IdentityQuaternion(), AvatarTarget::Root, {{1, 0, 1}, 0}, 0.2f, 0.6f);
  EXPECT_TRUE(animator.isMatchingTarget());
  EXPECT_EQ(animator.targetPosition(), Vector3(4, 2, 0));
  StepFrame(0.1);  // before the window: nothing
  EXPECT_EQ(body.Transform().Position(), Vector3(0, 0, 0));
  StepFrame(0.2);  // 0.3 of the clip: a quarter of the window
  EXPECT_NEAR(body.Transform().Position().x, 1, 1e-4);
  EXPECT_EQ(body.Transform().Position().y, 0);  // y weighs nothing
  StepFrames(4, 0.1);
  EXPECT_NEAR(body.Transform().Position().x, 4, 1e-4);
  EXPECT_FALSE(animator.isMatchingTarget());
}

TEST_F(AnimatorMomentsTest, ARecordingPlaysBackItsFramesWhileTheAnimatorStandsStill) {
  auto& body = SceneObject::Create("Body");
  auto& arm = SceneObject::Create("arm", &body.Transform());
  auto& clip = AssetStore::Make<AnimationClip>("slide.anim");
  clip.AddCurve({"arm", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {10, {10, 0, 0}}}});
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Slide", clip);
  StepFrame(0);
  animator.StartRecording(3);  // keeps the last three frames
  EXPECT_EQ(animator.recorderMode(), AnimatorRecorderMode::Record);
  StepFrames(5, 0.25);  // the arm at 0.25 .. 1.25; kept: 0.75, 1.0, 1.25 s
  animator.StopRecording();
  EXPECT_FLOAT_EQ(animator.recorderStartTime(), 0.75f);
  EXPECT_FLOAT_EQ(animator.recorderStopTime(), 1.25f);

  animator.StartPlayback();
  animator.setPlaybackTime(0.9f);  // the frame kept at 0.75 s
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 0.75f);
  StepFrames(2, 0.25);  // stands still in playback
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 0.75f);
  animator.setPlaybackTime(7);  // limited to the stop time
  EXPECT_FLOAT_EQ(animator.playbackTime(), 1.25f);
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 1.25f);
  animator.StopPlayback();
  StepFrame(0.25);  // plays on from where it was
  EXPECT_FLOAT_EQ(arm.Transform().LocalPosition().x, 1.5f);
}

// Clips, controllers and avatars go into archives by their described fields, references by path.
TEST_F(AnimatorMomentsTest, AControllerItsClipAndAnAvatarComeBackFromTheirBytes) {
  auto& clip = EventClip(true);
  auto& controller = AssetStore::Make<AnimatorController>("intro.controller");
  controller.layers = {{"Hands", 0.5f, true}};
  controller.states = {{"Loop", &clip, 0, 1.5f, "pace"}};
  controller.parameters = {{"pace", 0, AnimatorControllerParameterType::Float, 2}};
  controller.transitions = {{"", "Loop", {{AnimatorConditionMode::Greater, "pace", 3}}, true, 0.5f, 0.1f, false, 0}};
  BinaryWriter clipBytes;
  EncodeAsset(clip, clipBytes);
  BinaryWriter controllerBytes;
  EncodeAsset(controller, controllerBytes);

  auto& clipCopy = dynamic_cast<AnimationClip&>(
      DecodeAsset("platform::AnimationClip", clipBytes.Data(), "copy.anim", [](const std::string&) {
        return Handle<Object>();
      }));
  EXPECT_TRUE(clipCopy.loop);
  EXPECT_EQ(clipCopy.length, 1);
  ASSERT_EQ(clipCopy.events.size(), 3u);
  EXPECT_EQ(clipCopy.events[2].functionName, "Say");
  EXPECT_EQ(clipCopy.events[2].parameter, AnimationEventParameter::String);
  ASSERT_EQ(clipCopy.curves.size(), 1u);
  EXPECT_EQ(clipCopy.curves[0].keys[1].value, Vector3(1, 0, 0));

  auto& copy = dynamic_cast<AnimatorController&>(DecodeAsset(
      "platform::AnimatorController", controllerBytes.Data(), "copy.controller",
      [&](const std::string& path) { return path == clip.Path() ? Handle<Object>(&clipCopy) : Handle<Object>(); }));
  ASSERT_EQ(copy.states.size(), 1u);
  EXPECT_EQ(copy.states[0].motion.Get(), &clipCopy);
  EXPECT_EQ(copy.states[0].speedParameter, "pace");
  EXPECT_EQ(copy.layers[0].iKPass, true);
  EXPECT_EQ(copy.parameters[0].defaultFloat, 2);
  EXPECT_EQ(copy.transitions[0].conditions[0].mode, AnimatorConditionMode::Greater);
  EXPECT_FALSE(copy.transitions[0].hasFixedDuration);

  // Bytes cut short or counting more than they hold end in an error, never a read past them.
  Bytes cut(controllerBytes.Data().begin(), controllerBytes.Data().begin() + 9);
  EXPECT_THROW(DecodeAsset("platform::AnimatorController", cut, "cut.controller", nullptr), Error);
  Bytes huge = {0xff, 0xff, 0xff, 0x7f};
  EXPECT_THROW(DecodeAsset("platform::Avatar", huge, "huge.avatar", nullptr), Error);
}

}  // namespace
}  // namespace platform
