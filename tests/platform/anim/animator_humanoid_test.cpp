// The animator's state behaviours and their moments, the playables it reports, and its humanoid settings: the body
// and the layers above the base, the pivot, the gravity weight and the feet held over a fade.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace platform {
namespace {

// Notes each moment of its state as "<moment> <state>".
class Noter : public StateMachineBehaviour {
 public:
  Noter(std::vector<std::string>& log, std::map<std::int32_t, std::string> names)
      : log_(log), names_(std::move(names)) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override { Note("enter", info); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int) override { Note("update", info); }
  void OnStateExit(Animator& animator, const AnimatorStateInfo& info, int) override {
    Note("exit", info);
    if (destroyOnExit) SceneObject::Destroy(&animator.Owner());
  }
  bool destroyOnExit = false;

 private:
  void Note(const char* moment, const AnimatorStateInfo& info) {
    log_.push_back(moment + (" " + names_[info.shortNameHash]));
  }
  std::vector<std::string>& log_;
  std::map<std::int32_t, std::string> names_;
};

class Other : public StateMachineBehaviour {};

class AnimatorHumanoidTest : public hrx::test::ClientTest {
 protected:
  // A clip that holds the node at `path` at one local position.
  AnimationClip& Hold(const std::string& name, const std::string& path, Vector3 place) {
    auto& clip = AssetStore::Make<AnimationClip>(name + ".anim");
    clip.loop = true;
    clip.AddCurve({path, AnimatedProperty::kLocalPosition, {{0, place}, {1, place}}});
    return clip;
  }

  // Legs of two bones of 0.9 each below hips at 1.8, the feet at (-0.2, 0, 0) and (0.2, 0, 0); the avatar names
  // them.
  Animator& Legged(SceneObject& body) {
    auto& hips = SceneObject::Create("Hips", &body.Transform());
    hips.Transform().SetLocalPosition({0, 1.8f, 0});
    std::map<std::string, std::string> bones{{"Hips", "Hips"}};
    for (const auto& [side, x] : {std::pair{std::string("Left"), -0.2f}, {std::string("Right"), 0.2f}}) {
      auto& upper = SceneObject::Create(side + "Upper", &hips.Transform());
      upper.Transform().SetLocalPosition({x, 0, 0});
      auto& lower = SceneObject::Create(side + "Lower", &upper.Transform());
      lower.Transform().SetLocalPosition({0, -0.9f, 0});
      auto& foot = SceneObject::Create(side + "Foot", &lower.Transform());
      foot.Transform().SetLocalPosition({0, -0.9f, 0});
      bones[side + "UpperLeg"] = "Hips/" + side + "Upper";
      bones[side + "LowerLeg"] = "Hips/" + side + "Upper/" + side + "Lower";
      bones[side + "Foot"] = "Hips/" + side + "Upper/" + side + "Lower/" + side + "Foot";
    }
    auto& avatar = AssetStore::Make<Avatar>("legs.avatar");
    avatar.humanBones = bones;
    auto& animator = body.AddComponent<Animator>();
    animator.avatar = &avatar;
    return animator;
  }
};

TEST_F(AnimatorHumanoidTest, StateBehavioursHearTheirStatesEnterUpdateAndExit) {
  auto& body = SceneObject::Create("Body");
  auto& animator = body.AddComponent<Animator>();
  animator.AddState("Walk", Hold("walk", "", {0, 0, 0}));
  animator.AddState("Idle", Hold("idle", "", {0, 0, 0}));
  const std::map<std::int32_t, std::string> names{{Animator::StringToHash("Walk"), "Walk"},
                                                  {Animator::StringToHash("Idle"), "Idle"}};
  std::vector<std::string> log;
  auto walker = std::make_shared<Noter>(log, names);
  animator.AddStateBehaviour("Walk", walker);
  animator.AddStateBehaviour("Idle", std::make_shared<Noter>(log, names));
  animator.AddStateBehaviour("Idle", std::make_shared<Other>());
  EXPECT_THROW(animator.AddStateBehaviour("Run", std::make_shared<Other>()), MissingKey);

  StepFrame(0);  // the default state starts
  StepFrame(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Walk", "update Walk"}));

  log.clear();
  animator.CrossFadeInFixedTime("Idle", 0.2f);
  StepFrame(0.1);   // both play
  StepFrame(0.15);  // the fade ends: the state left exits
  EXPECT_EQ(log, (std::vector<std::string>{"enter Idle", "update Walk", "update Idle", "exit Walk", "update Idle"}));

  log.clear();
  animator.Play("Walk");
  EXPECT_EQ(log, (std::vector<std::string>{"exit Idle", "enter Walk"}));

  // Looked up by type, all, and by the state's full path in its layer.
  EXPECT_EQ(animator.GetBehaviour<Noter>(), walker.get());
  EXPECT_EQ(animator.GetBehaviours<Noter>().size(), 2u);
  ASSERT_EQ(animator.GetBehaviours<Other>().size(), 1u);
  const auto idle = animator.GetBehaviours(Animator::StringToHash("Base Layer.Idle"), 0);
  ASSERT_EQ(idle.size(), 2u);
  EXPECT_EQ(idle[1], animator.GetBehaviours<Other>()[0]);
  EXPECT_TRUE(animator.GetBehaviours(Animator::StringToHash("Base Layer.Idle"), 1).empty());
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).fullPathHash, Animator::StringToHash("Base Layer.Walk"));

