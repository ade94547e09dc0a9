/*
 * Runs a hole that swallows tagged objects and grows. A flat ring mesh serves as the ground, and
 * its inner rim is moved and scaled with the hole, in both the renderer and the collider. One
 * trigger frees objects the hole is big enough for, another scores them, and the score buys
 * level-ups that feed back into rim, disc, speed and camera. The parts find each other through
 * GameManager, where they register in OnCreate, so lookups elsewhere allow for an absent partner.
 * The rim is captured in OnFirstFrame, so the ring must have built its mesh by then.
 */
#include "minigames/arcade/zizizurozo/black_hole.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "minigames/arcade/zizizurozo/hud.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/weapons.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZizizuRozo {

HRX_REGISTER(Ring);
HRX_REGISTER(BlackHole);
HRX_REGISTER(GetDown);
HRX_REGISTER(GetScore);
HRX_REGISTER(PlayerMove);
HRX_REGISTER(Gold);

namespace {

constexpr float kTwoPi = 6.2831855f;
// Added to the inner radius when rim vertices are picked. With the ring's 0.035 the limit is
// 0.535, which takes in the inner circle and stays far from the outer one at 10.
constexpr float kRimCaptureMargin = 0.5f;
// Shared by the disc's tiling tween and the visible hole's scale tween, so both run for the same
// time.
constexpr float kGrowthSeconds = 1;
constexpr float kLateInitSeconds = 0.05f;
constexpr float kSpeedStepSeconds = 0.15f;
constexpr int kSpeedSteps = 10;

// Layout of the vector: x and y hold the scale, z and w the offset. A material without the
// property reads as scale 1 and offset 0, so the getters below have a neutral answer.
platform::Vector4 ScaleOffset(const platform::Material& material) {
  return material.HasProperty("_MainTex_ST") ? material.GetVector("_MainTex_ST") : platform::Vector4(1, 1, 0, 0);
}

// Tweens the disc material's tiling; the tween belongs to the disc's transform, so it ends with the game.
void TweenTiling(platform::Transform& disc, platform::Material& material, float to, float seconds) {
  // The callbacks outlive this call, so they capture a handle and test it on each use. Once the
  // material is gone the getter answers (1, 1) and the setter does nothing. The z component is
  // only padding for the Vector3 tween.
  const platform::Handle<platform::Material> handle(material);
  platform::Tweens::To(
      [handle] {
        const platform::Material* m = handle.Get();
        const platform::Vector2 s = m ? TextureScale(*m) : platform::Vector2(1, 1);
        return platform::Vector3(s.x, s.y, 0);
      },
      [handle](platform::Vector3 v) {
        if (platform::Material* m = handle.Get()) SetTextureScale(*m, {v.x, v.y});
      },
      platform::Vector3(to, to, 0), seconds, platform::Handle<platform::Object>(disc));
}

}  // namespace

platform::Vector2 TextureScale(const platform::Material& material) {
  const platform::Vector4 st = ScaleOffset(material);
  return {st.x, st.y};
}
// Scale and offset share one vector, so this reads it first and writes z and w back unchanged.
// Writing the scale alone would reset any scrolling of the picture; SetTextureOffset mirrors this
// for x and y.
void SetTextureScale(platform::Material& material, platform::Vector2 scale) {
  platform::Vector4 st = ScaleOffset(material);
  material.SetVector("_MainTex_ST", {scale.x, scale.y, st.z, st.w});
}
platform::Vector2 TextureOffset(const platform::Material& material) {
  const platform::Vector4 st = ScaleOffset(material);
  return {st.z, st.w};
}
void SetTextureOffset(platform::Material& material, platform::Vector2 offset) {
  platform::Vector4 st = ScaleOffset(material);
  material.SetVector("_MainTex_ST", {st.x, st.y, offset.x, offset.y});
}

// ---- Ring ----

void Ring::Describe(platform::Type<Ring>& type) {
  type.Field("radius", &Ring::radius)
      .Field("innerRadius", &Ring::innerRadius)
      .Field("segments", &Ring::segments)
      .Field("preSegments", &Ring::preSegments)
      .Field("_meshFilter", &Ring::_meshFilter)
      .Method("CreateMesh", Calls(&Ring::CreateMesh))
      .Method("DrawPolygon", Calls(&Ring::DrawPolygon));
}

