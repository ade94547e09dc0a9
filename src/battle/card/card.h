// The framed view of one battle unit: the unit's model (sprite meshes of the 2D skeletal package, sprites, meshes,
// skinned meshes and particle systems) inside the frame its CardConfig describes. The card collects the parts of its
// hierarchy once, when it is created, and gives them material copies of its own, so that effects on one card never
// change another; the copies go with the card. It fits its frame to a bounding box, gives its effect points, and
// moves its parts in the drawing order, masks them by stencil, switches them by render layer and greys, dissolves,
// tints and fades them; `Reset` undoes the effects marked with `MarkResetting`. Parts added later are not seen;
// parts that are gone are skipped. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "battle/card/card_config.h"
#include "platform/anim/animator.h"
#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/scene_object.h"

namespace War::Battle {

// The effects Reset undoes, as bits of Card::resetFlag.
enum class CardResetting : std::int32_t {
  AnimationSpeed = 1,
  CardColor = 2,
  CardDisslove = 4,
  Grayness = 8,
  SortingLayer = 16,
};

class Card : public platform::Behaviour {
  HRX_OBJECT(Card, platform::Behaviour, "War::Battle::Card")

 public:
  // A layer mask: bit n for render layer n; -1 holds every layer.
  static constexpr std::int32_t kAllLayers = -1;
  static constexpr std::string_view kBackgroundLayerName = "BattleActorModelBg";

  // The lists one collection fills, in collection order.
  struct CollectContext {
    std::vector<platform::Handle<platform::Component>> spriteMeshes;
    std::vector<platform::Handle<platform::SpriteRenderer>> sprites;
    std::vector<platform::Handle<platform::ParticleSystem>> particleSystems;
    std::vector<platform::Handle<platform::Renderer>> particles;
    std::vector<platform::Handle<platform::MeshRenderer>> meshes;
    std::vector<platform::Handle<platform::SkinnedMeshRenderer>> skinnedMeshes;
    std::vector<platform::Handle<platform::Component>> combiners;
    std::vector<platform::Component*> components;  // scratch: one object's components
    bool processed = false;                        // collect every mesh and skinned mesh renderer

    CollectContext();
  };

  static void Describe(platform::Type<Card>& type);

  std::vector<platform::Handle<platform::Component>> spriteMeshes;
  std::vector<platform::Handle<platform::ParticleSystem>> particleSystems;
  std::vector<platform::Handle<platform::Renderer>> particles;  // the renderer of each particle system
  std::vector<platform::Handle<platform::SpriteRenderer>> sprites;
  std::vector<platform::Handle<platform::MeshRenderer>> meshes;
  std::vector<platform::Handle<platform::SkinnedMeshRenderer>> skinnedMeshes;
  platform::Handle<CardConfig> config;
  platform::Handle<platform::Animator> animator;
  std::vector<platform::Handle<platform::Component>> combiners;
  // The card's own material copies, by the render layer of the object that uses them.
  std::map<int, std::vector<platform::Handle<platform::Material>>> materials;
  // Set in the card's template: collect every mesh and skinned mesh renderer, also those beside a sprite mesh.
  bool isOffline = false;
  std::int32_t sortingOffset = 0;  // the last drawing-order offset applied
  platform::Handle<Card> avatar;   // another card that stands in for this one
  std::int32_t resetFlag = 0;      // bits of CardResetting

  // Collects the parts and makes the material copies; runs when the card's object is created.
  void Initialize();
  // Gives back every material copy (freed at the end of the frame); runs when the card's object is destroyed.
  void Clear();

  // Fits the frame to a world-space box inside `space`: the card's object becomes a child of `space` placed and
  // scaled by the config's alignment.
  void SetupTransform(const platform::Bounds& bounds, platform::Transform* space);
  // A card-local point (x, y, 0) in world coordinates, or in the local coordinates of `space` when given.
  platform::Vector3 LocalToSpace(platform::Vector2 point, const platform::Transform* space) const;
  platform::Vector3 GetShifaPoint(const platform::Transform* space) const;
  platform::Vector3 GetShoujiPoint(const platform::Transform* space) const;
  platform::Vector2 GetAnchorPoint(const platform::Transform* space) const;
  // The card at the end of the avatar links, this card when it has no avatar. A link back to a card already passed
  // ends the walk there.
  Card* GetAvatarCard();

  // Drawing order. The range is max - min + 1 over the orders of the sprite meshes, particles, meshes, sprites and
  // skinned meshes (not the combiners); 0 for a card without any such part. The two-value form gives the extremes,
  // or the largest and smallest 32-bit integers when there is no part.
  std::int64_t GetSortingOrderRange() const;
  void GetSortingOrderRange(std::int32_t& min, std::int32_t& max) const;
  // Adds `offset` to the order of every part (the combiners too) and remembers it; the revert subtracts the
  // remembered offset again, each time it is called.
  void SetupSortingOrderOffset(std::int32_t offset);
  void RevertSortingOrderOffset();
  void SetupSortingLayerID(int layerID);
  void SetupSortingLayerName(std::string_view layerName);

  // Layers of `mask` draw only where the stencil holds `stencilID`; the other layers draw unmasked.
  void SetupStencil(int stencilID, std::int32_t mask);

  // Each part's object becomes active exactly when its layer is in `mask` (a sprite mesh that a combiner draws
  // stays inactive).
  void SetupLayer(std::int32_t mask);
  // Only the parts of `mask` change: active or not.
  void SetLayerActive(bool active, std::int32_t mask);
  void SetBackgroudActive(bool enable);

  // Materials of the card that have the float `uniform` get it set to 1 or 0 and the keyword switched.
  void EnableKeyword(std::string_view keyword, std::string_view uniform);
  void DisableKeyword(std::string_view keyword, std::string_view uniform);
  // "_Grayness" on every material; the grey keyword is on only for exactly 1.
  void SetGrayness(float grayness);
  void SetDissolve(float dissolve);
  void SetDissolveSeed(platform::Vector4 seed);
  // Sprite meshes, meshes and skinned meshes of `mask` take the colour; sprites and particles keep theirs.
  void SetSpriteColor(platform::Color color, std::int32_t mask);
  // Sprite meshes, sprites, meshes and skinned meshes of `mask` take the alpha; particles keep theirs.
  void SetSpriteAlpha(float alpha, std::int32_t mask);

  // Records an effect for Reset; marking exactly the dissolve or the grey switches its keyword on.
  void MarkResetting(CardResetting resetting);
  void MarkResetting(std::int32_t resetting);
  // Undoes the marked effects: animation speed 1, white colour, no dissolve, no grey, the default sorting layer.
  void Reset();
  // Only the sorting layer, when marked.
  void ResetSortingLayer();

 private:
  void OnCreate() override { Initialize(); }
  void OnDestroy() override { Clear(); }

  void Collect(platform::SceneObject& object, CollectContext& context);
  void MakeMaterialCopies();
  void AddRendererCopy(platform::Renderer& renderer);
  void SetPartsActive(bool active, std::int32_t mask, bool onlyInMask);
  template <typename Fn>
  void ForEachMaterial(Fn&& fn);
};

}  // namespace War::Battle
