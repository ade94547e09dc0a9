/*
 * Backs a set of host classes whose members are published by name through their Describe methods:
 * an event list, settings, audio levels, mini-game data and a few flags. Their shared state sits
 * in g_host, where the singleton objects are made on first use. A change of the music volume shows
 * the path through them: LSetting stores the value and fires an event through EventMgr, and a
 * listener that then asks AudioManager for the level is answered from LSetting again.
 */
#include "sample/logic/host_members.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace {

// One registration: `callback` is what gets called, while `listener` is only the key by which
// UnregisterEvent finds the entry again.
struct Listener {
  platform::Value callback;
  platform::Value listener;
};

// Listeners are grouped by event number and kept in the order they registered. The four pointers
// stay null until their accessor is first called; both flags start as true, so clouds count as
// shown and the UI as active until a call says otherwise.
struct HostState {
  std::map<std::int32_t, std::vector<Listener>> events;
  std::unique_ptr<Logic::LSetting> setting;
  std::unique_ptr<Logic::LMiniGameMgr> miniGames;
  std::unique_ptr<HRX::AudioManager> audio;
  std::unique_ptr<TinyGame::TinyGameEnter> tinyGame;
  bool cloudShown = true;
  bool uiActive = true;
};
platform::RunLocal<HostState> g_host;

// Creates the object on the first request and returns the same one afterwards. No slot is reset
// here, so a returned reference holds for as long as the HostState does.
template <typename T>
T& Made(std::unique_ptr<T>& slot) {
  if (!slot) slot = std::make_unique<T>();
  return *slot;
}

}  // namespace



namespace Common {

void TEventTypeNames::Describe(platform::Type<TEventTypeNames>& type) {
  type.EnumValue("RefreshMusicSetting", static_cast<std::int64_t>(TEventType::RefreshMusicSetting))
      .EnumValue("MiniGame2StartCDTime", static_cast<std::int64_t>(TEventType::MiniGame2StartCDTime));
}

// The calls index their arguments directly: registering needs event, callback and listener,
// unregistering needs event and listener, and firing needs at least the event. Event numbers
// arrive as 64-bit integers and are narrowed to the 32-bit key of the map.
void EventMgr::Describe(platform::Type<EventMgr>& type) {
  type.StaticMethod("RegisterEvent",
                    [](std::span<const platform::Value> args) {
                      RegisterEvent(static_cast<std::int32_t>(args[0].As<std::int64_t>()), args[1], args[2]);
                      return platform::Value();
                    })
      .StaticMethod(
          "UnregisterEvent",
          [](std::span<const platform::Value> args) {
            UnregisterEvent(static_cast<std::int32_t>(args[0].As<std::int64_t>()), args[1]);
            return platform::Value();
          },
          {"Common::TEventType", "platform::Object"})
      .StaticMethod(
          "FireEvent",
          [](std::span<const platform::Value> args) {
            // The event number is cut off, so listeners receive just the values behind it: firing
            // (5, true, 7) calls the listeners of event 5 with (true, 7).
            FireEvent(static_cast<std::int32_t>(args[0].As<std::int64_t>()), args.subspan(1));
            return platform::Value();
          },
          {"Common::TEventType"});
}

// Duplicates are not filtered: the same pair registered twice is called twice.
void EventMgr::RegisterEvent(std::int32_t event, platform::Value callback, platform::Value listener) {
  g_host->events[event].push_back({std::move(callback), std::move(listener)});
}

// Drops every entry of this listener under the one event, whatever their callbacks; its entries
// under other events stay.
void EventMgr::UnregisterEvent(std::int32_t event, const platform::Value& listener) {
  auto& listeners = g_host->events[event];
  std::erase_if(listeners, [&](const Listener& l) { return l.listener == listener; });
}

void EventMgr::FireEvent(std::int32_t event, std::span<const platform::Value> values) {
  // A snapshot: a listener may register or unregister while the event is fired.
  const std::vector<Listener> listeners = g_host->events[event];
  // Because the copy is walked, a listener removed by an earlier one is still called this time,
  // and one added meanwhile waits for the next firing.
  for (const auto& l : listeners) {
    // Skips callbacks that are not objects, and null object references.
    if (!l.callback.Is<platform::ValueObjectRef>() || !l.callback.As<platform::ValueObjectRef>()) continue;
    // Caught per listener, so that one failure is logged and the remaining listeners still get the
    // event.
    try {
      l.callback.As<platform::ValueObjectRef>()->Call(values);
    } catch (const std::exception& e) {
      platform::Console::Exception(std::string("An event listener failed: ") + e.what());
    }
  }
}

// Looks the event up with find, so asking about an unknown event does not add an empty entry to
// the map.
std::size_t EventMgr::ListenerCount(std::int32_t event) {
  auto& events = g_host->events;
  auto it = events.find(event);
  return it == events.end() ? 0 : it->second.size();
}

HRX_REGISTER(TEventTypeNames);
HRX_REGISTER(EventMgr);

}  // namespace Common

