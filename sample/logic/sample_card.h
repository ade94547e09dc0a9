// The battle card beside the battle on the map screen, and the components of the game's 2D skeletal package that
// its model is made of: a sprite mesh (a sprite drawn as a mesh by the mesh renderer beside it) and a combiner that
// draws the sprite meshes marked as combined below it as one mesh. The card's HUD buttons grey it, dissolve it and
// reset it. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "battle/bake/bake_anim.h"
#include "battle/card/card.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace Game {

// A sprite drawn as a mesh: it hands its material, sorting and colour to the mesh renderer on its object as they
// are set (the colour through the renderer's property block).
class SpriteMesh : public platform::Behaviour {
  HRX_OBJECT(SpriteMesh, platform::Behaviour, "Game::SpriteMesh")

 public:
  static void Describe(platform::Type<SpriteMesh>& type);

  platform::Material* SharedMaterial() const { return sharedMaterial_.Get(); }
  void SetSharedMaterial(platform::Material* material);
  platform::Handle<platform::Material> SharedMaterialHandle() const { return sharedMaterial_; }
  void SetSharedMaterialHandle(platform::Handle<platform::Material> material) { SetSharedMaterial(material.Get()); }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  int SortingLayerID() const { return sortingLayerID_; }
  void SetSortingLayerID(int id);
  platform::Color Color() const { return color_; }
  void SetColor(platform::Color color);
  bool combined = false;  // a combiner above draws it

  platform::MeshRenderer* Renderer() const;

 private:
  void OnCreate() override { Push(); }
  void Push();

  platform::Handle<platform::Material> sharedMaterial_;
  int sortingOrder_ = 0;
  int sortingLayerID_ = 0;
  platform::Color color_ = platform::Color::White();
};

// Draws the combined sprite meshes below it as one mesh with its own sorting, through the mesh renderer on its
// object, with the first one's material; the mesh follows their places and colours each frame.
class MeshCombiner : public platform::Behaviour {
  HRX_OBJECT(MeshCombiner, platform::Behaviour, "Game::MeshCombiner")

 public:
  static void Describe(platform::Type<MeshCombiner>& type);

  int sortingOrder = 0;
  int sortingLayerID = 0;

 private:
  void OnLateFrame() override;
  void OnDestroy() override;

  platform::Handle<platform::Mesh> mesh_;
};

// Sways a chain of bones (a cape) a little each frame, about their rest pose.
class CapeSway : public platform::Behaviour {
  HRX_OBJECT(CapeSway, platform::Behaviour, "Game::CapeSway")

 public:
  static void Describe(platform::Type<CapeSway>& type);

  std::vector<platform::Handle<platform::Transform>> bones;
  float degrees = 7;  // the sway of each bone at its widest
  float period = 2.4f;  // seconds

 private:
  void OnCreate() override;
  void OnFrame() override;

  std::vector<platform::Quaternion> rest_;
  float time_ = 0;
};

class SampleCard : public platform::Behaviour {
  HRX_OBJECT(SampleCard, platform::Behaviour, "Game::SampleCard")

 public:
  static constexpr std::string_view kCardPath = "Battle/Cards/knight_card.prefab";
  static constexpr std::string_view kButtonsPath = "UI/CardButtons.prefab";
  static constexpr std::string_view kUnitLayerName = "CardUnit";
  static constexpr int kUnitLayer = 20;
  static constexpr int kBackgroundLayer = 21;
  static constexpr int kStencil = 3;
  // Where the card stands, as a share of the screen's width and height from its lower left corner, and the box it
  // is fitted to (world units).
  static constexpr platform::Vector2 kScreenAt{0.71f, 0.395f};
  static constexpr float kBoxWidth = 13;
  static constexpr float kBoxHeight = 21;
  static constexpr float kDissolveSeconds = 1.6f;
  static constexpr float kDissolveEnd = 0.7f;

  // Puts the card buttons on the HUD.
  static void AttachButtons(platform::Transform& hud);
  // The card, once it stands on the map.
  War::Battle::Card* Card() const { return card_.Get(); }

  void Grey();
  void Dissolve();
  void ResetCard();

 private:
  void OnFrame() override;
  void OnDestroy() override;

  bool SetUp();
  bool RegisterShaders();
  void AddWindow(War::Battle::Card& card);

  bool ready_ = false;
  bool dissolving_ = false;
  float dissolveTime_ = 0;
  platform::Handle<War::Battle::Card> card_;
  platform::Handle<platform::SceneObject> stand_;
  platform::Handle<HRX::BakeAnim> rune_;
};

}  // namespace Game
