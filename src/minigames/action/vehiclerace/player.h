// A runner of the race, the player's or the AI's: the Player behaviour (its parts, speed, pickups, hits, nitro and
// invincibility, water and snow, walls and turn-arounds) and its PlayerMove motion behaviour over the engine's
// character body. A runner moves forward along its lane heading at its speed once the run starts; the player steers
// by dragging, the steering angle following the drag distance, and releasing turns the runner back. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "minigames/action/vehiclerace/ai_player.h"
#include "minigames/action/vehiclerace/collectable.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/vehicle.h"
#include "platform/math/math.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace mq::VuvozIvarIrezovo {

class Collectable;
class PlayerMove;

enum class PlayerType : std::int32_t { RealRunner = 0, AIRunner = 1 };
enum class TurnAroundType : std::int32_t { Left = 0, Right = 1 };

class Player : public platform::Behaviour {
  HRX_OBJECT(Player, platform::Behaviour, "mq::VuvozIvarIrezovo::Player")

 public:
  static void Describe(platform::Type<Player>& type);

  // Speed, set on the runner templates.
  std::int32_t moveSpeed = 0;  // base movement speed, world units a second
  std::int32_t UISpeed = 0;    // base HUD speed
  float AISpeed = 1;           // the AI's factor from its level row; 1 for the player's runner
  float nosCoefficient = 1;
  float nosTime = 1;                // seconds
  std::int32_t invincibleTime = 3;  // seconds
  float cameraZoomOutTime = 0.15f;
  float cameraZoomInTime = 0.3f;
  // Steering.
  float maxRotate = 30;          // degrees: the largest deviation from the lane heading
  float maxMouseDistance = 100;  // pixels at a screen width of 720 that give full steering
  float rotateBackTime = 0.2f;   // seconds to turn back from a deviation of maxRotate
  PlayerType runnerType = PlayerType::RealRunner;
  float pushBoxForce = 6;

  // Speed, pickups and hits.
  float CalSpeed() const;
  float MoveSpeed() const { return CalSpeed(); }
  // The movement speed without the AI's state rules.
  float RealSpeed() const;
  void UpdateSpeed(bool playEffect);
  void OnTriggerCollectable(Collectable& pickup);
  void OnTriggerObstacle();
  void OnTriggerNox();
  bool IsInInvincible() const { return curInvincibleTime < static_cast<float>(invincibleTime); }
  void OnCreatePart(const std::string& model);
  bool IsInNos() const { return isNos_; }
  bool IsUpWater() const;

  // Motion.
  void OnTurnAround(TurnAroundType type);
  void OnTriggerSlope();
  void EnterWater();
  void EnterSnow();
  void DelWater();
  void DelSnow();
  void OnWaterEffect(bool up);
  void OnSnowEffect(bool up);
  void CheckTriggerWall();
  bool CheckCanWater() const;
  bool CheckCanSnow() const;

  platform::Transform* WallTran() const { return wallTran_.Get(); }
  void SetWallTran(platform::Transform* wall) { wallTran_ = wall; }
  float MAXRotate() const { return maxRotate; }
  float MAXMouseDistance() const;
  PlayerType RunnerType() const { return runnerType; }
  bool IsRealRunner() const { return runnerType == PlayerType::RealRunner; }
  bool IsUpSnow() const { return isUpSnow; }
  float RotateBackTime() const { return rotateBackTime; }
  bool CanMove() const { return canMove_; }
  // Moving along the track: the race runs and no hit spin holds the runner.
  bool IsRunning() const { return Playing() && canMove_; }
  std::int32_t CurSpeed() const { return curSpeed; }
  float CurInvincibleTime() const { return curInvincibleTime; }
  float NosClock() const { return nosClock_; }

