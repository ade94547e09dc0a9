// What the card does with its parts' materials and with its frame's placement, apart from the card itself.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "battle/card/card_config.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace War::Battle {

using CardMaterials = std::map<int, std::vector<platform::Handle<platform::Material>>>;

class CardUtility {
 public:
  // Scratch map from render layer to the copy made for it, while sprite meshes get theirs.
  static std::map<int, platform::Handle<platform::Material>>& temp();

  // Sprite meshes of one render layer share one copy of the first one's shared material, made per card.
  static void InstantiateMaterial(std::span<const platform::Handle<platform::Component>> sprites,
                                  CardMaterials& materials);
  // Each renderer with a shared material gets its own instance material.
  template <typename R>
  static void InstantiateMaterial(std::span<const platform::Handle<R>> renderers, CardMaterials& materials) {
    for (const auto& handle : renderers) {
      if (R* renderer = handle.Get()) InstantiateRendererMaterial(*renderer, materials);
    }
  }
  static void InstantiateRendererMaterial(platform::Renderer& renderer, CardMaterials& materials);
  static void AddMaterial(int layer, platform::Material* mat, CardMaterials& materials);

  // Where the frame's origin goes, in `space`'s local x and y, so that a point of the frame (scaled by `scale`)
  // lands on a point of the world-space box: the upper-right corners, the lower-left corners, the centres; and for
  // the head, the anchor on the box's centre unless that pulls the frame past the box's corners.
  static platform::Vector2 GetOffsetUpperRight(const platform::Bounds& bound, const CardConfig& card, float scale,
                                               const platform::Transform& space);
  static platform::Vector2 GetOffsetLowerLeft(const platform::Bounds& bound, const CardConfig& card, float scale,
                                              const platform::Transform& space);
  static platform::Vector2 GetOffsetMiddleCenter(const platform::Bounds& bound, const CardConfig& card, float scale,
                                                 const platform::Transform& space);
  static platform::Vector2 GetOffsetHeadCenterFixed(const platform::Bounds& bound, const CardConfig& card,
                                                    float scale, const platform::Transform& space);
};

}  // namespace War::Battle
