#include "battle/actors/actor.h"

#include <utility>

namespace HRX::Act {

Actor::Actor(std::string name) : Name(std::move(name)) {}

}  // namespace HRX::Act
