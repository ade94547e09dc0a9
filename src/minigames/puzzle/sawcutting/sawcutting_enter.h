// The entry of the saw-cutting game: the host finds it by class name, reads Instance and drives it through the
// mini-game contract. Open switches the engine to the game's settings, loads the game's text table and then its
// root template through the host's loader, makes the root and has the root manager build the level; the manager
// reports a win through Success, and the host's Fail ends the level lost. Each sends "Finish" to the host. Close
// destroys the root and puts the engine's settings back. The entry lives for the run. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "minigames/common/game_entry.h"
#include "minigames/common/level_enter.h"
#include "minigames/common/singleton.h"
#include "platform/scene/scene_object.h"

namespace mq::VezevAziririve {

// The game's folder in the mini-game package and its asset paths.
inline constexpr const char* kGameName = "vezevaziririve";
inline constexpr const char* kRootPath = "raruzadevi/vezevaziririve/prefab/scene/gamemgr.prefab";

// The demo data class of the contract's examples; it has no fields.
struct GameDataDemo {};

class VezevAziririveEnter : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(VezevAziririveEnter, MiniGameCommon::GameEntry, "mq::VezevAziririve::VezevAziririveEnter")

 public:
  static void Describe(platform::Type<VezevAziririveEnter>& type);
  static VezevAziririveEnter& Instance() { return MiniGameCommon::Singleton<VezevAziririveEnter>::Instance(); }

  // The volumes keep their values from one opening to the next; only a volume announcement of the host moves them.
  static inline float bgmVolume = 1;
  static inline float effectVolume = 1;

  Messager& messager_ = messager;
  platform::Handle<platform::Object> gameObj;  // the loaded root template
  IFTinyNet::Setter NetSetter;
  IFTinyNet::Getter NetGetter;
  std::string gameType = "25";
  GameDataDemo originData;
  std::int32_t& curLevelId = levelId;
  Loader& loaderAb = loader;
  platform::Handle<platform::SceneObject> m_gameMgr;

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Fail() override;
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;
  // The last board of the level has been cut and its result delay has passed.
  void Success();
  void ExitGame();

  // Asks the host's loader for a path of the game; the completion runs only while this opening is current.
  void Load(const std::string& path, std::function<void(platform::Object* loaded)> completion);

 private:
  friend class MiniGameCommon::Singleton<VezevAziririveEnter>;
  VezevAziririveEnter() = default;

  void OnRootLoaded(platform::Object* loaded);
};

// The progress lines of the loading sequence, written at error level so that they show in every log detail.
void LogProgress(std::string_view where, int step);

// The debug button strip of the game's panel, under the game's own name; nothing in the game calls it.
class LevelEnter : public MiniGameCommon::LevelEnter {
  HRX_OBJECT(LevelEnter, MiniGameCommon::LevelEnter, "mq::VezevAziririve::LevelEnter")

 public:
  static void Describe(platform::Type<LevelEnter>& type) {}
};

}  // namespace mq::VezevAziririve