  PlayerMove* Move() const { return move_.Get(); }
  PlayerCollectable* Collectables() const { return collectable_.Get(); }
  AIPlayer* Ai() const { return ai_.Get(); }
  VehicleController* Vehicle() const { return vehicle_.Get(); }
  PlayerEffectController* Effects() const { return effects_.Get(); }
  PlayerFadeOut* FadeOut() const { return fadeOut_.Get(); }
  PlayerAnimator* Animator() const { return animator_.Get(); }
  PlayerAudioManager* Audio() const { return audio_.Get(); }

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnLateFrame() override;
  void OnStartGame();
  void OnRunnerReset();
  void RunTimers();
  void Spin();
  void ThrowPart(platform::SceneObject& part, platform::Vector3 forward);
  bool Playing() const;

  float curInvincibleTime = 2147483648.0f;  // far past invincibleTime: a new runner is not invincible
  bool isNos_ = false;
  float nosClock_ = 0;
  std::int32_t curSpeed = 0;
  platform::Vector3 hitForward_{0, 0, 1};
  bool isUpSnow = false;
  bool isUpWater = false;
  bool canMove_ = true;
  platform::Handle<platform::Transform> wallTran_;
  platform::Tween spinTween_;

  platform::Handle<PlayerMove> move_;
  platform::Handle<PlayerCollectable> collectable_;
  platform::Handle<AIPlayer> ai_;
  platform::Handle<PlayerEffectController> effects_;
  platform::Handle<VehicleController> vehicle_;
  platform::Handle<PlayerAnimator> animator_;
  platform::Handle<PlayerFadeOut> fadeOut_;
  platform::Handle<PlayerAudioManager> audio_;
};

class PlayerMove : public platform::Behaviour {
  HRX_OBJECT(PlayerMove, platform::Behaviour, "mq::VuvozIvarIrezovo::PlayerMove")

 public:
  static void Describe(platform::Type<PlayerMove>& type);

  float turnSpeed = 40;  // forward speed during a turn-around
  float turnTime = 1.2f;
  float cameraTurnZoom = 10;
  float cameraTurnZoomTime = 0.3f;

  void OnUpdate(Player& runner);
  void OnFixedUpdate(Player& runner);
  void OnMouseMove(Player& runner);
  void OnTurnForward(Player& runner, bool atOnce);
  void OnTurnAround(Player& runner, TurnAroundType type, std::function<void()> end);
  void OnTriggerSlope();
  void OnEndSlopeTween();
  bool IsGrounded(Player& runner);
  void OnMouseIn(bool drag) { isDrag_ = drag; }
  void InitStartMousePos();

  platform::Vector3 ForwardAngle() const { return forwardAngle; }
  platform::Vector3 EulerAngles() const { return eulerAngles; }
  bool IsTurnAround() const { return isTurnAround; }
  bool IsColliderWall() const { return isColliderWall_; }
  void SetColliderWall(bool contact) { isColliderWall_ = contact; }
  bool IsDrag() const { return isDrag_; }
  bool IsUpSlope() const { return isUpSlope; }
  platform::Vector3 Velocity() const { return velocity_; }
  platform::CharacterController* Body() const { return body_.Get(); }
  // Turns the runner at once to its rotation (eulerAngles).
  void ApplyRotation();
  // Turns the runner at once to its lane heading.
  void FaceLane();
  // A rotation tween to eulerAngles over `seconds`; a running slope tween is finished first.
  void TweenSlope(float seconds);

 private:
  void OnCreate() override;
  void OnControllerColliderHit(const platform::ControllerColliderHit& hit) override;
  void OnTerrainTouched(const platform::ControllerColliderHit& hit, Player& runner);

  platform::Handle<platform::CharacterController> body_;
  bool isDrag_ = false;
  platform::Vector2 dragStart_{0, 0};
  platform::Vector3 eulerAngles{0, 0, 0};
  platform::Vector3 forwardAngle{0, 0, 0};
  bool isUpSlope = false;
  bool isTurnAround = false;
  bool isColliderWall_ = false;
  platform::Tween turnBackTween_;
  platform::Tween slopeTween_;
  platform::Tween turnTween_;
  platform::Vector3 velocity_{0, 0, 0};
};

}  // namespace mq::VuvozIvarIrezovo
