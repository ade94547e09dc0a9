/*
 * Drives the rings the ball passes through: a ring builds its segments when it is created, takes
 * its walls and colours from a mask, and bursts or pulses on contact. Segments receive the physics
 * events and find their ring through their parent. A passing ball goes through Enter to
 * _TriggerEnter and KillMe and then to the game's onBrickCrash, while a hit on a wall pulses the
 * ring and calls BallWall on the mover. The masks work on m_parts, so BuildObj has to run before
 * SetMask. The shape and skin tables register themselves in OnCreate and are reached through
 * Instance().
 */
#include "minigames/arcade/ridodevod/rings.h"

#include <algorithm>
#include <memory>
#include <string>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/game.h"
#include "minigames/arcade/ridodevod/ink.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/common/audio/mini_audio.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"

namespace mq::RidoDevod {
namespace {

constexpr std::int32_t kWallCell = 1;
constexpr float kBurstSpeed = 8;
constexpr std::int32_t kSpinFrom = -600;  // radians a second, drawn as whole numbers in [from, to)
constexpr std::int32_t kSpinTo = 600;
constexpr float kPieceLifetime = 3;
constexpr float kRingLifetime = 1;
constexpr float kPulseWiden = 1.2f;
constexpr float kPulseOut = 0.1f;
constexpr float kPulseBack = 0.15f;

// Each handle is set by its table's OnCreate, so the table created last is the one Instance()
// gives.
platform::RunLocal<platform::Handle<ShapeMan>> g_shapes;
platform::RunLocal<platform::Handle<SkinMan>> g_skins;

void PaintMesh(platform::SceneObject& obj, platform::Color c) {
  auto* renderer = obj.GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return;
  if (platform::Material* material = renderer->InstanceMaterial()) material->SetColor(c);
}

}  // namespace

HRX_REGISTER(FigurePart);
HRX_REGISTER(Figure);
HRX_REGISTER(ShapeMan);
HRX_REGISTER(SkinMan);

// A null source fails both casts and comes back as null, so callers pass the pointer of an empty
// handle without a check of their own.
platform::SceneObject* MakeCopy(const platform::Object* source, platform::Transform* parent) {
  if (const auto* made = dynamic_cast<const platform::Template*>(source)) return &made->Instantiate(parent);
  if (const auto* object = dynamic_cast<const platform::SceneObject*>(source)) {
    return &platform::SceneObject::Clone(*object, parent, object->Name());
  }
  return nullptr;
}

// ---- FigurePart ----

void FigurePart::SetWall() {
  m_wall = true;
  // With isTrigger off, the contact arrives in OnCollisionEnter instead of OnTriggerEnter, so the
  // two handlers split the work between walls and normal segments.
  if (auto* collider = GetComponent<platform::Collider>()) collider->isTrigger = false;
}

void FigurePart::SetColor(platform::Color c) { PaintMesh(Owner(), c); }

void FigurePart::BornInq(platform::SceneObject& other, platform::Transform& parent, BallMover*, Ball* b,
                         platform::Vector3 rotation) {
  RidoDevod::BornInq(other, parent, b, rotation);
}

void FigurePart::OnTriggerEnter(platform::Component& other) { Enter(other.Owner()); }

// Shared by trigger contacts and by a fireball that hits a wall. A killed ball is ignored, and so
// is a ring that has already burst, so a ball touching two segments of one ring bursts and counts
// it once.
void FigurePart::Enter(platform::SceneObject& other) {
  const auto* ball = other.GetComponent<Ball>();
  if (ball != nullptr && ball->IsKilled()) return;
  auto* mover = other.GetComponent<BallMover>();
  // The ink emitter's own collider, or a ball held at a wall: a dot where it touches.
  if (mover == nullptr || mover->isStopped()) {
    BornInq(other, Transform(), nullptr, nullptr, {0, 0, 0});
    return;
  }
  const platform::Transform* parent = Transform().Parent();
  auto* fig = parent != nullptr ? parent->Owner().GetComponent<Figure>() : nullptr;
  if (fig == nullptr || fig->IsKilled()) return;
  const platform::Vector3 at = fig->Transform().Position();
  const platform::Vector3 last = mover->LastKillPos;
  // Keeps the minimum on each axis by itself. With a last y of 2.0 and a ring at y 1.72 the stored
  // y becomes 1.72; a later ring at a higher y leaves it there.
  mover->LastKillPos = {std::min(at.x, last.x), std::min(at.y, last.y), std::min(at.z, last.z)};
  // The ring's position was read before this call, because the call bursts the ring. onBrickCrash
  // runs inside it, so the game is told of the burst before KillCounter goes up for this ring.
  fig->_TriggerEnter(*this, at);
  if (auto* b = other.GetComponent<Ball>()) ++b->KillCounter;
}

// Handles walls; a normal segment leaves at the m_wall test. A contact while the mover's m_moveUp
// is off is ignored, so it gives neither a pulse nor a dot.
void FigurePart::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* collider = collision.collider.Get();
  if (!m_wall || collider == nullptr) return;
  platform::SceneObject& other = collider->Owner();
  auto* mover = other.GetComponent<BallMover>();
  if (mover == nullptr || !mover->m_moveUp) return;
  const auto* ball = other.GetComponent<Ball>();
  // In fire mode a wall gives no protection: the contact is treated like one with a normal segment
  // and bursts the ring.
  if (ball != nullptr && ball->IsFireMode()) return Enter(other);
  const platform::Transform* parent = Transform().Parent();
  auto* fig = parent != nullptr ? parent->Owner().GetComponent<Figure>() : nullptr;
  // A killed ring stops here, but a wall segment with no ring above it still calls BallWall and
  // leaves a dot; it merely has nothing to pulse.
  if (fig != nullptr && fig->IsKilled()) return;
  if (fig != nullptr) fig->ScaleEffect();
  mover->BallWall();
  BornInq(other, Transform(), nullptr, other.GetComponent<Ball>(), {0, 0, 0});
}

