// The race's entry: the host finds it by class name, reads Instance and drives it through the mini-game contract.
// Open preloads the two runners and the level and loads the game template, whose game manager then loads what it
// uses; the entry reports PLAYING once the game manager's three loads are in. The race reports a win through Success
// and a loss through Fail, each sending "Finish" to the host.
//
// Open keeps the physics default contact offset and the time scale of the host as they were before the race: the
// offset is saved once (a second Open without Close keeps the first saved value) and restored by Close; a time scale
// that this entry's Pause set to 0 is put back by Resume, Reset and Close. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "minigames/action/vehiclerace/base.h"
#include "minigames/common/game_entry.h"
#include "minigames/common/level_enter.h"

namespace mq::VuvozIvarIrezovo {

// The debug button strip of the mini-games; this entry never shows it.
using LevelEnter = MiniGameCommon::LevelEnter;

class VuvozIvarIrezovoEnter : public MiniGameCommon::GameEntry, public IFTinyNet {
  HRX_OBJECT(VuvozIvarIrezovoEnter, MiniGameCommon::GameEntry, "mq::VuvozIvarIrezovo::VuvozIvarIrezovoEnter")

 public:
  static void Describe(platform::Type<VuvozIvarIrezovoEnter>& type);
  static VuvozIvarIrezovoEnter& Instance() { return Singleton<VuvozIvarIrezovoEnter>::Instance(); }

  static constexpr std::string_view kGameType = "25";
  static constexpr float kContactOffset = 0.001f;

  // The level id of the last Open.
  std::int32_t Level() const { return levelId; }
  platform::SceneObject* GameRoot() const { return gameRoot_.Get(); }

  void Open(int levelId, Loader loader, Messager messager) override;
  void Reset() override;
  void Pause() override;
  void Resume() override;
  void Fail() override;
  void Close() override;
  bool IsCarEnable() override { return false; }
  void SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) override;

  // The runner crossed the finish line.
  void Success();
  // The game manager's three loads are in.
  void AllResourceLoadComplete();

 private:
  friend class MiniGameCommon::Singleton<VuvozIvarIrezovoEnter>;
  VuvozIvarIrezovoEnter() = default;

  void OnPreloaded(const char* what);
  void OnGameTemplate(platform::Object* asset);
  void RestorePausedTimeScale();
  double Elapsed() const;

  std::optional<float> savedContactOffset_;  // the host's value while a race is open
  platform::Handle<platform::SceneObject> gameRoot_;
  IFTinyNet::Setter netSetter_;
  IFTinyNet::Getter netGetter_;
  double openTime_ = 0;  // real seconds since start-up, at Open
  int loadCounter_ = 0;
  float savedTimeScale_ = 0;  // what Pause found
  bool pausedTimeScale_ = false;  // the time scale is 0 because this entry's Pause set it so
};

}  // namespace mq::VuvozIvarIrezovo
