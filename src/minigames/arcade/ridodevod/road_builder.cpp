/*
 * Builds a level's tower over several frames, reveals or hides its rings, and reacts when the ball
 * reaches the disc at the bottom. Build clears the old stack and starts the BuildItem routine,
 * which has BuildSector place one ring per frame and, after the last, calls back to add the disc
 * and fits the pole. The rings and the disc are children of m_objCore, and the visibility methods
 * and Clear work on that child list, so its order matters. tempDown carries the last ring's local
 * position from the routine to the disc. On the ball's first landing the disc tells the game,
 * shows its burst and pulses.
 */
#include "minigames/arcade/ridodevod/road_builder.h"

#include <memory>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/game.h"
#include "minigames/arcade/ridodevod/ink.h"
#include "minigames/arcade/ridodevod/level_enter.h"
#include "minigames/arcade/ridodevod/stack_layout.h"
#include "minigames/common/audio/mini_audio.h"
#include "platform/core/console.h"
#include "platform/render/material.h"

namespace mq::RidoDevod {
namespace {

constexpr int kMaskStart = 10;
constexpr std::size_t kKeptShown = 30;
// Start and Stop both use this name; they have to agree for a new Build to end the routine of the
// one before.
constexpr const char* kRoutine = "BuildItem";
constexpr float kFinishInkTilt = 1.5707964f;  // degrees about x

struct Pulse {
  float widen;
  float seconds;
};
// Each factor applies to the resting scale, not to the step before. A core at scale 1 goes to 1.2,
// 0.92, 1.05 and back to 1 in 0.51 s; the last factor has to stay 1 or the core would end at
// another size.
constexpr Pulse kFinishPulse[] = {{1.2f, 0.2f}, {0.92f, 0.15f}, {1.05f, 0.1f}, {1.0f, 0.06f}};

platform::Vector3 Wider(platform::Vector3 scale, float k) { return {scale.x * k, scale.y, scale.z * k}; }

}  // namespace

HRX_REGISTER(FinishLine);
HRX_REGISTER(RoadBuilder);

// ---- FinishLine ----

void FinishLine::Describe(platform::Type<FinishLine>& type) {
  type.Field("m_prefParts", &FinishLine::m_prefParts)
      .Field("m_coreObj", &FinishLine::m_coreObj)
      .Field("m_topObj", &FinishLine::m_topObj);
}

void FinishLine::SetColor(platform::Color col) {
  platform::MeshRenderer* top = m_topObj.Get();
  if (top == nullptr) return;
  if (platform::Material* material = top->InstanceMaterial()) material->SetColor(col);
}

void FinishLine::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* collider = collision.collider.Get();
  if (collider == nullptr) return;
  // Things other than the ball can land here, such as ink, and they must not finish the level.
  if (collider->Owner().GetComponent<BallMover>() == nullptr) {
    if (collider->Owner().GetComponent<Inq>() != nullptr) platform::Console::Info("INQ !");
    return;
  }
  const platform::Object* parts = m_prefParts.Get();
  // m_prefParts is also the mark that the finish is still to come. It is cleared below, so later
  // bounces stop here and onFinish is not called again. The disc's template therefore needs a
  // burst set, or the finish is not reported.
  if (parts == nullptr) return;
  if (Game* game = Game::Instance()) game->onFinish();
  if (platform::SceneObject* burst = MakeCopy(parts, &Transform())) {
    burst->SetActive(true);
    burst->Transform().SetLocalPosition({0, 0, 0});
  }
  m_prefParts = nullptr;
  ScaleEffect();
}

void FinishLine::OnTriggerEnter(platform::Component& other) {
  platform::SceneObject& obj = other.Owner();
  // A fireball lands on the disc: its next contact is a collision, which wins.
  if (auto* ball = obj.GetComponent<Ball>(); ball != nullptr && ball->IsFireMode()) ball->SetFireMode(false);
  if (obj.GetComponent<Inq>() == nullptr) return;
  // The ink object sits below the ball in the hierarchy, so the ball is looked up through the
  // parents. Ink with no moving ball above it leaves no dot.
  auto* ball = obj.GetComponentInParent<Ball>();
  if (ball != nullptr && ball->GetComponent<BallMover>() != nullptr) {
    BornInq(obj, Transform(), ball, {kFinishInkTilt, 0, 0});
  }
}

