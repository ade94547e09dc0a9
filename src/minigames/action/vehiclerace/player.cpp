/*
 * Runs one runner of the race, human or AI: its speed, boost, invincible time, parts won and lost,
 * and its motion on the track. Player holds the race state and hands each frame to PlayerMove:
 * pointer input in OnFrame, motion in OnFixedStep, then timers, camera, progress and the wall test
 * in OnLateFrame, all only while the game is Playing. Two angles in PlayerMove tie the steering
 * together: forwardAngle is the lane's direction and eulerAngles the rotation the runner should
 * have, which tweens approach and ApplyRotation sets at once. Code that changes the parts or the
 * boost calls UpdateSpeed afterwards, so that the HUD and effects follow.
 */
#include "minigames/action/vehiclerace/player.h"

#include <algorithm>
#include <cmath>

#include "minigames/action/vehiclerace/ai_player.h"
#include "minigames/action/vehiclerace/entry.h"
#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/game_manager.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/race_camera.h"
#include "minigames/action/vehiclerace/race_physics.h"
#include "minigames/action/vehiclerace/track.h"
#include "minigames/action/vehiclerace/vehicle.h"
#include "platform/core/console.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(Player);
HRX_REGISTER(PlayerMove);

namespace {

constexpr float kSpinSeconds = 0.35f;
constexpr float kFlyHeight = 5;      // a knocked-off part starts this far above the runner
constexpr float kFlyTop = 8;         // and rises to this height above it
constexpr float kFlyMoveSeconds = 0.5f;
constexpr float kFlyRiseSeconds = 0.16666667f;
constexpr float kFlyFallStart = 0.25f;
constexpr float kFlyFallSeconds = 0.33333334f;
constexpr int kFlyNearest = 10;
constexpr int kFlyFarthest = 49;
constexpr float kSlopeSeconds = 0.5f;
constexpr float kSlopeAngle = 10;   // degrees past square between the contact normal and the forward direction
constexpr float kSlopePitch = 15;
// The box is 3 wide, 4 high and 6 long, and CheckTriggerWall turns it with the runner.
constexpr platform::Vector3 kWallBoxHalfExtents{1.5f, 2, 3};
constexpr float kGroundRay = 3;
constexpr float kReferenceScreenWidth = 720;

// Both easings need t in 0..1, since beyond it the root can become NaN; the callers keep to that
// range. At t = 0.5 OutCirc gives about 0.87 and InCirc about 0.13.
float OutCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }

// Maps an angle to 0..360. fmod keeps the sign of its input, so a negative rest needs a full turn
// added: -90 gives 270, and 450 gives 90.
float Normalize360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

// The angle in degrees between two directions; 0 when either has no length.
float AngleBetween(platform::Vector3 a, platform::Vector3 b) {
  const float lengths = std::sqrt(platform::SqrMagnitude(a) * platform::SqrMagnitude(b));
  if (lengths < 1e-15f) return 0;
  // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN; the clamp
  // prevents that.
  return std::acos(std::clamp(platform::Dot(a, b) / lengths, -1.0f, 1.0f)) * platform::kRad2Deg;
}

// Without a GameManager the race counts as not underway, so the frame callbacks do nothing.
bool RaceUnderway() {
  const GameManager* game = GameManager::Instance();
  return game && game->State() == GameState::Playing;
}

}  // namespace

// Player.

void Player::Describe(platform::Type<Player>& type) {
  type.Field("moveSpeed", &Player::moveSpeed)
      .Field("UISpeed", &Player::UISpeed)
      .Field("nosCoefficient", &Player::nosCoefficient)
      .Field("nosTime", &Player::nosTime)
      .Field("invincibleTime", &Player::invincibleTime)
      .Field("cameraZoomOutTime", &Player::cameraZoomOutTime)
      .Field("cameraZoomInTime", &Player::cameraZoomInTime)
      .Field("maxRotate", &Player::maxRotate)
      .Field("maxMouseDistance", &Player::maxMouseDistance)
      .Field("rotateBackTime", &Player::rotateBackTime)
      .Field("runnerType", &Player::runnerType)
      .Field("pushBoxForce", &Player::pushBoxForce);
}

bool Player::Playing() const { return RaceUnderway(); }