// These assignments replace whatever values the described fields held before. They have to come
// before CreateMesh, which builds from them.
void Ring::OnCreate() {
  radius = 10;
  innerRadius = 0.035f;
  segments = 20;
  preSegments = 20;
  _meshFilter = GetComponent<platform::MeshRenderer>();
  GameManager::Getinstance().ring = this;
  CreateMesh();
}

void Ring::OnDestroy() { platform::SceneObject::Destroy(mesh_.Get()); }

void Ring::OnFrame() {
  if (segments != preSegments) CreateMesh();
}

// Clamping before the copy to preSegments matters: a request for 1 segment becomes 3 in both
// fields, so OnFrame sees them equal and does not rebuild on every frame.
void Ring::CreateMesh() {
  segments = std::max(segments, 3);
  preSegments = segments;
  DrawPolygon();
}

// Vertices 0 to n-1 form the inner circle and n to 2n-1 the outer one, with the same angle at i
// and n+i. The angles run negative, which together with the index order below turns the faces
// toward +Y by the right-hand rule, matching the normals.
void Ring::DrawPolygon() {
  const int n = std::max(segments, 3);
  const auto count = static_cast<std::size_t>(n);
  std::vector<platform::Vector3> points(2 * count);
  for (int i = 0; i < n; ++i) {
    const float a = -static_cast<float>(i) * kTwoPi / static_cast<float>(n);
    const float c = std::cos(a);
    const float s = std::sin(a);
    points[static_cast<std::size_t>(i)] = {c * innerRadius, 0, s * innerRadius};
    points[count + static_cast<std::size_t>(i)] = {c * radius, 0, s * radius};
  }
  std::vector<std::uint32_t> triangles;
  triangles.reserve(6 * count);
  for (int i = 0; i < n; ++i) {
    const auto a = static_cast<std::uint32_t>(i);
    // The modulo closes the ring. With n = 20, i = 19 gives b = 0 and the triangles (19, 39, 20)
    // and (19, 20, 0).
    const auto b = static_cast<std::uint32_t>((i + 1) % n);
    const auto outer = static_cast<std::uint32_t>(n);
    triangles.insert(triangles.end(), {a, outer + a, outer + b, a, outer + b, b});
  }
  std::vector<platform::Vector2> uvs;
  uvs.reserve(points.size());
  // A flat projection from above: x = -10 maps to 0, the centre to 0.5 and x = 10 to 1. It has to
  // run before the points are moved into the mesh; for the same reason the normals below are sized
  // from count.
  for (const platform::Vector3& p : points) uvs.push_back({p.x / radius * 0.5f + 0.5f, p.z / radius * 0.5f + 0.5f});
  platform::Mesh& made = platform::Mesh::Create("Ring");
  made.SetVertices(std::move(points));
  made.SetTriangles(std::move(triangles));
  made.SetUvs(std::move(uvs));
  made.SetNormals(std::vector<platform::Vector3>(2 * count, platform::Vector3(0, 1, 0)));
  // The ring owns its mesh, so a rebuild destroys the previous one here and OnDestroy the last
  // one.
  if (platform::Mesh* old = mesh_.Get(); old && old != &made) platform::SceneObject::Destroy(old);
  mesh_ = &made;
  if (platform::MeshRenderer* renderer = _meshFilter.Get()) renderer->mesh = &made;
}

// ---- BlackHole ----

void BlackHole::Describe(platform::Type<BlackHole>& type) {
  type.Field("ring", &BlackHole::ring)
      .Field("transhole", &BlackHole::transhole)
      .Field("sizeffect", &BlackHole::sizeffect)
      .Field("fscale", &BlackHole::fscale)
      .Field("detectRadius", &BlackHole::detectRadius)
      .Field("materials", &BlackHole::materials)
      .Method("CreateMesh", Calls(&BlackHole::CreateMesh))
      .Method("ChangeMaterial", Calls(&BlackHole::ChangeMaterial));
}

// Without a ring the collider and renderer handles stay unset, and CreateMesh later returns early
// because no mesh is found either. detectRadius is copied once, as the ring's inner radius stands
// at this moment.
void BlackHole::OnCreate() {
  GameManager::Getinstance().blackHole = this;
  _transform = &Transform();
  Ring* ground = ring.Get();
  if (!ground) return;
  meshCollider = ground->GetComponent<platform::MeshCollider>();
  filter = ground->GetComponent<platform::MeshRenderer>();
  detectRadius = ground->innerRadius;
  Transform().SetPosition(ground->Transform().Position());
}