void FinishLine::ScaleEffect() {
  platform::SceneObject* core = m_coreObj.Get();
  auto* queue = core ? core->GetComponent<EffectProc>() : nullptr;
  // As with the rings, a pulse begun during another would take a half-changed scale for the
  // resting one.
  if (queue == nullptr || queue->HasEffects()) return;
  const platform::Vector3 scale = core->Transform().LocalScale();
  platform::Vector3 from = scale;
  for (const Pulse& pulse : kFinishPulse) {
    const platform::Vector3 to = Wider(scale, pulse.widen);
    queue->AddEffect(std::make_shared<FxScale>(from, to, pulse.seconds, false));
    // Each step starts where the one before ends, so the core does not jump between steps.
    from = to;
  }
  if (auto* music = MiniGameBase::MusicController::Instance()) music->PlayFX("ballBrick", Transform().Position());
}

// ---- RoadBuilder ----

void RoadBuilder::Describe(platform::Type<RoadBuilder>& type) {
  type.Field("m_prefBrick", &RoadBuilder::m_prefBrick)
      .Field("m_prefFinish", &RoadBuilder::m_prefFinish)
      .Field("m_objCylinder", &RoadBuilder::m_objCylinder)
      .Field("m_objCore", &RoadBuilder::m_objCore)
      .Field("m_offset", &RoadBuilder::m_offset)
      .Field("m_rotateStep", &RoadBuilder::m_rotateStep);
}

void RoadBuilder::OnCreate() { m_mask.assign(kMaskStart, 0); }

// Returns the ring count at once, while the tower itself takes one frame per ring: 40 rings need
// 40 frames. A caller must not expect the rings or the disc to be there on return. Without a level
// entry the list is empty and the count is 0.
int RoadBuilder::Build(int iLevel, const Skin& skin, platform::Object* shape) {
  m_currShape = shape;
  Clear();
  const RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  std::vector<std::vector<std::int32_t>> bricks =
      entry ? entry->GetBrickList() : std::vector<std::vector<std::int32_t>>{};
  // Taken before the list is moved into the routine below, after which bricks can no longer be
  // relied on.
  const int count = static_cast<int>(bricks.size());
  // A stack still being built gives way to the new one.
  platform::Routines::Stop(this, kRoutine);
  // The callback runs frames later, so it holds a handle and checks it, and keeps its own copy of
  // the skin; the reference passed to Build may be gone by then.
  const platform::Handle<RoadBuilder> self(this);
  const Skin kept = skin;
  platform::Routines::Start(this,
                            BuildItem(std::move(bricks), iLevel, skin,
                                      [self, kept] {
                                        RoadBuilder* builder = self.Get();
                                        if (builder == nullptr) return;
                                        builder->CreateFinish(
                                            StackLayout::FinishPosition(builder->tempDown, builder->m_offset),
                                            StackLayout::FinishColor(kept.colBall));
                                      }),
                            kRoutine);
  return count;
}

platform::Task<void> RoadBuilder::BuildItem(std::vector<std::vector<std::int32_t>> bricks, int iLevel, Skin skin,
                                            std::function<void()> cb) {
  // The list and the skin are taken by value because the routine is suspended between rings and
  // outlives the call that started it. With an empty list the loop does not run, so there is no
  // disc and the pole keeps its size.
  const int count = static_cast<int>(bricks.size());
  for (int i = 0; i < count; ++i) {
    tempDown =
        BuildSector(i, count, iLevel, bricks[static_cast<std::size_t>(i)], skin.colObj1, skin.colObj2, skin.colWall);
    if (i + 1 == count) {
      // Must come after the last ring is placed, since the callback reads tempDown to find the
      // spot for the disc.
      cb();
      if (platform::SceneObject* pole = m_objCylinder.Get()) {
        pole->Transform().SetLocalScale(StackLayout::PoleScale(count, m_offset));
        pole->Transform().SetLocalPosition(StackLayout::PolePosition(count, m_offset));
      }
    }
    co_await platform::NextFrame();
  }
}