void Player::OnCreate() {
  move_ = GetComponent<PlayerMove>();
  collectable_ = GetComponent<PlayerCollectable>();
  // Only an AI runner gets ai_, and only the others get effects_. The later null checks on these
  // two therefore also choose between the kinds of runner.
  if (runnerType == PlayerType::AIRunner) {
    ai_ = GetComponent<AIPlayer>();
  } else {
    effects_ = GetComponent<PlayerEffectController>();
  }
  vehicle_ = Owner().GetComponentInChildren<VehicleController>(true);
  animator_ = Owner().GetComponentInChildren<PlayerAnimator>(true);
  fadeOut_ = Owner().GetComponentInChildren<PlayerFadeOut>(true);
  audio_ = GetComponent<PlayerAudioManager>();
  EventManager::Instance().AddListener(RaceEvent::kRunStart, platform::Bind(this, &Player::OnStartGame));
  EventManager::Instance().AddListener(RaceEvent::kRunnerReset, platform::Bind(this, &Player::OnRunnerReset));
  curSpeed = 0;
  isNos_ = false;
  if (VehicleController* vehicle = vehicle_.Get()) vehicle->SetRunner(this);
  AISpeed = 1;
  if (runnerType == PlayerType::AIRunner) {
    const GameManager* game = GameManager::Instance();
    if (const LevelStaticItem* row = game ? game->LevelStaticItemRow() : nullptr) {
      // The level row gives the AI speed in percent: 80 becomes a factor of 0.8. Without a game or
      // a row the factor stays 1.
      AISpeed = static_cast<float>(row->m_aiSpeed) / 100.0f;
    }
  }
  canMove_ = true;
}

void Player::OnDestroy() {
  EventManager::Instance().RemoveListener(RaceEvent::kRunStart, platform::Bind(this, &Player::OnStartGame));
  EventManager::Instance().RemoveListener(RaceEvent::kRunnerReset, platform::Bind(this, &Player::OnRunnerReset));
}

void Player::OnStartGame() {
  if (IsRealRunner()) {
    if (FollowCamera* camera = FollowCamera::Instance()) camera->SetTarget(&Transform());
  }
  if (PlayerMove* move = move_.Get()) {
    move->OnMouseIn(false);
    // The pointer's place at the start becomes the zero of the drag, so movement made before the
    // race does not steer.
    move->InitStartMousePos();
  }
  UpdateSpeed(false);
  if (PlayerAnimator* animator = animator_.Get()) animator->OnRuning();
}

void Player::OnRunnerReset() {
  if (PlayerCollectable* parts = collectable_.Get()) parts->OnReset();
  // The next UpdateSpeed compares with 0 again, as in a first race.
  curSpeed = 0;
}

// AISpeed scales the runner's own speed but not what the parts add, while the boost multiplies the
// sum. With moveSpeed 10, AISpeed 0.8, parts worth 4 and nosCoefficient 1.5 the result is (8 + 4)
// * 1.5 = 18.
float Player::RealSpeed() const {
  const PlayerCollectable* parts = collectable_.Get();
  const float base = AISpeed * static_cast<float>(moveSpeed) + static_cast<float>(parts ? parts->GetActualSpeed() : 0);
  return base * (isNos_ ? nosCoefficient : 1.0f);
}

// The speed used for motion and for pushing boxes. An AI runner may adjust the base speed here;
// others run at it unchanged.
float Player::CalSpeed() const {
  const float base = RealSpeed();
  if (AIPlayer* ai = ai_.Get()) return ai->SpeedFor(base);
  return base;
}

bool Player::IsUpWater() const {
  const PlayerCollectable* parts = collectable_.Get();
  return parts && parts->CheckIsUpWater();
}

// Scales the drag distance with the screen width, so a full steer takes the same share of any
// screen: 100 at a width of 720 becomes 200 at 1440.
float Player::MAXMouseDistance() const {
  return maxMouseDistance * static_cast<float>(platform::Screen::Width()) / kReferenceScreenWidth;
}

// Works out the displayed speed, which has its own base and part values and is separate from the
// speed of motion. Call it after the parts or isNos_ have changed, since it reads both. `up` is
// true only when the new number exceeds the stored one.
void Player::UpdateSpeed(bool playEffect) {
  const PlayerCollectable* parts = collectable_.Get();
  const float shown =
      static_cast<float>(UISpeed + (parts ? parts->GetUISpeed() : 0)) * (isNos_ ? nosCoefficient : 1.0f);
  const bool up = shown > static_cast<float>(curSpeed);
  if (IsRealRunner()) {
    if (GameManager* game = GameManager::Instance()) game->OnUpdateSpeed(static_cast<float>(curSpeed), shown, up);
  }
  platform::Console::Info("actual speed:" + std::to_string(CalSpeed()));
  platform::Console::Info("ui speed:" + std::to_string(shown));
  if (playEffect) {
    if (PlayerEffectController* effects = effects_.Get()) effects->OnUpdateSpeed(up);
  }
  // Stored last, because the HUD call above needs the old value to count from. The fraction is
  // dropped: 37.5 is kept as 37.
  curSpeed = static_cast<std::int32_t>(shown);
}