void BlackHole::OnFirstFrame() {
  if (Ring* ground = ring.Get()) mesh = ground->OwnMesh();
  platform::Mesh* own = mesh.Get();
  if (own) {
    const auto& points = own->Vertices();
    vertices.resize(points.size());
    const platform::Vector3 at = Transform().Position();
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Offsets are recorded relative to the hole, before any scaling. They are the unit shape of
      // the rim, and the two lists stay parallel: entry k of one belongs to entry k of the other.
      if (glm::length(points[i] - at) <= detectRadius + kRimCaptureMargin) {
        nListIndexes.push_back(static_cast<std::int32_t>(i));
        offsets.push_back(points[i] - at);
      }
    }
  }
  if (platform::Transform* effect = sizeffect.Get()) {
    // Paused, not stopped: the system stands still where it is (its particles kept, nothing emitted or aged) until
    // the first size-up plays it on.
    if (auto* particles = effect->GetComponent<platform::ParticleSystem>()) particles->SetEnabled(false);
  }
}

void BlackHole::OnLateFrame() {
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  if (player && player->StartMove) CreateMesh();
}

// Moves only the captured rim vertices; the rest keep their places. Each rim vertex is computed
// from its recorded offset, not its current position, so repeated calls do not add up: an offset
// of length 0.035 at fscale 1.8 always gives a rim radius of 0.063.
void BlackHole::CreateMesh() {
  platform::Mesh* own = mesh.Get();
  if (!own) return;
  vertices = own->Vertices();
  const platform::Vector3 at = Transform().Position();
  for (std::size_t k = 0; k < nListIndexes.size() && k < offsets.size(); ++k) {
    const auto index = static_cast<std::size_t>(nListIndexes[k]);
    if (index < vertices.size()) vertices[index] = at + offsets[k] * fscale;
  }
  // The new vertices go in before the mesh is handed to the renderer and the collider, so both
  // receive the current rim.
  own->SetVertices(vertices);
  if (platform::MeshRenderer* renderer = filter.Get()) renderer->mesh = own;
  if (platform::MeshCollider* collider = meshCollider.Get()) collider->sharedMesh = own;
}

platform::Material* BlackHole::DiscMaterial() const {
  platform::Transform* disc = transhole.Get();
  auto* renderer = disc ? disc->GetComponent<platform::MeshRenderer>() : nullptr;
  return renderer ? renderer->InstanceMaterial() : nullptr;
}

// Levels 1, 2 and 3 use looks 1, 2 and 0; other levels draw one at random. The instance is
// requested after the new look is assigned, so the wrap mode is set on that look's picture.
void BlackHole::ChangeMaterial() {
  if (materials.size() < 3) {
    platform::Console::Error("BlackHole: the hole needs three looks");
    return;
  }
  const int level = LevelData::GetData().nLevelID;
  std::size_t pick = 0;
  if (level == 1) {
    pick = 1;
  } else if (level == 2) {
    pick = 2;
  } else if (level == 3) {
    pick = 0;
  } else {
    pick = static_cast<std::size_t>(platform::Random::Shared().Range(0, 3));
  }
  platform::Transform* disc = transhole.Get();
  auto* renderer = disc ? disc->GetComponent<platform::MeshRenderer>() : nullptr;
  if (!renderer) return;
  renderer->material = materials[pick];
  platform::Material* look = renderer->InstanceMaterial();
  // The disc's picture scrolls and retiles with the hole, so it has to repeat across its edges.
  if (platform::Texture* picture = look ? look->GetTexture("_MainTex") : nullptr) {
    picture->SetWrap(platform::WrapMode::kRepeat);
  }
}

// ---- GetDown ----

void GetDown::Describe(platform::Type<GetDown>& type) {
  type.Field("checkCount", &GetDown::checkCount).Field("currCheckCount", &GetDown::currCheckCount);
}

void GetDown::OnCreate() { GameManager::Getinstance().getDown = this; }

