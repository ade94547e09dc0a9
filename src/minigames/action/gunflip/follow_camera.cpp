/*
 * Moves the camera towards its target in each late frame and lets trigger zones decide when x may
 * move. A zone works through the camera's freazeX alone: Enter clears it, Enter or Exit arms the
 * zone with followX, and Watch sets freazeX again once the camera reaches the zone's limit. The
 * zones find the camera through the run's single instance, which OnCreate fills and OnDestroy
 * empties. A shake writes the local position in its own routine and meets the follow only through
 * the transform.
 */
#include "minigames/action/gunflip/follow_camera.h"

#include <cmath>

#include "minigames/action/gunflip/level_controller.h"
#include "minigames/action/gunflip/props.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace mq::ZedozeVezu {
namespace {

platform::RunLocal<platform::Handle<FixedFollowCamera>> g_camera;
// Half the width of the window around leftX in which the camera counts as arrived: for a mark at
// 5, about 4.97 to 5.03.
constexpr float kBossNear = 0.03f;

struct ShakeKind {
  float duration;
  float magnitude;
  int cycles;
};
constexpr ShakeKind kLight{0.02f, 0.2f, 2};
constexpr ShakeKind kStrong{0.04f, 0.4f, 3};

}  // namespace

// Approximates a critically damped spring with a rational form of exp(-x), which keeps it stable
// on long frames. From 0 towards 10 at rest, with smoothTime 0.3 and deltaTime 0.02, decay is
// about 0.875, the result about 0.08 and the velocity about 7.8. The caller must keep one velocity
// per axis between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (result > target)) {
    result = target;
    // The result was just set to the target, so the velocity becomes 0; the test only avoids
    // dividing by a zero deltaTime.
    velocity = deltaTime > 0 ? (result - target) / deltaTime : 0;
  }
  return result;
}

void FixedFollowCamera::Describe(platform::Type<FixedFollowCamera>& type) {
  type.Field("freazeX", &FixedFollowCamera::freazeX)
      .Field("freazeY", &FixedFollowCamera::freazeY)
      .Field("freazeZ", &FixedFollowCamera::freazeZ)
      .Field("smoothTime", &FixedFollowCamera::smoothTime);
}

FixedFollowCamera* FixedFollowCamera::_ins() { return g_camera->Get(); }

void FixedFollowCamera::OnCreate() {
  // The first camera keeps the slot. A second one changes nothing here, and its OnDestroy leaves
  // the slot alone as well.
  if (!g_camera->Get()) *g_camera = this;
}

void FixedFollowCamera::OnDestroy() {
  if (g_camera->Get() == this) g_camera->Reset();
}

void FixedFollowCamera::OnFirstFrame() {
  offset = {0, 1, 0};
  // ResetPosition goes back to this point; before the first frame it would go to (0, 0, 0).
  startPosition = Transform().Position();
}

void FixedFollowCamera::OnLateFrame() {
  platform::Transform* followed = target.Get();
  if (!followed) return;
  const float dt = platform::Time::Delta();
  const platform::Vector3 goal = followed->Position() + offset;
  platform::Vector3 p = Transform().Position();
  if (!freazeX) p.x = SmoothDamp(p.x, goal.x, velocity.x, smoothTime, dt);
  if (!freazeY) p.y = SmoothDamp(p.y, goal.y, velocity.y, smoothTime, dt);
  if (!freazeZ) p.z = SmoothDamp(p.z, goal.z, velocity.z, smoothTime, dt);
  Transform().SetPosition(p);
}

void FixedFollowCamera::ShakeCam(bool light) {
  originePos = Transform().LocalPosition();
  const ShakeKind kind = light ? kLight : kStrong;
  platform::Routines::Start(this, Shake(kind.duration, kind.magnitude, kind.cycles), "Shake");
}

platform::Task<void> FixedFollowCamera::Shake(float duration, float magnitude, int cycles) {
  // A private copy, so a later ShakeCam that rewrites originePos does not shift the base of this
  // shake.
  const platform::Vector3 origin = originePos;
  const float period = duration / static_cast<float>(cycles);
  float t = 0;
  // The shake's steps run in the frame phase, before the follow of the late frame.
  while (t < duration) {
    const float s = std::sin(2 * 3.14159265358979f * std::fmod(t, period) / period);
    // A sine that fades linearly to zero. For the light shake, period 0.01, at t = 0.0167: the
    // sine is about -0.87, the fade about 0.17, the amount about -0.03.
    const float amount = (1 - t / duration) * magnitude * s;
    Transform().SetLocalPosition(origin + platform::Vector3(amount, amount, 0));
    t += platform::Time::Delta();
    co_await platform::NextFrame();
  }
  Transform().SetLocalPosition(origin);
}