void Player::OnTriggerCollectable(Collectable& pickup) {
  PlayerCollectable* parts = collectable_.Get();
  PartRow row = pickup.StaticItem();
  if (!parts || !row) return;
  // The part must be entered before the speed update and the vehicle drawing, which both read the
  // collected data.
  const bool front = parts->UpdateData(row);
  UpdateSpeed(true);
  if (VehicleController* vehicle = vehicle_.Get()) vehicle->OnRenderVehicle(pickup, parts->CollectableData().GetWheels(), front);
  if (row->Kind() == CollectableType::Body) {
    if (PlayerAnimator* animator = animator_.Get()) animator->OnDriving();
  }
  if (PlayerAudioManager* audio = audio_.Get()) audio->PlayCollectableAudio();
  // The vehicle has just been drawn anew, so a fade in progress gathers its materials again.
  if (PlayerFadeOut* fade = fadeOut_.Get(); fade && fade->Fading()) fade->GetMaterials();
  if (AIPlayer* ai = ai_.Get()) {
    ai->OnTriggerCollectable();
  } else if (IsRealRunner()) {
    EventManager::Instance().Broadcast<PlayerCollectable*>(RaceEvent::kPartsChanged, parts);
  }
}

void Player::OnTriggerObstacle() {
  if (const AIPlayer* ai = ai_.Get()) {
    // In these two states an AI runner ignores obstacles altogether: it loses no parts and does
    // not spin.
    if (ai->CurState() == AiState::RunAfter || ai->CurState() == AiState::RunAfterStay) return;
  }
  PlayerCollectable* parts = collectable_.Get();
  if (!parts) return;
  const auto dropped = parts->OnDropParts(platform::Random::Shared());
  // No value from OnDropParts ends the race for the real runner; any other runner simply carries
  // on. An empty list would not count as that case.
  if (!dropped) {
    if (IsRealRunner()) VuvozIvarIrezovoEnter::Instance().Fail();
    return;
  }
  // Any slope tween is stopped and the steering removed before the forward direction is read, so
  // the parts fly along the lane and the spin starts from a settled rotation.
  if (PlayerMove* move = move_.Get()) {
    move->OnEndSlopeTween();
    move->FaceLane();
  }
  hitForward_ = Transform().Forward();
  for (PartRow row : *dropped) {
    if (row->Kind() == CollectableType::Body) {
      if (PlayerAnimator* animator = animator_.Get()) animator->OnRuning();
    }
    // The parts are requested before Spin begins, because OnCreatePart records the forward
    // direction at the moment of the call.
    OnCreatePart(row->m_model);
  }
  Spin();
  // Restarts the invincible time, which RunTimers counts up and ends.
  curInvincibleTime = 0;
  if (PlayerFadeOut* fade = fadeOut_.Get()) fade->FadeOut();
  if (PlayerAudioManager* audio = audio_.Get()) audio->PlayObstacleAudio();
  platform::Console::Info("无敌开始");
  if (VehicleController* vehicle = vehicle_.Get()) vehicle->OnDropParts(*dropped);
  UpdateSpeed(true);
  if (IsRealRunner()) EventManager::Instance().Broadcast<PlayerCollectable*>(RaceEvent::kPartsChanged, parts);
}

// Turns the runner once on the spot. While canMove_ is false OnFixedStep moves nothing and
// OnTurnForward leaves the rotation alone.
void Player::Spin() {
  spinTween_.Kill(true);
  // Cleared after the kill, so that should the old spin's completion run there, it cannot leave
  // canMove_ true during the new spin.
  canMove_ = false;
  const platform::Vector3 start = Transform().EulerAnglesWorld();
  const platform::Handle<Player> self(this);
  // The tween needs a value that outlives this call, so both lambdas share it. From a yaw of 90, a
  // value of 180 shows 270, and the end at 360 is the starting yaw again.
  auto yaw = std::make_shared<float>(0.0f);
  // A full turn about the vertical axis, past 360: the tween runs over the extra yaw.
  spinTween_ = platform::Tweens::To([yaw] { return *yaw; },
                                    [self, yaw, start](float value) {
                                      *yaw = value;
                                      if (Player* runner = self.Get()) {
                                        runner->Transform().SetRotation(
                                            platform::Euler(start + platform::Vector3(0, value, 0)));
                                      }
                                    },
                                    360.0f, kSpinSeconds, self.As<platform::Object>());
  spinTween_.OnComplete([self] {
    Player* runner = self.Get();
    if (!runner) return;
    runner->canMove_ = true;
    // Returns to the rotation held in eulerAngles, which may have changed during the spin.
    if (PlayerMove* move = runner->move_.Get()) move->ApplyRotation();
  });
}

