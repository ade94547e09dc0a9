/*
 * Runs the camera through a race in two stages. The first behaviour triggers an intro animation,
 * and the end of that animation broadcasts the run start, sets the game to Playing and switches
 * the animator off. The second then holds the camera at a fixed offset from its target while the
 * game is Playing. Turn and nitro zooms share one field of view, so a flag for each keeps one from
 * starting while the other is in effect.
 */
#include "minigames/action/vehiclerace/race_camera.h"

#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/game_manager.h"
#include "minigames/action/vehiclerace/hud.h"
#include "platform/core/run_local.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(CameraAnimatorController);
HRX_REGISTER(FollowCamera);

namespace {
platform::RunLocal<platform::Handle<FollowCamera>> g_follow;

bool RacePlaying() {
  const GameManager* game = GameManager::Instance();
  return game && game->State() == GameState::Playing;
}
}  // namespace

// The intro.

void CameraAnimatorController::Describe(platform::Type<CameraAnimatorController>& type) {
  type.Method("OnAnimatorComplete", [](CameraAnimatorController& self, std::span<const platform::Value>) {
    self.OnAnimatorComplete();
    return platform::Value();
  });
}

void CameraAnimatorController::OnCreate() {
  animator_ = GetComponent<platform::Animator>();
  if (platform::Animator* animator = animator_.Get()) animator->SetEnabled(true);
  current_ = "Idle";
  EventManager::Instance().AddListener(RaceEvent::kLost, platform::Bind(this, &CameraAnimatorController::OnRaceLost));
}

void CameraAnimatorController::OnDestroy() {
  EventManager::Instance().RemoveListener(RaceEvent::kLost,
                                          platform::Bind(this, &CameraAnimatorController::OnRaceLost));
}

// The name doubles as a guard: while an intro runs, current_ equals its name and another start
// does nothing.
void CameraAnimatorController::OnStartGame() {
  const GameManager* game = GameManager::Instance();
  const std::string name = game && game->CheckIsAiLevel() ? "Start" : "Single";
  if (name == current_) return;
  current_ = name;
  platform::Animator* animator = animator_.Get();
  if (!animator) {
    // A camera without an intro has nothing to wait for.
    OnAnimatorComplete();
    return;
  }
  // A reset after the intro ended wakes the animator in its resting state, where nothing takes the reset's "Idle":
  // left pending, it would turn the new intro straight back.
  animator->ResetTrigger("Idle");
  animator->SetTrigger(name);
}

void CameraAnimatorController::OnAnimatorComplete() {
  GameManager* game = GameManager::Instance();
  if (!game || game->State() == GameState::End) return;
  // The event goes out before the state turns to Playing; Level builds its road chain on this
  // event.
  EventManager::Instance().Broadcast(RaceEvent::kRunStart);
  game->SetState(GameState::Playing);
  if (platform::Animator* animator = animator_.Get()) animator->SetEnabled(false);
  VuvozIvarIrezovo::PlayParticles(&Owner(), true);
  // An empty name matches neither "Idle" nor an intro, so both a reset and a new start will act
  // after this.
  current_.clear();
}

void CameraAnimatorController::OnReset() {
  // Already at rest, so no "Idle" trigger is set that could stay pending.
  if (current_ == "Idle") return;
  if (platform::Animator* animator = animator_.Get()) {
    animator->SetEnabled(true);
    animator->SetTrigger("Idle");
  }
  VuvozIvarIrezovo::PlayParticles(&Owner(), false);
  current_ = "Idle";
}

// Following.

FollowCamera* FollowCamera::Instance() { return g_follow->Get(); }

void FollowCamera::OnCreate() {
  *g_follow = this;
  camera_ = GetComponent<platform::Camera>();
  startPosition_ = Transform().Position();
  follow_ = true;
}

void FollowCamera::OnDestroy() {
  // A newer camera may have registered itself already; its entry must stay.
  if (g_follow->Get() == this) g_follow->Reset();
}

