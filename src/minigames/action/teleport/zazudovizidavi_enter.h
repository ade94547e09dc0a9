// The throw-and-teleport game's entry, its root's level component and its game manager. The host finds the entry by
// class name, reads Instance and drives it through the mini-game contract; Open switches the physics and time
// settings to the game's, loads the root template through the host's loader and hands the level and the action
// table to the game manager, which loads the level's template through the mini-game asset loader, picks the weapon
// and the skin, counts kills, runs the slow motion and ends the level after its delay. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/action/teleport/services.h"
#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

namespace mq::ZazudoviZidavi {

class CamFollow;
class GamePanel;
class PlayerController;
class WeaponCtrl;
class EnemyBase;

// An empty holder the host may hand the game; unused.
class GameDataDemo : public platform::Object {
  HRX_OBJECT(GameDataDemo, platform::Object, "mq::ZazudoviZidavi::GameDataDemo")

 public:
  static void Describe(platform::Type<GameDataDemo>& type) {}
};

class ZazudoviZidaviEnter : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(ZazudoviZidaviEnter, MiniGameCommon::GameEntry, "mq::ZazudoviZidavi::ZazudoviZidaviEnter")

 public:
  static void Describe(platform::Type<ZazudoviZidaviEnter>& type);
  static ZazudoviZidaviEnter& Instance() { return MiniGameCommon::Singleton<ZazudoviZidaviEnter>::Instance(); }

  static constexpr const char* kRootPath = "raruzadevi/zazudovizidavi/prefab/npc/levelbase.prefab";
  static constexpr float kGameGravityY = -2;

  // While set, an ordinary enemy touched by an object named "airBox" dies. Cleared by every Open; the host's Lua
  // side reads and sets it.
  static bool gamePlay;

  platform::Handle<platform::SceneObject> gameObj;
  IFTinyNet::Setter NetSetter;
  IFTinyNet::Getter NetGetter;
  std::string gameType = "25";
  platform::Handle<GameDataDemo> originData;
  platform::Vector3 orgGravity{0, 0, 0};
  float orgTimeScale = 0;
  float orgFixedTimeSacle = 0;

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;
  void Success();
  // Entering saves gravity, time scale and fixed step and switches to the game's; leaving restores them. Only the
  // first entering saves and only a leaving after an entering restores, so a second Open does not save the game's
  // own settings and a Close with nothing saved does not put zeros in.
  void PhyAndTimeChange(bool isEnter);
  bool SwitchedIn() const { return switchedIn_; }
  // gamePlay as a property of the entry object, for the host's Lua side.
  bool GamePlayValue() const;
  void SetGamePlayValue(bool value);

 private:
  friend class MiniGameCommon::Singleton<ZazudoviZidaviEnter>;
  ZazudoviZidaviEnter() = default;
  void OnRootLoaded(platform::Object* loaded);
  void DestroyRoot();

  bool switchedIn_ = false;
};

// The root's level component: it hands the level and the action table to the game manager.
class LevelEnter : public platform::Behaviour {
  HRX_OBJECT(LevelEnter, platform::Behaviour, "mq::ZazudoviZidavi::LevelEnter")

 public:
  static void Describe(platform::Type<LevelEnter>& type) {}
  void Init(std::int32_t levelId, const MiniGameCommon::ActionTable& actions);
};

// Makes the game's five layer pairs ignore each other and lowers gravity while it lives; a template may carry it.
class PhyLayerCtrl : public platform::Behaviour {
  HRX_OBJECT(PhyLayerCtrl, platform::Behaviour, "mq::ZazudoviZidavi::PhyLayerCtrl")

 public:
  static void Describe(platform::Type<PhyLayerCtrl>& type) {}
  platform::Vector3 orgGravity{0, 0, 0};

 private:
  void OnCreate() override;
  void OnDestroy() override;
};

// Two references and two counters set on the root template; the play does not use them.
class EnemyManager : public SingletonBehaviour<EnemyManager> {
  HRX_OBJECT(EnemyManager, platform::Behaviour, "mq::ZazudoviZidavi::EnemyManager")