void Player::OnCreatePart(const std::string& model) {
  const platform::Vector3 forward = Transform().Forward();
  const platform::Handle<Player> self(this);
  // The load may finish after the runner or the level has gone, so both are looked up again and
  // the part is dropped if either is missing. The direction is captured beforehand because the
  // runner may be spinning by then.
  ResMgr::Instance().LoadAsync<platform::Object>(RacePaths::FlyingPart(model), [self, forward](platform::Object* asset) {
    Player* runner = self.Get();
    const GameManager* game = GameManager::Instance();
    Level* level = game ? game->CurLevel() : nullptr;
    if (!runner || !level) return;
    platform::SceneObject* part = Instantiate(asset, &level->Transform());
    if (!part) return;
    runner->ThrowPart(*part, forward);
  });
}

// Throws a part ahead of the runner on a path fixed at the start. Over 0.58 seconds it rises from
// 5 to 8 above the runner's height by 0.17, holds until 0.25 and then falls. The way ahead is done
// at 0.5, so the last stretch is straight down.
void Player::ThrowPart(platform::SceneObject& part, platform::Vector3 forward) {
  const platform::Vector3 origin = Transform().Position();
  const PlayerMove* move = move_.Get();
  const platform::Vector3 lane = move ? move->ForwardAngle() : platform::Vector3(0, 0, 0);
  const platform::Vector3 start = origin + platform::Vector3(0, kFlyHeight, 0);
  const int distance = platform::Random::Shared().Range(kFlyNearest, kFlyFarthest + 1);
  const platform::Vector3 end = origin + forward * static_cast<float>(distance);
  part.Transform().SetPosition(start);
  part.Transform().SetRotation(platform::Euler(lane));
  const float height = origin.y;
  const float total = kFlyFallStart + kFlyFallSeconds;
  const platform::Handle<platform::SceneObject> thrown(&part);
  auto clock = std::make_shared<float>(0.0f);
  // The move ahead runs linearly; the height rises (circular ease-out), holds, then falls (circular ease-in).
  platform::Tween flight = platform::Tweens::To(
      [clock] { return *clock; },
      [thrown, clock, start, end, height](float t) {
        *clock = t;
        // The part can be destroyed in flight, for instance with its level; the handle then yields
        // null and the tween does nothing.
        platform::SceneObject* object = thrown.Get();
        if (!object) return;
        const float along = std::min(t / kFlyMoveSeconds, 1.0f);
        // Only x and z of this point survive, since each branch below replaces y.
        platform::Vector3 p = start + (end - start) * along;
        if (t <= kFlyRiseSeconds) {
          p.y = start.y + (height + kFlyTop - start.y) * OutCirc(t / kFlyRiseSeconds);
        } else if (t < kFlyFallStart) {
          p.y = height + kFlyTop;
        } else {
          // Halfway through the fall, at about 0.42 seconds, InCirc is 0.13 and the part is still
          // about 6.9 up; most of the drop comes at the end.
          p.y = height + kFlyTop - kFlyTop * InCirc(std::min((t - kFlyFallStart) / kFlyFallSeconds, 1.0f));
        }
        object->Transform().SetPosition(p);
      },
      total, total, thrown.As<platform::Object>());
  flight.OnComplete([thrown, end] {
    if (platform::SceneObject* object = thrown.Get()) object->Transform().SetPosition(end);
  });
}

void Player::OnTriggerNox() {
  // Set before UpdateSpeed so that the shown speed includes the boost. A second pickup during a
  // boost only restarts the clock: the time starts over, and the coefficient is not applied twice.
  isNos_ = true;
  nosClock_ = 0;
  UpdateSpeed(true);
  if (PlayerEffectController* effects = effects_.Get()) effects->OnPlayNosEffect();
  if (IsRealRunner()) {
    if (FollowCamera* camera = FollowCamera::Instance()) camera->OnZoomOut(cameraZoomOutTime);
  }
  if (PlayerAudioManager* audio = audio_.Get()) audio->PlayNosAudio();
}

