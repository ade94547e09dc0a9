// The mini-games' one road into the game logic, which they cannot name when compiling: the main logic module is
// found by its name among the loaded assemblies (and kept once found), and its classes, static properties, methods
// and enumerations are reached by name: the host's event bus, its music and sound settings, its mini-game manager,
// its cloud effect, a UI flag and the start of one host-run game. Nothing but the assembly is kept: every call
// looks its class and member up again. A missing member does nothing (or answers the fallback below). Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/sdk/sdk_mgr.h"
#include "platform/core/lifetime.h"
#include "platform/modules/assemblies.h"
#include "platform/reflect/value.h"

namespace mq {

class RefHotUtil {
 public:
  using EventCallback = std::function<void(std::span<const platform::Value> values)>;

  // The host's main assembly, found on demand; nullopt while it is not loaded (the next call searches again).
  static const platform::Assembly* GameAssembly();

  // Fallbacks while the host or its member is missing: volumes answer kMissingVolume, numbers -1, the UI flag false.
  static constexpr float kMissingVolume = 1.0f;
  static float GetMusicSetting();
  static float GetSoundSetting();
  static float GetSettingValueMusicVolume();
  static float GetSettingValueSFXVolume();
  // -1 for a name the enumeration lacks.
  static std::int32_t GetNotifiSettingTypeEnumValue(const std::string& name);
  static std::int32_t GetEventTypeEnumValue(const std::string& name);
  // `listener` names the registration (any value compared by identity or value, as the host compares it).
  static void RegisterEvent(const std::string& eventName, EventCallback callback, const platform::Value& listener);
  static void UnregisterEvent(const std::string& eventName, const platform::Value& listener);
  static void FireEvent(const std::string& eventName);
  static void RegisterEventRefreshMusicSetting(EventCallback callback, const platform::Value& listener);
  static void UnregisterEventRefreshMusicSetting(const platform::Value& listener);
  static std::int32_t GetMiniGameMgrTargetFightId();
  static std::int32_t GetCurrGameType();
  static void PlayerCloudEffectByMiniGame();
  static void HiddenCloudEffectByMiniGame();
  static bool UISystemSetIsAct();
  static void StartSaveDogGame();
};

// Relays the host's "RefreshMusicSetting" to whichever mini-game sound manager listens (the last assignment of
// OnValidateAction wins). Registers itself with the host when first made; the registration lasts for the run.
class AudioMgr : public ::Singleton<AudioMgr>, public platform::Lifetime {
 public:
  AudioMgr();
  std::function<void(bool)> OnValidateAction;
  void OnValidate(std::span<const platform::Value> values);
  // What the host knows this manager by.
  const platform::Value& Listener() const { return listener_; }

 private:
  platform::Value listener_;
};

}  // namespace mq