platform::Vector3 RoadBuilder::BuildSector(int i, int fullLen, int levelNum, const std::vector<std::int32_t>& perLayer,
                                           platform::Color c1, platform::Color c2, platform::Color cW) {
  // A ring that cannot be made returns the old tempDown, so the disc is still placed below the
  // last ring that was made.
  m_mask = perLayer;
  Figure* ring = CreateFigure(StackLayout::RingPosition(i, m_offset), m_rotateStep * static_cast<float>(i));
  if (ring == nullptr) return tempDown;
  // Both colours are set before SetMask, which paints the segments from them.
  ring->m_c1 = StackLayout::RingColor(i, fullLen, c1, c2);
  ring->m_c2 = cW;
  ring->SetMask(m_mask);
  ring->Owner().SetActive(i < StackLayout::kShownAtStart);
  const float s = GetScale(i, fullLen, levelNum);
  ring->Transform().SetLocalScale({s, s, s});
  // Local to the core, the same space in which CreateFinish places the disc.
  return ring->Transform().LocalPosition();
}

Figure* RoadBuilder::CreateFigure(platform::Vector3 pos, float rotate) {
  platform::SceneObject* core = m_objCore.Get();
  if (core == nullptr) return nullptr;
  // The builder's own template wins when it is set; the shape given to Build is used otherwise. If
  // neither is there MakeCopy gives null and the ring is left out.
  const platform::Object* source = m_prefBrick ? m_prefBrick.Get() : m_currShape.Get();
  platform::SceneObject* copy = MakeCopy(source, &core->Transform());
  if (copy == nullptr) return nullptr;
  copy->Transform().SetLocalPosition(pos);
  // The turn is in radians, as the builder's step is.
  copy->Transform().SetLocalRotation(platform::AngleAxis(rotate * platform::kRad2Deg, {0, 1, 0}));
  return copy->GetComponent<Figure>();
}

void RoadBuilder::CreateFinish(platform::Vector3 pos, platform::Color col) {
  platform::SceneObject* core = m_objCore.Get();
  if (core == nullptr) return;
  platform::SceneObject* disc = MakeCopy(m_prefFinish.Get(), &core->Transform());
  if (disc == nullptr) return;
  disc->Transform().SetLocalPosition(pos);
  if (auto* finish = disc->GetComponent<FinishLine>()) finish->SetColor(col);
}

float RoadBuilder::GetScale(int i, int count, int level) { return StackLayout::GetScale(i, count, level); }

// Shows one child per call and stops, in child order. As the rings are added from the top down,
// that is the highest one still hidden.
void RoadBuilder::UpdateVisible() {
  const platform::SceneObject* core = m_objCore.Get();
  if (core == nullptr) return;
  for (platform::Transform* child : core->Transform().Children()) {
    if (!child->Owner().ActiveSelf()) {
      child->Owner().SetActive(true);
      return;
    }
  }
}

platform::Vector3 RoadBuilder::TopFigurePos() const {
  const platform::SceneObject* core = m_objCore.Get();
  if (core == nullptr) return {0, 0, 0};
  for (const platform::Transform* child : core->Transform().Children()) {
    // A burst ring stays under the core for another second, but KillMe has moved its segments
    // away, so the child count tells it from an intact one.
    if (child->Owner().ActiveSelf() && child->ChildCount() > 0) return child->Position();
  }
  return {0, 0, 0};
}

void RoadBuilder::HideUnvisible() {
  const platform::SceneObject* core = m_objCore.Get();
  if (core == nullptr || core->Transform().ChildCount() <= kKeptShown) return;
  // Goes by position in the child list: with 34 children, those at 30 to 33 are hidden, whatever
  // they are. UpdateVisible can show them again one at a time.
  for (std::size_t i = kKeptShown; i < core->Transform().ChildCount(); ++i) {
    core->Transform().GetChild(i).Owner().SetActive(false);
  }
}

void RoadBuilder::Clear() {
  const platform::SceneObject* core = m_objCore.Get();
  if (core == nullptr) return;
  // The children are still in the list until the frame ends, so a method that walks the core in
  // the same frame can still meet the old rings.
  for (platform::Transform* child : core->Transform().Children()) platform::SceneObject::Destroy(&child->Owner());
}

}  // namespace mq::RidoDevod
