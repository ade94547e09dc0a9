// A live bridge level: its fixed anchors, cars, balloons, goal and lose areas, camera poses, water, middle piece
// and start animations, collected from below its root; when begun it wires the areas and cars to its judge, which
// decides win or loss a second after each car event. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "minigames/bridge/game/config_mgr.h"
#include "minigames/bridge/grid/grid_point.h"
#include "minigames/bridge/level/level_parts.h"

namespace RaruzaDevi::QoVedeRedodu {

class PolyLevel : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel")

 public:
  static void Describe(platform::Type<PolyLevel>& type);
  static constexpr float kJudgeDelay = 1;
  static constexpr float kTestWinSeconds = 3;

  int levelIndex = 0;
  std::string mapJson;  // the built-in construction; empty: the player's own
  platform::Handle<ZelG::Level::ZelLevel> zelLevel;
  std::vector<platform::Handle<GridPoint>> gridPoints;
  std::vector<platform::Handle<PolyLevel_Car>> cars;
  std::vector<platform::Handle<PolyLevel_Balloon>> ballons;
  std::vector<platform::Handle<PolyLevel_WinLoseCollider>> winColliders;
  std::vector<platform::Handle<PolyLevel_WinLoseCollider>> loseColliders;
  platform::Handle<PolyLevel_Cam> cam3D;
  platform::Handle<PolyLevel_Cam> cam2D;
  platform::Handle<PolyLevel_Water> water;
  platform::Handle<PolyLevel_Mid> mid;
  std::vector<platform::Handle<PolyLevel_Animation>> animations;
  bool isRunning = false;
  bool win = false;
  std::vector<platform::Vector2> gridPointPos;  // the anchors' grid positions
  PolyLevelConfig config;

  std::optional<std::string> levelGuid() const;
  // Restores the level objects from their data and collects the parts.
  void Init();
  void BeginLevel();
  platform::Task<void> StartAnimation();
  void OnToData();
  // The level number from a name "PolyLevel-<n>"; a name that does not parse leaves it.
  void OnEditorChange();

  void OnWinColliderEnter(platform::Collider2D& collider);
  void OnLoseColliderEnter(platform::Collider2D& collider);
  void OnCarCollideEnvObj(PolyLevel_Car& car);
  void OnSetNotMoving(PolyLevel_Car& car);

 private:
  void CollectParts();
  static PolyLevel_Car* CarOf(platform::Collider2D& collider);
  void StartJudge(float time);
  platform::Task<void> JudgeCore(float time);
  void PlayWinCelebration();
};

}  // namespace RaruzaDevi::QoVedeRedodu
