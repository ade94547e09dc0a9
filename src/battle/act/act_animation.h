// The act that plays an animation state on an actor found by name, and lasts while the actor plays it: to its end,
// or for as long as the actor stays in it when it loops. It never stops the state.
#pragma once

#include <string>

#include "battle/act/act.h"
#include "toolkit/battle_base/battle_types.h"

namespace HRX::Act {

class Actor;

class ActAnimation : public Act {
 public:
  static constexpr float kTransition = 0.05f;  // of the state left

  ActAnimation(ActSet& set, PropertiesParameter& para);

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;

  // The speed type of an authored name: the set's own for an empty one, the constant one for any unknown text.
  static SpeedControlType SpeedTypeOf(const std::string& authored, SpeedControlType setType);

  bool enable = true;
  std::string targetActor;
  std::string name;
  float resetTimePosition = 0;  // below 0: a state already playing is not restarted
  bool isLoop = false;
  bool isRandomStart = false;
  SpeedControlType speedType = SpeedControlType::SCT_CONSTANT;

 private:
  // The actor of the name while it is registered; the act looks it up again at each step, since the registry may
  // drop it meanwhile.
  Actor* Target() const;

  bool found_ = false;  // the actor existed when the act was made
};

}  // namespace HRX::Act
