// The car-park game's spine. The host makes a UxZuvoDarEnter itself and calls its operations by name through the
// type description (the entry declares no contract): Open loads the game template and copies it; the copy's
// GameController chooses and starts levels, pays coins on a win and hands [won, coins] to the entry, which tells the
// host "Finish" with [true, true, 100] or [false, false, 0]. The three saved integers (coins, car skin, environment
// skin) live in the preference store. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/arcade/uxzuvodar/level_data.h"
#include "minigames/host/ifgame.h"
#include "platform/reflect/value.h"
#include "platform/scene/scene_object.h"

namespace UxZuvoDar {

class CarSkinProduct;
class EnvironmentSkinProduct;

// The game's own state numbering: SUSPEND and PAUSE the other way round from the host contract's.
enum class GAME_STATE : std::int32_t { NONE = 0, LOADING = 1, PLAYING = 2, SUSPEND = 3, FINISH = 4, PAUSE = 5 };

// The game's generic singleton base: one static slot per derived type, which the game itself neither fills nor reads.
template <typename T>
class Singleton {
 public:
  static inline T* _instance = nullptr;
};

class UxZuvoDarEnter : public platform::Object, public Singleton<UxZuvoDarEnter> {
  HRX_OBJECT(UxZuvoDarEnter, platform::Object, "UxZuvoDar::UxZuvoDarEnter")

 public:
  static void Describe(platform::Type<UxZuvoDarEnter>& type);
  static constexpr const char* kGamePath = "raruzadevi/uxzuvodar/prefab/zuvodar.prefab";
  // The game's shaders, as fragment programs in text assets; they must be known before the template's materials load.
  static constexpr std::pair<const char*, const char*> kShaders[] = {
      {"UxZuvoDar/Car", "raruzadevi/uxzuvodar/shaders/car.frag.txt"},
      {"UxZuvoDar/Parking", "raruzadevi/uxzuvodar/shaders/parking.frag.txt"}};

  mq::Messager messager;
  platform::Handle<platform::SceneObject> gameObj;
  GAME_STATE state = GAME_STATE::NONE;
  std::vector<platform::Value> finishArgs;

  void Open(int levelId, mq::Loader loader, mq::Messager newMessager);
  int State() const { return static_cast<int>(state); }
  bool IsCarEnable() const { return false; }
  void Reset();
  void Pause();
  void Resume();
  void Suspend();
  void Fail();
  void Close();
  void SetAudioVolume();
  // The result sink handed to GameController: [won, coins].
  void OnMessage(const std::vector<platform::Value>& args);

 private:
  void OnTemplate(platform::Object* loaded, int levelId);
  mq::Loader loader_;
  void EndGame();
  // Stops the sounds and destroys the pools, the environment and the game copy.
  void ClearGame();
  std::uint64_t openSerial_ = 0;
};

class GameController : public platform::Behaviour {
  HRX_OBJECT(GameController, platform::Behaviour, "UxZuvoDar::GameController")

 public:
  static void Describe(platform::Type<GameController>& type);

  // The game's assets: set once by whoever provides the template (content or a test).
  static void InstallAssets(std::shared_ptr<GameAssets> assets);
  static std::shared_ptr<GameAssets> InstalledAssets();

  static GameController* instance();
  std::function<void(const std::vector<platform::Value>&)> messager;

  static const GameConfigurations& GetGameConfigurations();
  static const LevelDatabase& GetLevelDatabase();
  static int& CurrentLevelId();
  static int& ActualLevelId();
  static CarSkinProduct*& CharacterSkinProduct();
  static class EnvironmentSkinProduct*& EnvironmentSkinProduct();
  static bool& StartStage();
  static bool& WinStage();

  static int CoinsCount();
  static void SetCoinsCount(int value);
  static int CarsSkinId();
  static void SetCarsSkinId(int value);
  static int EnvironmentSkinId();
  static void SetEnvironmentSkinId(int value);

  void SetMessageAction(std::function<void(const std::vector<platform::Value>&)> action) {
    messager = std::move(action);
  }

  static void StartLevel(int levelId, bool withLogo);
  static void StartGame();
  static void StartLevelWithTransition(int levelId);
  static void NextLevel(bool withTransition) { CalculateNextLevel(withTransition); }
  static void CalculateNextLevel(bool withTransition);
  static void PreviousLevel();
  static void FirstLevel();
  static void PrevLevelDev();
  static void FirstLevelDev();
  static void FinishLevel(bool bSkip);
  static void SkipLevel();
  static void ReplayLevel();
  static void CollectCoins(int amount);
  static void SpendCoins(int amount);
  static void SetCarSkin(CarSkinProduct& product);
  static void SetEnvironmentSkin(class EnvironmentSkinProduct& product);
  // A level index that lies in the database for any host level id (below 1 plays the first level; beyond the
  // database one drawn as after the last level).
  static int SafeLevelIndex(int index);

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
};

}  // namespace UxZuvoDar
