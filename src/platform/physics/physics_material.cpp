/*
 * Holds the rules by which two materials become one friction and one bounciness, and the codec
 * that archives a material. Both combining methods swap null for a shared default, let Combine
 * pick the mode and then bound the result. Decode reads back in the order that Encode writes, and
 * a static initialiser registers the two together.
 */
#include "platform/physics/physics_material.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/asset_codec.h"
#include "platform/core/error.h"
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

// The enum's own numbers can't serve as the rank: there multiply is 1 and minimum 2, while here
// minimum ranks below multiply.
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

// One mode serves both sides: average with 0.6 against minimum with 0.2 gives 0.2, not 0.4. Equal
// ranks mean equal modes, so swapping the two colliders changes nothing.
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
  // Friction has a floor of 0 but no ceiling, so a result above 1 stays as it is.
  return std::max(0.0f, Combine(x.frictionCombine, y.frictionCombine, x.dynamicFriction, y.dynamicFriction));
}

float PhysicsMaterial::CombinedBounciness(const PhysicsMaterial* a, const PhysicsMaterial* b) {
  const PhysicsMaterial& x = a ? *a : Default();
  const PhysicsMaterial& y = b ? *b : Default();
  // Bounciness is held to 0..1: a maximum of 1.5 and 0.5 comes out as 1.
  return std::clamp(Combine(x.bounceCombine, y.bounceCombine, x.bounciness, y.bounciness), 0.0f, 1.0f);
}

namespace {

// The archive form: dynamic friction, static friction and bounciness (f32 each), then the friction and the bounce
// combine modes (u8 each).
void Encode(const Object& o, BinaryWriter& w) {
  const auto& m = dynamic_cast<const PhysicsMaterial&>(o);
  w.WriteF32(m.dynamicFriction);
  w.WriteF32(m.staticFriction);
  w.WriteF32(m.bounciness);
  // The modes are stored as their enum numbers, so renumbering the enum would change what archived
  // materials mean.
  w.WriteU8(static_cast<std::uint8_t>(m.frictionCombine));
  w.WriteU8(static_cast<std::uint8_t>(m.bounceCombine));
}

PhysicsMaterialCombine ReadCombine(BinaryReader& r, const std::string& path) {
  const std::uint8_t mode = r.ReadU8();
  // The check stands before the cast, so a byte above 3 can't become an enum value that no switch
  // handles.
  if (mode > static_cast<std::uint8_t>(PhysicsMaterialCombine::kMaximum)) {
    throw FormatError("physics material " + path + " has an unknown combine mode " + std::to_string(mode));
  }
  return static_cast<PhysicsMaterialCombine>(mode);
}

Object& Decode(BinaryReader& r, const std::string& path, const AssetResolver&) {
  float values[3];
  for (float& v : values) {
    v = r.ReadF32();
    if (!std::isfinite(v) || v < 0) throw FormatError("physics material " + path + " has a value that is no amount");
  }
  const PhysicsMaterialCombine friction = ReadCombine(r, path);
  const PhysicsMaterialCombine bounce = ReadCombine(r, path);
  if (!r.AtEnd()) throw FormatError("physics material " + path + " has bytes past its end");
  // The asset is made only after the reads and checks have passed, so a malformed archive throws
  // without leaving a half-filled material behind.
  PhysicsMaterial& m = PhysicsMaterial::Create(path);
  m.dynamicFriction = values[0];
  m.staticFriction = values[1];
  m.bounciness = values[2];
  m.frictionCombine = friction;
  m.bounceCombine = bounce;
  return m;
}

[[maybe_unused]] const bool g_registered = [] {
  AssetCodecs::Register({"platform::PhysicsMaterial", Encode, Decode,
                         [](Object& asset) { AssetStore::Release(dynamic_cast<Asset*>(&asset)); }});
  return true;
}();

}  // namespace

}  // namespace platform