void FollowCamera::SetTarget(platform::Transform* target) {
  target_ = target;
  // The offset points from camera to target and is subtracted later. With the target at z 10 and
  // the camera at z 4 it is 6, so a target at z 30 puts the camera at z 24.
  if (target) offset_ = target->Position() - Transform().Position();
}

void FollowCamera::SetParent(platform::Transform* parent, bool follow) {
  Transform().SetParent(parent);
  follow_ = follow;
  // Following resumes from where the camera stands now: measuring the offset again avoids a jump
  // on the next update. Without following, the camera just rides along with its parent.
  if (follow_) {
    if (const platform::Transform* target = target_.Get()) offset_ = target->Position() - Transform().Position();
  }
}

void FollowCamera::OnReset() {
  if (GameManager* game = GameManager::Instance()) SetParent(&game->Transform(), true);
  // A race reset mid-turn or mid-nitro starts again from the resting view.
  if (!turnZoom_ && !nitroZoom_) return;
  // Both tweens go before the field of view is written, as a live one would overwrite the resting
  // value on its next step.
  turnTween_.Kill(false);
  nitroTween_.Kill(false);
  turnZoom_ = false;
  nitroZoom_ = false;
  SetFov(restFov_);
}

void FollowCamera::OnLateUpdate() {
  if (!RacePlaying() || !follow_) return;
  if (const platform::Transform* target = target_.Get()) Transform().SetPosition(target->Position() - offset_);
}

float FollowCamera::Fov() const {
  const platform::Camera* camera = camera_.Get();
  return camera ? camera->fieldOfView : 0.0f;
}

void FollowCamera::SetFov(float fov) {
  if (platform::Camera* camera = camera_.Get()) camera->fieldOfView = fov;
}

void FollowCamera::KeepRestFov() {
  // With a zoom in effect the current value is not the resting one, so the stored value is kept.
  if (!turnZoom_ && !nitroZoom_) restFov_ = Fov();
}

platform::Tween FollowCamera::FovTo(float to, float time) {
  // The lambdas hold a handle rather than a pointer, so a tween that outlives the camera reads 0
  // and writes nothing.
  const platform::Handle<platform::Camera> camera = camera_;
  return platform::Tweens::To([camera] { return camera ? camera->fieldOfView : 0.0f; },
                              [camera](float fov) {
                                if (platform::Camera* c = camera.Get()) c->fieldOfView = fov;
                              },
                              to, time, camera.As<platform::Object>());
}

void FollowCamera::OnStartTurn(float zoom, float time) {
  // A turn begun during nitro leaves turnZoom_ false, so the matching OnEndTurn does nothing
  // either and cannot add a zoom that was never taken off. Otherwise a view of 60 with a zoom of
  // 10 goes to 50 and then back to 60.
  if (nitroZoom_) return;
  KeepRestFov();
  turnZoom_ = true;
  turnTween_ = FovTo(Fov() - zoom, time);
}

void FollowCamera::OnEndTurn(float zoom, float time) {
  if (!turnZoom_) return;
  turnTween_ = FovTo(Fov() + zoom, time);
  const platform::Handle<FollowCamera> self(this);
  // The flag falls only when the view is back, so nitro cannot start from a half-restored one.
  turnTween_.OnComplete([self] {
    if (FollowCamera* camera = self.Get()) camera->turnZoom_ = false;
  });
}

void FollowCamera::OnZoomOut(float time) {
  if (turnZoom_ || nitroZoom_) return;
  savedOffset_ = offset_;
  KeepRestFov();
  nitroTween_.Kill(true);
  nitroZoom_ = true;
  nitroTween_ = FovTo(Fov() + kNitroZoom, time);
}

void FollowCamera::OnZoomIn(float time) {
  if (!nitroZoom_) return;
  nitroTween_.Kill(true);
  nitroTween_ = FovTo(Fov() - kNitroZoom, time);
  const platform::Handle<FollowCamera> self(this);
  nitroTween_.OnComplete([self] {
    if (FollowCamera* camera = self.Get()) camera->nitroZoom_ = false;
  });
}

}  // namespace mq::VuvozIvarIrezovo
