/*
 * Sorts the drawable parts of an object tree into typed lists and carries out later operations by
 * walking those lists or the copied materials. Initialize has to run first: Collect fills the
 * lists recursively, and MakeMaterialCopies then fills the material map from them. Order, activity
 * and colour calls walk the part lists, and those with a mask test the layer the part's object has
 * at that moment. Stencil, keyword, grey and dissolve calls walk the material map, where the layer
 * is the key. MarkResetting gathers the bits that Reset later acts on and clears.
 */
#include "battle/card/card.h"

#include <limits>
#include <set>
#include <typeinfo>

#include "battle/card/card_utility.h"
#include "battle/card/skeletal_accessors.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/scene/layers.h"

namespace War::Battle {

HRX_REGISTER(Card);

namespace {

constexpr std::size_t kListRoom = 10;
constexpr int kStencilEqual = static_cast<int>(platform::CompareFunction::kEqual);
constexpr int kStencilAlways = static_cast<int>(platform::CompareFunction::kAlways);
constexpr int kUnmaskedStencil = 1;
constexpr int kUnmaskedReadMask = 255;

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined; such a layer is in no mask, not even -1. Mask 6 holds layer 2, since 6 >> 2 is 1,
// but not layer 3, since 6 >> 3 is 0.
bool InMask(std::int32_t mask, int layer) {
  return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

bool InMask(std::int32_t mask, const platform::Component& part) { return InMask(mask, part.Owner().Layer()); }

// Compares the dynamic type alone, so an object of a class derived from T does not match, where
// dynamic_cast would accept it.
template <typename T>
bool IsExactly(const platform::Component& c) {
  return typeid(c) == typeid(T);
}

// Sets an object's own active flag, leaving one that already matches untouched.
void SetActive(platform::SceneObject& object, bool active) {
  if (object.ActiveSelf() != active) object.SetActive(active);
}

// Widens a range in place, so that calls over several lists build one common range. The caller
// starts min at the largest and max at the smallest integer, which lets the first living part set
// both.
template <typename T>
void Extend(const std::vector<platform::Handle<T>>& into, std::int32_t& min, std::int32_t& max) {
  for (const auto& handle : into) {
    if (const T* r = handle.Get()) {
      min = std::min(min, r->sortingOrder);
      max = std::max(max, r->sortingOrder);
    }
  }
}

// The parts of a list that still exist, in list order.
template <typename T, typename Fn>
void EachAlive(const std::vector<platform::Handle<T>>& list, Fn&& fn) {
  for (const auto& handle : list) {
    if (T* part = handle.Get()) fn(*part);
  }
}

// Writes into the material the renderer points to, not into the renderer. The tint stays within
// one card because MakeMaterialCopies has given the card copies of its own.
void ColourMaterial(platform::Renderer& renderer, platform::Color color) {
  if (platform::Material* m = renderer.material.Get()) m->SetColor("_Color", color);
}

// The colour is read back first, so a tint set earlier survives and only its alpha changes.
void FadeMaterial(platform::Renderer& renderer, float alpha) {
  platform::Material* m = renderer.material.Get();
  if (!m) return;
  platform::Color c = m->GetColor("_Color");
  c.a = alpha;
  m->SetColor("_Color", c);
}

}  // namespace

Card::CollectContext::CollectContext() {
  spriteMeshes.reserve(kListRoom);
  sprites.reserve(kListRoom);
  particleSystems.reserve(kListRoom);
  particles.reserve(kListRoom);
  meshes.reserve(kListRoom);
  skinnedMeshes.reserve(kListRoom);
  combiners.reserve(kListRoom);
  components.reserve(kListRoom);
}

void Card::Describe(platform::Type<Card>& type) {
  type.Field("spriteMeshes", &Card::spriteMeshes)
      .Field("particleSystems", &Card::particleSystems)
      .Field("particles", &Card::particles)
      .Field("sprites", &Card::sprites)
      .Field("meshes", &Card::meshes)
      .Field("skinnedMeshes", &Card::skinnedMeshes)
      .Field("config", &Card::config)
      .Field("animator", &Card::animator)
      .Field("combiners", &Card::combiners)
      .Field("isOffline", &Card::isOffline)
      .Field("sortingOffset", &Card::sortingOffset)
      .Field("avatar", &Card::avatar)
      .Field("resetFlag", &Card::resetFlag);
}

// ---- collecting ----

void Card::Initialize() {
  // A missing config is only a warning: parts are still collected and effects still work.
  // SetupTransform, however, refuses to run without it, and the point getters fall back to the
  // card's own origin.
  config = GetComponent<CardConfig>();
  if (!config) platform::Console::Warning(platform::Format("{0} has no CardConfig.", Owner().Name()));
  CollectContext context;
  context.processed = isOffline;
  Collect(Owner(), context);
  spriteMeshes = std::move(context.spriteMeshes);
  sprites = std::move(context.sprites);
  particleSystems = std::move(context.particleSystems);
  particles = std::move(context.particles);
  meshes = std::move(context.meshes);
  skinnedMeshes = std::move(context.skinnedMeshes);
  combiners = std::move(context.combiners);
  // An animator on the card's own object wins; only without one are the active objects below it
  // searched.
  animator = GetComponent<platform::Animator>();
  if (!animator) animator = Owner().GetComponentInChildren<platform::Animator>(false);
  // Reads the member lists, so it has to come after the moves above; run earlier, it would find
  // nothing to copy.
  MakeMaterialCopies();
}

void Card::Collect(platform::SceneObject& object, CollectContext& context) {
  // This scratch list is shared by every level of the recursion, and a child's call clears it.
  // That is why the descent into the children waits until the loop over the list has ended;
  // recursing inside the loop would invalidate the iteration.
  context.components.clear();
  for (const auto& c : object.Components()) {
    if (!c->IsDestroyed()) context.components.push_back(c.get());
  }
  bool hasSpriteMesh = false;
  // Whether the object also has a sprite mesh is known only after all its components have been
  // seen, in whatever order they come. The mesh renderer waits here, so that a mesh renderer
  // listed before the sprite mesh is left out just like one listed after it.
  platform::MeshRenderer* heldBack = nullptr;
  for (platform::Component* c : context.components) {
    if (SpriteMeshAccessor::Is(*c)) {
      context.spriteMeshes.emplace_back(c);
      hasSpriteMesh = true;
    } else if (IsExactly<platform::SpriteRenderer>(*c)) {
      context.sprites.emplace_back(static_cast<platform::SpriteRenderer*>(c));
    } else if (IsExactly<platform::ParticleSystem>(*c)) {
      context.particleSystems.emplace_back(static_cast<platform::ParticleSystem*>(c));
      // Added together with the system, so both lists keep the same length and an index means the
      // same particle system in each. A system without a renderer leaves an empty handle, which
      // EachAlive skips.
      context.particles.emplace_back(object.GetComponent<platform::ParticleSystemRenderer>());
    } else if (auto* skinned = dynamic_cast<platform::SkinnedMeshRenderer*>(c)) {
      // Outside the processed mode skinned meshes stay out of the list, so the order, layer and
      // colour calls pass over them.
      if (context.processed) context.skinnedMeshes.emplace_back(skinned);
    } else if (auto* mesh = dynamic_cast<platform::MeshRenderer*>(c);
               mesh && !dynamic_cast<platform::ParticleSystemRenderer*>(c)) {
      // A particle system's renderer draws its particles, which the card collects with the system.
      if (context.processed) {
        context.meshes.emplace_back(mesh);
      } else {
        heldBack = mesh;
      }
    } else if (MeshCombinerAccessor::Is(*c)) {
      context.combiners.emplace_back(c);
    }
  }
  // A mesh renderer beside a sprite mesh draws the sprite mesh's triangles: the sprite mesh stands for it.
  if (heldBack && !hasSpriteMesh) context.meshes.emplace_back(heldBack);
  // The children as they are now: handles, since nothing here changes the hierarchy but a part may be gone.
  const std::vector<platform::Transform*> children = object.Transform().Children();
  for (platform::Transform* child : children) {
    if (!child->Owner().IsDestroyed()) Collect(child->Owner(), context);
  }
}

void Card::MakeMaterialCopies() {
  CardUtility::InstantiateMaterial(std::span<const platform::Handle<platform::Component>>(spriteMeshes), materials);
  CardUtility::InstantiateMaterial(std::span<const platform::Handle<platform::Renderer>>(particles), materials);
  CardUtility::InstantiateMaterial(std::span<const platform::Handle<platform::MeshRenderer>>(meshes), materials);
  CardUtility::InstantiateMaterial(std::span<const platform::Handle<platform::SpriteRenderer>>(sprites), materials);
  CardUtility::InstantiateMaterial(std::span<const platform::Handle<platform::SkinnedMeshRenderer>>(skinnedMeshes),
                                   materials);
}

// Emptying the map after the release means that later material effects find nothing to change and
// a second call has nothing to give back.
void Card::Clear() {
  for (auto& [layer, list] : materials) {
    for (auto& m : list) platform::AssetStore::Release(m.Get());
  }
  materials.clear();
}

// ---- framing ----

void Card::SetupTransform(const platform::Bounds& bounds, platform::Transform* space) {
  CardConfig* frame = config.Get();
  if (!frame) {
    platform::Console::Error("Config is null name:");
    return;
  }
  if (!space) {
    platform::Console::Error("space is null");
    return;
  }
  using Alignment = CardConfig::Alignment;
  Alignment alignment = frame->aligment;
  // A value outside the range from UpperFit to FitHead is settled by shape, which relies on the
  // order of the enum's values. A box with extents 3 by 2 has ratio 1.5; against a 4 by 4 frame
  // with ratio 1 it is wider, so HeadFit is taken. Extents 1 by 2 give 0.5 and FitHead.
  if (alignment < Alignment::UpperFit || alignment > Alignment::FitHead) {
    const bool wider = bounds.extents.x / bounds.extents.y > frame->size.x / frame->size.y;
    alignment = wider ? Alignment::HeadFit : Alignment::FitHead;
  }
  const platform::Vector3 spaceScale = space->LossyScale();
  const bool widthFit = alignment == Alignment::UpperFit || alignment == Alignment::MiddleFit ||
                        alignment == Alignment::LowerFit || alignment == Alignment::HeadFit;
  // Extents are half sizes, hence the factor 2, and dividing by the scale of the space turns a
  // world length into a local one. With extents.x 3, a space scale of 2 and a frame width of 1.5,
  // k is 2 * 3 / 2 / 1.5 = 2.
  const float k = widthFit ? 2 * bounds.extents.x / spaceScale.x / frame->size.x
                           : 2 * bounds.extents.y / spaceScale.y / frame->size.y;
  const platform::Vector2 upper = CardUtility::GetOffsetUpperRight(bounds, *frame, k, *space);
  const platform::Vector2 lower = CardUtility::GetOffsetLowerLeft(bounds, *frame, k, *space);
  const platform::Vector2 middle = CardUtility::GetOffsetMiddleCenter(bounds, *frame, k, *space);
  const platform::Vector2 head = CardUtility::GetOffsetHeadCenterFixed(bounds, *frame, k, *space);
  platform::Vector2 at;
  switch (alignment) {
    case Alignment::UpperFit:
    case Alignment::FitRight:
      at = upper;
      break;
    case Alignment::MiddleFit:
    case Alignment::FitCenter:
      at = middle;
      break;
    case Alignment::LowerFit:
    case Alignment::FitLeft:
      at = lower;
      break;
    // The fitted axis already fills the box, so only the other one can follow the head: HeadFit
    // matches the width and takes y from the head offset, while FitHead matches the height and
    // takes x from it.
    case Alignment::HeadFit:
      at = {upper.x, head.y};
      break;
    case Alignment::FitHead:
    case Alignment::Auto:
      at = {head.x, upper.y};
      break;
  }
  platform::Transform& t = frame->Transform();
  // The parent is set first because the position and scale below are local to it. With false the
  // local rotation carries over unchanged, so the frame turns with the new space.
  t.SetParent(space, false);
  t.SetLocalPosition({at.x, at.y, 0});
  t.SetLocalScale({k, k, k});
}

// Goes through world coordinates, starting from the config's transform, the one SetupTransform
// places. For an unrotated frame at (10, 0, 0) with scale 2, the point (1, 0) becomes (12, 0, 0)
// in the world; in a space at (4, 0, 0) with scale 4 that is (2, 0, 0).
platform::Vector3 Card::LocalToSpace(platform::Vector2 point, const platform::Transform* space) const {
  const CardConfig* frame = config.Get();
  const platform::Transform& own = frame ? frame->Transform() : Transform();
  platform::Vector3 p = own.TransformPoint({point.x, point.y, 0});
  if (space) p = space->InverseTransformPoint(p);
  return p;
}

// Without a config the point is (0, 0), so the answer is the origin of the card's own object; the
// other two getters below do the same.
platform::Vector3 Card::GetShifaPoint(const platform::Transform* space) const {
  const CardConfig* frame = config.Get();
  return LocalToSpace(frame ? frame->shifaPoint : platform::Vector2(0), space);
}

platform::Vector3 Card::GetShoujiPoint(const platform::Transform* space) const {
  const CardConfig* frame = config.Get();
  return LocalToSpace(frame ? frame->shoujiPoint : platform::Vector2(0), space);
}

platform::Vector2 Card::GetAnchorPoint(const platform::Transform* space) const {
  const CardConfig* frame = config.Get();
  const platform::Vector3 p = LocalToSpace(frame ? frame->anchor : platform::Vector2(0), space);
  return {p.x, p.y};
}

Card* Card::GetAvatarCard() {
  Card* card = this;
  // The set starts with this card, so links that form a ring cannot loop forever: with A linked to
  // B and B back to A, a call on A ends at B.
  std::set<const Card*> passed{card};
  while (Card* next = card->avatar.Get()) {
    if (!passed.insert(next).second) break;
    card = next;
  }
  return card;
}

// ---- drawing order ----

void Card::GetSortingOrderRange(std::int32_t& min, std::int32_t& max) const {
  min = std::numeric_limits<std::int32_t>::max();
  max = std::numeric_limits<std::int32_t>::min();
  for (const auto& handle : spriteMeshes) {
    if (const platform::Component* part = handle.Get()) {
      const std::int32_t order = SpriteMeshAccessor::GetSortingOrder(*part);
      min = std::min(min, order);
      max = std::max(max, order);
    }
  }
  Extend(particles, min, max);
  Extend(meshes, min, max);
  Extend(sprites, min, max);
  Extend(skinnedMeshes, min, max);
}

std::int64_t Card::GetSortingOrderRange() const {
  std::int32_t min = 0;
  std::int32_t max = 0;
  GetSortingOrderRange(min, max);
  // Without parts the extremes stay at their start values, max below min: no range at all.
  if (max < min) return 0;
  // Orders from -5 to 4 give 4 + 5 + 1 = 10. The sum is done in 64 bits because the spread of two
  // 32-bit orders can exceed 32 bits.
  return static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min) + 1;
}

void Card::SetupSortingOrderOffset(std::int32_t offset) {
  // Only the latest offset is remembered, while the parts add up what they receive: calls with 100
  // and then 20 move them by 120 and leave 20 here.
  sortingOffset = offset;
  // Wrapping arithmetic gives an order near the limit a defined result, and subtracting the same
  // offset later restores it exactly.
  auto shift = [offset](platform::Renderer& r) { r.sortingOrder = platform::WrappingAdd(r.sortingOrder, offset); };
  EachAlive(spriteMeshes, [offset](platform::Component& c) {
    SpriteMeshAccessor::SetSortingOrder(c, platform::WrappingAdd(SpriteMeshAccessor::GetSortingOrder(c), offset));
  });
  EachAlive(particles, shift);
  EachAlive(meshes, shift);
  EachAlive(sprites, shift);
  EachAlive(combiners, [offset](platform::Component& c) {
    MeshCombinerAccessor::SetSortingOrder(c, platform::WrappingAdd(MeshCombinerAccessor::GetSortingOrder(c), offset));
  });
  EachAlive(skinnedMeshes, shift);
}

void Card::RevertSortingOrderOffset() {
  // The call below overwrites sortingOffset with the negated value, so the original is saved and
  // put back. A part at 5 shifted by 100 stands at 105 and returns to 5, while the field still
  // reads 100.
  const std::int32_t kept = sortingOffset;
  SetupSortingOrderOffset(platform::WrappingSub(std::int32_t{0}, kept));
  sortingOffset = kept;
}

void Card::SetupSortingLayerID(int layerID) {
  auto set = [layerID](platform::Renderer& r) { r.sortingLayerID = layerID; };
  EachAlive(spriteMeshes, [layerID](platform::Component& c) { SpriteMeshAccessor::SetSortingLayerID(c, layerID); });
  EachAlive(particles, set);
  EachAlive(meshes, set);
  EachAlive(sprites, set);
  EachAlive(combiners, [layerID](platform::Component& c) { MeshCombinerAccessor::SetSortingLayerID(c, layerID); });
  EachAlive(skinnedMeshes, set);
}

void Card::SetupSortingLayerName(std::string_view layerName) {
  SetupSortingLayerID(platform::SortingLayer::NameToID(layerName));
}

// ---- stencil ----

void Card::SetupStencil(int stencilID, std::int32_t mask) {
  for (auto& [layer, list] : materials) {
    const bool masked = InMask(mask, layer);
    for (auto& handle : list) {
      platform::Material* m = handle.Get();
      if (!m) continue;
      m->SetInt("_Stencil", masked ? stencilID : kUnmaskedStencil);
      // The ID is also the read mask, so only the bits set in it are compared: with ID 4 a stencil
      // value of 6 passes too, since 6 & 4 is 4.
      m->SetInt("_StencilReadMask", masked ? stencilID : kUnmaskedReadMask);
      m->SetInt("_StencilComp", masked ? kStencilEqual : kStencilAlways);
    }
  }
}

// ---- layers ----

void Card::SetPartsActive(bool active, std::int32_t mask, bool onlyInMask) {
  // One walk serves two uses. With onlyInMask, parts outside the mask are left alone and the rest
  // take `active`; without it, `active` is ignored and each part follows the mask. For mask 2,
  // SetupLayer turns layer 1 on and layer 3 off, while SetLayerActive(false, 2) turns layer 1 off
  // and does not touch layer 3.
  auto apply = [&](platform::Component& part) {
    const bool in = InMask(mask, part);
    if (onlyInMask && !in) return;
    SetActive(part.Owner(), onlyInMask ? active : in);
  };
  EachAlive(spriteMeshes, [&](platform::Component& part) {
    const bool in = InMask(mask, part);
    if (onlyInMask && !in) return;
    // The combiner already draws a combined sprite mesh, so switching its object on as well would
    // draw it a second time.
    const bool on = (onlyInMask ? active : in) && !SpriteMeshAccessor::GetCombined(part);
    SetActive(part.Owner(), on);
  });
  EachAlive(combiners, apply);
  EachAlive(particles, apply);
  EachAlive(meshes, apply);
  EachAlive(sprites, apply);
  EachAlive(skinnedMeshes, apply);
}

void Card::SetupLayer(std::int32_t mask) { SetPartsActive(true, mask, false); }

void Card::SetLayerActive(bool active, std::int32_t mask) { SetPartsActive(active, mask, true); }

void Card::SetBackgroudActive(bool enable) {
  const int layer = platform::Layers::NameToLayer(kBackgroundLayerName);
  // A layer number outside 0 to 31 gives an empty mask, and the call then changes no part. Layer 5
  // gives 32; the unsigned 1 keeps the shift defined for layer 31.
  const std::int32_t mask = layer >= 0 && layer < 32 ? static_cast<std::int32_t>(1u << layer) : 0;
  SetLayerActive(enable, mask);
}

// ---- material effects ----

template <typename Fn>
void Card::ForEachMaterial(Fn&& fn) {
  for (auto& [layer, list] : materials) {
    for (auto& handle : list) {
      if (platform::Material* m = handle.Get()) fn(*m);
    }
  }
}

void Card::EnableKeyword(std::string_view keyword, std::string_view uniform) {
  ForEachMaterial([&](platform::Material& m) {
    // Materials without the float are left alone, so the keyword is not switched on a shader that
    // lacks the effect's control value.
    if (!m.HasFloat(uniform)) return;
    m.SetFloat(uniform, 1);
    m.EnableKeyword(keyword);
  });
}

void Card::DisableKeyword(std::string_view keyword, std::string_view uniform) {
  ForEachMaterial([&](platform::Material& m) {
    if (!m.HasFloat(uniform)) return;
    m.SetFloat(uniform, 0);
    m.DisableKeyword(keyword);
  });
}

void Card::SetGrayness(float grayness) {
  ForEachMaterial([grayness](platform::Material& m) { m.SetFloat("_Grayness", grayness); });
  if (grayness == 1) {
    EnableKeyword("GRAY_ON", "_EnableGray");
  } else {
    DisableKeyword("GRAY_ON", "_EnableGray");
  }
}

void Card::SetDissolve(float dissolve) {
  ForEachMaterial([dissolve](platform::Material& m) { m.SetFloat("_SliceAmount", dissolve); });
}

void Card::SetDissolveSeed(platform::Vector4 seed) {
  ForEachMaterial([seed](platform::Material& m) { m.SetVector("_BurnSeed", seed); });
}

// Replaces the whole colour including its alpha, so a fade applied before the tint is lost; to
// have both, tint first and fade afterwards.
void Card::SetSpriteColor(platform::Color color, std::int32_t mask) {
  EachAlive(spriteMeshes, [&](platform::Component& part) {
    if (InMask(mask, part)) SpriteMeshAccessor::SetColor(part, color);
  });
  auto tint = [&](platform::Renderer& r) {
    if (InMask(mask, r)) ColourMaterial(r, color);
  };
  EachAlive(meshes, tint);
  EachAlive(skinnedMeshes, tint);
}

void Card::SetSpriteAlpha(float alpha, std::int32_t mask) {
  EachAlive(spriteMeshes, [&](platform::Component& part) {
    if (!InMask(mask, part)) return;
    platform::Color c = SpriteMeshAccessor::GetColor(part);
    c.a = alpha;
    SpriteMeshAccessor::SetColor(part, c);
  });
  EachAlive(sprites, [&](platform::SpriteRenderer& r) {
    // A sprite's colour is held by its renderer, so the alpha is written there, whereas meshes are
    // faded through their material.
    if (InMask(mask, r)) r.color.a = alpha;
  });
  auto fade = [&](platform::Renderer& r) {
    if (InMask(mask, r)) FadeMaterial(r, alpha);
  };
  EachAlive(meshes, fade);
  EachAlive(skinnedMeshes, fade);
}

// ---- reset ----

void Card::MarkResetting(CardResetting resetting) { MarkResetting(static_cast<std::int32_t>(resetting)); }

void Card::MarkResetting(std::int32_t resetting) {
  // The tests compare the whole value, not single bits: marking 12 records dissolve and grey for
  // Reset but switches neither keyword on, while marking 4 and then 8 ends with the same flag and
  // both keywords switched.
  if (resetting == static_cast<std::int32_t>(CardResetting::CardDisslove)) EnableKeyword("DISSOLVE_ON", "_UseDissolve");
  if (resetting == static_cast<std::int32_t>(CardResetting::Grayness)) EnableKeyword("GRAY_ON", "_EnableGray");
  resetFlag |= resetting;
}

void Card::Reset() {
  auto marked = [this](CardResetting bit) { return (resetFlag & static_cast<std::int32_t>(bit)) != 0; };
  if (marked(CardResetting::AnimationSpeed)) {
    if (platform::Animator* a = animator.Get()) a->speed = 1;
  }
  if (marked(CardResetting::CardColor)) SetSpriteColor(platform::Color::White(), kAllLayers);
  if (marked(CardResetting::CardDisslove)) {
    SetDissolve(0);
    DisableKeyword("DISSOLVE_ON", "_UseDissolve");
  }
  if (marked(CardResetting::Grayness)) {
    SetGrayness(0);
    DisableKeyword("GRAY_ON", "_EnableGray");
  }
  if (marked(CardResetting::SortingLayer)) {
    SetupSortingLayerID(platform::SortingLayer::NameToID(platform::SortingLayer::kDefaultName));
  }
  // Cleared last because `marked` reads the field anew for each effect; a second Reset then
  // changes nothing until something is marked again.
  resetFlag = 0;
}

void Card::ResetSortingLayer() {
  const auto bit = static_cast<std::int32_t>(CardResetting::SortingLayer);
  if ((resetFlag & bit) == 0) return;
  SetupSortingLayerID(platform::SortingLayer::NameToID(platform::SortingLayer::kDefaultName));
  // Drops only its own bit, so a flag of 18 becomes 2: a later Reset still restores the colour but
  // leaves the sorting layer as it is then.
  resetFlag &= ~bit;
}

}  // namespace War::Battle
