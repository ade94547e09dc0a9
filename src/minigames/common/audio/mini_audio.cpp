/*
 * Plays the mini-games' sounds, through a single-source player and through a controller with
 * separate sources for music and UI. AudioPlayer prepares itself on demand: its lookups and Stop
 * run Check first, so callers need no setup call. MusicController becomes reachable and subscribes
 * to the host's settings event in OnCreate, but makes its sources in OnFirstFrame; until then
 * music and UI requests find no source and play nothing. Volumes are read from the host through
 * RefHotUtil each time they are applied, not stored here. The Describe functions expose part of
 * both classes by name, taking loosely typed arguments.
 */
#include "minigames/common/audio/mini_audio.h"

#include "minigames/host/ref_hot_util.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace mq::MiniGameBase {

HRX_REGISTER(AudioPlayer);
HRX_REGISTER(MusicController);

namespace {

struct ControllerState {
  platform::Handle<MusicController> instance;
};
platform::RunLocal<ControllerState> g_controller;

// Turns a volume setting into a switch: 0.3 gives 1, while 0 or less gives 0.
float OnOff(float setting) { return setting > 0 ? 1.0f : 0.0f; }

}  // namespace

void SoundItem::Describe(platform::Type<SoundItem>& type) {
  type.Field("Name", &SoundItem::Name).Field("audioClip", &SoundItem::audioClip);
}

void AudioPlayer::Describe(platform::Type<AudioPlayer>& type) {
  type.Field("audoiSource", &AudioPlayer::audoiSource)
      .Field("clipList", &AudioPlayer::clipList)
      .Method("PlayByName",
              [](AudioPlayer& self, std::span<const platform::Value> args) {
                // A call without arguments is ignored, since args[0] on an empty span would be
                // undefined.
                if (!args.empty()) self.PlayByName(args[0].As<std::string>());
                return platform::Value();
              })
      .Method("PlayOneShotByName",
              [](AudioPlayer& self, std::span<const platform::Value> args) {
                if (!args.empty()) self.PlayOneShotByName(args[0].As<std::string>());
                return platform::Value();
              })
      .Method("Stop", [](AudioPlayer& self, std::span<const platform::Value>) {
        self.Stop();
        return platform::Value();
      });
}

void AudioPlayer::Check() {
  // Tested on every call, apart from the one-time table below, so an empty handle is filled again
  // at the next use.
  if (!audoiSource) {
    platform::AudioSource* source = GetComponent<platform::AudioSource>();
    if (!source) {
      source = &Owner().AddComponent<platform::AudioSource>();
      // Set only on a source added here; one already on the object keeps its own setting.
      source->playOnAwake = false;
    }
    audoiSource = source;
  }
  if (tableBuilt_) return;
  // Set before the loop so that a build that gives up is not tried again. Names therefore reflect
  // clipList as it was at the first Check, while lookups by index read the list as it is now.
  tableBuilt_ = true;
  std::map<std::string, platform::Handle<platform::AudioClip>> table;
  for (const auto& clip : clipList) {
    // Leaves clipDic without a value, since the table is still local. With clips named a, b, a the
    // third insertion fails, and then even b cannot be found by name; all three still play by
    // index.
    if (!clip || !table.emplace(clip->Name(), clip).second) return;
  }
  clipDic = std::move(table);
}

platform::AudioClip* AudioPlayer::GetClipByIndex(int index) {
  Check();
  if (index < 0 || index >= static_cast<int>(clipList.size())) {
    platform::Console::Error(platform::Format("索引值不正确: {0}", index));
    return nullptr;
  }
  // An empty slot within the range gives null without an error message.
  return clipList[static_cast<std::size_t>(index)].Get();
}

platform::AudioClip* AudioPlayer::GetClipByName(const std::string& clipName) {
  Check();
  if (clipDic) {
    // A clip whose handle has become empty since the table was built counts as not found.
    if (auto it = clipDic->find(clipName); it != clipDic->end() && it->second) return it->second.Get();
  }
  platform::Console::Error("找不到对应名字的Audio: " + clipName);
  return nullptr;
}

void AudioPlayer::SwitchByIndex(int index) {
  // The lookup must come before audoiSource is read, because its Check is what fills that handle.
  // The other play and switch methods keep the same order.
  platform::AudioClip* clip = GetClipByIndex(index);
  if (platform::AudioSource* source = audoiSource.Get()) source->clip = clip;
}

