// How two colliders rub and bounce where they touch. A collider with a material uses its dynamic friction and its
// bounciness, combined with the other collider's (a collider without one counts as the default material: 0.6, 0.6,
// 0, average, average) by the combine mode of higher rank: average, then minimum, then multiply, then maximum. A pair
// where neither collider has a material keeps the world's own friction and no bounce. Materials may be set, switched
// or changed at any time: the next step takes them up, for contacts that last as well as new ones. The one friction
// of the solver is the dynamic one; static friction is kept for content that reads it. Archives hold materials as
// assets of their own kind. Main thread only.
#pragma once

#include "platform/render/make_asset.h"

namespace platform {

enum class PhysicsMaterialCombine { kAverage = 0, kMultiply = 1, kMinimum = 2, kMaximum = 3 };

class PhysicsMaterial : public Asset {
  HRX_OBJECT(PhysicsMaterial, Asset, "platform::PhysicsMaterial")

 public:
  static void Describe(Type<PhysicsMaterial>& type);
  static PhysicsMaterial& Create(std::string name = {});

  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0;  // 0 keeps none of the speed into the surface, 1 all of it
  PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::kAverage;
  PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::kAverage;

  // The friction and the bounciness of a pair, by the rule above (null stands for the default material).
  static float CombinedFriction(const PhysicsMaterial* a, const PhysicsMaterial* b);
  static float CombinedBounciness(const PhysicsMaterial* a, const PhysicsMaterial* b);
};

}  // namespace platform