void Direction::Describe(platform::Type<Direction>& type) {
  type.Field("BossFlag", &Direction::BossFlag).Field("HorizantalFlag", &Direction::HorizantalFlag);
}

void Direction::OnFirstFrame() {
  // A missing mark leaves its limit at 0. The marks are read once, in world space, so moving them
  // later has no effect.
  if (platform::Transform* left = Transform().Find("leftCenter")) leftX = left->Position().x;
  if (platform::Transform* right = Transform().Find("rightCenter")) rightX = right->Position().x;
}

void Direction::Enter(platform::Vector3 gun) {
  FixedFollowCamera* camera = FixedFollowCamera::_ins();
  if (VavoreDaviZizuvAzezo* level = VavoreDaviZizuvAzezo::_ins()) level->RemoveDirction();
  if (!camera) return;
  const float cameraX = camera->Transform().Position().x;
  const float centre = Transform().Position().x;
  if (!BossFlag) {
    // Widens the nearer limit to where the camera already stands, or Watch would freeze it at once
    // after Exit. With limits 0 and 10 and the camera at -1, leftX becomes -1.
    if (std::abs(cameraX - leftX) < std::abs(cameraX - rightX)) {
      if (cameraX < leftX) leftX = cameraX;
    } else if (cameraX > rightX) {
      rightX = cameraX;
    }
    camera->freazeX = false;
    return;
  }
  if (HorizantalFlag) {
    // Armed only when the gun comes in at or beyond the centre on the far side from leftX;
    // otherwise Watch finds no stop here and x stays free.
    leftAbsFlag = leftX < centre ? gun.x >= centre : gun.x > centre;
    camera->freazeX = false;
    followX = true;
    return;
  }
  camera->freazeX = false;
}

void Direction::Exit(platform::Vector3 gun) {
  FixedFollowCamera* camera = FixedFollowCamera::_ins();
  if (BossFlag && HorizantalFlag) return;
  if (BossFlag) {
    if (camera) camera->freazeX = false;
    // Leaving below the zone's centre disarms the stop; leaving level with it or above arms it.
    if (gun.y < Transform().Position().y) {
      bossVerticalFlag = false;
      return;
    }
    bossVerticalFlag = true;
    followX = true;
    return;
  }
  followX = true;
}

void Direction::Watch() {
  FixedFollowCamera* camera = FixedFollowCamera::_ins();
  if (!followX || !camera) return;
  const float cameraX = camera->Transform().Position().x;
  if (!BossFlag) {
    // Checked only after the gun has left the zone, since Exit is what sets followX in a normal
    // zone.
    if (cameraX > rightX || cameraX < leftX) {
      followX = false;
      camera->freazeX = true;
    }
    return;
  }
  if (leftAbsFlag && std::abs(cameraX - leftX) <= kBossNear) {
    leftAbsFlag = false;
    followX = false;
    camera->freazeX = true;
  }
  if (bossVerticalFlag && std::abs(cameraX - leftX) <= kBossNear) {
    camera->freazeX = true;
    bossVerticalFlag = false;
    followX = false;
  }
}

void Direction::OnLateFrame() { Watch(); }

void Direction::OnTriggerEnter(platform::Component& other) {
  if (!IsGunCenter(other)) return;
  // The collider is a child of the gun, so the parent's position is passed on; a collider without
  // a parent gives its own.
  platform::Transform* gun = other.Transform().Parent();
  Enter(gun ? gun->Position() : other.Transform().Position());
}

void Direction::OnTriggerExit(platform::Component& other) {
  if (!IsGunCenter(other)) return;
  platform::Transform* gun = other.Transform().Parent();
  Exit(gun ? gun->Position() : other.Transform().Position());
}

HRX_REGISTER(FixedFollowCamera);
HRX_REGISTER(Direction);

}  // namespace mq::ZedozeVezu
