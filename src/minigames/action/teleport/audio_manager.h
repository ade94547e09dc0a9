// The game's sound: one looping background music on the manager's own audio source and short effects by clip name,
// each on an audio source of its own that goes once it has played. Volumes come from the host's settings when each
// sound starts. A scene singleton on the root template. Main thread.
#pragma once

#include <string>
#include <vector>

#include "minigames/action/teleport/services.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace mq::ZazudoviZidavi {

class AudioManager : public SingletonBehaviour<AudioManager> {
  HRX_OBJECT(AudioManager, platform::Behaviour, "mq::ZazudoviZidavi::AudioManager")

 public:
  static void Describe(platform::Type<AudioManager>& type);

  platform::Handle<platform::AudioSource> bkMusic;
  float bkValue = 1;
  platform::Handle<platform::SceneObject> soundObj;
  std::vector<platform::Handle<platform::AudioSource>> soundAudioList;
  float soundValue = 1;
  std::vector<platform::Handle<platform::AudioClip>> aduioClipList;

  float BKValue() const { return bkValue; }
  // A new source playing the clip at the host's effect volume; null when the clip or the object is missing.
  platform::AudioSource* PlaySound(const std::string& clipName, bool loop = false);
  void PlayBkMusic(const std::string& clipName);
  void PauseBKMusic();
  void StopBKMusic();
  void ChangeBKValue(float value);
  void ChangeSoundValue(float value);
  void StopSound(platform::AudioSource* source);
  void StopAllSound();
  // The first clip of the list with that name (a packed clip's name without its file's extension); null for none.
  platform::AudioClip* FindClip(const std::string& clipName) const;

 private:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace mq::ZazudoviZidavi
