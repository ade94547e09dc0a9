// The mini-games' sound: AudioPlayer plays clips of an editor list by index or name through one source on its
// object; MusicController is a game's sound desk with background music, UI sounds and effects at the host game's
// volumes, which it reads through the bridge into the host and follows when the host fires its music-settings
// event. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/scene_object.h"

namespace mq::MiniGameBase {

struct SoundItem {
  HRX_DESCRIBED(SoundItem, "mq::MiniGameBase::SoundItem")

 public:
  static void Describe(platform::Type<SoundItem>& type);
  std::string Name;
  platform::Handle<platform::AudioClip> audioClip;
};

class AudioPlayer : public platform::Behaviour {
  HRX_OBJECT(AudioPlayer, platform::Behaviour, "mq::MiniGameBase::AudioPlayer")

 public:
  static void Describe(platform::Type<AudioPlayer>& type);

  platform::Handle<platform::AudioSource> audoiSource;
  std::vector<platform::Handle<platform::AudioClip>> clipList;
  // Built from clipList at the first lookup, by each clip's name; empty (and every lookup failing) when a clip is
  // missing or a name comes twice.
  std::optional<std::map<std::string, platform::Handle<platform::AudioClip>>> clipDic;

  // Finds or adds the source (play-at-start off) and builds the name table, once.
  void Check();
  platform::AudioClip* GetClipByIndex(int index);
  platform::AudioClip* GetClipByName(const std::string& clipName);
  // Make the clip the source's own without playing it; a failed lookup clears it.
  void SwitchByIndex(int index);
  void SwitchByName(const std::string& name);
  void PlayOneShotByIndex(int index);
  void PlayOneShotByName(const std::string& name);
  void PlayByIndex(int index);
  void PlayByName(const std::string& name);
  void Stop();

 private:
  bool tableBuilt_ = false;
};

class MusicController : public platform::Behaviour {
  HRX_OBJECT(MusicController, platform::Behaviour, "mq::MiniGameBase::MusicController")

 public:
  static void Describe(platform::Type<MusicController>& type);
  // The live controller: the one made last, none once any is destroyed.
  static MusicController* Instance();

  bool AutoPlayFirstOne = true;
  std::vector<SoundItem> BGM;
  std::vector<SoundItem> UI;
  std::vector<SoundItem> FX;
  platform::Handle<platform::AudioSource> BGM_AS;
  platform::Handle<platform::AudioSource> UI_AS;
  std::vector<platform::Handle<platform::AudioSource>> FX_AS;
  platform::Handle<platform::AudioMixerGroup> bgm_AM;
  platform::Handle<platform::AudioMixerGroup> ui_AM;
  platform::Handle<platform::AudioMixerGroup> fx_AM;

  void SetBackgroundMusic(const std::string& key, bool autoPlay = true, bool loop = true);
  // Plays the FX entry of that key once on the UI source.
  void PlayUI(const std::string& key);
  // Plays the FX entry at a world position, then calls back with the clip's length in seconds; nothing while the
  // host's sound-effect setting is below 1.
  void PlayFX(const std::string& key, platform::Vector3 position = {0, 0, 0},
              std::function<void(float)> callback = nullptr);
  void PlayFX(const std::string& key, platform::Vector3 position, const platform::LuaFunction& callback);
  void ResetVolume();
  void RefreshMusicSetting(std::span<const platform::Value> args);
  platform::AudioMixerGroup* GetBGMAudioMixer() const { return bgm_AM.Get(); }
  platform::AudioMixerGroup* GetUIAudioMixer() const { return ui_AM.Get(); }
  platform::AudioMixerGroup* GetFXAudioMixer() const { return fx_AM.Get(); }
  void InitVolume() {}
  // The first entry with the key and a clip.
  static bool Contains(const std::vector<SoundItem>& list, const std::string& key, int& index);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  platform::Value Listener() const { return platform::Value(Id()); }
};

}  // namespace mq::MiniGameBase
