/*
 * Drives the puzzle's cars from swipe to exit. UITouchHandler picks a car by raycast and hands it
 * the drag through TryMove; OnFixedStep then moves it until a contact or a road trigger takes
 * over. A contact snaps and bounces the car, while a road starts Leave, a routine of stages that
 * saves a snapshot before each one so that a restored state can resume there. The flags isMoving,
 * IsFinishing and isCollisionMovement decide whether the fixed step or a routine sets the
 * position, so they must change together with the routines.
 */
#include "minigames/arcade/uxzuvodar/cars.h"

#include <cmath>

#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/level_controller.h"
#include "minigames/arcade/uxzuvodar/rules.h"
#include "minigames/arcade/uxzuvodar/scenery.h"
#include "minigames/arcade/uxzuvodar/services/easing.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/frame_loop.h"

namespace UxZuvoDar {

HRX_REGISTER(MovableController);
HRX_REGISTER(UITouchHandler);

namespace {

using platform::Vector3;
using Services::EaseFunction;

constexpr float kTurnRadius = 2.5f;
constexpr float kReverseDeceleration = 400;
constexpr float kArrival = 0.001f;
constexpr float kBounceDistance = 0.3f;
constexpr float kBounceSeconds = 0.075f;
constexpr float kNudge = 0.3f;
constexpr float kNudgeSeconds = 0.15f;
constexpr float kHonkPause = 0.5f;
constexpr float kGreySeconds = 1;
constexpr float kFlashSeconds = 0.2f;
const platform::Vector4 kFlash{0.4f, 0.4f, 0.4f, 0.4f};

// Shared between handlers and reached through the static Enabled() and CanReplay(), which return
// references that callers can write to.
struct TouchState {
  bool enabled = false;
  bool canReplay = false;
};
platform::RunLocal<TouchState> g_touch;

// The point at angle 0 is (-radius, 0, 0), and as the angle grows the point moves along the
// forward direction of a car with that yaw. Using the yaw itself as the angle therefore keeps the
// car's nose on the path.
Vector3 CirclePoint(float radius, float radians) {
  return {radius * std::cos(radians + platform::kPi), 0, radius * std::sin(radians)};
}

}  // namespace

platform::SceneObject* MovableObject::MovablePrefab() const {
  // Without a current skin there is no prefab, so callers must expect null.
  CarSkinProduct* skin = GameController::CharacterSkinProduct();
  return skin ? skin->GetMovableObject(index) : nullptr;
}

// ---- MovableController ----

void MovableController::Describe(platform::Type<MovableController>& type) {
  type.Field("acceleration", &MovableController::acceleration)
      .Field("maxSpeed", &MovableController::maxSpeed)
      .Field("movableRenderer", &MovableController::movableRenderer)
      .Field("collidablePart", &MovableController::collidablePart)
      .Field("exhaustParticle", &MovableController::exhaustParticle)
      .Field("hitParticle", &MovableController::hitParticle);
}

void MovableController::OnCreate() {
  SetGrayscale(0);
  SetAlbedo({0, 0, 0, 0});
}

Vector3 MovableController::Position() const { return Transform().Position(); }
void MovableController::SetPosition(Vector3 p) { Transform().SetPosition(p); }
Vector3 MovableController::Euler() const { return Transform().EulerAnglesWorld(); }
void MovableController::SetYaw(float degrees) { Transform().SetRotation(platform::Euler({0, degrees, 0})); }

Vector3 MovableController::Forward() const {
  // Yaw 0 faces +z and yaw 90 faces +x, hence sine for x and cosine for z.
  const float a = Yaw() * platform::kDeg2Rad;
  return {std::sin(a), 0, std::cos(a)};
}

Vector3 MovableController::ForwardPosition() const { return Position() + Forward() * (float(Length()) * 0.5f); }
Vector3 MovableController::BackPosition() const { return Position() - Forward() * (float(Length()) * 0.5f); }

void MovableController::ApplyBlock() {
  // The block holds grey, albedo and colour together, so sending it again after one change keeps
  // the other two.
  if (platform::Renderer* renderer = movableRenderer.Get()) renderer->SetPropertyBlock(propertyBlock);
}

void MovableController::SetGrayscale(float value) {
  grayscale_ = value;
  propertyBlock.SetFloat("_GrayscaleIntensity", value);
  ApplyBlock();
}

void MovableController::SetAlbedo(platform::Vector4 value) {
  albedo_ = value;
  propertyBlock.SetVector("_Albedo", value);
  ApplyBlock();
}

void MovableController::SetColour(platform::Color value) {
  colour_ = value;
  propertyBlock.SetColor("_Color", value);
  ApplyBlock();
}

// Sets up a fresh car from level data. A missing level counts as height 0 and a missing movable
// object as size 1 by 1.
void MovableController::Init(const MovableObjectData& data, platform::Color colour) {
  Data = data;
  const Level* level = LevelController::CurrentLevel();
  const int height = level ? level->size[1] : 0;
  const Int2 size = data.movableObject ? data.movableObject->size : Int2{1, 1};
  SetYaw(static_cast<float>(data.angle));
  // Kept in the car because HandleContact needs the same offset to snap it back to the grid.
  offset = Rules::PlacementOffset(size, data.angle);
  SetPosition(Rules::PlacementPosition(size, data.position, data.angle, height));
  isMoving = false;
  speed = 0;
  IsInteractable = true;
  movementDirection = {0, 0, 0};
  SetGrayscale(0);
  SetColour(colour);
  isCollisionMovement = false;
}

// Rebuilds a car from CreateState. A car that was leaving goes back to the start of its saved
// stage, not to the exact spot where the state was taken, and Leave replays that stage from there.
// Speed has to be restored before that, since the stages drive with it.
void MovableController::Init(const State& state, const MovableObjectData& data) {
  Data = data;
  speed = state.speed;
  offset = state.offset;
  movementDirection = state.movementDirection;
  isMoving = state.isMoving;
  IsFinishing = state.isFinishing;
  isMovingBackwards = state.isMovingBackwards;
  finishSnap = state.finishSnap;
  if (!IsFinishing) {
    SetPosition(state.position);
    Transform().SetRotation(platform::Euler(state.euler));
  } else {
    SetPosition(finishSnap.position);
    Transform().SetRotation(platform::Euler(finishSnap.euler));
    platform::Routines::Start(this, Leave(finishSnap.stage), "Leave");
  }
  Road.Reset();
  IsInteractable = true;
  SetGrayscale(0);
  isCollisionMovement = false;
}

MovableController::State MovableController::CreateState() const {
  return {Position(), Euler(), speed, offset, movementDirection, isMoving, IsFinishing, isMovingBackwards, finishSnap};
}

void MovableController::TryMove(platform::Vector2 delta) {
  // Must come before the backwards test, which compares this direction with the car's yaw.
  movementDirection = Rules::MoveDirection(Data.angle, delta);
  isMovingBackwards = Rules::IsBackwards(movementDirection, Yaw());
  // Each move starts from rest; OnFixedStep builds the speed up again.
  speed = 0;
  isMoving = true;
  Flash();
  GameAudioController::VibrateShort();
}

void MovableController::Flash() {
  // The tween can outlast the car, so its callbacks hold a handle and do nothing once the car is
  // gone.
  const platform::Handle<MovableController> self(this);
  auto get = [self] { return self ? self->albedo_ : platform::Vector4{0, 0, 0, 0}; };
  auto set = [self](platform::Vector4 v) {
    if (self) self->SetAlbedo(v);
  };
  auto sequence = platform::Tweens::Sequence();
  // Ties the sequence to this car so that the kill in Disable() ends it.
  sequence.SetTarget(platform::Handle<platform::Object>(this));
  sequence.Append(Services::TweenVector4(get, set, kFlash, kFlashSeconds, EaseFunction::SineOut));
  sequence.Append(Services::TweenVector4(get, set, {0, 0, 0, 0}, kFlashSeconds, EaseFunction::SineIn));
  sequence.AppendCallback([set] { set({0, 0, 0, 0}); });
}

void MovableController::SetInteractable(bool interactable) {
  if (interactable == IsInteractable) return;
  IsInteractable = interactable;
  const platform::Handle<MovableController> self(this);
  // Starts from the current grey, so a change made halfway through a fade goes on from the shade
  // already shown.
  Services::TweenFloat([self] { return self ? self->grayscale_ : 0.0f; },
                       [self](float v) {
                         if (self) self->SetGrayscale(v);
                       },
                       interactable ? 0.0f : 1.0f, kGreySeconds, EaseFunction::Linear,
                       platform::Handle<platform::Object>(this));
}

void MovableController::Disable() {
  Owner().SetActive(false);
  isMoving = false;
  IsFinishing = false;
  isCollisionMovement = false;
  IsTilting = false;
  IsWaitingForOtherCarToPass = false;
  // Resetting the flags is not enough: a running Leave or Bounce would go on setting the position.
  // The flags are cleared by hand because the stopped routines no longer reach the lines that
  // clear them.
  platform::Routines::StopAll(this);
  platform::Tweens::Kill(*this);
}

void MovableController::OnFixedStep() {
  const float step = platform::Time::Delta();
  if (!isMoving) return;
  // Speed also grows while the car is leaving, because DriveTo reads it. With acceleration 10 and
  // a step of 0.02 it gains 0.2 per step, up to maxSpeed.
  if (speed < maxSpeed) speed = std::min(speed + acceleration * step, maxSpeed);
  // Leave and Bounce place the car themselves, so adding the step here would push it off their
  // path.
  if (!IsFinishing && !isCollisionMovement) SetPosition(Position() + movementDirection * speed * step);
  // A body at rest sleeps and would not meet what the car drives into.
  if (auto* body = GetComponent<platform::Rigidbody>()) body->WakeUp();
}

void MovableController::OnCollisionEnter(const platform::Collision& collision) {
  if (platform::Component* other = collision.collider.Get()) HandleContact(*other);
}

// Whatever trigger the car enters is taken as a road; the guards in HandleRoad drop those met
// while standing, bouncing or already leaving.
void MovableController::OnTriggerEnter(platform::Component& other) { HandleRoad(other.Transform()); }

// Shakes what was hit, then stops this car. Only a moving car reacts, so of a moving and a parked
// car the moving one handles the contact for both.
void MovableController::HandleContact(platform::Component& other) {
  if (!isMoving || IsFinishing) return;
  platform::SceneObject& object = other.Owner();
  const bool obstacle = object.Layer() == ObstacleController::kLayer;
  if (obstacle) {
    auto* hit = object.GetComponentInParent<ObstacleController>();
    if (hit && !hit->IsTilting) hit->Collide(movementDirection);
  } else if (object.Tag() != "WorldSpaceButton") {
    auto* car = object.GetComponentInParent<MovableController>();
    // A car already tilting is skipped because a second Wobble would save the tilted pose as its
    // rest pose.
    if (car && car != this && !car->IsTilting && !car->isMoving) car->Collide(movementDirection);
  }
  // Later contacts during the bounce still shake what they touch, but the sound, snap and bounce
  // happen once.
  if (isCollisionMovement) return;
  if (obstacle) {
    GameAudioController::PlayObstacleHitAudio();
  } else {
    if (platform::ParticleSystem* particle = hitParticle.Get()) {
      platform::Transform& t = particle->Transform();
      Vector3 local = t.LocalPosition();
      // Puts the effect at the leading end: 1.2 becomes -1.2 in reverse, and the absolute value
      // restores it for the next forward hit.
      local.z = isMovingBackwards ? -std::abs(local.z) : std::abs(local.z);
      t.SetLocalPosition(local);
      particle->Play();
    }
    GameAudioController::PlayHornShortAudio();
  }
  if (auto* body = GetComponent<platform::Rigidbody>()) body->SetVelocity({0, 0, 0});
  // isMoving stays set until the next frame, so other contacts from the same physics step still
  // get past the guard at the top.
  platform::Routines::Start(this, StopMovingNextFrame(), "StopMoving");
  const Vector3 snapped = Rules::SnapPosition(Position(), offset, movementDirection);
  SetPosition(snapped);
  // Set before the routine starts, so that the fixed step stops moving the car at once.
  isCollisionMovement = true;
  platform::Routines::Start(this, Bounce(snapped), "Bounce");
  GameAudioController::VibrateShort();
}

platform::Task<void> MovableController::StopMovingNextFrame() {
  co_await platform::NextFrame();
  isMoving = false;
}

// Carries on 0.3 in the driving direction and comes back, 0.075 s each way. The end point is fixed
// at the start, so the car finishes exactly on the snapped position.
platform::Task<void> MovableController::Bounce(Vector3 snapped) {
  const Vector3 out = snapped + movementDirection * kBounceDistance;
  for (const auto& [from, to] : {std::pair{snapped, out}, std::pair{out, snapped}}) {
    float t = 0;
    while (t < kBounceSeconds) {
      co_await platform::NextFrame();
      t += platform::Time::Delta();
      // Capped at 1: a frame of 0.1 s would otherwise give 1.33 and overshoot the end of the leg.
      SetPosition(from + (to - from) * std::min(t / kBounceSeconds, 1.0f));
    }
  }
  SetPosition(snapped);
  isCollisionMovement = false;
}

void MovableController::Collide(Vector3 direction) { platform::Routines::Start(this, Wobble(direction), "Wobble"); }

// Swings the visible part through the configured tilts and then restores its pose. The car's own
// position and yaw stay untouched, so the grid placement is not affected.
platform::Task<void> MovableController::Wobble(Vector3 direction) {
  IsTilting = true;
  // A turn read back from the rotation may come as 359.99..., so 360 counts as 0.
  const float yaw = Rules::NormalizedYaw(Yaw());
  const bool side = platform::Approximately(yaw, 90) || platform::Approximately(yaw, 270);
  const bool lengthwise =
      platform::Approximately(yaw, 180) || platform::Approximately(yaw, 0) || platform::Approximately(yaw, 360);
  const float xRot = direction.z * (side ? 1.0f : -1.0f);
  const float zRot = direction.x * (lengthwise ? 1.0f : -1.0f);
  platform::Transform* part = collidablePart.Get();
  const Vector3 saved = part ? part->LocalEulerAngles() : Vector3{0, 0, 0};
  Vector3 from = saved;
  const platform::Quaternion turn = platform::Euler({0, yaw + 90, 0});
  for (const CollisionData& entry : GameController::GetGameConfigurations().collisionData) {
    // Each target is a tilt around a local yaw of 90. For yaw 90 and direction (1, 0, 0), xRot is
    // 0 and zRot is -1; the turn of 180 makes that (0, 0, 1), so an offset of 10 gives (0, 90,
    // 10).
    const Vector3 to = Vector3{0, 90, 0} + platform::Rotate(turn, Vector3{xRot, 0, zRot}) * entry.offset;
    float t = 0;
    Vector3 reached = from;
    while (t < entry.duration) {
      co_await platform::NextFrame();
      t += platform::Time::Delta();
      reached = from + (to - from) * Services::Ease(entry.easeFunction, t / entry.duration);
      // Fetched again after each wait, as the part may be gone by then.
      if (platform::Transform* p = collidablePart.Get()) p->SetLocalEulerAngles(reached);
    }
    // The next swing starts where this one really ended. An entry with duration 0 skips its loop
    // and leaves the pose as it was.
    from = reached;
  }
  if (platform::Transform* p = collidablePart.Get()) p->SetLocalEulerAngles(saved);
  IsTilting = false;
}

void MovableController::HandleRoad(platform::Transform& road) {
  if (!isMoving || IsFinishing || isCollisionMovement) return;
  // Set first: from here on the fixed step no longer moves the car and contacts are ignored.
  IsFinishing = true;
  Road = &road;
  GameAudioController::PlayDrivingAwayAudio();
  finishSnap.finishPosition = LevelController::GetFinishPosition(&road);
  // Saved before the routine starts, so a state taken right away already holds a usable stage,
  // pose and finish position.
  finishSnap.Save(FinishStage::WAITING, Position(), Euler());
  platform::Routines::Start(this, Leave(FinishStage::WAITING), "Leave");
}

// Runs the stages from the given one onwards. Resuming at ROTATING skips the wait and the drive to
// the edge, while the final drive happens in each case.
platform::Task<void> MovableController::Leave(FinishStage from) {
  if (from <= FinishStage::WAITING) {
    finishSnap.Save(FinishStage::WAITING, Position(), Euler());
    // Asked again after each pause, so the car honks every half second until the way is clear.
    while (LevelController::IsOtherFinishingMovableClose(*this)) {
      IsWaitingForOtherCarToPass = true;
      if (platform::Transform* part = collidablePart.Get()) {
        const Vector3 rest = part->LocalPosition();
        // The nudge takes 0.15 s out and 0.15 s back, which fits in the 0.5 s pause. The next
        // round therefore reads the true rest position and the nudges do not add up.
        const Vector3 nudge = rest + Vector3{0, 0, isMovingBackwards ? -kNudge : kNudge};
        auto sequence = platform::Tweens::Sequence();
        sequence.SetTarget(platform::Handle<platform::Object>(part));
        sequence.Append(Services::LocalMoveTo(*part, nudge, kNudgeSeconds, EaseFunction::QuadOut));
        sequence.Append(Services::LocalMoveTo(*part, rest, kNudgeSeconds, EaseFunction::SineInOut));
      }
      GameAudioController::PlayHornShortAudio();
      co_await platform::WaitSeconds(kHonkPause);
    }
    IsWaitingForOtherCarToPass = false;
  }
  if (from <= FinishStage::MOVING_IN_PARKING) {
    finishSnap.Save(FinishStage::MOVING_IN_PARKING, Position(), Euler());
    const Level* level = LevelController::CurrentLevel();
    const Int2 size = level ? level->size : Int2{0, 0};
    co_await DriveTo(Rules::EdgeTarget(Position(), movementDirection, isMovingBackwards, size), false);
  }
  if (from <= FinishStage::ROTATING) {
    finishSnap.Save(FinishStage::ROTATING, Position(), Euler());
    if (isMovingBackwards) {
      co_await ReversingTurn();
    } else {
      co_await QuarterCircle();
    }
  }
  finishSnap.Save(FinishStage::FINISHING, Position(), Euler());
  co_await DriveTo(finishSnap.finishPosition, true);
  if (platform::ParticleSystem* exhaust = exhaustParticle.Get()) exhaust->Stop();
  IsFinishing = false;
  LevelController::MovableFinished(*this);
}

// Moves in a straight line at the car's current speed. A normal drive ends at the target; the
// final one also ends as soon as the car is off screen, and only then plays the finish sound.
// Without a renderer only the distance counts.
platform::Task<void> MovableController::DriveTo(Vector3 target, bool finalMode) {
  while (true) {
    if (finalMode) {
      const platform::Renderer* renderer = movableRenderer.Get();
      if (renderer && !renderer->IsVisibleOnScreen()) {
        GameAudioController::PlayFinishAudio();
        co_return;
      }
    } else if (glm::distance(Position(), target) <= kArrival) {
      co_return;
    }
    co_await platform::NextFrame();
    const Vector3 p = Position();
    const float step = speed * platform::Time::Delta();
    const float left = glm::distance(p, target);
    // Landing on the target when it is within one step avoids overshooting and a division by zero.
    // At speed 10 and 0.02 s the step is 0.2, so a car 0.15 away lands exactly.
    SetPosition(left <= step ? target : p + (target - p) / left * step);
    if (finalMode && left <= step) co_return;
  }
}

// Turns 90 degrees to the right at the speed held on entry; speed gained during the turn does not
// shorten it.
platform::Task<void> MovableController::QuarterCircle() {
  const float y0 = Yaw();
  const float theta0 = y0 * platform::kDeg2Rad;
  // The arc is 2.5 * pi / 2, about 3.93 long, so at speed 10 it takes 0.39 s. The lower bound on
  // speed prevents a division by zero.
  const float duration = (kTurnRadius * platform::kPi / 2) / std::max(speed, 1e-3f);
  const float angularSpeed = 90 / duration;
  // At yaw 0 this lies 2.5 to the car's right, on +x.
  const Vector3 centre =
      Position() - Vector3{kTurnRadius * std::cos(theta0 + platform::kPi), 0, kTurnRadius * std::sin(theta0)};
  float t = 0;
  while (true) {
    co_await platform::NextFrame();
    t += platform::Time::Delta();
    // The last frame uses exactly 90 degrees, so a long frame cannot turn the car too far.
    const float a = t >= duration ? y0 + 90 : y0 + t * angularSpeed;
    SetPosition(centre + CirclePoint(kTurnRadius, a * platform::kDeg2Rad));
    SetYaw(a);
    if (t >= duration) break;
  }
}

// Backs up while braking to a stop, then pulls forward while speeding up again. Each half lowers
// the yaw by 45 degrees, so the car ends 90 degrees to the left at its entry speed.
platform::Task<void> MovableController::ReversingTurn() {
  const float v = std::max(speed, 1e-3f);
  const float duration = v / kReverseDeceleration;
  const float distance = duration * duration * kReverseDeceleration / 2;
  // Chosen so that distance / r is pi / 4. Speed 20 brakes in 0.05 s over 0.5, which gives r of
  // about 0.64.
  const float r = 4 * distance / platform::kPi;
  const float theta0 = Yaw() * platform::kDeg2Rad;
  const Vector3 c1 = Position() - Vector3{r * std::cos(theta0 + platform::kPi), 0, r * std::sin(theta0)};
  float t = 0;
  float theta = theta0;
  while (t < duration) {
    co_await platform::NextFrame();
    t += platform::Time::Delta();
    // Distance covered while braking, v t - a t² / 2, turned into an angle; a falling angle on
    // this circle moves the car backwards.
    theta = t >= duration ? theta0 - distance / r : theta0 - (v * t - kReverseDeceleration * t * t / 2) / r;
    SetPosition(c1 + Vector3{r * std::cos(theta + platform::kPi), 0, r * std::sin(theta)});
    SetYaw(theta * platform::kRad2Deg);
  }
  const float theta1 = theta0 - distance / r;
  // Measured from where the first arc ended. This centre is on the car's left, so the same falling
  // yaw now carries it forwards.
  const Vector3 c2 = Position() - Vector3{r * std::cos(theta1), 0, r * std::sin(theta1 + platform::kPi)};
  t = 0;
  while (t < duration) {
    co_await platform::NextFrame();
    t += platform::Time::Delta();
    // Starts from rest, so only the a t² / 2 term remains.
    theta = t >= duration ? theta1 - distance / r : theta1 - (kReverseDeceleration * t * t / 2) / r;
    SetPosition(c2 + Vector3{r * std::cos(theta), 0, r * std::sin(theta + platform::kPi)});
    SetYaw(theta * platform::kRad2Deg);
  }
}

// ---- UITouchHandler ----

bool& UITouchHandler::Enabled() { return g_touch->enabled; }
bool& UITouchHandler::CanReplay() { return g_touch->canReplay; }

void UITouchHandler::OnFrame() {
  // The first finger, which the mouse is as well.
  if (platform::Input::TouchCount() == 0) return;
  const platform::Touch& touch = platform::Input::GetTouch(0);
  switch (touch.phase) {
    case platform::TouchPhase::kBegan:
      Press(touch.position);
      break;
    case platform::TouchPhase::kMoved:
    case platform::TouchPhase::kStationary:
      Drag(touch.position);
      break;
    case platform::TouchPhase::kEnded:
    case platform::TouchPhase::kCanceled:
      Release(touch.position);
      break;
  }
}

// Remembers the car under the finger; nothing moves until Drag sees a long enough swipe.
void UITouchHandler::Press(platform::Vector2 screen) {
  if (!Enabled()) return;
  platform::Camera* camera = CameraController::MainCamera();
  if (!camera) return;
  const auto hit =
      platform::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), kRayLength, 1u << MoveableLayer);
  if (!hit) return;
  platform::Transform* transform = hit->transform();
  // Searched upwards because the collider that was hit may sit on a child of the car.
  auto* car = transform ? transform->Owner().GetComponentInParent<MovableController>() : nullptr;
  // A moving or leaving car is not swiped again: that would reset its speed and turn it mid-way.
  if (!car || !car->IsInteractable || car->isMoving || car->IsFinishing) return;
  isMouseDown = true;
  dragData = {car, screen};
}