 public:
  static void Describe(platform::Type<EnemyManager>& type);
  platform::Handle<platform::SceneObject> enemyRoot;
  platform::Handle<platform::SceneObject> bossRoot;
  std::int32_t enemyCount = 0;
  std::int32_t bossCount = 0;
};

// A list of scene objects; an empty holder.
class ListOfLevel : public platform::Behaviour {
  HRX_OBJECT(ListOfLevel, platform::Behaviour, "mq::ZazudoviZidavi::ListOfLevel")

 public:
  static void Describe(platform::Type<ListOfLevel>& type) { type.Field("levels", &ListOfLevel::levels); }
  std::vector<platform::Handle<platform::SceneObject>> levels;
};

class GameManager : public SingletonBehaviour<GameManager> {
  HRX_OBJECT(GameManager, platform::Behaviour, "mq::ZazudoviZidavi::GameManager")

 public:
  static void Describe(platform::Type<GameManager>& type);

  static constexpr const char* kLevelFolder = "Assets/RaruzaDevi/ZazudoviZidavi/Prefab/Level/";
  static constexpr float kSlowScale = 0.5f;
  static constexpr float kScaleTweenSeconds = 0.1f;
  static constexpr float kHitSlowSeconds = 0.2f;
  static constexpr float kStreakSeconds = 3;
  static constexpr float kWinDelaySeconds = 1;
  static constexpr float kLoseDelaySeconds = 3;

  // Set on the template.
  platform::Handle<platform::Camera> gameCamera;
  platform::Handle<platform::Camera> uiCamera;
  platform::Handle<platform::SceneObject> canvas;
  platform::Handle<WeaponCtrl> weaponCtrl;
  platform::Handle<PlayerController> playerController;
  platform::Handle<CamFollow> camFollow;
  platform::Handle<GamePanel> gamePanel;
  std::vector<platform::Handle<platform::Object>> weaponCtrlList;  // six weapon templates
  std::vector<platform::Handle<platform::Mesh>> playerSkinList;    // five character meshes
  platform::Handle<EnemyBase> QZTwoEnamy;

  std::int32_t levelNum = 0;
  std::int32_t EnemyMaxNum = 0;
  std::int32_t currentEnemyNum = 0;
  MiniGameCommon::ActionTable btnNames;
  Timer timer;
  bool isCountDown = false;
  Timer timerforContinuousKill;
  std::int32_t continuousKill = 1;
  float _fixedDeltaTime = 0.02f;
  bool outBtnClick = false;
  bool isEnd = false;
  platform::Handle<platform::ParticleSystem> confetti;
  float timeSc = 1;
  bool QZGuid = false;
  bool QZMove = false;
  bool QZOver = false;
  bool QZAttack = false;
  bool QZToWp = false;
  bool QZTimePuase = false;
  bool FingerTwo = false;
  bool QZLEVEL2 = false;
  bool QZLEVEL2Over = false;
  std::string _lastLoadedPath;
  // The level's instance under the manager; null when the level has no template.
  platform::Handle<platform::SceneObject> levelObj;

  // "L1new" for level 1, "L" + the level otherwise.
  static std::string LevelTemplateName(std::int32_t level);
  static std::string LevelTemplatePath(std::int32_t level);
  static std::size_t WeaponIndex(std::int32_t level) { return static_cast<std::size_t>(level % 6); }
  static std::size_t SkinIndex(std::int32_t level) { return static_cast<std::size_t>((level / 5) % 5); }

  void Init(std::int32_t levelId, const MiniGameCommon::ActionTable& actions);
  void EnemyKilled();
  void GameSuccess();
  void GameFail();
  void TimeScaleChangeSlow(bool slow);
  void TimeScaleChangeSlowAndCountDown(bool slow);
  void BackToNormalScale();
  void CloseAllSound();
  bool IsInView(platform::Vector3 position) const;
  // The clip the last kill played (for the streak's sound).
  const std::string& LastKillClip() const { return lastKillClip_; }

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  void ChangeTimeScale(float target, const char* name);
  void RunAction(const std::string& name);
  void PlaySound(const std::string& clip);

  std::string lastKillClip_;
};

}  // namespace mq::ZazudoviZidavi