// ---- Figure ----

void Figure::Describe(platform::Type<Figure>& type) {
  type.Field("m_numParts", &Figure::m_numParts).Field("m_c1", &Figure::m_c1).Field("m_c2", &Figure::m_c2);
}

void Figure::OnCreate() { BuildObj(); }

platform::SceneObject* Figure::FindFirstObj() const {
  const platform::Transform& ring = Transform();
  return ring.ChildCount() > 0 ? &ring.GetChild(0).Owner() : nullptr;
}

// The template's first child is segment 0 and stays where it is; the others are clones of it
// turned about the ring's centre. With m_numParts at 8 the step is 45 degrees, so segment 3 sits
// at 135. The index in m_parts is the index in the mask, so the order here must not change.
void Figure::BuildObj() {
  platform::SceneObject* first = FindFirstObj();
  if (first == nullptr) {
    platform::Console::Error("RidoDevod: a ring template holds no segment");
    return;
  }
  m_parts.clear();
  m_parts.emplace_back(first->GetComponent<FigurePart>());
  const platform::Vector3 centre = Transform().Position();
  const float step = 360.0f / static_cast<float>(m_numParts);
  for (int k = 1; k < m_numParts; ++k) {
    platform::SceneObject& copy = platform::SceneObject::Clone(*first, &Transform(), first->Name());
    // Each clone first takes the first segment's local pose, so that the turn below starts from
    // the same place for every k and does not add up from clone to clone.
    copy.Transform().SetLocalPosition(first->Transform().LocalPosition());
    copy.Transform().SetLocalRotation(first->Transform().LocalRotation());
    const platform::Quaternion turn = platform::AngleAxis(step * static_cast<float>(k), {0, 1, 0});
    const platform::Vector3 at = copy.Transform().Position();
    // The offset from the centre is turned as well as the segment itself; turning the rotation
    // alone would leave all segments in one spot.
    copy.Transform().SetPosition(centre + platform::Rotate(turn, at - centre));
    copy.Transform().SetRotation(turn * copy.Transform().Rotation());
    m_parts.emplace_back(copy.GetComponent<FigurePart>());
  }
}

void Figure::SetMask(const std::vector<std::int32_t>& mask) {
  // Stops at the shorter of the two lists: extra mask entries are dropped, and segments past the
  // end of a short mask keep their state and colour. An entry other than 1 repaints a segment but
  // does not turn a wall back into a normal one.
  for (std::size_t i = 0; i < mask.size() && i < m_parts.size(); ++i) {
    FigurePart* part = m_parts[i].Get();
    if (part == nullptr) continue;
    if (mask[i] == kWallCell) {
      part->SetWall();
      part->SetColor(m_c2);
    } else {
      part->SetColor(m_c1);
    }
  }
}

void Figure::SetMask(const std::vector<std::int32_t>& mask, platform::Color c1, platform::Color c2) {
  m_c1 = c1;
  m_c2 = c2;
  SetMask(mask);
}

void Figure::SetColors(platform::Color c1, platform::Color c2) {
  m_c1 = c1;
  m_c2 = c2;
  for (const auto& part : m_parts) {
    // Paints walls with c1 too; c2 is stored here and reaches a segment through the next SetMask.
    if (FigurePart* p = part.Get()) p->SetColor(c1);
  }
}