// Called only while the race is Playing, so both times stand still otherwise.
void Player::RunTimers() {
  const float delta = platform::Time::Delta();
  if (isNos_) {
    nosClock_ += delta;
    if (nosClock_ >= nosTime) {
      // Cleared before UpdateSpeed, which would otherwise still show the boosted number.
      isNos_ = false;
      UpdateSpeed(true);
      if (PlayerEffectController* effects = effects_.Get()) effects->OnStopNosEffect();
      if (IsRealRunner()) {
        if (FollowCamera* camera = FollowCamera::Instance()) camera->OnZoomIn(cameraZoomInTime);
      }
    }
  }
  if (IsInInvincible()) {
    curInvincibleTime += delta;
    // Tested again after adding the frame time, so the end of the invincible time is handled once,
    // in the frame that crosses it.
    if (!IsInInvincible()) {
      platform::Console::Info("无敌结束");
      if (PlayerFadeOut* fade = fadeOut_.Get()) fade->FadeOutEnd();
    }
  }
}

void Player::OnFrame() {
  if (!Playing()) return;
  // Runs even while canMove_ is false, so a press or release of the pointer during a spin is not
  // lost.
  if (PlayerMove* move = move_.Get()) move->OnUpdate(*this);
}

void Player::OnFixedStep() {
  if (!Playing() || !canMove_) return;
  if (PlayerMove* move = move_.Get()) move->OnFixedUpdate(*this);
}

void Player::OnLateFrame() {
  if (!Playing()) return;
  RunTimers();
  if (FollowCamera* camera = FollowCamera::Instance()) camera->OnLateUpdate();
  if (!IsRealRunner()) return;
  if (GameManager* game = GameManager::Instance()) game->CheckProgress(Transform());
  const PlayerCollectable* parts = collectable_.Get();
  // Walls hold back the steering only of a runner with parts. Once it has none, the flag is
  // cleared so that OnMouseMove is free again.
  if (parts && !parts->CheckIsEmpty()) {
    CheckTriggerWall();
  } else if (PlayerMove* move = move_.Get()) {
    move->SetColliderWall(false);
  }
}

// Looks for a wall around the runner and, on finding one, turns it back to the lane and restarts
// the drag from the current pointer position. It does nothing while the flag is set; steering
// away, a turn or the loss of all parts clears it.
void Player::CheckTriggerWall() {
  PlayerMove* move = move_.Get();
  if (!move || move->IsColliderWall()) return;
  bool found = false;
  for (const auto& handle : RacePhysics::OverlapBox(Transform().Position(), kWallBoxHalfExtents, Transform().Rotation(),
                                                    LayerDefine::LAYERMASK_TERRAIN())) {
    platform::Collider* collider = handle.Get();
    if (!collider || collider->Owner().Tag() != TagsDefine::TagWall) continue;
    move->OnTurnForward(*this, false);
    move->InitStartMousePos();
    // OnMouseMove later reads this object's name to learn the wall's side. If several walls
    // overlap the box, the last one is kept.
    wallTran_ = &collider->Transform();
    found = true;
  }
  move->SetColliderWall(found);
}

void Player::OnTurnAround(TurnAroundType type) {
  PlayerMove* move = move_.Get();
  if (!move) return;
  const platform::Handle<Player> self(this);
  // The callback runs when the turn is done and takes the camera off the runner, to which
  // PlayerMove::OnTurnAround attached it, and back to the game object. It holds a handle, as the
  // runner may be gone by then.
  move->OnTurnAround(*this, type, [self] {
    Player* runner = self.Get();
    if (!runner || !runner->IsRealRunner()) return;
    if (PlayerEffectController* effects = runner->effects_.Get()) effects->OnStopTurnEffect();
    FollowCamera* camera = FollowCamera::Instance();
    GameManager* game = GameManager::Instance();
    PlayerMove* own = runner->move_.Get();
    if (camera && game && own) {
      camera->SetParent(&game->Transform(), true);
      camera->OnEndTurn(own->cameraTurnZoom, own->cameraTurnZoomTime);
    }
  });
}

void Player::OnTriggerSlope() {
  if (PlayerMove* move = move_.Get()) move->OnTriggerSlope();
}

bool Player::CheckCanWater() const {
  const VehicleController* vehicle = vehicle_.Get();
  return vehicle && vehicle->IsCanUpWater();
}

