// A level turned into objects: the pools of cars and obstacles (named "Movable_WxL" and "Obstacle_i"), the spawner
// with its appear and disappear routines, and the level's life cycle from start through replay to its finish. The
// routines run on the LevelController component and end with it. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "minigames/arcade/uxzuvodar/cars.h"
#include "minigames/arcade/uxzuvodar/level_data.h"
#include "platform/async/task.h"
#include "platform/scene/scene_object.h"

namespace UxZuvoDar {

namespace Services {
class NamedPool;
}
class ObstacleController;
class EnvironmentController;

class LevelPoolHandler {
 public:
  static void InitPools();
  static void InitObstaclePools();
  static void InitMovablePools();
  static Services::NamedPool* GetObstaclePool(const Obstacle& obstacle);
  static Services::NamedPool* GetMovablePool(const MovableObject& movable);
  static void ReturnObstaclesToPool();
  static void ReturnMovablesToPool();
  static void ReturnEverythingToPool();
  static void ResetObstaclesSkinPools(bool spawn);
  static void DeleteObstaclePools();
  static void DeleteMovablesPools();
};

class LevelObjectsSpawner {
 public:
  static std::vector<platform::Handle<MovableController>>& movables();
  static std::vector<platform::Handle<ObstacleController>>& obstacles();
  static std::map<MovableObjectData, MovableController::State>& savedMovables();
  static const platform::Color& Colour(std::size_t index);

  static void SpawnCars(bool scaled);
  static void SpawnObstacles(bool scaled);
  static platform::Task<void> SpawnBounceCars();
  static platform::Task<void> SpawnBounceObstacles();
  static platform::Task<void> HideBounceCars();
  static platform::Task<void> HideBounceObstacles();
  static void DisableMovables();
  static void RemoveCar(MovableController& car);
  static MovableController* GetCar(std::size_t i);
  static std::size_t MovablesCount();
  static bool IsMovablesEmpty();
  static void SetInteractables(const MovableController* car);
  static void ResetInteractables();
  static void SaveCars();
  static void RestoreCarsFromSave();
};

class LevelController : public platform::Behaviour {
  HRX_OBJECT(LevelController, platform::Behaviour, "UxZuvoDar::LevelController")

 public:
  static void Describe(platform::Type<LevelController>& type) {}

  static LevelController* instance();
  static EnvironmentController* Environment();
  static const Level* CurrentLevel();
  static bool IsReplaying();

  static void Init();
  static void InitLevelWithLogo(const Level& level);
  static void InitLevel(const Level& level);
  static void InitLevelWithTransition(const Level& level);
  static void LoadObstaclesAndCars();
  static void FinishLevel();
  static void ReplayLevel();
  static void MovableFinished(MovableController& car);
  static void DestroyLevel();
  static void ResetEnvironment();
  static platform::Vector3 GetFinishPosition(const platform::Transform* road);
  static bool IsOtherFinishingMovableClose(const MovableController& current);
  // Starts a routine on the controller (nothing without one).
  static platform::RoutineHandle Run(platform::Task<void> task, std::string name = {});

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace UxZuvoDar
