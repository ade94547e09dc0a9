// A list of the animators of a model, filled in the editor for tools; the battle presentation itself reads none of it.
#pragma once

#include <vector>

#include "platform/anim/animator.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class Animators : public platform::Component {
  HRX_OBJECT(Animators, platform::Component, "HRX::Act::Animators")

 public:
  static void Describe(platform::Type<Animators>& type) { type.Field("animators", &Animators::animators); }

  std::vector<platform::Handle<platform::Animator>> animators;
};

}  // namespace HRX::Act
