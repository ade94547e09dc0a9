/*
 * Builds animation clips from code at creation and adds them as states to the model's animator. A
 * gun gets one short shot clip and any other kind gets the three figure clips. Each clip starts
 * with position curves taken from the model's current hierarchy, then gets hand-written angle
 * curves. The two sorts drive different properties, so they can share a part.
 */
#include "minigames/action/gunflip/model_clips.h"

#include <map>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/assets/asset.h"

namespace mq::ZedozeVezu {
namespace {

using platform::AnimatedProperty;
using platform::AnimationCurve;
using platform::Vector3;

// Keys are pairs of time and local Euler angles; the path names the part below the animated model,
// joined by slashes.
AnimationCurve Turn(std::string path, std::vector<platform::AnimationKey> keys) {
  return {std::move(path), AnimatedProperty::kLocalEulerAngles, std::move(keys)};
}

// Every part's rest position, held over the clip's length.
void HoldRest(platform::AnimationClip& clip, const platform::Transform& root, const platform::Transform& node,
              const std::string& path, float length) {
  // The walk starts below the root, so the root gets no curve and can be moved freely. Positions
  // are read now, so the model must still stand in its rest pose.
  for (platform::Transform* child : node.Children()) {
    // A direct child gives "Hips", its child "Hips/Torso", the same form the Turn curves use.
    const std::string childPath = path.empty() ? child->Owner().Name() : path + "/" + child->Owner().Name();
    clip.AddCurve({childPath, AnimatedProperty::kLocalPosition,
                   {{0, child->LocalPosition()}, {length, child->LocalPosition()}}});
    HoldRest(clip, root, *child, childPath, length);
  }
}

platform::AnimationClip& NewClip(const std::string& name, float length, bool loop) {
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("zedozevezu/clips/" + name + ".anim");
  clip.SetName(name);
  clip.length = length;
  clip.loop = loop;
  return clip;
}

void AddFigureStates(platform::Animator& animator, const platform::Transform& model) {
  auto& standby = NewClip("standby", 2, true);
  HoldRest(standby, model, model, "", 2);
  // The first and last keys are equal, so the loop restarts without a jump.
  standby.AddCurve(Turn("Hips/Torso", {{0, {0, 0, 0}}, {1, {0, 0, 4}}, {2, {0, 0, 0}}}));
  standby.AddCurve(Turn("Hips/Torso/ArmR", {{0, {0, 0, 60}}, {1, {0, 0, 66}}, {2, {0, 0, 60}}}));
  auto& run = NewClip("run", 0.6f, true);
  HoldRest(run, model, model, "", 0.6f);
  // The legs mirror each other: at 0 they stand at -35 and 35, at 0.3 at 35 and -35.
  run.AddCurve(Turn("Hips/LegL", {{0, {-35, 0, 0}}, {0.3f, {35, 0, 0}}, {0.6f, {-35, 0, 0}}}));
  run.AddCurve(Turn("Hips/LegR", {{0, {35, 0, 0}}, {0.3f, {-35, 0, 0}}, {0.6f, {35, 0, 0}}}));
  run.AddCurve(Turn("Hips/Torso/ArmR", {{0, {0, 0, 60}}, {0.6f, {0, 0, 60}}}));
  auto& attack = NewClip("attack", 0.6f, false);
  HoldRest(attack, model, model, "", 0.6f);
  attack.AddCurve(Turn("Hips/Torso/ArmR", {{0, {0, 0, 60}}, {0.1f, {0, 0, 90}}, {0.2f, {0, 0, 78}},
                                           {0.6f, {0, 0, 60}}}));
  attack.AddCurve(Turn("Hips/Torso", {{0, {0, 0, 0}}, {0.1f, {0, 0, -6}}, {0.6f, {0, 0, 0}}}));
  animator.AddState("standby", standby);
  animator.AddState("run", run);
  animator.AddState("attack", attack);
}

void AddGunState(platform::Animator& animator, const platform::Transform& model, const std::string& state) {
  auto& shot = NewClip(state, 0.18f, false);
  HoldRest(shot, model, model, "", 0.18f);
  shot.AddCurve(Turn("Body", {{0, {0, 0, 0}}, {0.04f, {0, 0, -14}}, {0.18f, {0, 0, 0}}}));
  animator.AddState(state, shot);
}

}  // namespace

void ModelClips::Describe(platform::Type<ModelClips>& type) {
  type.Field("kind", &ModelClips::kind).Field("shotState", &ModelClips::shotState);
}

void ModelClips::OnCreate() {
  auto* animator = GetComponent<platform::Animator>();
  // An animator that already has clips keeps them untouched.
  if (!animator || !animator->GetAnimationNames().empty()) return;
  if (kind == "gun") {
    AddGunState(*animator, Transform(), shotState);
  } else {
    AddFigureStates(*animator, Transform());
  }
}

HRX_REGISTER(ModelClips);

}  // namespace mq::ZedozeVezu
