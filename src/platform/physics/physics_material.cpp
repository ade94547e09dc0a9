#include "platform/physics/physics_material.h"

#include <algorithm>

#include "platform/reflect/type.h"

namespace platform {

HRX_REGISTER(PhysicsMaterial);

void PhysicsMaterial::Describe(Type<PhysicsMaterial>& type) {
  type.Field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
      .Field("staticFriction", &PhysicsMaterial::staticFriction)
      .Field("bounciness", &PhysicsMaterial::bounciness);
}

PhysicsMaterial& PhysicsMaterial::Create(std::string name) {
  return MakeAsset<PhysicsMaterial>(name.empty() ? std::string("Physics Material") : std::move(name));
}

namespace {

int Rank(PhysicsMaterialCombine c) {
  switch (c) {
    case PhysicsMaterialCombine::kAverage:
      return 0;
    case PhysicsMaterialCombine::kMinimum:
      return 1;
    case PhysicsMaterialCombine::kMultiply:
      return 2;
    case PhysicsMaterialCombine::kMaximum:
      return 3;
  }
  return 0;
}

float Combine(PhysicsMaterialCombine a, PhysicsMaterialCombine b, float x, float y) {
  switch (Rank(a) >= Rank(b) ? a : b) {
    case PhysicsMaterialCombine::kAverage:
      return (x + y) / 2;
    case PhysicsMaterialCombine::kMinimum:
      return std::min(x, y);
    case PhysicsMaterialCombine::kMultiply:
      return x * y;
    case PhysicsMaterialCombine::kMaximum:
      return std::max(x, y);
  }
  return (x + y) / 2;
}

const PhysicsMaterial& Default() {
  static const PhysicsMaterial kDefault;
  return kDefault;
}

}  // namespace

float PhysicsMaterial::CombinedFriction(const PhysicsMaterial* a, const PhysicsMaterial* b) {
  const PhysicsMaterial& x = a ? *a : Default();
  const PhysicsMaterial& y = b ? *b : Default();
  return std::max(0.0f, Combine(x.frictionCombine, y.frictionCombine, x.dynamicFriction, y.dynamicFriction));
}

float PhysicsMaterial::CombinedBounciness(const PhysicsMaterial* a, const PhysicsMaterial* b) {
  const PhysicsMaterial& x = a ? *a : Default();
  const PhysicsMaterial& y = b ? *b : Default();
  return std::clamp(Combine(x.bounceCombine, y.bounceCombine, x.bounciness, y.bounciness), 0.0f, 1.0f);
}

}  // namespace platform