bool Player::CheckCanSnow() const {
  const VehicleController* vehicle = vehicle_.Get();
  return vehicle && vehicle->IsCanUpSnow();
}

void Player::EnterWater() {
  // The flag comes from the vehicle, while IsUpWater(), which picks the effect here and the
  // gravity case in PlayerMove, asks the collected parts.
  isUpWater = CheckCanWater();
  if (IsRealRunner()) OnWaterEffect(IsUpWater());
}

void Player::EnterSnow() {
  isUpSnow = CheckCanSnow();
  if (IsRealRunner()) OnSnowEffect(isUpSnow);
}

// Vehicle and parts are both updated before UpdateSpeed, so the speed is worked out from what is
// left. DelSnow keeps the same order.
void Player::DelWater() {
  isUpWater = false;
  if (VehicleController* vehicle = vehicle_.Get()) vehicle->OnDelWater();
  if (PlayerCollectable* parts = collectable_.Get()) parts->OnDelWater();
  UpdateSpeed(true);
  if (PlayerEffectController* effects = effects_.Get()) effects->OnStopWaterParticle();
}

void Player::DelSnow() {
  isUpSnow = false;
  if (VehicleController* vehicle = vehicle_.Get()) vehicle->OnDelSnow();
  if (PlayerCollectable* parts = collectable_.Get()) parts->OnDelSnow();
  UpdateSpeed(true);
  if (PlayerEffectController* effects = effects_.Get()) effects->OnStopSnowEffect();
}

void Player::OnWaterEffect(bool up) {
  if (PlayerEffectController* effects = effects_.Get()) effects->OnPlayWaterParticle(up);
}

void Player::OnSnowEffect(bool up) {
  if (PlayerEffectController* effects = effects_.Get()) effects->OnPlaySnowParticle(up);
}

// PlayerMove.

void PlayerMove::Describe(platform::Type<PlayerMove>& type) {
  type.Field("turnSpeed", &PlayerMove::turnSpeed)
      .Field("turnTime", &PlayerMove::turnTime)
      .Field("cameraTurnZoom", &PlayerMove::cameraTurnZoom)
      .Field("cameraTurnZoomTime", &PlayerMove::cameraTurnZoomTime);
}

void PlayerMove::OnCreate() {
  body_ = GetComponent<platform::CharacterController>();
  isDrag_ = false;
  const platform::Vector3 angles = Transform().EulerAnglesWorld();
  eulerAngles = {Normalize360(angles.x), Normalize360(angles.y), Normalize360(angles.z)};
  // The lane starts at yaw 0 of the world, and OnTurnAround shifts it by quarter turns.
  forwardAngle = {0, 0, 0};
  isUpSlope = false;
  isTurnAround = false;
  isColliderWall_ = false;
  velocity_ = {0, 0, 0};
}

// Makes the current pointer position the zero of the drag, so a finger still held down steers only
// by what it moves from now on.
void PlayerMove::InitStartMousePos() { dragStart_ = PrimaryPointer::Position(); }

void PlayerMove::ApplyRotation() { Transform().SetRotation(platform::Euler(eulerAngles)); }

// Drops the steering but keeps the pitch, so a runner on a slope stays tilted.
void PlayerMove::FaceLane() {
  eulerAngles.y = forwardAngle.y;
  ApplyRotation();
}

// Heads for the whole of eulerAngles as it is now, yaw included. Code that changes the yaw while
// this runs must kill the tween, as OnMouseMove does, or the two would fight over the rotation.
void PlayerMove::TweenSlope(float seconds) {
  slopeTween_.Kill(true);
  slopeTween_ = platform::Tweens::Rotate(Transform(), eulerAngles, seconds);
}

void PlayerMove::OnUpdate(Player& runner) {
  if (!runner.IsRealRunner()) return;
  if (PrimaryPointer::Down()) {
    isDrag_ = true;
    dragStart_ = PrimaryPointer::Position();
  }
  if (PrimaryPointer::Up()) {
    isDrag_ = false;
    // On release the runner swings back to its lane. During a turn the turn's own tween has the
    // rotation, so it is left alone.
    if (!isTurnAround) OnTurnForward(runner, false);
  }
}

