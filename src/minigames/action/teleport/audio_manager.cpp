/*
 * Plays music and effects by clip name. Music has one long-lived source, found or made at
 * creation, which is restarted with another clip; an effect gets a fresh source that is recorded
 * in soundAudioList. The frame step sweeps that list and destroys sources that have stopped, so a
 * pointer from PlaySound is good only while its sound plays. Stopping an effect by hand drops the
 * entry and destroys the source together, which keeps the list and the object in step.
 */
#include "minigames/action/teleport/audio_manager.h"

#include <algorithm>
#include <string_view>

#include "minigames/host/ref_hot_util.h"

namespace mq::ZazudoviZidavi {

void AudioManager::Describe(platform::Type<AudioManager>& type) {
  type.Field("aduioClipList", &AudioManager::aduioClipList);
}

void AudioManager::OnCreate() {
  SingletonBehaviour<AudioManager>::OnCreate();
  platform::AudioSource* own = Owner().GetComponent<platform::AudioSource>();
  if (!own) own = &Owner().AddComponent<platform::AudioSource>();
  own->volume = RefHotUtil::GetMusicSetting();
  bkMusic = own;
  soundObj = &Owner();
}

namespace {

// A packed clip is named after its file ("03block.clip"); the game names it without the file's extension.
std::string_view ClipName(const platform::AudioClip& clip) {
  std::string_view name = clip.Name();
  // Only the last dot counts, so "03block.clip" gives "03block" and "a.b.clip" gives "a.b"; a name
  // whose only dot comes first stays whole.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

platform::AudioClip* AudioManager::FindClip(const std::string& clipName) const {
  for (const auto& clip : aduioClipList) {
    if (clip && ClipName(*clip) == clipName) return clip.Get();
  }
  return nullptr;
}

platform::AudioSource* AudioManager::PlaySound(const std::string& clipName, bool loop) {
  platform::SceneObject* object = soundObj.Get();
  platform::AudioClip* clip = FindClip(clipName);
  if (!object || !clip) return nullptr;
  auto& source = object->AddComponent<platform::AudioSource>();
  source.clip = clip;
  source.loop = loop;
  source.volume = RefHotUtil::GetSoundSetting();
  source.Play();
  soundAudioList.emplace_back(&source);
  return &source;
}

void AudioManager::PlayBkMusic(const std::string& clipName) {
  platform::AudioSource* music = bkMusic.Get();
  platform::AudioClip* clip = FindClip(clipName);
  if (!music || !clip) return;
  music->clip = clip;
  music->loop = true;
  music->volume = RefHotUtil::GetMusicSetting();
  music->Play();
}

void AudioManager::PauseBKMusic() {
  if (platform::AudioSource* music = bkMusic.Get()) music->Pause();
}

void AudioManager::StopBKMusic() {
  if (platform::AudioSource* music = bkMusic.Get()) music->Stop();
}

void AudioManager::ChangeBKValue(float value) {
  bkValue = value;
  if (platform::AudioSource* music = bkMusic.Get()) music->volume = value;
}

void AudioManager::ChangeSoundValue(float value) {
  soundValue = value;
  // Reaches the effects already playing; PlaySound reads the host's setting for later ones.
  for (auto& source : soundAudioList) {
    if (source) source->volume = value;
  }
}

void AudioManager::StopSound(platform::AudioSource* source) {
  auto it = std::find_if(soundAudioList.begin(), soundAudioList.end(),
                         [source](const auto& each) { return each.Get() == source; });
  // An entry whose source is gone also yields null, so a null argument could match it; the second
  // test turns that away.
  if (it == soundAudioList.end() || !source) return;
  soundAudioList.erase(it);
  source->Stop();
  platform::SceneObject::Destroy(source);
}

void AudioManager::StopAllSound() {
  for (auto& source : soundAudioList) {
    if (!source) continue;
    source->Stop();
    platform::SceneObject::Destroy(source.Get());
  }
  soundAudioList.clear();
}

void AudioManager::OnFrame() {
  // Walks from the back so that an erase shifts only entries already visited. An entry whose
  // source is gone is dropped without a Destroy.
  for (std::size_t i = soundAudioList.size(); i-- > 0;) {
    platform::AudioSource* source = soundAudioList[i].Get();
    if (source && source->IsPlaying()) continue;
    if (source) platform::SceneObject::Destroy(source);
    soundAudioList.erase(soundAudioList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

HRX_REGISTER(AudioManager);

}  // namespace mq::ZazudoviZidavi