void UITouchHandler::Drag(platform::Vector2 screen) {
  if (!isMouseDown) return;
  // Press minus current position, so it points against the finger: from (100, 100) to (160, 100)
  // gives (-60, 0). TryMove and the tutorial check both receive it with this sign.
  const platform::Vector2 delta = dragData.PressPosition - screen;
  if (glm::length(delta) <= kDragThreshold) return;
  MovableController* car = dragData.Movable.Get();
  if (!car) {
    isMouseDown = false;
    return;
  }
  if (!TutorialController::Active()) {
    car->TryMove(delta);
    CanReplay() = true;
    UIController::SetReplayButtonVisibility(true);
    // Ends the drag, so one press moves a car at most once.
    isMouseDown = false;
    return;
  }
  // A refused swipe keeps the press alive, so the player can change direction without lifting the
  // finger.
  if (!TutorialController::Approve(delta)) return;
  car->TryMove(delta);
  isMouseDown = false;
  TutorialController::NextStep();
}

// Also treats the lift as a tap on scenery, whether or not a car was pressed.
void UITouchHandler::Release(platform::Vector2 screen) {
  isMouseDown = false;
  platform::Camera* camera = CameraController::MainCamera();
  if (!camera) return;
  const auto hit =
      platform::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), kRayLength, 1u << EnvironmentLayer);
  if (!hit || !hit->transform()) return;
  // Climbs from the object hit towards the root; the nearest one with a prop takes the tap and the
  // search ends.
  for (platform::Transform* t = hit->transform(); t; t = t->Parent()) {
    for (const auto& component : t->Owner().Components()) {
      if (auto* prop = dynamic_cast<EnvironmentProp*>(component.get())) {
        prop->Tap();
        return;
      }
    }
  }
}

}  // namespace UxZuvoDar
