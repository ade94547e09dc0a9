/*
 * Fills the car park with a level's cars and obstacles, animates them in and out, and carries a
 * level through start, win, replay and change of skin. Each object comes from a named pool chosen
 * by its kind, so the pools must exist before anything spawns: a kind without a pool is skipped
 * silently. The spawners take the level from the shared state, so its pointer is set before they
 * run. That state also holds the lists of cars and obstacles in play, which the routines, the win
 * check and the finishing rules read. The animated steps are coroutines owned by the controller
 * instance, and without an instance none of them start.
 */
#include "minigames/arcade/uxzuvodar/level_controller.h"

#include <string>

#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/rules.h"
#include "minigames/arcade/uxzuvodar/scenery.h"
#include "minigames/arcade/uxzuvodar/services/easing.h"
#include "minigames/arcade/uxzuvodar/services/named_pools.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics.h"

namespace UxZuvoDar {

HRX_REGISTER(LevelController);

namespace {

using Services::EaseFunction;
using Services::NamedPool;
using Services::Pools;

// How many objects each obstacle or car pool is created with.
constexpr int kPoolSize = 5;
// Enough for the largest win (3 x 25 coins) without making more while they rain.
constexpr int kCoinPoolSize = 75;
// Equals the length of Grow and of Shrink (0.15 + 0.35 s), so a wait that ends with it outlasts
// the tween started last.
constexpr float kSettleSeconds = 0.5f;
// Counted from the start of spawning, not from its end, so it does not depend on how many cars the
// level has.
constexpr float kTouchDelaySeconds = 1.0f;

// The pool maps are keyed by the address of a kind in the level database, so a kind is found only
// through that same object, not through an equal copy.
struct LevelState {
  std::map<const Obstacle*, std::string> obstaclePools;
  std::map<const MovableObject*, std::string> movablePools;
  std::vector<platform::Handle<MovableController>> movables;
  std::vector<platform::Handle<ObstacleController>> obstacles;
  std::map<MovableObjectData, MovableController::State> saved;
  platform::Handle<LevelController> instance;
  platform::Handle<EnvironmentController> environment;
  // Not owned: the level handed to the Init methods must outlive its time as the current one.
  const Level* currentLevel = nullptr;
  bool isReplaying = false;
  // Both replay routines are kept so that ReplayLevel can stop a replay still under way before it
  // starts another.
  platform::RoutineHandle replayCoroutine;
  platform::RoutineHandle obstacleCoroutine;
  // The coins' layer, while the game keeps it from meeting itself, and whether it met itself before.
  int coinLayer = -1;
  bool coinLayerMetItself = true;
};
platform::RunLocal<LevelState> g_level;

const platform::Color kColours[] = {
    platform::Color(105 / 255.0f, 56 / 255.0f, 0, 1),
    platform::Color(42 / 255.0f, 82 / 255.0f, 105 / 255.0f, 1),
    platform::Color(75 / 255.0f, 105 / 255.0f, 59 / 255.0f, 1),
    platform::Color(105 / 255.0f, 101 / 255.0f, 27 / 255.0f, 1),
    platform::Color(105 / 255.0f, 6 / 255.0f, 0, 1),
};

NamedPool* PoolNamed(const std::string& name) { return Pools::Find(name); }

// Expects a transform at scale zero, as the spawners leave it with `scaled` false. It reaches half
// size in 0.15 s, then full size in 0.35 s with a slight overshoot.
void Grow(platform::Transform& transform) {
  auto sequence = platform::Tweens::Sequence();
  sequence.SetTarget(platform::Handle<platform::Object>(&transform));
  sequence.Append(Services::ScaleTo(transform, platform::Vector3(0.5f), 0.15f, EaseFunction::Linear));
  sequence.Append(Services::ScaleTo(transform, platform::Vector3(1.0f), 0.35f, EaseFunction::BackOut));
}

// The reverse of Grow: half size in 0.35 s, then nothing in 0.15 s. `done` runs half a second
// later, when the item may already be destroyed, so the callback holds a handle and skips `done`
// if the item is gone.
template <typename T>
void Shrink(T& item, std::function<void(T&)> done) {
  platform::Transform& transform = item.Transform();
  auto sequence = platform::Tweens::Sequence();
  sequence.SetTarget(platform::Handle<platform::Object>(&transform));
  sequence.Append(Services::ScaleTo(transform, platform::Vector3(0.5f), 0.35f, EaseFunction::BackIn));
  sequence.Append(Services::ScaleTo(transform, platform::Vector3(0.0f), 0.15f, EaseFunction::Linear));
  const platform::Handle<T> handle(&item);
  sequence.AppendCallback([handle, done] {
    if (T* alive = handle.Get()) done(*alive);
  });
}

// Rises with each object from 0.75 to just below 1.25: four objects give 0.75, 0.875, 1.0 and
// 1.125. `n` must not be zero, which holds for callers inside a loop over `n` items.
float Pitch(std::size_t i, std::size_t n) { return 0.75f + 0.5f * static_cast<float>(i) / static_cast<float>(n); }

// Skin models and the database's obstacle kinds are matched by position alone, so both lists must
// keep the same order. Gives null without a skin, or when the skin has fewer models than `i`
// needs.
platform::SceneObject* ObstacleModel(std::size_t i) {
  EnvironmentSkinProduct* skin = GameController::EnvironmentSkinProduct();
  if (!skin || i >= skin->obstacleModels.size()) return nullptr;
  return skin->obstacleModels[i].obstaclePrefab.Get();
}

template <typename T>
void DropGone(std::vector<platform::Handle<T>>& list) {
  std::erase_if(list, [](const platform::Handle<T>& h) { return !h; });
}

}  // namespace

// ---- LevelPoolHandler ----

void LevelPoolHandler::InitPools() {
  // This forgets only the names; the pools themselves are removed by the Delete methods.
  g_level->obstaclePools.clear();
  g_level->movablePools.clear();
  InitObstaclePools();
  InitMovablePools();
  if (const auto assets = GameController::InstalledAssets(); assets && assets->coinPrefab) {
    Pools::Create(CoinsRain::kPoolName, assets->coinPrefab, kCoinPoolSize);
    // A coin resting on another never touches the floor, so it would never be pulled in.
    if (g_level->coinLayer < 0) {
      // Recorded once, while the layer is still -1: a second InitPools would otherwise take the
      // game's own setting for the earlier one, and OnDestroy would restore the wrong value.
      g_level->coinLayer = assets->coinPrefab->Layer();
      g_level->coinLayerMetItself = !platform::Physics::GetIgnoreLayerCollision(g_level->coinLayer, g_level->coinLayer);
      platform::Physics::IgnoreLayerCollision(g_level->coinLayer, g_level->coinLayer);
    }
  }
}

void LevelPoolHandler::InitObstaclePools() {
  const LevelDatabase& database = GameController::GetLevelDatabase();
  for (int i = 0; i < database.ObstaclesCount(); ++i) {
    const std::string name = "Obstacle_" + std::to_string(i);
    Pools::Create(name, ObstacleModel(static_cast<std::size_t>(i)), kPoolSize);
    // Level data points at these same database objects, which is how GetObstaclePool gets from an
    // obstacle in a level to its pool.
    g_level->obstaclePools[database.obstacles[static_cast<std::size_t>(i)].get()] = name;
  }
}

void LevelPoolHandler::InitMovablePools() {
  for (const auto& kind : GameController::GetLevelDatabase().movableObjects) {
    // A kind of size 1 by 2 gets the pool "Movable_1x2". Pools are looked up by name, so two kinds
    // have separate pools only if their sizes differ.
    const std::string name = "Movable_" + std::to_string(kind->size[0]) + "x" + std::to_string(kind->size[1]);
    Pools::Create(name, kind->MovablePrefab(), kPoolSize);
    g_level->movablePools[kind.get()] = name;
  }
}

// Null for a kind that has no pool; the spawners then leave that obstacle out.
NamedPool* LevelPoolHandler::GetObstaclePool(const Obstacle& obstacle) {
  auto it = g_level->obstaclePools.find(&obstacle);
  return it == g_level->obstaclePools.end() ? nullptr : PoolNamed(it->second);
}

NamedPool* LevelPoolHandler::GetMovablePool(const MovableObject& movable) {
  auto it = g_level->movablePools.find(&movable);
  return it == g_level->movablePools.end() ? nullptr : PoolNamed(it->second);
}

void LevelPoolHandler::ReturnObstaclesToPool() {
  for (const auto& [kind, name] : g_level->obstaclePools) {
    if (NamedPool* pool = PoolNamed(name)) pool->ReturnAll();
  }
}

void LevelPoolHandler::ReturnMovablesToPool() {
  for (const auto& [kind, name] : g_level->movablePools) {
    if (NamedPool* pool = PoolNamed(name)) pool->ReturnAll();
  }
}

void LevelPoolHandler::ReturnEverythingToPool() {
  ReturnObstaclesToPool();
  ReturnMovablesToPool();
}

// Rebuilds the obstacle pools from the models of the skin now selected. Objects go back before
// their pools are deleted, and the deletion needs the old names, so the map is refilled only
// afterwards. With `spawn`, the current level's obstacles reappear at full size without animation.
void LevelPoolHandler::ResetObstaclesSkinPools(bool spawn) {
  ReturnObstaclesToPool();
  DeleteObstaclePools();
  InitObstaclePools();
  if (spawn) LevelObjectsSpawner::SpawnObstacles(true);
}

// Clears the map only after the loop, since it holds the only list of the names to delete.
void LevelPoolHandler::DeleteObstaclePools() {
  for (const auto& [kind, name] : g_level->obstaclePools) Pools::Delete(name);
  g_level->obstaclePools.clear();
}

void LevelPoolHandler::DeleteMovablesPools() {
  for (const auto& [kind, name] : g_level->movablePools) Pools::Delete(name);
  g_level->movablePools.clear();
}

// ---- LevelObjectsSpawner ----

std::vector<platform::Handle<MovableController>>& LevelObjectsSpawner::movables() { return g_level->movables; }
std::vector<platform::Handle<ObstacleController>>& LevelObjectsSpawner::obstacles() { return g_level->obstacles; }
std::map<MovableObjectData, MovableController::State>& LevelObjectsSpawner::savedMovables() { return g_level->saved; }
// Colours repeat after five, so car 6 gets the same one as car 1. The divisor must match the
// length of kColours.
const platform::Color& LevelObjectsSpawner::Colour(std::size_t index) { return kColours[index % 5]; }

// With `scaled` false the cars stand in place at scale zero, waiting for Grow. Entries whose kind,
// pool or controller is absent are skipped, so the list can be shorter than the level's.
void LevelObjectsSpawner::SpawnCars(bool scaled) {
  // A level started without its logo spawns at once and again as it starts: the first copies go back, or they would
  // stand in the car park outside the list.
  for (const auto& car : g_level->movables) {
    if (car) car->Disable();
  }
  g_level->movables.clear();
  const Level* level = LevelController::CurrentLevel();
  if (!level) return;
  for (std::size_t i = 0; i < level->movableObjects.size(); ++i) {
    const MovableObjectData& data = level->movableObjects[i];
    NamedPool* pool = data.movableObject ? LevelPoolHandler::GetMovablePool(*data.movableObject) : nullptr;
    platform::SceneObject* object = pool ? pool->Get() : nullptr;
    auto* car = object ? object->GetComponent<MovableController>() : nullptr;
    if (!car) continue;
    // The colour follows the car's index in the level, not in the list, so a skipped entry does
    // not shift the colours of the others.
    car->Init(data, Colour(i));
    object->Transform().SetLocalScale(platform::Vector3(scaled ? 1.0f : 0.0f));
    g_level->movables.push_back(car);
  }
}

// Works like SpawnCars: the previous obstacles are disabled first, and `scaled` chooses between
// full size at once and zero for the bounce.
void LevelObjectsSpawner::SpawnObstacles(bool scaled) {
  for (const auto& obstacle : g_level->obstacles) {
    if (obstacle) obstacle->Disable();
  }
  g_level->obstacles.clear();
  const Level* level = LevelController::CurrentLevel();
  if (!level) return;
  for (std::size_t i = 0; i < level->ObstaclesCount(); ++i) {
    const ObstacleData& data = level->GetObstacle(i);
    NamedPool* pool = data.obstacle ? LevelPoolHandler::GetObstaclePool(*data.obstacle) : nullptr;
    platform::SceneObject* object = pool ? pool->Get() : nullptr;
    auto* obstacle = object ? object->GetComponent<ObstacleController>() : nullptr;
    if (!obstacle) continue;
    // Init runs with the obstacle at full size, whatever scale its last use left on it; the scale
    // asked for is set only afterwards.
    object->Transform().SetLocalScale(platform::Vector3(1.0f));
    obstacle->Init(data);
    object->Transform().SetLocalScale(platform::Vector3(scaled ? 1.0f : 0.0f));
    g_level->obstacles.push_back(obstacle);
  }
}

// Starts the cars growing one after another, each with a higher sound, and ends only once the last
// has settled.
platform::Task<void> LevelObjectsSpawner::SpawnBounceCars() {
  SpawnCars(false);
  // A copy, because the shared list can change while the routine waits; a car destroyed meanwhile
  // only leaves an empty handle, which is skipped.
  const auto cars = g_level->movables;
  const std::size_t n = cars.size();
  const float pause = Rules::StepPause(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (MovableController* car = cars[i].Get()) Grow(car->Transform());
    GameAudioController::PlayBounceSpawn(Pitch(i, n));
    co_await platform::WaitSeconds(pause);
  }
  // Comes on top of the pauses in the loop: four cars with a pause of 0.1 s take 0.4 s to start
  // and then wait another 0.9 s, 1.3 s in all.
  if (n > 0) co_await platform::WaitSeconds(pause * static_cast<float>(n) + kSettleSeconds);
}

// Unlike the cars' version it has no settling wait, so it ends one pause after the last obstacle
// starts to grow.
platform::Task<void> LevelObjectsSpawner::SpawnBounceObstacles() {
  SpawnObstacles(false);
  const auto list = g_level->obstacles;
  const std::size_t n = list.size();
  const float pause = Rules::StepPause(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (ObstacleController* obstacle = list[i].Get()) Grow(obstacle->Transform());
    GameAudioController::PlayBounceSpawn(Pitch(i, n));
    co_await platform::WaitSeconds(pause);
  }
}

// Shrinks the cars still in the list one by one; each is disabled by its own callback as its tween
// ends.
platform::Task<void> LevelObjectsSpawner::HideBounceCars() {
  const auto cars = g_level->movables;
  const std::size_t n = cars.size();
  const float pause = Rules::StepPause(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (MovableController* car = cars[i].Get()) {
      Shrink<MovableController>(*car, [](MovableController& shrunk) {
        // Hidden before its scale is restored, or the car would flash up at full size. The scale
        // has to be restored so that the pooled object is not left at zero.
        shrunk.Owner().SetActive(false);
        shrunk.Transform().SetLocalScale(platform::Vector3(1.0f));
        shrunk.Disable();
      });
    }
    GameAudioController::PlayBounceHide(Pitch(i, n));
    co_await platform::WaitSeconds(pause);
  }
  if (n > 0) co_await platform::WaitSeconds(pause * static_cast<float>(n) + kSettleSeconds);
  // Cleared only after the wait, when the shrinking is over. A routine stopped before this point
  // leaves the list filled, so the next hide still finds the cars.
  g_level->movables.clear();
}

platform::Task<void> LevelObjectsSpawner::HideBounceObstacles() {
  const auto list = g_level->obstacles;
  const std::size_t n = list.size();
  const float pause = Rules::StepPause(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (ObstacleController* obstacle = list[i].Get()) {
      Shrink<ObstacleController>(*obstacle, [](ObstacleController& shrunk) {
        shrunk.Owner().SetActive(false);
        shrunk.Transform().SetLocalScale(platform::Vector3(1.0f));
        // The object will be used again, so a tilt still running must not carry over into its next
        // use.
        shrunk.IsTilting = false;
        platform::Routines::StopAll(&shrunk);
      });
    }
    GameAudioController::PlayBounceHide(Pitch(i, n));
    co_await platform::WaitSeconds(pause);
  }
  if (n > 0) co_await platform::WaitSeconds(pause * static_cast<float>(n) + kSettleSeconds);
  g_level->obstacles.clear();
  // The callbacks above only hide the obstacles; this is what gives them back to their pools, once
  // the wait has let the last one finish shrinking.
  LevelPoolHandler::ReturnObstaclesToPool();
}

void LevelObjectsSpawner::DisableMovables() {
  for (const auto& car : g_level->movables) {
    if (car) car->Disable();
  }
}

// Takes the car off the list as well as disabling it, which lets MovableFinished tell straight
// afterwards whether it was the last.
void LevelObjectsSpawner::RemoveCar(MovableController& car) {
  std::erase_if(g_level->movables, [&car](const auto& h) { return h.Get() == &car; });
  car.Disable();
}

MovableController* LevelObjectsSpawner::GetCar(std::size_t i) {
  return i < g_level->movables.size() ? g_level->movables[i].Get() : nullptr;
}

std::size_t LevelObjectsSpawner::MovablesCount() { return g_level->movables.size(); }
bool LevelObjectsSpawner::IsMovablesEmpty() { return g_level->movables.empty(); }

// Leaves one car responsive and locks the others; null locks them all. ResetInteractables undoes
// it.
void LevelObjectsSpawner::SetInteractables(const MovableController* car) {
  for (const auto& each : g_level->movables) {
    if (each) each->SetInteractable(each.Get() == car);
  }
}

void LevelObjectsSpawner::ResetInteractables() {
  for (const auto& each : g_level->movables) {
    if (each) each->SetInteractable(true);
  }
}

// Moves the cars out of play into the saved map, replacing any earlier save. Each state is taken
// before its car is disabled, and the list ends up empty, as RestoreCarsFromSave expects.
void LevelObjectsSpawner::SaveCars() {
  g_level->saved.clear();
  for (const auto& car : g_level->movables) {
    if (!car) continue;
    g_level->saved[car->Data] = car->CreateState();
    car->Disable();
  }
  g_level->movables.clear();
}

// Takes fresh objects from the pools and gives them the saved states. It adds to the list without
// clearing it and keeps the save, so calling it twice in a row would put each car in twice. The
// cars come back in the map's order, not the level's.
void LevelObjectsSpawner::RestoreCarsFromSave() {
  for (const auto& [data, state] : g_level->saved) {
    NamedPool* pool = data.movableObject ? LevelPoolHandler::GetMovablePool(*data.movableObject) : nullptr;
    platform::SceneObject* object = pool ? pool->Get() : nullptr;
    auto* car = object ? object->GetComponent<MovableController>() : nullptr;
    if (!car) continue;
    car->Init(state, data);
    g_level->movables.push_back(car);
  }
}

// ---- LevelController ----

LevelController* LevelController::instance() { return g_level->instance.Get(); }
EnvironmentController* LevelController::Environment() { return g_level->environment.Get(); }
const Level* LevelController::CurrentLevel() { return g_level->currentLevel; }
bool LevelController::IsReplaying() { return g_level->isReplaying; }

void LevelController::OnCreate() { g_level->instance = this; }

// Gives up the instance only if it is still this one, so a controller created since then stays
// registered.
void LevelController::OnDestroy() {
  if (g_level->instance.Get() == this) g_level->instance.Reset();
  if (g_level->coinLayer >= 0) {
    // The last argument says whether to ignore: if coins met each other before, it is false and
    // they collide again. Setting the layer to -1 lets a later InitPools record the setting
    // afresh.
    platform::Physics::IgnoreLayerCollision(g_level->coinLayer, g_level->coinLayer, !g_level->coinLayerMetItself);
    g_level->coinLayer = -1;
  }
}

// Ties the routine to the controller. Without a controller nothing is started and the handle
// returned is empty.
platform::RoutineHandle LevelController::Run(platform::Task<void> task, std::string name) {
  LevelController* controller = instance();
  if (!controller) return {};
  return platform::Routines::Start(controller, std::move(task), std::move(name));
}

// Must come before any level is started, since it makes the environment and the pools. Without a
// skin prefab there is no new environment, which is why callers check Environment() for null.
void LevelController::Init() {
  EnvironmentSkinProduct* skin = GameController::EnvironmentSkinProduct();
  if (skin && skin->skinPrefab) {
    platform::SceneObject& made =
        platform::SceneObject::Clone(*skin->skinPrefab, nullptr, skin->skinPrefab->Name() + "(Clone)");
    made.SetActive(true);
    g_level->environment = made.GetComponent<EnvironmentController>();
  }
  LevelPoolHandler::InitPools();
}

// Prepares the scene with its logo but spawns nothing; cars and obstacles come with
// LoadObstaclesAndCars.
void LevelController::InitLevelWithLogo(const Level& level) {
  g_level->currentLevel = &level;
  if (EnvironmentController* environment = Environment()) environment->HideWinPanel();
  if (EnvironmentController* environment = Environment()) environment->Init(level, true);
  g_level->isReplaying = false;
  LevelPoolHandler::ReturnEverythingToPool();
}

// Puts the whole level in place at once, without animation. Everything returns to the pools before
// spawning so that the same objects can be used again, and the cars exist before the tutorial is
// set up, because its steps hold handles to them.
void LevelController::InitLevel(const Level& level) {
  g_level->currentLevel = &level;
  if (EnvironmentController* environment = Environment()) environment->HideWinPanel();
  if (EnvironmentController* environment = Environment()) environment->Init(level, false);
  LevelPoolHandler::ReturnEverythingToPool();
  LevelObjectsSpawner::SpawnObstacles(true);
  g_level->isReplaying = false;
  LevelObjectsSpawner::SpawnCars(true);
  TutorialController::Init(level);
}

namespace {

platform::Task<void> EnableTouchLater() {
  co_await platform::WaitSeconds(kTouchDelaySeconds);
  UITouchHandler::Enabled() = true;
  // The level is read after the wait, so the tutorial is set up for whichever level is current by
  // then.
  if (const Level* level = LevelController::CurrentLevel()) TutorialController::Init(*level);
}

// Runs alongside CarReplay. It turns touch on at its end, which matters when FinishLevel had
// switched it off.
platform::Task<void> ObstacleReplay() {
  co_await LevelObjectsSpawner::HideBounceObstacles();
  co_await LevelObjectsSpawner::SpawnBounceObstacles();
  UITouchHandler::Enabled() = true;
}

// The flag covers the whole routine, so ReplayLevel can tell a replay in progress. Cars that had
// already driven off return too, because spawning starts from the level's data and not from the
// list.
platform::Task<void> CarReplay() {
  g_level->isReplaying = true;
  co_await LevelObjectsSpawner::HideBounceCars();
  co_await LevelObjectsSpawner::SpawnBounceCars();
  if (const Level* level = LevelController::CurrentLevel()) CameraController::ChangeAngleToGamePosition(*level);
  g_level->isReplaying = false;
}

}  // namespace

// Cars, obstacles and the touch delay run side by side, not one after another. Touch is off from
// the start so that no swipe reaches a car while it appears.
void LevelController::LoadObstaclesAndCars() {
  UITouchHandler::Enabled() = false;
  if (EnvironmentController* environment = Environment()) environment->FirstTap();
  Run(LevelObjectsSpawner::SpawnBounceCars(), "SpawnBounceCars");
  Run(LevelObjectsSpawner::SpawnBounceObstacles(), "SpawnBounceObstacles");
  Run(EnableTouchLater(), "EnableTouch");
}

void LevelController::InitLevelWithTransition(const Level& level) {
  UITouchHandler::Enabled() = false;
  // Set before the spawning routines start, as they take the level from here.
  g_level->currentLevel = &level;
  if (EnvironmentController* environment = Environment()) {
    environment->HideWinPanel();
    environment->NewLevelTransition(level);
  }
  Run(LevelObjectsSpawner::SpawnBounceCars(), "SpawnBounceCars");
  Run(LevelObjectsSpawner::SpawnBounceObstacles(), "SpawnBounceObstacles");
  UIController::SetSkipButtonVisibility(true);
  CameraController::ChangeAngleToGamePosition(level);
  Run(EnableTouchLater(), "EnableTouch");
}

// Called as each car gets away; only the last one goes on to finish the level and pay the coins.
void LevelController::MovableFinished(MovableController& car) {
  LevelObjectsSpawner::RemoveCar(car);
  if (!LevelObjectsSpawner::IsMovablesEmpty()) return;
  FinishLevel();
  const Level* level = CurrentLevel();
  // Worked out before GameController::FinishLevel, so the amount belongs to the level just won
  // even if that call changes the current one. The environment and the level are fetched again
  // after it for the same reason.
  const int coins =
      level ? Rules::WinCoins(static_cast<int>(level->movableObjects.size()), GameController::CurrentLevelId()) : 0;
  GameController::FinishLevel(false);
  // The coins just paid rain onto the win panel; a host that closed the game on "Finish" took the panel with it.
  EnvironmentController* environment = Environment();
  level = CurrentLevel();
  if (environment && level) environment->ShowWinPanel(*level, coins);
}

// Covers only what the player sees and touches; the payment and the win panel follow in
// MovableFinished.
void LevelController::FinishLevel() {
  UITouchHandler::Enabled() = false;
  Run(LevelObjectsSpawner::HideBounceObstacles(), "HideBounceObstacles");
  if (EnvironmentController* environment = Environment()) Run(environment->BlendCoroutine(0, 1), "Blend");
  UIController::SetReplayButtonVisibility(false);
  UIController::SetSkipButtonVisibility(false);
  if (const Level* level = CurrentLevel()) CameraController::ChangeAngleToMenuPosition(*level);
}

// Can be called again during a replay: the old routines are stopped first, or two would hide and
// spawn the same objects at once.
void LevelController::ReplayLevel() {
  if (EnvironmentController* environment = Environment()) environment->HideWinPanel();
  g_level->obstacleCoroutine.Stop();
  if (g_level->isReplaying) {
    g_level->replayCoroutine.Stop();
    // A stopped CarReplay never reaches the line that clears the flag, so it is cleared here.
    g_level->isReplaying = false;
  }
  g_level->obstacleCoroutine = Run(ObstacleReplay(), "ObstacleReplay");
  g_level->replayCoroutine = Run(CarReplay(), "CarReplay");
}

// The lists keep their handles; the next spawn disables whatever they still hold and clears them.
void LevelController::DestroyLevel() {
  LevelPoolHandler::ReturnEverythingToPool();
  LevelObjectsSpawner::DisableMovables();
}

// Replaces the environment with one from the skin now selected, and does nothing if that skin has
// no prefab.
void LevelController::ResetEnvironment() {
  EnvironmentSkinProduct* skin = GameController::EnvironmentSkinProduct();
  if (!skin || !skin->skinPrefab) return;
  platform::SceneObject& made =
      platform::SceneObject::Clone(*skin->skinPrefab, nullptr, skin->skinPrefab->Name() + "(Clone)");
  made.SetActive(true);
  auto* fresh = made.GetComponent<EnvironmentController>();
  EnvironmentController* old = Environment();
  if (fresh) {
    // On the start or win stage the new environment takes over from the old one; during play it is
    // set up from the level, without the logo.
    if ((GameController::WinStage() || GameController::StartStage()) && old) {
      fresh->Init(*old);
    } else if (const Level* level = CurrentLevel()) {
      fresh->Init(*level, false);
    }
  }
  // Destroyed only after Init, which may read from it. Until the assignment below, Environment()
  // still returns the old one.
  if (old) platform::SceneObject::DestroyImmediate(&old->Owner());
  g_level->environment = fresh;
}

platform::Vector3 LevelController::GetFinishPosition(const platform::Transform* road) {
  EnvironmentController* environment = Environment();
  return environment ? environment->GetFinishPosition(road) : platform::Vector3{0, 0, 0};
}

// Tells whether a finishing car has to hold back for another that is leaving along the same road;
// Rules::MustWait compares their positions and lengths with the road's end.
bool LevelController::IsOtherFinishingMovableClose(const MovableController& current) {
  const platform::Vector3 end = GetFinishPosition(current.Road.Get());
  for (const auto& other : g_level->movables) {
    if (!other || other.Get() == &current) continue;
    // A car that is itself waiting does not count, or two cars could wait for each other for ever.
    if (!other->IsFinishing || other->IsWaitingForOtherCarToPass || other->Road != current.Road) continue;
    if (Rules::MustWait(current.Position(), current.Length(), other->Position(), other->Length(), end)) return true;
  }
  return false;
}

}  // namespace UxZuvoDar
