// Marks a mesh renderer of a baked model that plays baked animation, and says which clip offsets its shader reads.
#pragma once

#include "map/view/animation/baked_animation_data.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class RendererTag : public platform::Component {
  HRX_OBJECT(RendererTag, platform::Component, "HRX::Map::RendererTag")

 public:
  static void Describe(platform::Type<RendererTag>& type) { type.Field("shaderType", &RendererTag::shaderType); }

  RendererShaderType shaderType = RendererShaderType::SkinShader;
};

// A marker on the bones the bake left to the main processor; nothing looks for it at run time.
class CPUAnimationTag : public platform::Component {
  HRX_OBJECT(CPUAnimationTag, platform::Component, "HRX::Map::CPUAnimationTag")

 public:
  static void Describe(platform::Type<CPUAnimationTag>&) {}
};

}  // namespace HRX::Map