// The count is of trigger contacts, not frames, and is shared by all objects touching the trigger.
// Only the contact that reaches checkCount is examined, which also resets the count, whatever its
// tag.
void GetDown::OnTriggerStay(platform::Component& other) {
  currCheckCount += 1;
  if (currCheckCount < checkCount) return;
  currCheckCount = 0;
  const std::optional<int> type = TypeOfTag(other.Owner().Tag());
  if (!type) return;
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  const float sizeLevel = player ? player->fSizeLevel : 0;
  const bool always = *type == weaponlevel::Bullet;
  // Bullets skip the size test. Other types need a size level of at least their swallowFrom, and a
  // missing player counts as size 0.
  if (!always && static_cast<float>(WeaponTypes()[static_cast<std::size_t>(*type)].swallowFrom) > sizeLevel) return;
  auto* body = other.GetComponent<platform::Rigidbody>();
  if (!body) {
    if (auto* collider = dynamic_cast<platform::Collider*>(&other)) body = collider->AttachedRigidbody();
  }
  // Clearing the kinematic flag hands the object over to the physics simulation, so it can drop
  // through the hole.
  if (body && body->IsKinematic()) body->SetIsKinematic(false);
}

// ---- GetScore ----

void GetScore::Describe(platform::Type<GetScore>& type) {
  type.Field("fExp", &GetScore::fExp)
      .Field("nBullet", &GetScore::nBullet)
      .Field("nGrapeshot", &GetScore::nGrapeshot)
      .Field("nDarts", &GetScore::nDarts)
      .Field("nSpikyBall", &GetScore::nSpikyBall)
      .Field("nGrenade", &GetScore::nGrenade)
      .Field("nBomb", &GetScore::nBomb)
      .Field("nGun", &GetScore::nGun)
      .Field("nGasoline", &GetScore::nGasoline)
      .Field("fprogress", &GetScore::fprogress);
}

void GetScore::OnCreate() { GameManager::Getinstance().getScore = this; }

void GetScore::OnFirstFrame() {
  fExp = 0;
  fprogress = 0;
  for (int i = 0; i < kWeaponTypes; ++i) Counter(i) = 0;
}

// Returns a reference, so one function serves both the reset loop and the counting. Any type
// without its own case lands in nGasoline.
std::int32_t& GetScore::Counter(int type) {
  switch (type) {
    case weaponlevel::Bullet:
      return nBullet;
    case weaponlevel::Grapeshot:
      return nGrapeshot;
    case weaponlevel::Darts:
      return nDarts;
    case weaponlevel::SpikyBall:
      return nSpikyBall;
    case weaponlevel::Grenade:
      return nGrenade;
    case weaponlevel::Bomb:
      return nBomb;
    case weaponlevel::Gun:
      return nGun;
    default:
      return nGasoline;
  }
}

void GetScore::OnTriggerEnter(platform::Component& other) {
  const std::optional<int> type = TypeOfTag(other.Owner().Tag());
  if (!type) return;
  const auto value = static_cast<float>(WeaponTypes()[static_cast<std::size_t>(*type)].value);
  // Both totals grow by the same value, but OnFrame spends fExp on level-ups while fprogress keeps
  // the full sum.
  fExp += value;
  fprogress += value;
  Counter(*type) += 1;
  if (LightPlus* plus = GameManager::Getinstance().lightPlus.Get()) plus->PlusEffect(value);
  if (SoundManager* sound = SoundManager::Ins()) sound->PlaySoundByType(SoundType::colcommon, false, nullptr);
}

void GetScore::OnTriggerExit(platform::Component& other) { other.Owner().SetActive(false); }

// Buys at most one level per frame and carries the remainder over. Level 0 needs nothing and
// simply becomes 1. With fExp 35 at level 1, this frame pays 10 and reaches level 2, the next pays
// 20 and reaches level 3, and the remaining 5 is short of 30.
void GetScore::OnFrame() {
  PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  if (!player) return;
  const float need = player->fPlayerLevel * 10;
  if (fExp < need) return;
  if (player->fPlayerLevel == 0) {
    player->fPlayerLevel = 1;
    return;
  }
  fExp -= need;
  player->PlayerLevelUp();
}

// ---- PlayerMove ----

