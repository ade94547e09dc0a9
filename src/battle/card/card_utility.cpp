/*
 * Gives a card its own copies of its parts' materials, filed by render layer, and works out where
 * its frame must sit to meet a bounding box. The material half changes the components it is given
 * and records each copy in the caller's map. The placement half only computes: it brings a
 * world-space corner or centre into the given space and subtracts the matching point of the scaled
 * frame.
 */
#include "battle/card/card_utility.h"

#include "battle/card/skeletal_accessors.h"
#include "platform/core/run_local.h"

namespace War::Battle {
namespace {

platform::RunLocal<std::map<int, platform::Handle<platform::Material>>> g_temp;

platform::Vector2 InSpace(const platform::Transform& space, platform::Vector3 world) {
  const platform::Vector3 local = platform::MultiplyPoint(space.WorldToLocal(), world);
  return {local.x, local.y};
}

}  // namespace

std::map<int, platform::Handle<platform::Material>>& CardUtility::temp() { return *g_temp; }

void CardUtility::AddMaterial(int layer, platform::Material* mat, CardMaterials& materials) {
  materials[layer].emplace_back(mat);
}

void CardUtility::InstantiateMaterial(std::span<const platform::Handle<platform::Component>> sprites,
                                      CardMaterials& materials) {
  auto& copies = temp();
  // Cleared before use as well as after: an entry left from another card would make this card
  // share that card's copy.
  copies.clear();
  for (const auto& handle : sprites) {
    platform::Component* sprite = handle.Get();
    if (!sprite) continue;
    const int layer = sprite->Owner().Layer();
    // Sprites on layers 5, 5 and 8 end up with two copies: the second sprite reuses the first
    // one's, and layer 8 gets its own.
    platform::Material* copy = copies[layer].Get();
    if (!copy) {
      platform::Material* shared = SpriteMeshAccessor::GetSharedMaterial(*sprite);
      if (!shared) continue;  // nothing to copy: the next sprite mesh of the layer may bring one
      copy = &platform::Material::Copy(*shared);
      AddMaterial(layer, copy, materials);
      copies[layer] = copy;
    }
    SpriteMeshAccessor::SetSharedMaterial(*sprite, copy);
  }
  copies.clear();
}

void CardUtility::InstantiateRendererMaterial(platform::Renderer& renderer, CardMaterials& materials) {
  if (!renderer.material) return;
  AddMaterial(renderer.Owner().Layer(), renderer.InstanceMaterial(), materials);
}

platform::Vector2 CardUtility::GetOffsetUpperRight(const platform::Bounds& bound, const CardConfig& card, float scale,
                                                   const platform::Transform& space) {
  // With center 0, size 4 by 6 and scale 0.5 the frame's corner is at (1, 1.5), so a box corner at
  // (3, 5) gives (2, 3.5).
  return InSpace(space, bound.Max()) - (card.center + card.size / 2.0f) * scale;
}

platform::Vector2 CardUtility::GetOffsetLowerLeft(const platform::Bounds& bound, const CardConfig& card, float scale,
                                                  const platform::Transform& space) {
  return InSpace(space, bound.Min()) - (card.center - card.size / 2.0f) * scale;
}

platform::Vector2 CardUtility::GetOffsetMiddleCenter(const platform::Bounds& bound, const CardConfig& card,
                                                     float scale, const platform::Transform& space) {
  return InSpace(space, bound.center) - card.center * scale;
}

platform::Vector2 CardUtility::GetOffsetHeadCenterFixed(const platform::Bounds& bound, const CardConfig& card,
                                                        float scale, const platform::Transform& space) {
  const platform::Vector2 upper = GetOffsetUpperRight(bound, card, scale, space);
  const platform::Vector2 lower = GetOffsetLowerLeft(bound, card, scale, space);
  const platform::Vector2 v = InSpace(space, bound.center) - card.anchor * scale;
  // For a scaled frame at least as large as the box, up is not above low and the offset is kept
  // between them. A box from -2 to 2 and a centred frame 6 wide give up = -1 and low = 1, so an
  // anchor offset of 1.5 becomes 1.
  auto fix = [](float at, float up, float low) { return at < up ? up : at > low ? low : at; };
  return {fix(v.x, upper.x, lower.x), fix(v.y, upper.y, lower.y)};
}

}  // namespace War::Battle