namespace Logic {

void LSettingBase::Describe(platform::Type<LSettingBase>& type) {
  type.StaticProperty("I", [] { return platform::Value(I().Id()); });
}

LSetting& LSettingBase::I() { return Made(g_host->setting); }

void LSetting::Describe(platform::Type<LSetting>& type) {
  type.Method("GetSettingValue", [](LSetting& self, std::span<const platform::Value> args) {
    return platform::Value(self.GetSettingValue(static_cast<std::int32_t>(args.empty() ? -1 : args[0].As<std::int64_t>())));
  })
      .Method("SetSettingValue", [](LSetting& self, std::span<const platform::Value> args) {
        if (args.size() >= 2) {
          self.SetSettingValue(static_cast<std::int32_t>(args[0].As<std::int64_t>()), static_cast<float>(args[1].As<double>()));
        }
        return platform::Value();
      });
}

float LSetting::GetSettingValue(std::int32_t setting) const {
  switch (static_cast<NotifiSettingType>(setting)) {
    case NotifiSettingType::MusicVolume: return music_;
    case NotifiSettingType::SFXVolume: return sfx_;
  }
  // A number that is neither volume reads as 0.
  return 0;
}

// Stores the value as given, without limiting its range; an unknown setting is ignored. Only the
// music volume announces itself, and it does so even when the value is unchanged.
void LSetting::SetSettingValue(std::int32_t setting, float value) {
  if (static_cast<NotifiSettingType>(setting) == NotifiSettingType::MusicVolume) {
    // Stored before the event is fired, since listeners run inside FireEvent and may read the
    // volume back at once.
    music_ = value;
    const platform::Value changed(true);
    Common::EventMgr::FireEvent(static_cast<std::int32_t>(Common::TEventType::RefreshMusicSetting), {&changed, 1});
  } else if (static_cast<NotifiSettingType>(setting) == NotifiSettingType::SFXVolume) {
    sfx_ = value;
  }
}

void NotifiSettingTypeNames::Describe(platform::Type<NotifiSettingTypeNames>& type) {
  type.EnumValue("MusicVolume", static_cast<std::int64_t>(LSetting::NotifiSettingType::MusicVolume))
      .EnumValue("SFXVolume", static_cast<std::int64_t>(LSetting::NotifiSettingType::SFXVolume));
}

void LMiniGameMgrBase::Describe(platform::Type<LMiniGameMgrBase>& type) {
  type.StaticProperty("I", [] { return platform::Value(I().Id()); });
}

LMiniGameMgr& LMiniGameMgrBase::I() { return Made(g_host->miniGames); }

void LMiniGameMgr::Describe(platform::Type<LMiniGameMgr>& type) {
  type.Field("TargetFightId", &LMiniGameMgr::TargetFightId).Field("CurGameType", &LMiniGameMgr::CurGameType);
}

HRX_REGISTER(LSetting);
HRX_REGISTER(NotifiSettingTypeNames);
HRX_REGISTER(LMiniGameMgrBase);
HRX_REGISTER(LMiniGameMgr);

}  // namespace Logic

namespace HRX {

void AudioManager::Describe(platform::Type<AudioManager>& type) {
  type.StaticProperty("Instance", [] { return platform::Value(Instance().Id()); })
      .Method("GetMusicSetting", [](AudioManager& self, std::span<const platform::Value>) {
        return platform::Value(self.GetMusicSetting());
      })
      .Method("GetSoundSetting", [](AudioManager& self, std::span<const platform::Value>) {
        return platform::Value(self.GetSoundSetting());
      });
}

AudioManager& AudioManager::Instance() { return Made(g_host->audio); }

// No level is kept in AudioManager itself: both getters ask LSetting on each call, so there is no
// second copy to bring up to date after SetSettingValue.
float AudioManager::GetMusicSetting() const {
  return Logic::LSettingBase::I().GetSettingValue(static_cast<std::int32_t>(Logic::LSetting::NotifiSettingType::MusicVolume));
}

float AudioManager::GetSoundSetting() const {
  return Logic::LSettingBase::I().GetSettingValue(static_cast<std::int32_t>(Logic::LSetting::NotifiSettingType::SFXVolume));
}

// The two cloud methods just record a flag, which C++ code reads through CloudEffectShown.
// UISystemSetIsAct changes nothing despite its name: it ignores its arguments and returns the flag
// that SetUISystemActive last set.
void LuaCallHost::Describe(platform::Type<LuaCallHost>& type) {
  type.StaticMethod("PlayerCloudEffectByMiniGame",
                    [](std::span<const platform::Value>) {
                      g_host->cloudShown = true;
                      return platform::Value();
                    })
      .StaticMethod("HiddenCloudEffectByMiniGame",
                    [](std::span<const platform::Value>) {
                      g_host->cloudShown = false;
                      return platform::Value();
                    })
      .StaticMethod("UISystemSetIsAct", [](std::span<const platform::Value>) { return platform::Value(g_host->uiActive); });
}

bool LuaCallHost::CloudEffectShown() { return g_host->cloudShown; }
void LuaCallHost::SetUISystemActive(bool active) { g_host->uiActive = active; }

HRX_REGISTER(AudioManager);
HRX_REGISTER(LuaCallHost);

}  // namespace HRX

namespace TinyGame {

// StartSaveDogGame launches nothing here; it counts the request and logs it. The count is
// published as a field, so callers can see how often a start was asked for.
void TinyGameEnter::Describe(platform::Type<TinyGameEnter>& type) {
  type.Field("saveDogStarts", &TinyGameEnter::saveDogStarts)
      .Method("StartSaveDogGame", [](TinyGameEnter& self, std::span<const platform::Value>) {
        ++self.saveDogStarts;
        platform::Console::Info("The host starts its dog game");
        return platform::Value();
      });
}

HRX_REGISTER(TinyGameEnter);

}  // namespace TinyGame

namespace Game::Config {

void GameInstance::Describe(platform::Type<GameInstance>& type) {
  type.StaticProperty("TinyGameEnterCom", [] { return platform::Value(TinyGameEnterCom().Id()); });
}

// Hands out the same object each time, so saveDogStarts adds up over all calls made through it.
TinyGame::TinyGameEnter& GameInstance::TinyGameEnterCom() { return Made(g_host->tinyGame); }

HRX_REGISTER(GameInstance);

}  // namespace Game::Config