void PlayerMove::OnFixedUpdate(Player& runner) {
  platform::CharacterController* body = body_.Get();
  if (!body) return;
  const float step = platform::Time::FixedDelta();
  if (isTurnAround) {
    // During a turn the runner follows its changing forward direction at turnSpeed, without
    // steering or gravity, which draws an arc: a turnSpeed of 12 over a turnTime of 0.5 makes it 6
    // long.
    body->Move(Transform().Forward() * turnSpeed * step);
    return;
  }
  if (isDrag_) OnMouseMove(runner);
  const platform::Vector3 forward = Transform().Forward();
  const float speed = runner.CalSpeed();
  // velocity_ holds the distance for one step, not per second. x and z are set afresh each step,
  // while y is carried over so that a fall can build up.
  velocity_.x = forward.x * speed * step;
  velocity_.z = forward.z * speed * step;
  const platform::Vector3 gravity = platform::Physics::Gravity();
  // On water or snow the ray in IsGrounded replaces the controller's own ground test. With ground
  // within kGroundRay below, the runner keeps its height; otherwise it falls with a pull 40 times
  // that of the ordinary case.
  if (runner.IsUpWater() || runner.IsUpSnow()) {
    if (IsGrounded(runner)) {
      velocity_.y = 0;
    } else {
      velocity_ += gravity * step;
    }
  } else if (body->isGrounded()) {
    // A small steady step down keeps the runner pressed to the ground and discards the fall built
    // up in the air.
    velocity_.y = -0.1f;
  } else {
    velocity_ += gravity * step / 40.0f;
  }
  body->Move(velocity_);
}

// Besides testing for ground this refreshes the water effect whenever the real runner is above
// water, so it is not a pure query.
bool PlayerMove::IsGrounded(Player& runner) {
  const auto hit = platform::Physics::Raycast({Transform().Position(), platform::vec::kDown}, kGroundRay,
                                              LayerDefine::LAYERMASK_TERRAIN());
  if (!hit) return false;
  const platform::Collider* collider = hit->collider.Get();
  if (collider && collider->Owner().Tag() == TagsDefine::TagWater && runner.IsRealRunner()) {
    runner.OnWaterEffect(runner.IsUpWater());
  }
  return true;
}

// Turns the drag distance into a yaw off the lane. With a limit of 200 and a maximum of 30
// degrees, a drag of -100 gives -15, and one of 500 is clamped to 30.
void PlayerMove::OnMouseMove(Player& runner) {
  turnBackTween_.Kill(true);
  float dx = PrimaryPointer::Position().x - dragStart_.x;
  if (isColliderWall_ && runner.WallTran()) {
    // The wall's side is known only from its object name, compared in lower case. A drag toward
    // that side is ignored; any other clears the flag, which lets CheckTriggerWall search again.
    const std::string wall = ToLower(runner.WallTran()->Owner().Name());
    const bool towardLeft = dx < 0 && wall.find("left wall") != std::string::npos;
    const bool towardRight = dx > 0 && wall.find("right wall") != std::string::npos;
    if (towardLeft || towardRight) return;
    isColliderWall_ = false;
  }
  const float limit = runner.MAXMouseDistance();
  if (limit <= 0) return;
  dx = std::clamp(dx, -limit, limit);
  // Stopping the slope tween does not lose the pitch: its target is already in eulerAngles.x, and
  // ApplyRotation sets it at once.
  slopeTween_.Kill(true);
  eulerAngles.y = forwardAngle.y + runner.MAXRotate() * dx / limit;
  ApplyRotation();
}

void PlayerMove::OnTurnForward(Player& runner, bool atOnce) {
  // During a spin the rotation belongs to the spin tween.
  if (!runner.CanMove()) return;
  turnBackTween_.Kill(true);
  const float yaw = Normalize360(Transform().EulerAnglesWorld().y);
  const float d = yaw <= 180 ? yaw : 360 - yaw;
  eulerAngles.y = forwardAngle.y;
  // Without a maximum angle the duration below would divide by zero, so the runner faces the lane
  // at once.
  if (atOnce || runner.MAXRotate() <= 0) {
    ApplyRotation();
    return;
  }
  turnBackTween_ = platform::Tweens::Rotate(Transform(), eulerAngles, runner.RotateBackTime() * d / runner.MAXRotate());
}

