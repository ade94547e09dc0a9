/*
 * Names the fields of an animator controller and its parts for reflection, and answers the
 * avatar's questions about bone names. Each Describe binds a field name to a member pointer. One
 * constant table of bone names serves both the lookup by enum value and the check of an avatar's
 * map, so the two agree on spelling.
 */
#include "platform/anim/animator_controller.h"

#include <array>

namespace platform {

void AnimatorControllerParameter::Describe(Type<AnimatorControllerParameter>& type) {
  // nameHash is left out: it is derived from the name, so code that walks the described fields
  // neither sees nor fills it.
  type.Field("name", &AnimatorControllerParameter::name)
      .Field("type", &AnimatorControllerParameter::type)
      .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
      .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
      .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
}

void AnimatorCondition::Describe(Type<AnimatorCondition>& type) {
  type.Field("mode", &AnimatorCondition::mode)
      .Field("parameter", &AnimatorCondition::parameter)
      .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorStateTransition::Describe(Type<AnimatorStateTransition>& type) {
  type.Field("from", &AnimatorStateTransition::from)
      .Field("to", &AnimatorStateTransition::to)
      .Field("conditions", &AnimatorStateTransition::conditions)
      .Field("hasExitTime", &AnimatorStateTransition::hasExitTime)
      .Field("exitTime", &AnimatorStateTransition::exitTime)
      .Field("duration", &AnimatorStateTransition::duration)
      .Field("hasFixedDuration", &AnimatorStateTransition::hasFixedDuration)
      .Field("offset", &AnimatorStateTransition::offset);
}

void AnimatorState::Describe(Type<AnimatorState>& type) {
  type.Field("name", &AnimatorState::name)
      .Field("motion", &AnimatorState::motion)
      .Field("layer", &AnimatorState::layer)
      .Field("speed", &AnimatorState::speed)
      .Field("speedParameter", &AnimatorState::speedParameter);
}

void AnimatorControllerLayer::Describe(Type<AnimatorControllerLayer>& type) {
  type.Field("name", &AnimatorControllerLayer::name)
      .Field("defaultWeight", &AnimatorControllerLayer::defaultWeight)
      .Field("iKPass", &AnimatorControllerLayer::iKPass);
}

void AnimatorController::Describe(Type<AnimatorController>& type) {
  type.Field("baseLayerIKPass", &AnimatorController::baseLayerIKPass)
      .Field("layers", &AnimatorController::layers)
      .Field("states", &AnimatorController::states)
      .Field("parameters", &AnimatorController::parameters)
      .Field("transitions", &AnimatorController::transitions);
}

std::vector<Handle<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<Handle<AnimationClip>> clips;
  clips.reserve(states.size());
  // Repeated and empty motions are kept, so clip i belongs to states[i]; dropping either would
  // shift the indices.
  for (const AnimatorState& state : states) clips.push_back(state.motion);
  return clips;
}

namespace {

// Indexed by the enum's value, so the order must follow HumanBodyBones: LeftHand is 17 and so is
// its place here. A missing name would still compile and leave an empty last entry.
constexpr std::array<std::string_view, static_cast<std::size_t>(HumanBodyBones::LastBone)> kBoneNames = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

}  // namespace

std::string_view HumanBoneName(HumanBodyBones bone) {
  const auto index = static_cast<std::size_t>(bone);
  // A negative value turns into a huge index in the cast, so this one comparison covers both ends
  // of the range.
  return index < kBoneNames.size() ? kBoneNames[index] : std::string_view();
}

bool Avatar::isValid() const {
  // The match is exact, case included: "LeftHand" passes, "leftHand" fails the whole map. An empty
  // map passes, which is why isHuman is a separate question.
  for (const auto& [name, path] : humanBones) {
    bool known = false;
    for (std::string_view bone : kBoneNames) known = known || bone == name;
    if (!known) return false;
  }
  return true;
}

HRX_REGISTER(AnimatorController);
HRX_REGISTER(Avatar);

}  // namespace platform