void PlayerMove::Describe(platform::Type<PlayerMove>& type) {
  type.Field("StartMove", &PlayerMove::StartMove)
      .Field("bOnmove", &PlayerMove::bOnmove)
      .Field("fPlayerLevel", &PlayerMove::fPlayerLevel)
      .Field("fSizeLevel", &PlayerMove::fSizeLevel)
      .Field("fSpeedLevel", &PlayerMove::fSpeedLevel)
      .Field("fmultspeed", &PlayerMove::fmultspeed)
      .Field("flastsize", &PlayerMove::flastsize)
      .Field("fcamerasize", &PlayerMove::fcamerasize)
      .Field("nLevelmax", &PlayerMove::nLevelmax)
      .Field("bsizemax", &PlayerMove::bsizemax)
      .Field("ftempsize", &PlayerMove::ftempsize)
      .Field("flevelID", &PlayerMove::flevelID)
      .Field("ncount", &PlayerMove::ncount)
      .Method("PlayerStartMove", Calls(&PlayerMove::PlayerStartMove))
      .Method("LateInit", Calls(&PlayerMove::LateInit))
      .Method("GraduallySpeedUp", Calls(&PlayerMove::GraduallySpeedUp));
}

void PlayerMove::OnCreate() {
  GameManager::Getinstance().playerMove = this;
  // The boss fight's frame-counted timers assume this rate; it is a setting of the whole run and stays.
  platform::FrameLoop::SetTargetFrameRate(kTargetFrameRate);
}

// The children are found by position: the first is the camera rig, the second the visible hole.
// Reordering them in the scene would swap their roles.
platform::Transform* PlayerMove::CameraRig() const {
  return Transform().ChildCount() > 0 ? &Transform().GetChild(0) : nullptr;
}
platform::Transform* PlayerMove::VisibleHole() const {
  return Transform().ChildCount() > 1 ? &Transform().GetChild(1) : nullptr;
}

void PlayerMove::OnFirstFrame() {
  const Levels& level = LevelData::GetData();
  const auto size = static_cast<float>(level.nLevelSize);
  StartMove = false;
  bOnmove = false;
  GameManager::Getinstance().transPlayer = &Transform();
  fPlayerLevel = 0;
  bsizemax = false;
  ncount = 0;
  flevelID = static_cast<float>(level.nLevelID);
  nLevelmax = level.nWeaponMaxlevel;
  fSizeLevel = size;
  fSpeedLevel = size;
  // Derives the starting values as if the earlier sizes had been earned. Starting at size 3 on
  // level 5 gives speed 1.3, tiling 0.18 and hole scale 1.8; size 1 gives the base values 1, 0.1
  // and 1.
  fmultspeed = 1 + (size - 1) * (level.nLevelID < 10 ? 0.15f : 0.2f);
  ftempsize = 0.1f + (size - 1) * 0.04f;
  flastsize = 1 + (size - 1) * 0.4f;
  fcamerasize = flastsize;
  if (BlackHole* hole = GameManager::Getinstance().blackHole.Get()) hole->fscale = flastsize;
  // Delayed because the rim is collected in the hole's own OnFirstFrame, and CreateMesh does
  // nothing until that has run.
  platform::Tweens::Invoke(*this, "LateInit", kLateInitSeconds);
}

void PlayerMove::PlayerStartMove() {
  if (bOnmove) return;
  bOnmove = true;
  StartMove = true;
}

void PlayerMove::LateInit() {
  BlackHole* hole = GameManager::Getinstance().blackHole.Get();
  if (hole) {
    hole->CreateMesh();
    if (platform::Material* disc = hole->DiscMaterial()) SetTextureScale(*disc, {ftempsize, ftempsize});
  }
  if (platform::Transform* visible = VisibleHole()) visible->SetLocalScale({flastsize, flastsize, flastsize});
  // The camera rig takes half of the hole's growth: a hole scale of 1.8 gives a rig scale of 1.4.
  const float rig = 1 + (flastsize - 1) * 0.5f;
  if (platform::Transform* camera = CameraRig()) camera->SetLocalScale({rig, rig, rig});
}

// levelUpNum has to rise before PlayerSizeUp, which reads it to decide on the camera change.
void PlayerMove::PlayerLevelUp() {
  GameManager::Getinstance().levelUpNum += 1;
  fPlayerLevel += 1;
  PlayerLevelUpUI();
  PlayerSizeUp();
}

