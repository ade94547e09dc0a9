// The hole of the black-hole game: a real gap in the ground. The ground is a flat ring mesh (Ring) that is also the
// ground's collider; BlackHole moves and widens the ring's inner rim with the hole every frame, so a body over the
// gap falls through. The town's objects stand as kinematic bodies until the release trigger around the hole
// (GetDown) lets fall those whose weapon type the hole's size allows; the collecting trigger under the ground
// (GetScore) credits each one's value and a unit of ammunition and then hides it. PlayerMove holds the hole's
// growth: experience raises the player level, and each level-up grows the hole, speeds it up, retiles its disc and
// now and then steps the camera back. The ground must sit at the origin without rotation or scale, since the rim is
// placed in world coordinates. Components of the game template; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace mq::ZizizuRozo {

// The ground: a flat ring of `segments` quads between `innerRadius` and `radius`, in the xz plane.
class Ring : public platform::Behaviour {
  HRX_OBJECT(Ring, platform::Behaviour, "mq::ZizizuRozo::Ring")

 public:
  static void Describe(platform::Type<Ring>& type);

  float radius = 1;
  float innerRadius = 0.01f;
  int segments = 30;
  int preSegments = 30;
  platform::Handle<platform::MeshRenderer> _meshFilter;

  // Builds the mesh (segments raised to 3 first) and gives it to the renderer.
  void CreateMesh();
  void DrawPolygon();
  // The mesh the ring made last; null before its object is created.
  platform::Mesh* OwnMesh() const { return mesh_.Get(); }

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  platform::Handle<platform::Mesh> mesh_;
};

// The hole: places the ring's rim at its position, scaled by fscale.
class BlackHole : public platform::Behaviour {
  HRX_OBJECT(BlackHole, platform::Behaviour, "mq::ZizizuRozo::BlackHole")

 public:
  static void Describe(platform::Type<BlackHole>& type);

  platform::Handle<Ring> ring;
  platform::Handle<platform::Transform> transhole;  // the disc, whose texture scrolls and tiles
  platform::Handle<platform::Transform> sizeffect;  // the size-up effect
  float fscale = 1;
  float detectRadius = 0.5f;
  platform::Handle<platform::MeshRenderer> filter;
  platform::Handle<platform::MeshCollider> meshCollider;
  platform::Handle<platform::Mesh> mesh;
  std::vector<std::int32_t> nListIndexes;
  std::vector<platform::Vector3> offsets;
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Handle<platform::Material>> materials;  // the hole's looks, at least three
  platform::Handle<platform::Transform> _transform;

  // Places the captured rim vertices at hole position + offset × fscale and hands the mesh to renderer and collider.
  void CreateMesh();
  // Picks the disc's material for the level: 1 → entry 1, 2 → entry 2, 3 → entry 0, others one of 0 to 2.
  void ChangeMaterial();
  // The disc's own material (a copy of the chosen look), or null.
  platform::Material* DiscMaterial() const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrame() override;
};

// The release trigger around the hole: every second stay report lets the reported body fall when the hole is big
// enough for its type.
class GetDown : public platform::Behaviour {
  HRX_OBJECT(GetDown, platform::Behaviour, "mq::ZizizuRozo::GetDown")

 public:
  static void Describe(platform::Type<GetDown>& type);

  int checkCount = 2;
  int currCheckCount = 0;

 private:
  void OnCreate() override;
  void OnTriggerStay(platform::Component& other) override;
};

// The collecting trigger under the ground: experience, ammunition per type and the level's collected value.
class GetScore : public platform::Behaviour {
  HRX_OBJECT(GetScore, platform::Behaviour, "mq::ZizizuRozo::GetScore")

 public:
  static void Describe(platform::Type<GetScore>& type);

  float fExp = 0;
  std::int32_t nBullet = 0;
  std::int32_t nGrapeshot = 0;
  std::int32_t nDarts = 0;
  std::int32_t nSpikyBall = 0;
  std::int32_t nGrenade = 0;
  std::int32_t nBomb = 0;
  std::int32_t nGun = 0;
  std::int32_t nGasoline = 0;
  float fprogress = 0;

  // The ammunition counter of a type 0 to 7.
  std::int32_t& Counter(int type);
  // Writes the counts into the weapon buttons at the battle.
  void GetBtn();
  void GetCount(const std::string& tag, int index);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Component& other) override;
  void OnTriggerExit(platform::Component& other) override;
};

// The hole's growth and movement multiplier.
class PlayerMove : public platform::Behaviour {
  HRX_OBJECT(PlayerMove, platform::Behaviour, "mq::ZizizuRozo::PlayerMove")

 public:
  static void Describe(platform::Type<PlayerMove>& type);
  static constexpr int kTargetFrameRate = 60;

  bool StartMove = false;
  bool bOnmove = false;
  float fPlayerLevel = 0;
  float fSizeLevel = 0;
  float fSpeedLevel = 0;
  float fmultspeed = 1;
  float flastsize = 1;
  float fcamerasize = 1;
  std::int32_t nLevelmax = 0;
  bool bsizemax = false;
  float ftempsize = 0.1f;
  float flevelID = 0;
  std::int32_t ncount = 0;
  // Declared and never changed.
  platform::Vector3 GetPosition{0, 0, 0};
  bool TimeUp = false;
  float fEXTime = 0;
  float ftime = 0;
  bool bOnsizeup = false;

  void PlayerStartMove();
  void LateInit();
  void PlayerLevelUp();
  void PlayerSizeUp();
  void PlayerSpeedUp();
  void GraduallySpeedUp();
  void SizeUp();
  void SizeUpEffect();
  // The level-up texts of the HUD.
  void PlayerLevelUpUI();
  // The unlock tip of a weapon name, when the HUD has its icon.
  void ShowUnlockTip(const std::string& weaponName);
  // The automatic camera step of every second level-up.
  void CameraChange();
  // Back to the base size for the battle; its end starts the battle view.
  void StageChange();

  // The hole's children by the places other code addresses them.
  platform::Transform* CameraRig() const;
  platform::Transform* VisibleHole() const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
};

// A marker component with no behaviour.
class Gold : public platform::Behaviour {
  HRX_OBJECT(Gold, platform::Behaviour, "mq::ZizizuRozo::Gold")

 public:
  static void Describe(platform::Type<Gold>&) {}
};

// The "_MainTex" tiling and offset of a material, kept as its "_MainTex_ST" vector (tiling x, y, offset x, y).
platform::Vector2 TextureScale(const platform::Material& material);
void SetTextureScale(platform::Material& material, platform::Vector2 scale);
platform::Vector2 TextureOffset(const platform::Material& material);
void SetTextureOffset(platform::Material& material, platform::Vector2 offset);

}  // namespace mq::ZizizuRozo