void AudioPlayer::SwitchByName(const std::string& name) {
  platform::AudioClip* clip = GetClipByName(name);
  if (platform::AudioSource* source = audoiSource.Get()) source->clip = clip;
}

void AudioPlayer::PlayOneShotByIndex(int index) {
  platform::AudioClip* clip = GetClipByIndex(index);
  if (platform::AudioSource* source = audoiSource.Get(); clip && source) source->PlayOneShot(*clip);
}

void AudioPlayer::PlayOneShotByName(const std::string& name) {
  platform::AudioClip* clip = GetClipByName(name);
  if (platform::AudioSource* source = audoiSource.Get(); clip && source) source->PlayOneShot(*clip);
}

void AudioPlayer::PlayByIndex(int index) {
  platform::AudioClip* clip = GetClipByIndex(index);
  platform::AudioSource* source = audoiSource.Get();
  // Unlike the Switch methods, a failed lookup leaves the source's clip and playback as they were.
  if (!clip || !source) return;
  source->clip = clip;
  source->Play();
}

void AudioPlayer::PlayByName(const std::string& name) {
  platform::AudioClip* clip = GetClipByName(name);
  platform::AudioSource* source = audoiSource.Get();
  if (!clip || !source) return;
  source->clip = clip;
  source->Play();
}

void AudioPlayer::Stop() {
  // Makes the source if there is none yet, so a Stop before any sound also sets the player up.
  Check();
  if (platform::AudioSource* source = audoiSource.Get()) source->Stop();
}

void MusicController::Describe(platform::Type<MusicController>& type) {
  type.Field("AutoPlayFirstOne", &MusicController::AutoPlayFirstOne)
      .Field("BGM", &MusicController::BGM)
      .Field("UI", &MusicController::UI)
      .Field("FX", &MusicController::FX)
      .Field("bgm_AM", &MusicController::bgm_AM)
      .Field("ui_AM", &MusicController::ui_AM)
      .Field("fx_AM", &MusicController::fx_AM)
      .StaticProperty("Instance", [] {
        // Hands out the object's id, or an empty value when there is no controller.
        MusicController* live = Instance();
        return live ? platform::Value(live->Id()) : platform::Value();
      })
      .Method("PlayFX",
              [](MusicController& self, std::span<const platform::Value> args) {
                if (args.empty()) return platform::Value();
                // A missing position, or one of another type, becomes the world origin.
                const platform::Vector3 at = args.size() > 1 && args[1].Is<platform::Vector3>()
                                                 ? args[1].As<platform::Vector3>()
                                                 : platform::Vector3{0, 0, 0};
                self.PlayFX(args[0].As<std::string>(), at,
                            args.size() > 2 ? platform::LuaFunction::From(args[2]) : platform::LuaFunction());
                return platform::Value();
              })
      .Method("PlayUI",
              [](MusicController& self, std::span<const platform::Value> args) {
                if (!args.empty()) self.PlayUI(args[0].As<std::string>());
                return platform::Value();
              })
      .Method("SetBackgroundMusic", [](MusicController& self, std::span<const platform::Value> args) {
        if (args.empty()) return platform::Value();
        // Repeats the defaults of the C++ declaration, which do not apply to a call by name: a key
        // alone starts the track and loops it.
        self.SetBackgroundMusic(args[0].As<std::string>(), args.size() > 1 ? args[1].As<bool>() : true,
                                args.size() > 2 ? args[2].As<bool>() : true);
        return platform::Value();
      });
}

MusicController* MusicController::Instance() { return g_controller->instance.Get(); }

void MusicController::OnCreate() {
  g_controller->instance = this;
  // The handler captures a handle, not the bare pointer, so an event that arrives after this
  // object is gone does nothing. Listener() is the key under which OnDestroy removes it.
  RefHotUtil::RegisterEventRefreshMusicSetting(
      [self = platform::Handle<MusicController>(this)](std::span<const platform::Value> args) {
        if (MusicController* live = self.Get()) live->RefreshMusicSetting(args);
      },
      Listener());
}

void MusicController::OnDestroy() {
  g_controller->instance.Reset();
  RefHotUtil::UnregisterEventRefreshMusicSetting(Listener());
}