void PlayerMove::OnTurnAround(Player& runner, TurnAroundType type, std::function<void()> end) {
  // A second trigger during a turn is ignored; otherwise the lane would shift by another 90
  // degrees.
  if (isTurnAround) return;
  isColliderWall_ = false;
  // The turn starts exactly along the old lane, and the camera is updated to that rotation before
  // it is attached to the runner.
  FaceLane();
  FollowCamera* camera = FollowCamera::Instance();
  if (camera) camera->OnLateUpdate();
  isTurnAround = true;
  // The drag ends here, so the player must press again to steer after the turn.
  isDrag_ = false;
  // The lane changes at once, not at the end of the tween, so whatever reads it meanwhile gets the
  // new direction. The sum is not wrapped: a fourth right turn gives 360.
  forwardAngle.y += type == TurnAroundType::Right ? 90.0f : -90.0f;
  eulerAngles.y = forwardAngle.y;
  if (runner.IsRealRunner()) {
    if (camera) {
      camera->SetParent(&runner.Transform(), false);
      camera->OnStartTurn(cameraTurnZoom, cameraTurnZoomTime);
    }
    if (PlayerEffectController* effects = runner.Effects()) effects->OnPlayTurnEffect();
  }
  turnTween_ = platform::Tweens::Rotate(Transform(), forwardAngle, turnTime);
  const platform::Handle<PlayerMove> self(this);
  turnTween_.OnComplete([self, end = std::move(end)] {
    PlayerMove* move = self.Get();
    if (!move) return;
    // The flags are cleared before the callback, so it already finds the turn finished.
    move->isColliderWall_ = false;
    move->isTurnAround = false;
    if (end) end();
  });
}

// Levels the runner gradually at the end of a climb. Without a climb marked by OnTerrainTouched it
// does nothing.
void PlayerMove::OnTriggerSlope() {
  if (!isUpSlope) return;
  isUpSlope = false;
  eulerAngles.x = 0;
  TweenSlope(kSlopeSeconds);
}

// Ends a climb at once rather than over time, so that no slope tween runs against the spin after
// an obstacle.
void PlayerMove::OnEndSlopeTween() {
  slopeTween_.Kill(true);
  if (isUpSlope) {
    isUpSlope = false;
    eulerAngles.x = 0;
  }
  ApplyRotation();
}

void PlayerMove::OnControllerColliderHit(const platform::ControllerColliderHit& hit) {
  Player* runner = GetComponent<Player>();
  const platform::Collider* collider = hit.collider.Get();
  if (!runner || !collider) return;
  const platform::SceneObject& touched = collider->Owner();
  if (touched.Layer() == LayerDefine::LAYER_TERRAIN()) {
    OnTerrainTouched(hit, *runner);
    return;
  }
  if (touched.Layer() == LayerDefine::LAYER_OBSTACLE() && touched.Tag() == TagsDefine::TagPushBox) {
    if (platform::Rigidbody* body = hit.rigidbody()) {
      // The push grows with the runner's speed, so a boosted runner shoves a box harder.
      body->AddForce(hit.moveDirection * runner->CalSpeed() * runner->pushBoxForce);
    }
  }
}

void PlayerMove::OnTerrainTouched(const platform::ControllerColliderHit& hit, Player& runner) {
  const platform::SceneObject& touched = hit.collider->Owner();
  // Judged by the wanted pitch, not the one reached so far. Contacts that repeat while a tween
  // runs therefore do not start it again.
  const bool pitched = eulerAngles.x != 0;
  if (touched.Tag() != TagsDefine::TagSlope) {
    if (pitched) {
      eulerAngles.x = 0;
      TweenSlope(kSlopeSeconds);
    }
    if (touched.Tag() == TagsDefine::TagWall) {
      OnTurnForward(runner, false);
      InitStartMousePos();
    }
    return;
  }
  if (pitched) return;
  // On level ground the normal is square to the forward direction and a is 0. For a level runner,
  // a 20 degree climb makes the angle 110 and a 20; the same slope downward gives 70 and -20.
  // Values from -10 to 10 change nothing.
  const float a = AngleBetween(hit.normal, Transform().Forward()) - 90.0f;
  if (a > kSlopeAngle) {
    platform::Console::Info("上坡中...");
    // A negative x tilts the nose up, so a climb subtracts the pitch and a descent adds it.
    eulerAngles.x = forwardAngle.x - kSlopePitch;
    // With the boost on the tilt is set at once instead of over half a second.
    if (runner.IsInNos()) {
      slopeTween_.Kill(true);
      ApplyRotation();
    } else {
      TweenSlope(kSlopeSeconds);
    }
    isUpSlope = true;
  } else if (a < -kSlopeAngle) {
    platform::Console::Info("下坡中...");
    eulerAngles.x = forwardAngle.x + kSlopePitch;
    TweenSlope(kSlopeSeconds);
  }
}

}  // namespace mq::VuvozIvarIrezovo
