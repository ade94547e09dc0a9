/*
 * Holds the parts of EngineAnimator that do more than forward one call. The constructor copies the
 * engine animator's parameter list once, and GetParameter serves entries from that copy. The
 * animation list and the playing test check the handle first, so they answer empty or false once
 * the animator is gone.
 */
#include "map/view/animation/animator_base.h"

#include "platform/core/console.h"
#include "platform/core/error.h"

namespace HRX::Map {

namespace {

// Right only while both enums number their kinds alike; a mismatch would still compile and
// mislabel parameters.
AnimatorParameterKind KindOf(platform::AnimatorControllerParameterType type) {
  return static_cast<AnimatorParameterKind>(static_cast<std::int32_t>(type));
}

}  // namespace

EngineAnimator::EngineAnimator(platform::SceneObject& sceneObject)
    : AnimatorBase(sceneObject), mAnimator(sceneObject.GetComponent<platform::Animator>()) {
  for (const auto& parameter : Engine().parameters()) {
    AnimationParameterInfo info;
    info.defaultBool = parameter.defaultBool;
    info.defaultFloat = parameter.defaultFloat;
    info.defaultInt = parameter.defaultInt;
    info.name = parameter.name;
    info.nameHash = parameter.nameHash;
    info.type = KindOf(parameter.type);
    mParameters.push_back(std::move(info));
  }
}

std::optional<AnimationParameterInfo> EngineAnimator::GetParameter(int index) const {
  // With three entries, 0 to 2 give a copy, while -1 and 3 give nullopt.
  if (index < 0 || static_cast<std::size_t>(index) >= mParameters.size()) return std::nullopt;
  return mParameters[static_cast<std::size_t>(index)];
}

std::vector<std::string> EngineAnimator::GetAnimationNames() const {
  if (!mAnimator) return {};
  return mAnimator->GetAnimationNames();
}

bool EngineAnimator::IsPlayingAnimation(std::string_view animStateName) const {
  if (!mAnimator) return false;
  // Asks the engine's animator directly, because this class's own name getters log an error and
  // return an empty string.
  return mAnimator->GetCurrentStateName() == animStateName || mAnimator->GetNextStateName() == animStateName;
}

std::string EngineAnimator::GetCurrentStateName() const {
  platform::Console::Error("Not implemented!");
  return {};
}

std::string EngineAnimator::GetNextStateName() const {
  platform::Console::Error("Not implemented!");
  return {};
}

}  // namespace HRX::Map