void Figure::ScaleEffect() {
  auto* queue = GetComponent<EffectProc>();
  // The scale read below is taken as the ring's resting scale. Starting during a running pulse
  // would read a widened value and return to that, leaving the ring too wide.
  if (queue == nullptr || queue->HasEffects()) return;
  const platform::Vector3 scale = Transform().LocalScale();
  const platform::Vector3 wide{scale.x * kPulseWiden, scale.y, scale.z * kPulseWiden};
  // A ring at scale 1 goes to 1.2 in 0.1 s and back to 1 in 0.15 s, on x and z; its height stays
  // as it is.
  queue->AddEffect(std::make_shared<FxScale>(scale, wide, kPulseOut, false));
  queue->AddEffect(std::make_shared<FxScale>(wide, scale, kPulseBack, false));
  if (auto* music = MiniGameBase::MusicController::Instance()) music->PlayFX("ballBrick", Transform().Position());
}

void Figure::_TriggerEnter(FigurePart&, platform::Vector3) {
  KillMe();
  if (Game* game = Game::Instance()) game->onBrickCrash();
}

void Figure::KillMe() {
  // Set before anything else, since the ring object lives on for kRingLifetime and Enter and
  // OnCollisionEnter must see it as gone during that time.
  m_killed = true;
  auto& random = platform::Random::Shared();
  const std::vector<platform::Transform*> children = Transform().Children();
  for (platform::Transform* child : children) {
    platform::SceneObject& piece = child->Owner();
    // The side comes from the world x of the piece, so the pieces part around x = 0. A piece at x
    // = -0.5 gets the velocity (-8, 8, 8).
    const platform::Vector3 side = child->Position().x < 0 ? platform::Vector3(-1, 0, 0) : platform::Vector3(1, 0, 0);
    if (auto* body = piece.GetComponent<platform::Rigidbody>()) {
      // The body is freed and made non-kinematic before it gets its velocities, so that it can
      // move under physics.
      body->constraints = platform::RigidbodyConstraints::kNone;
      body->SetIsKinematic(false);
      body->SetVelocity((side + platform::Vector3(0, 1, 0) + platform::Vector3(0, 0, 1)) * kBurstSpeed);
      const float a = static_cast<float>(random.Range(kSpinFrom, kSpinTo));
      const float b = static_cast<float>(random.Range(kSpinFrom, kSpinTo));
      const float c = static_cast<float>(random.Range(kSpinFrom, kSpinTo));
      body->SetAngularVelocity({a, b, c});
    }
    // The flying pieces no longer touch the ball or the rings below.
    if (auto* collider = piece.GetComponent<platform::Collider>()) collider->enabled = false;
    platform::SceneObject::Destroy(&piece, kPieceLifetime);
  }
  // The pieces move out of the ring because they live 3 seconds and the ring 1; left inside they
  // would go with it. They go to the parent of the ring's own parent, so that code walking the
  // ring's siblings does not meet them. Taking child 0 until none is left works because each move
  // shortens the list.
  platform::Transform* grandparent = Transform().Parent() ? Transform().Parent()->Parent() : nullptr;
  while (Transform().ChildCount() > 0) Transform().GetChild(0).SetParent(grandparent, true);
  platform::SceneObject::Destroy(&Owner(), kRingLifetime);
}

// ---- ShapeMan ----

ShapeMan* ShapeMan::Instance() { return g_shapes->Get(); }

void ShapeMan::OnCreate() { *g_shapes = platform::Handle<ShapeMan>(this); }

platform::Object* ShapeMan::GetShape() const {
  const RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  const std::string name = entry != nullptr ? entry->GetShape() : std::string();
  // Empty slots are skipped, and if two entries share a name the first one is used.
  for (const auto& shape : m_list) {
    platform::Object* candidate = shape.Get();
    if (candidate != nullptr && candidate->Name() == name) return candidate;
  }
  platform::Console::Warning("没有对应形状*****" + name);
  return nullptr;
}

// ---- SkinMan ----

void Skin::Describe(platform::Type<Skin>& type) {
  type.Field("colBG1", &Skin::colBG1)
      .Field("colBG2", &Skin::colBG2)
      .Field("colWall", &Skin::colWall)
      .Field("colBall", &Skin::colBall)
      .Field("colObj1", &Skin::colObj1)
      .Field("colObj2", &Skin::colObj2)
      .Field("colObj3", &Skin::colObj3);
}

SkinMan* SkinMan::Instance() { return g_skins->Get(); }

void SkinMan::OnCreate() { *g_skins = platform::Handle<SkinMan>(this); }

Skin SkinMan::GetSkin(int i) const {
  // Besides giving the default skin, this keeps the remainder below from dividing by zero.
  if (m_list.empty()) {
    platform::Console::Error("RidoDevod: the skin list is empty");
    return {};
  }
  const auto count = static_cast<int>(m_list.size());
  // The second remainder handles negative numbers, for which % gives a negative result. With 5
  // skins, 7 gives 2, and -1 gives -1, then 4, then 4.
  const int index = ((i % count) + count) % count;
  return m_list[static_cast<std::size_t>(index)];
}

}  // namespace mq::RidoDevod
