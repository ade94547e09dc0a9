/*
 * Moves, bounces, stops and shatters the ball. BallMover takes the press through MoveUp and the
 * wall hit through BallWall; its OnFrame then either bounces the ball or times the grace after a
 * wall, and it calls Ball for the splash and the shattering. The resting floor is LastKillPos
 * lowered by m_stepSize, so the bounce follows LastKillPos down. A new press sets
 * Ball::KillCounter to zero, and BallWall reads it to decide whether the ball can still be saved.
 * Once m_kill is set, OnFrame does nothing until BallMover::Reset.
 */
#include "minigames/arcade/ridodevod/ball.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "minigames/arcade/ridodevod/effects.h"
#include "minigames/arcade/ridodevod/game.h"
#include "minigames/arcade/ridodevod/rings.h"
#include "minigames/arcade/ridodevod/sounds.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/frame_loop.h"

namespace mq::RidoDevod {
namespace {

constexpr platform::Vector3 kUp{0, 1, 0};
constexpr platform::Vector3 kDown{0, -1, 0};
// Also the wait before the bounce starts, so that Bounce does not write the position while the
// glide is still moving the body.
constexpr float kReleaseGlide = 0.1f;
constexpr float kWallGlide = 0.02f;
constexpr float kGraceShortest = 0.1f;
constexpr float kGraceLongest = 0.12f;
// The sine's absolute value reaches zero every pi / 6, so the ball lands about every 0.52 seconds.
constexpr float kBounceRate = 6;  // radians a second of the bounce's sine
constexpr float kBounceHeight = 1.1f;
constexpr float kSquash = 0.15f;
constexpr float kLandingSine = 0.1f;
constexpr float kJumpSoundGap = 0.2f;
constexpr float kTrailAlpha = 0.8f;
constexpr float kSplashDrop = 0.1f;
constexpr float kFireLoopDelay = 0.2f;

float Now() { return static_cast<float>(platform::Time::SinceStart()); }

platform::Vector3 Min(platform::Vector3 a, platform::Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

// Accepts null, so callers can pass the result of a component lookup straight in.
void Paint(platform::Renderer* renderer, platform::Color c) {
  if (renderer == nullptr) return;
  if (platform::Material* material = renderer->InstanceMaterial()) material->SetColor(c);
}

}  // namespace

HRX_REGISTER(Ball);
HRX_REGISTER(BallMover);

// ---- Ball ----

void Ball::Describe(platform::Type<Ball>& type) {
  type.Field("m_prefBallParts", &Ball::m_prefBallParts)
      .Field("m_coreSphere", &Ball::m_coreSphere)
      .Field("m_particles", &Ball::m_particles)
      .Field("m_partsFire", &Ball::m_partsFire)
      .Field("m_partsFireStart", &Ball::m_partsFireStart)
      .Field("m_trail", &Ball::m_trail)
      .Field("m_color", &Ball::m_color);
}

void Ball::SetFireMode(bool fm) {
  m_fireMode = fm;
  if (platform::SceneObject* trail = m_trail.Get()) trail->SetActive(!fm);
  if (fm) {
    SoundsMan::Play("fire_start", 0);
    SoundsMan::Play("fire_loop", kFireLoopDelay);
    if (auto* start = m_partsFireStart.Get()) start->Play();
    if (auto* fire = m_partsFire.Get()) fire->Play();
  } else {
    // Only the loop sound and the lasting flame are stopped here; the opening sound and burst are
    // not touched.
    SoundsMan::Stop("fire_loop");
    if (auto* fire = m_partsFire.Get()) fire->Stop();
  }
  if (auto* collider = GetComponent<platform::Collider>()) collider->isTrigger = fm;
}

void Ball::Reset() {
  if (platform::SceneObject* parts = m_ballParts.Get()) platform::SceneObject::Destroy(parts);
  // IsKilled looks at this handle, so emptying it lets the next Kill shatter the ball again.
  m_ballParts = nullptr;
  if (platform::SceneObject* core = m_coreSphere.Get()) core->SetActive(true);
  if (platform::SceneObject* trail = m_trail.Get()) trail->SetActive(true);
  KillCounter = 0;
  m_fireMode = false;
}

void Ball::SetColor(platform::Color c) {
  // Kept because Kill paints the shards with it later.
  m_color = c;
  Paint(Owner().GetComponentInChildren<platform::MeshRenderer>(true), c);
  if (auto* splash = m_particles.Get()) Paint(splash->GetComponent<platform::Renderer>(), c);
  if (auto* trail = Owner().GetComponentInChildren<platform::TrailRenderer>(true)) {
    trail->startColor = {c.r, c.g, c.b, kTrailAlpha};
  }
}

void Ball::RunParticles() {
  platform::ParticleSystem* splash = m_particles.Get();
  if (splash == nullptr) return;
  // The copy goes under the ball's parent, not the ball, so a splash stays where it was made while
  // the ball moves on.
  platform::SceneObject& copy =
      platform::SceneObject::Clone(splash->Owner(), Transform().Parent(), splash->Owner().Name());
  copy.SetActive(true);
  copy.Transform().SetPosition(Transform().Position() + kDown * kSplashDrop);
  auto* system = copy.GetComponent<platform::ParticleSystem>();
  if (system == nullptr) return;
  system->Play();
  // A splash lives as long as its system emits and its last particle lasts, then goes.
  if (!system->loop) {
    // Taking the larger end covers the longest-lived particle. With no delay, a duration of 0.5
    // and lifetimes of 0.2 to 0.4, the copy goes after 0.9 seconds. A looping system has no such
    // end and is not scheduled for removal.
    const float lifetime = std::max(system->startLifetime.x, system->startLifetime.y);
    platform::SceneObject::Destroy(&copy, system->startDelay + system->duration + lifetime);
  }
}

void Ball::Kill() {
  RunParticles();
  RunParticles();
  // The splashes above come with each call; this test keeps a repeated call from adding a second
  // set of shards.
  if (IsKilled()) return;
  if (platform::SceneObject* trail = m_trail.Get()) trail->SetActive(false);
  if (platform::SceneObject* core = m_coreSphere.Get()) core->SetActive(false);
  platform::SceneObject* parts = MakeCopy(m_prefBallParts.Get(), &Transform());
  if (parts == nullptr) return;
  parts->Transform().SetLocalPosition({0, 0, 0});
  m_ballParts = parts;
  auto& random = platform::Random::Shared();
  for (platform::Transform* piece : parts->Transform().Children()) {
    Paint(piece->Owner().GetComponent<platform::MeshRenderer>(), m_color);
    // Two numbers are drawn for each piece, with or without a rigid body. A piece rises at 0.2 to
    // 0.6 units a second, drifts up to 0.6 to either side and moves at 1 along negative z.
    const float r1 = random.Range(0.2f, 0.6f);
    const float r2 = random.Range(-0.6f, 0.6f);
    if (auto* body = piece->Owner().GetComponent<platform::Rigidbody>()) {
      body->SetVelocity(kUp * r1 + platform::Vector3(1, 0, 0) * r2 + platform::Vector3(0, 0, -1));
    }
  }
}

// ---- BallMover ----

void BallMover::Describe(platform::Type<BallMover>& type) {
  type.Field("m_stepSize", &BallMover::m_stepSize).Field("m_velocity", &BallMover::m_velocity);
}

void BallMover::OnCreate() {
  m_fxProc = GetComponent<EffectProc>();
  m_rigBody = GetComponent<platform::Rigidbody>();
}

// Gives -1 when no descent has been timed, since m_moveTimeStart is negative then.
float BallMover::MoveTime() const { return m_moveTimeStart >= 0 ? Now() - m_moveTimeStart : -1; }

// A tenth of the descent time, but at least 0.1 seconds: 2 seconds give 0.2, and the -1 of an
// untimed descent gives 0.1.
float BallMover::AntiWallTime() const { return std::max(MoveTime() / 10, 0.1f); }

platform::Vector3 BallMover::Pos() const {
  // The points are merged axis by axis. With the floor at height 2, a body bouncing at 3.1 gives
  // 2, so the bounce does not show in the result, while a body that has dropped to 1.4 gives 1.4.
  platform::Vector3 pos = Min(LastKillPos - kUp * m_stepSize, m_minPos);
  if (const platform::Rigidbody* body = m_rigBody.Get()) pos = Min(pos, body->Position());
  return pos;
}

void BallMover::Reset(platform::Vector3 vPos) {
  m_moveUp = m_stopped = m_pressed = m_kill = false;
  m_moveTimeStart = m_wallTime = -1;
  m_jumpTime = Now();
  m_minPos = vPos;
  m_lastJump = 0;
  // One step above vPos, so that the floor worked out from it is vPos itself.
  LastKillPos = vPos + kUp * m_stepSize;
  if (platform::Rigidbody* body = m_rigBody.Get()) {
    body->SetPosition({0, 0, 0});
    body->SetVelocity({0, 0, 0});
  }
}

void BallMover::GlideTo(platform::Vector3 target, float seconds) {
  EffectProc* queue = m_fxProc.Get();
  // A glide asked for while another effect is queued is dropped, not put behind it.
  if (queue != nullptr && !queue->HasEffects())
    queue->AddEffect(std::make_shared<FxMoveRigidTo>(target, seconds, false));
}

void BallMover::MoveUp(bool move) {
  m_pressed = move;
  m_stopped = false;
  // After a saving stop BallWall has already cleared m_moveUp, so letting go ends here: the flags
  // above are reset, while the glide and bounce clock set by BallWall stay in force.
  if (m_moveUp == move) return;
  m_moveUp = move;
  platform::Rigidbody* body = m_rigBody.Get();
  if (move) {
    m_moveTimeStart = Now();
    if (body != nullptr) body->SetVelocity(kDown * m_velocity);
    if (auto* ball = GetComponent<Ball>()) ball->KillCounter = 0;
    return;
  }
  m_moveTimeStart = -1;
  if (body != nullptr) body->SetVelocity({0, 0, 0});
  const platform::Vector3 target = LastKillPos - kUp * m_stepSize;
  GlideTo(target, kReleaseGlide);
  m_minPos = target;
  // Lies in the future, which keeps t in OnFrame negative until the glide is over. The bounce then
  // starts at sine zero, the height where the glide ends.
  m_jumpTime = Now() + kReleaseGlide;
}

void BallMover::BallWall() {
  if (platform::Rigidbody* body = m_rigBody.Get()) body->SetVelocity({0, 0, 0});
  const platform::Vector3 target = LastKillPos - kUp * m_stepSize;
  m_minPos = target;
  GlideTo(target, kWallGlide);
  const auto* ball = GetComponent<Ball>();
  // With at least one ring burst in this press, the ball waits on the floor and OnFrame runs the
  // grace time; with none it is killed at once.
  if (ball != nullptr && ball->KillCounter >= 1) {
    m_moveUp = false;
    m_stopped = true;
    m_wallTime = Now();
    m_jumpTime = Now() + kWallGlide;
    return;
  }
  Kill();
}

void BallMover::Kill() {
  m_kill = true;
  if (Game* game = Game::Instance()) game->onCrash();
  if (auto* ball = GetComponent<Ball>()) ball->Kill();
  if (platform::Rigidbody* body = m_rigBody.Get()) body->SetVelocity({0, 0, 0});
}

void BallMover::OnFrame() {
  if (m_kill) return;
  if (m_stopped) {
    if (!m_pressed) return;
    // The descent clock runs on during the stop. A time of 0.5 seconds gives the shortest grace of
    // 0.1, 1.1 seconds give 0.11, and from 1.2 seconds on it stays at 0.12.
    const float grace = std::clamp(MoveTime() / 10, kGraceShortest, kGraceLongest);
    if (Now() - m_wallTime > grace) Kill();
    return;
  }
  if (m_pressed) return;
  const float t = Now() - m_jumpTime;
  if (t >= 0) Bounce(t);
}

void BallMover::Bounce(float t) {
  // Zero is the floor and 1 the top, 1.1 units higher. Only the height is written, so x and z stay
  // as they are.
  const float s = std::fabs(std::sin(kBounceRate * t));
  if (platform::Rigidbody* body = m_rigBody.Get()) {
    const platform::Vector3 at = body->Position();
    body->SetPosition({at.x, LastKillPos.y - m_stepSize + kBounceHeight * s, at.z});
  }
  // Runs at twice the bounce's rate, so it is zero at the floor and at the top. The ball is wide
  // and flat while rising and narrow and tall while falling, by up to 15 percent.
  const float k = kSquash * std::sin(2 * kBounceRate * t);
  Transform().SetLocalScale({1 + k, 1 - k, 1 + k});
  // The sine is this small for several frames around one landing. The 0.2 second gap holds it to
  // one sound and splash, and is well below the 0.52 seconds between landings.
  if (s < kLandingSine && Now() - m_lastJump > kJumpSoundGap) {
    m_lastJump = Now();
    SoundsMan::Play("jump", 0);
    if (auto* ball = GetComponent<Ball>()) ball->RunParticles();
  }
}

}  // namespace mq::RidoDevod