void MusicController::OnFirstFrame() {
  auto& bgm = Owner().AddComponent<platform::AudioSource>();
  bgm.playOnAwake = false;
  BGM_AS = &bgm;
  UI_AS = &Owner().AddComponent<platform::AudioSource>();
  FX_AS.clear();
  for (const SoundItem& item : UI) {
    auto& source = Owner().AddComponent<platform::AudioSource>();
    source.clip = item.audioClip;
    FX_AS.emplace_back(&source);
  }
  bgm.volume = OnOff(RefHotUtil::GetSettingValueMusicVolume());
  UI_AS->volume = OnOff(RefHotUtil::GetSettingValueSFXVolume());
  // The test for an empty list guards front(), which is undefined on an empty vector.
  if (AutoPlayFirstOne && !BGM.empty()) {
    bgm.clip = BGM.front().audioClip;
    bgm.loop = true;
    bgm.playOnAwake = true;
    bgm.Play();
  }
}

bool MusicController::Contains(const std::vector<SoundItem>& list, const std::string& key, int& index) {
  // Skips entries that have the name but no clip: with {a, no clip} and {a, clip} the index is 1.
  // The index is written only on success, so callers must not use it after false.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].Name == key && list[i].audioClip) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void MusicController::SetBackgroundMusic(const std::string& key, bool autoPlay, bool loop) {
  int index = 0;
  platform::AudioSource* source = BGM_AS.Get();
  // Checked before the source, so an unknown key is reported even before the first frame, and the
  // current music stays.
  if (!Contains(BGM, key, index)) {
    platform::Console::Error("bgm -- " + key + " == null");
    return;
  }
  if (!source) return;
  source->clip = BGM[static_cast<std::size_t>(index)].audioClip;
  // Without autoPlay the clip is exchanged and play is not called; loop is set either way.
  if (autoPlay) source->Play();
  source->loop = loop;
}

void MusicController::PlayUI(const std::string& key) {
  int index = 0;
  if (!Contains(FX, key, index)) {
    platform::Console::Error("FX -- " + key + " == null");
    return;
  }
  platform::AudioSource* source = UI_AS.Get();
  platform::AudioClip* clip = FX[static_cast<std::size_t>(index)].audioClip.Get();
  // UI_AS is empty until OnFirstFrame, so a known key asked for earlier is dropped without a
  // message.
  if (source && clip) source->PlayOneShot(*clip);
}

void MusicController::PlayFX(const std::string& key, platform::Vector3 position, std::function<void(float)> callback) {
  // Returns before the lookup, so the callback does not run either; a setting of 0.5 is already
  // enough for that.
  if (RefHotUtil::GetSettingValueSFXVolume() < 1) return;
  // Takes the first entry by name alone, where Contains also wants a clip. An unknown key returns
  // without a message or a callback.
  auto it = std::find_if(FX.begin(), FX.end(), [&](const SoundItem& item) { return item.Name == key; });
  if (it == FX.end()) return;
  platform::AudioClip* clip = it->audioClip.Get();
  if (clip) platform::AudioSource::PlayClipAtPoint(*clip, position);
  // Runs at once, not when the sound ends; the length lets the caller do its own timing. An entry
  // without a clip reports 0.
  if (callback) callback(clip ? clip->Length() : 0.0f);
}

void MusicController::PlayFX(const std::string& key, platform::Vector3 position,
                             const platform::LuaFunction& callback) {
  std::function<void(float)> call;
  // Wrapped only when there is a function, so that an empty one stays an empty std::function and
  // the other overload skips the call. The capture is a copy, so it does not depend on the
  // caller's reference.
  if (callback) call = [callback](float length) { callback(length); };
  PlayFX(key, position, std::move(call));
}

void MusicController::ResetVolume() {
  // Applies the host's value as it is, without OnOff: a setting of 0.4 gives a volume of 0.4.
  if (platform::AudioSource* bgm = BGM_AS.Get()) bgm->volume = RefHotUtil::GetSettingValueMusicVolume();
  for (const auto& handle : FX_AS) {
    if (platform::AudioSource* source = handle.Get()) source->volume = RefHotUtil::GetSettingValueSFXVolume();
  }
}

void MusicController::RefreshMusicSetting(std::span<const platform::Value> args) {
  if (args.empty()) return;
  // The first argument chooses what to refresh: true means the UI source, false or a value that is
  // no boolean means the music. The volume itself comes from the host, not from the event.
  const bool sound = args[0].Is<bool>() && args[0].As<bool>();
  if (!sound) {
    if (platform::AudioSource* bgm = BGM_AS.Get()) bgm->volume = OnOff(RefHotUtil::GetSettingValueMusicVolume());
  } else if (platform::AudioSource* ui = UI_AS.Get()) {
    ui->volume = OnOff(RefHotUtil::GetSettingValueSFXVolume());
  }
}

}  // namespace mq::MiniGameBase