  // A moment may destroy the animator's object; the frame ends safely.
  walker->destroyOnExit = true;
  const Handle<SceneObject> watch(body);
  animator.Play("Idle");
  StepFrames(2);
  EXPECT_FALSE(watch);
}

TEST_F(AnimatorHumanoidTest, ThePlayablesAreTheClipsTheLayersPlayWithTheirShares) {
  auto& body = SceneObject::Create("Body");
  auto& animator = body.AddComponent<Animator>();
  EXPECT_FALSE(animator.hasBoundPlayables());
  PlayableGraph graph = animator.playableGraph();
  EXPECT_TRUE(graph.IsValid());
  EXPECT_EQ(graph.GetOutputCount(), 1);
  EXPECT_EQ(graph.GetPlayableCount(), 0);
  EXPECT_FALSE(PlayableGraph{}.IsValid());

  animator.AddState("Walk", Hold("walk", "", {0, 0, 0}));
  animator.AddState("Idle", Hold("idle", "", {0, 0, 0}));
  StepFrame(0);
  EXPECT_TRUE(animator.hasBoundPlayables());
  animator.CrossFadeInFixedTime("Idle", 0.4f);
  StepFrame(0.1);
  graph = animator.playableGraph();
  ASSERT_EQ(graph.GetPlayableCount(), 2);
  EXPECT_EQ(graph.playables[0].stateHash, Animator::StringToHash("Walk"));
  EXPECT_FLOAT_EQ(graph.playables[0].weight, 0.75f);
  EXPECT_EQ(graph.playables[1].stateHash, Animator::StringToHash("Idle"));
  EXPECT_FLOAT_EQ(graph.playables[1].weight, 0.25f);
  EXPECT_NEAR(graph.playables[1].time, 0.1, 1e-6);
}

TEST_F(AnimatorHumanoidTest, TheBodyThePivotAndTheGravityWeight) {
  auto& body = SceneObject::Create("Body");
  auto& animator = Legged(body);
  animator.AddState("Stand", Hold("stand", "Hips", {0, 1.8f, 0}));
  auto& jump = AssetStore::Make<AnimationClip>("jump.anim");
  jump.AddCurve({"", AnimatedProperty::kLocalPosition, {{0, {0, 0, 0}}, {1, {0, 1, 0}}}});
  animator.AddState("Jump", jump);
  animator.AddLayer("Lean", 1);
  animator.AddState("Lean", Hold("lean", "Hips", {0.5f, 1.8f, 0}), 1);
  StepFrame(0);
  StepFrame(0.02);

  // The layer above moves the body only when it may.
  EXPECT_NEAR(animator.bodyPosition().x, 0, 1e-6);
  animator.layersAffectMassCenter = true;
  StepFrame(0.02);
  EXPECT_NEAR(animator.bodyPosition().x, 0.5f, 1e-6);
  animator.layersAffectMassCenter = false;
  StepFrame(0.02);

  // The pivot between the body and the point between the feet.
  struct Case {
    float active;
    Vector3 pivot;
  };
  for (const Case& c : {Case{1, {0, 0, 0}}, Case{0, {0, 1.8f, 0}}, Case{0.5f, {0, 0.9f, 0}}}) {
    animator.feetPivotActive = c.active;
    EXPECT_NEAR(Distance(animator.pivotPosition(), c.pivot), 0, 1e-5) << c.active;
  }

  // Standing keeps the body on the ground; a clip whose root rises does not, and a fade shares the two.
  EXPECT_FLOAT_EQ(animator.gravityWeight(), 1);
  animator.CrossFadeInFixedTime("Jump", 0.4f);
  StepFrame(0.1);
  EXPECT_NEAR(animator.gravityWeight(), 0.75f, 1e-6);
  StepFrames(4, 0.1);
  EXPECT_FLOAT_EQ(animator.gravityWeight(), 0);
}

TEST_F(AnimatorHumanoidTest, StabilizedFeetKeepTheirPlacesOverAFade) {
  for (const bool stabilize : {false, true}) {
    SCOPED_TRACE(stabilize ? "stabilized" : "free");
    auto& body = SceneObject::Create("Body");
    auto& animator = Legged(body);
    animator.AddState("Stand", Hold("stand", "Hips", {0, 1.8f, 0}));
    animator.AddState("Sit", Hold("sit", "Hips", {0, 1.4f, 0}));
    animator.stabilizeFeet = stabilize;
    StepFrames(2);
    Transform* left = animator.GetBoneTransform(HumanBodyBones::LeftFoot);
    Transform* hips = animator.GetBoneTransform(HumanBodyBones::Hips);
    ASSERT_TRUE(left && hips);
    const Vector3 before = left->Position();
    animator.CrossFadeInFixedTime("Sit", 0.5f);
    StepFrame(0.25);
    EXPECT_NEAR(hips->Position().y, 1.6f, 1e-4);  // half-way down
    if (stabilize) {
      EXPECT_NEAR(Distance(left->Position(), before), 0, 2e-3);
      EXPECT_NEAR(Distance(left->Position(), animator.GetBoneTransform(HumanBodyBones::LeftLowerLeg)->Position()), 0.9f,
                  1e-4);  // the bones keep their lengths
    } else {
      EXPECT_NEAR(left->Position().y, before.y - 0.2f, 1e-4);  // the feet go down with the hips
    }
    SceneObject::Destroy(&body);
    StepFrame(0);
  }
}

}  // namespace
}  // namespace platform