void PlayerMove::PlayerSizeUp() {
  const auto capBase = static_cast<float>(nLevelmax);
  fSizeLevel += 1;
  // Two limits follow from nLevelmax. With 5, sizes from 12 on grow slowly, and from 20 on speed,
  // tiling and hole scale stop while the size level still counts up. The flag is set before
  // PlayerSpeedUp, so the level-up that crosses the limit already uses the slower step.
  if (fSizeLevel > 2 * capBase + 1) bsizemax = true;
  if (fSizeLevel < 4 * capBase) PlayerSpeedUp();
  const auto whole = static_cast<int>(std::trunc(fSizeLevel));
  const auto& canDown = Weapons::WeaponCanDownList();
  if (auto it = canDown.find(whole); it != canDown.end() && Weapons::WeaponTypeList().contains(it->second)) {
    ShowUnlockTip(it->second);
  }
  if (SoundManager* sound = SoundManager::Ins()) sound->PlaySoundByLevelUp(SoundType::sizeUP, false, nullptr);
  BlackHole* hole = GameManager::Getinstance().blackHole.Get();
  bool retile = true;
  if (bsizemax && fSizeLevel >= 4 * capBase) {
    platform::Console::Info("到头了");
    retile = false;
  } else if (bsizemax) {
    platform::Console::Info("软上限升级");
    ftempsize += 0.01f;
  } else {
    platform::Console::Info("正常升级");
    ftempsize += flevelID <= 10 ? 0.03f : 0.04f;
  }
  if (retile && hole && hole->transhole) {
    if (platform::Material* disc = hole->DiscMaterial())
      TweenTiling(*hole->transhole, *disc, ftempsize, kGrowthSeconds);
  }
  SizeUp();
  if (platform::Transform* visible = VisibleHole()) {
    platform::Tweens::Scale(*visible, {flastsize, flastsize, flastsize}, kGrowthSeconds);
  }
  GameManager& manager = GameManager::Getinstance();
  // Each level-up adds one to the counter, so the camera changes on every second one.
  if (manager.levelUpNum > 1) {
    manager.levelUpNum = 0;
    CameraChange();
  }
  SizeUpEffect();
}

void PlayerMove::PlayerSpeedUp() {
  fSpeedLevel += 1;
  if (bsizemax) {
    fmultspeed += 0.05f;
  } else {
    GraduallySpeedUp();
  }
  platform::Console::Info("等级提升，速度加快 ：" + std::to_string(static_cast<int>(fSpeedLevel)));
}

void PlayerMove::GraduallySpeedUp() {
  if (ncount > kSpeedSteps - 1) {
    ncount = 0;
    return;
  }
  fmultspeed += flevelID < 10 ? 0.015f : 0.02f;
  ncount += 1;
  platform::Tweens::Invoke(*this, "GraduallySpeedUp", kSpeedStepSeconds);
}

void PlayerMove::SizeUp() {
  const auto capBase = static_cast<float>(nLevelmax);
  if (!bsizemax) {
    flastsize += flevelID <= 10 ? 0.3f : 0.4f;
  } else if (fSizeLevel < 4 * capBase) {
    flastsize += 0.1f;
  } else {
    return;
  }
  // The rim in the ground jumps to the new size at once, while the visible hole is tweened there
  // by PlayerSizeUp, which needs flastsize updated first.
  if (BlackHole* hole = GameManager::Getinstance().blackHole.Get()) {
    hole->fscale = flastsize;
    hole->CreateMesh();
  }
}

void PlayerMove::SizeUpEffect() {
  BlackHole* hole = GameManager::Getinstance().blackHole.Get();
  platform::Transform* effect = hole ? hole->sizeffect.Get() : nullptr;
  const platform::Transform* visible = VisibleHole();
  if (!effect || !visible) return;
  // Uses the visible hole's current scale, not the target flastsize. At 1.8 the effect gets 0.63
  // and its first two children 0.063.
  const float x = visible->LocalScale().x;
  effect->SetLocalScale(platform::Vector3(0.35f * x));
  for (std::size_t i = 0; i < 2 && i < effect->ChildCount(); ++i) {
    effect->GetChild(i).SetLocalScale(platform::Vector3(0.035f * x));
  }
  if (auto* particles = effect->GetComponent<platform::ParticleSystem>()) {
    particles->SetEnabled(true);  // out of its pause
    particles->Play();
  }
}

}  // namespace mq::ZizizuRozo
