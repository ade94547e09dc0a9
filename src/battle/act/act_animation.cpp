/*
 * Starts an animation state on a named actor and then only watches it. The constructor reads the
 * properties, Start sets the state or joins one already playing, and Update reports the act
 * finished once the actor has left the state or a non-looping one has run through.
 */
#include "battle/act/act_animation.h"

#include "battle/act/act_set.h"
#include "battle/act/properties_parameter.h"
#include "battle/actors/actor_mgr.h"
#include "platform/core/random.h"

namespace HRX::Act {

HRX_ACT_KIND(ActAnimation);

ActAnimation::ActAnimation(ActSet& set, PropertiesParameter& para) : Act(set, para) {
  enable = para.GetProperty<bool>("enable", true);
  targetActor = para.GetProperty<std::string>("target_actor", "");
  name = para.GetProperty<std::string>("name", "");
  resetTimePosition = para.GetProperty<float>("reset_time_position", 0);
  isLoop = para.GetProperty<bool>("is_loop", false);
  // Looping animations start at a random point unless the data says otherwise.
  isRandomStart = para.GetProperty<bool>("is_random_start", isLoop);
  speedType = SpeedTypeOf(para.GetProperty<std::string>("speed_factor", ""), set.TimeType());
  // Decided once: an actor registered under this name later is not picked up, and Start finishes
  // the act.
  found_ = ActorMgr::GetActor(targetActor) != nullptr;
}

SpeedControlType ActAnimation::SpeedTypeOf(const std::string& authored, SpeedControlType setType) {
  if (authored.empty()) return setType;
  if (authored == "SCT_SHOW_TIME") return SpeedControlType::SCT_SHOW_TIME;
  return SpeedControlType::SCT_CONSTANT;
}

Actor* ActAnimation::Target() const { return found_ ? ActorMgr::GetActor(targetActor) : nullptr; }

bool ActAnimation::Start() {
  Actor* actor = Target();
  if (!enable || !actor || !actor->IsLoaded) return true;
  actor->SetActive(true);
  if (name.empty()) return true;
  // A state already playing is left alone if it loops or the reset position is negative, yet the
  // act still lasts with it.
  if (actor->IsPlayingAnimation(name)) {
    if (!isLoop && resetTimePosition >= 0) actor->SetAnimation(name, speedType, resetTimePosition, kTransition);
    return false;
  }
  const float start = isRandomStart ? platform::Random::Shared().Range(0.0f, 1.0f) : 0.0f;
  actor->SetAnimation(name, speedType, start, kTransition);
  return false;
}

bool ActAnimation::Update(const TimeDeltaInfo&) {
  const Actor* actor = Target();
  const bool playing = actor && actor->IsPlayingAnimation(name);
  // A normalized time of 1 is one full pass: a non-looping state goes on at 0.98 and finishes at
  // 1. A missing actor also finishes the act.
  return !(playing && (isLoop || actor->GetCurrentNormalizedTime() < 1));
}

}  // namespace HRX::Act
