/*
 * Spawns ink dots at the ball's emitter and fades each one over a life drawn at random. BornInq
 * copies the emitter's prefab, places, sizes and turns the copy, then passes the ball's colour to
 * Build, which also has the decal shape itself. After that OnFrame only lowers the alpha, until
 * the removal queued in OnCreate takes the dot away.
 */
#include "minigames/arcade/ridodevod/ink.h"

#include <algorithm>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/rings.h"
#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"

namespace mq::RidoDevod {
namespace {

constexpr float kLifeMargin = 0.1f;  // the dot goes just after it has faded out
constexpr float kSmallest = 0.4f;
constexpr float kLargest = 0.64f;
constexpr float kMostTurn = 300;  // degrees

}  // namespace

HRX_REGISTER(Inq);
HRX_REGISTER(InqDot);
HRX_REGISTER(FinishInqDots);

void InqDot::Describe(platform::Type<InqDot>& type) {
  type.Field("m_lifeTime", &InqDot::m_lifeTime)
      .Field("mr", &InqDot::mr)
      .Field("m_decal", &InqDot::m_decal)
      .Field("m_color", &InqDot::m_color);
}

void InqDot::OnCreate() {
  m_lifeTime = platform::Random::Shared().Range(kShortestLife, kLongestLife);
  mr = GetComponent<platform::MeshRenderer>();
  // Queued at creation, so a dot that never reaches Build is removed as well. A life of 20 seconds
  // ends at 20.1.
  platform::SceneObject::Destroy(&Owner(), m_lifeTime + kLifeMargin);
}

void InqDot::Build(platform::Color c) {
  SetColor(c);
  m_color = c;
  m_decal = GetComponent<Decal>();
  if (Decal* decal = m_decal.Get()) decal->BuildAndSetDirty();
}

void InqDot::OnFrame() {
  m_time += platform::Time::Delta();
  // The alpha is the share of life left: at 5 of 20 seconds it is 0.75. It replaces whatever alpha
  // the ink colour had.
  const float left = 1 - std::clamp(m_time / m_lifeTime, 0.0f, 1.0f);
  SetColor({m_color.r, m_color.g, m_color.b, left});
}

// Through the renderer's own values, so each dot fades alone while all share the decal material.
void InqDot::SetColor(platform::Color c) {
  if (platform::MeshRenderer* renderer = mr.Get()) renderer->SetPropertyBlockVector("_Color", {c.r, c.g, c.b, c.a});
}

void BornInq(platform::SceneObject& other, platform::Transform& parent, Ball* b, platform::Vector3 rotation) {
  const Inq* inq = other.GetComponent<Inq>();
  if (inq == nullptr) return;
  // No ink while the ball is driven down.
  if (const auto* mover = other.GetComponentInParent<BallMover>(); mover != nullptr && mover->m_moveUp) return;
  platform::SceneObject* dot = MakeCopy(inq->m_prefInq.Get(), &parent);
  if (dot == nullptr) return;
  auto& random = platform::Random::Shared();
  platform::Transform& t = dot->Transform();
  // Position, size and turn come before Build, because the decal is shaped to what lies under the
  // dot.
  t.SetPosition(inq->Transform().Position());
  const float size = random.Range(kSmallest, kLargest);
  t.SetLocalScale({size, size, size});
  const float turn = random.Range(0.0f, kMostTurn);
  t.SetLocalEulerAngles({rotation.x, rotation.y, rotation.z + turn});
  if (b == nullptr) b = other.GetComponentInParent<Ball>();
  // Without a ball the dot stays, unshaped by Build, and fades in whatever colour `m_color` holds.
  if (b == nullptr) return;
  if (auto* ink = dot->GetComponent<InqDot>()) ink->Build(b->GetColor());
}

}  // namespace mq::RidoDevod
