// The entry of the black-hole game and its level side. The host makes a ZizizuRozoEnter itself (there is no
// instance accessor) and drives it through the mini-game contract: Open loads the game template, copies it, then
// loads the level's template under the level entry; the level entry reports the fight's result through the action
// table, which the entry turns into "Finish" with [won, 51]. LevelManager is the level template's own component.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "minigames/common/game_entry.h"
#include "minigames/common/singleton.h"
#include "platform/scene/scene_object.h"

namespace mq::ZizizuRozo {

// An empty record the host may hand over; never set by the game.
struct ZizizuRozoGameData {};

// The game's own base of its entry: a constructor and nothing more. There is no instance accessor: the host makes
// the entry itself. It stands on the shared entry lifecycle, whose messenger, loader, level id and state the entry
// keeps as its public fields.
template <typename T>
class Singleton : public MiniGameCommon::GameEntry {
 protected:
  Singleton() = default;
};

class ZizizuRozoEnter : public Singleton<ZizizuRozoEnter>, public IFTinyNet {
  HRX_OBJECT(ZizizuRozoEnter, MiniGameCommon::GameEntry, "mq::ZizizuRozo::ZizizuRozoEnter")

 public:
  static void Describe(platform::Type<ZizizuRozoEnter>& type);
  static constexpr std::int32_t kFinishCode = 51;
  static constexpr const char* kGamePath = "raruzadevi/zizizurozo/prefab/levelcomponents/game.prefab";
  // Visible to the host's script binding; the game reads neither.
  static inline float fbgmVolume = 0.0f;
  static inline float feffectVolume = 1.0f;

  ZizizuRozoEnter();

  platform::Handle<platform::SceneObject> gameObj;
  IFTinyNet::Setter NetSetter;
  IFTinyNet::Getter NetGetter;
  std::string gameType = "25";
  ZizizuRozoGameData originData;

  static std::string LevelPath(int levelId);

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;
  // The fight was won.
  void Finish();

 private:
  void OnGameTemplate(platform::Object* loaded);
  void OnLevelTemplate(platform::Object* loaded);
  // Destroys the game copy at once; while the game's own code runs one of its table's actions (the fight reporting
  // its result, say, with the host closing in answer), it is marked destroyed at once and freed at the end of the
  // frame, so that the code that called out returns into live objects.
  void DestroyGame();

  int gameCalls_ = 0;  // actions of the level's table running now
};

class ZizizuRozoLevelEnter : public platform::Behaviour {
  HRX_OBJECT(ZizizuRozoLevelEnter, platform::Behaviour, "mq::ZizizuRozo::ZizizuRozoLevelEnter")

 public:
  static void Describe(platform::Type<ZizizuRozoLevelEnter>& type);
  // The live level entry that the boss fight reports to; null when none lives.
  static ZizizuRozoLevelEnter* Ins();

  int levelId = 0;
  MiniGameCommon::ActionTable btnNames;
  platform::Handle<platform::SceneObject> parentObj;
  bool gameFlag = true;

  void GameSuccess();
  void GameFail();
  // A copy of the level template under parentObj, at scale 1 and local position zero.
  void LoadLevel(platform::Object& levelTemplate);
  void Init(int level, MiniGameCommon::ActionTable actions, platform::Object& levelTemplate);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
};

class LevelManager : public platform::Behaviour {
  HRX_OBJECT(LevelManager, platform::Behaviour, "mq::ZizizuRozo::LevelManager")

 public:
  static void Describe(platform::Type<LevelManager>& type);
  // Hides the level's child 1 when the battle begins.
  void ClearWeapon();

 private:
  void OnCreate() override;
};

}  // namespace mq::ZizizuRozo
