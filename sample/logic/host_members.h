// What the logic offers the mini-games, which reach it by name through the bridge: the event bus with its event
// numbers, the audio settings, the settings and mini-game manager singletons, the cloud effect and UI flag, and the
// entry of the host-run mini-game. Small but real: settings keep their values for the run, the bus calls its
// listeners, and a changed music setting is announced on the bus. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace Common {

// Numbers of the logic's events.
enum class TEventType : std::int32_t { RefreshMusicSetting = 101, MiniGame2StartCDTime = 102 };

struct TEventTypeNames {
  HRX_DESCRIBED(TEventTypeNames, "Common::TEventType")
 public:
  static void Describe(platform::Type<TEventTypeNames>& type);
};

// Listeners by event number, each named by a listener value; FireEvent calls them with the values it is given.
struct EventMgr {
  HRX_DESCRIBED(EventMgr, "Common::EventMgr")
 public:
  static void Describe(platform::Type<EventMgr>& type);
  static void RegisterEvent(std::int32_t event, platform::Value callback, platform::Value listener);
  static void UnregisterEvent(std::int32_t event, const platform::Value& listener);
  static void FireEvent(std::int32_t event, std::span<const platform::Value> values = {});
  static std::size_t ListenerCount(std::int32_t event);
};

}  // namespace Common

namespace Logic {

class LSetting;
class LMiniGameMgr;

// The settings singleton's base declares its "I".
class LSettingBase : public platform::Object {
  HRX_OBJECT(LSettingBase, platform::Object, "Logic::LSettingBase")
 public:
  static void Describe(platform::Type<LSettingBase>& type);
  static LSetting& I();
};

class LSetting : public LSettingBase {
  HRX_OBJECT(LSetting, LSettingBase, "Logic::LSetting")
 public:
  enum class NotifiSettingType : std::int32_t { MusicVolume = 1, SFXVolume = 2 };
  static void Describe(platform::Type<LSetting>& type);
  float GetSettingValue(std::int32_t setting) const;
  // Keeps the value; a music volume change is announced as RefreshMusicSetting with true.
  void SetSettingValue(std::int32_t setting, float value);

 private:
  float music_ = 0.8f;
  float sfx_ = 1.0f;
};

struct NotifiSettingTypeNames {
  HRX_DESCRIBED(NotifiSettingTypeNames, "Logic::LSetting::NotifiSettingType")
 public:
  static void Describe(platform::Type<NotifiSettingTypeNames>& type);
};

class LMiniGameMgrBase : public platform::Object {
  HRX_OBJECT(LMiniGameMgrBase, platform::Object, "Logic::LMiniGameMgrBase")
 public:
  static void Describe(platform::Type<LMiniGameMgrBase>& type);
  static LMiniGameMgr& I();
};

class LMiniGameMgr : public LMiniGameMgrBase {
  HRX_OBJECT(LMiniGameMgr, LMiniGameMgrBase, "Logic::LMiniGameMgr")
 public:
  static void Describe(platform::Type<LMiniGameMgr>& type);
  std::int32_t TargetFightId = 0;
  std::int32_t CurGameType = 0;
};

}  // namespace Logic

namespace HRX {

// The logic's audio manager: the volumes the mini-games play at, from the settings.
class AudioManager : public platform::Object {
  HRX_OBJECT(AudioManager, platform::Object, "HRX::AudioManager")
 public:
  static void Describe(platform::Type<AudioManager>& type);
  static AudioManager& Instance();
  float GetMusicSetting() const;
  float GetSoundSetting() const;
};

struct LuaCallHost {
  HRX_DESCRIBED(LuaCallHost, "HRX::LuaCallHost")
 public:
  static void Describe(platform::Type<LuaCallHost>& type);
  static bool CloudEffectShown();
  static void SetUISystemActive(bool active);
};

}  // namespace HRX

namespace TinyGame {

// The entry of the host-run mini-game; counts its starts.
class TinyGameEnter : public platform::Object {
  HRX_OBJECT(TinyGameEnter, platform::Object, "TinyGame::TinyGameEnter")
 public:
  static void Describe(platform::Type<TinyGameEnter>& type);
  int saveDogStarts = 0;
};

}  // namespace TinyGame

namespace Game::Config {

struct GameInstance {
  HRX_DESCRIBED(GameInstance, "Game::Config::GameInstance")
 public:
  static void Describe(platform::Type<GameInstance>& type);
  static TinyGame::TinyGameEnter& TinyGameEnterCom();
};

}  // namespace Game::Config
