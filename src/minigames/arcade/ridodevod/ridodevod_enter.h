// The ring-tower game's entry, driven by the host through the mini-game contract: it loads the game template and the
// level file through the host's loader, hands the level entry its controls, and reports the result and the close.
// One entry for the run, made on first use. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/common/game_entry.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

// An empty record the host may hand over; never set by the game.
struct GameDataDemo {};

class RidoDevodEnter : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(RidoDevodEnter, MiniGameCommon::GameEntry, "mq::RidoDevod::RidoDevodEnter")

 public:
  static void Describe(platform::Type<RidoDevodEnter>& type);
  static constexpr const char* kGamePath = "raruzadevi/ridodevod/prefab/levelcomponents/games.prefab";
  // Visible to the host's script binding; the game reads none of them.
  static inline float bgmVolumn = 0.0f;
  static inline std::string LevelTitle = "Level";
  static inline std::string StartTip = "向下滑动即可跳跃";

  static RidoDevodEnter& Instance();

  platform::Handle<platform::SceneObject> gameObj;
  // The level's controls; empty until a level has loaded.
  MiniGameCommon::ActionTable btnLables;
  IFTinyNet::Setter NetSetter;
  IFTinyNet::Getter NetGetter;
  std::string gameType = "25";
  GameDataDemo originData;

  void Open(int levelId, Loader loader, Messager messager) override;
  // Opens the level again; before a level has loaded there is nothing to open again.
  void Reset() override;
  void Fail() override;
  void Finish();
  void Close() override;
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;

 private:
  void OnGameTemplate(platform::Object* loaded);
  void OnLevelFile(platform::Object* loaded);
};

}  // namespace mq::RidoDevod
