// The AI rival: an ordinary runner steered by this behaviour. It looks ahead, dodges obstacles, steers toward parts
// it wants and, when its level row asks for it, adapts its speed to the gap between the runners: it catches up when
// far behind, keeps the player's pace once close, and slows down when far ahead. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace mq::VuvozIvarIrezovo {

class Player;
class PlayerMove;
struct LevelStaticItem;

enum class AiState : std::int32_t { Normal = 0, RunAfter = 1, RunAfterStay = 2, SlowWait = 3 };

class AIPlayer : public platform::Behaviour {
  HRX_OBJECT(AIPlayer, platform::Behaviour, "mq::VuvozIvarIrezovo::AIPlayer")

 public:
  static void Describe(platform::Type<AIPlayer>& type);

  static constexpr float kRunAfterGap = 50;      // the player this far ahead: catch up
  static constexpr float kRunAfterStayGap = 17;  // caught up to this: keep pace
  static constexpr float kNormalGap = 11;        // this close while keeping pace: back to normal
  static constexpr float kSlowWaitGap = 95;      // the AI this far ahead: wait

  float warmingDistance = 20;  // look-ahead distance

  AiState CurState() const { return curState_; }
  void SetCurState(AiState state) { curState_ = state; }
  float RunAfterStaySpeed() const { return runAfterStaySpeed_; }
  platform::SceneObject* Target() const { return target_.Get(); }
  bool Manoeuvre() const { return manoeuvre_; }
  platform::SceneObject* IgnoredPickup() const { return ignoredPickup_.Get(); }
  platform::SceneObject* IgnoredObstacle() const { return ignoredObstacle_.Get(); }

  // The AI runner's movement speed under its state, from `base` (its own speed formula).
  float SpeedFor(float base);
  // The speed rule of a state: from the AI's own base speed, the player's speed and the gap (player's distance -
  // AI's distance). Keeping pace ends (nullopt) once the player is no faster than the AI's base.
  static std::optional<float> SpeedRule(AiState state, float gap, float base, float playerSpeed);
  // The state rules of one late step for a gap (player's distance - AI's distance).
  void UpdateState(float gap);
  void CheckCollectable();
  platform::SceneObject* GetTargetByLevel(const std::vector<platform::SceneObject*>& candidates,
                                          platform::Vector3 position) const;
  void OnTriggerCollectable();
  void OnRunAfterEnd();
  void CheckAiVehicle();

 private:
  void OnCreate() override;
  void OnFixedStep() override;
  void OnLateFrame() override;
  Player* Runner() const;
  const LevelStaticItem* Row() const;
  void ReleaseTarget();
  void FaceLane();
  void TurnBy(float yawDegrees, float seconds, bool endManoeuvre);
  void LookAhead(Player& runner);

  platform::Handle<platform::SceneObject> target_;
  platform::Handle<PlayerMove> move_;
  bool manoeuvre_ = false;
  platform::Handle<platform::SceneObject> ignoredPickup_;
  platform::Handle<platform::SceneObject> ignoredObstacle_;
  AiState curState_ = AiState::Normal;
  float runAfterStaySpeed_ = 0;
  platform::Tween rotateTween_;
};

}  // namespace mq::VuvozIvarIrezovo
