/*
 * Plays named clips and looping music on a pool of audio sources held in one run-local state. Play
 * and PlayMusic look up a clip and pass it to Start, which takes an idle source or a new one, sets
 * it up and starts it. Each pool entry keeps the caller's volume share, so SetVolume can work out
 * the loudness again at any time. StopAll empties the pool but keeps clips, music and volume;
 * Reset drops those too.
 */
#include "minigames/arcade/uxzuvodar/services/audio_service.h"

#include <algorithm>

#include "platform/core/run_local.h"

namespace UxZuvoDar::Services {
namespace {

struct Playing {
  platform::Handle<platform::AudioSource> source;
  float volume = 1;  // the caller's share, before the service volume
};

struct AudioState {
  platform::OrderedMap<std::string, platform::Handle<platform::AudioClip>> clips;
  std::vector<platform::Handle<platform::AudioClip>> music;
  std::vector<Playing> playing;
  platform::Handle<platform::SceneObject> holder;
  float volume = 1;
};
platform::RunLocal<AudioState> g_audio;

// A source that has ended is used again; one is made when none is free.
platform::AudioSource& FreeSource() {
  AudioState& state = *g_audio;
  // Has to come first: the loop below dereferences each handle, and a source may have been
  // destroyed since the last call.
  std::erase_if(state.playing, [](const Playing& p) { return !p.source; });
  for (Playing& p : state.playing) {
    if (!p.source->IsPlaying()) return *p.source;
  }
  // Made on first use, and again after StopAll has reset the handle.
  if (!state.holder) state.holder = &platform::SceneObject::Create("UxZuvoDarAudio");
  auto& object = platform::SceneObject::Create("as", &state.holder->Transform());
  auto& source = object.AddComponent<platform::AudioSource>();
  state.playing.push_back({&source, 1});
  return source;
}

platform::AudioSource* Start(platform::AudioClip& clip, float pitch, float volume, bool loop) {
  platform::AudioSource& source = FreeSource();
  // FreeSource returns the source and not its entry, so the entry is found by identity. Its old
  // share must be replaced, or the next SetVolume would apply the previous sound's level. A share
  // of 0.5 at service volume 0.8 plays at 0.4.
  for (Playing& p : g_audio->playing) {
    if (p.source.Get() == &source) p.volume = volume;
  }
  source.clip = &clip;
  source.pitch = pitch;
  source.loop = loop;
  source.volume = volume * g_audio->volume;
  source.Play();
  return &source;
}

}  // namespace

void AudioService::AddClip(const std::string& name, platform::Handle<platform::AudioClip> clip) {
  g_audio->clips[name] = clip;
}

void AudioService::AddMusic(platform::Handle<platform::AudioClip> clip) { g_audio->music.push_back(clip); }

// False also for a name stored with an empty handle. MusicCount does count empty handles, so
// PlayMusic can return null for an index below it.
bool AudioService::HasClip(const std::string& name) {
  const auto* clip = g_audio->clips.Find(name);
  return clip && *clip;
}

std::size_t AudioService::MusicCount() { return g_audio->music.size(); }

// The source goes back to the pool when the sound ends, so a pointer kept longer may come to
// control another sound.
platform::AudioSource* AudioService::Play(const std::string& name, float pitch, float volume) {
  const auto* clip = g_audio->clips.Find(name);
  if (!clip || !*clip) return nullptr;
  return Start(**clip, pitch, volume, false);
}

platform::AudioSource* AudioService::PlayMusic(std::size_t index, float volume) {
  if (index >= g_audio->music.size() || !g_audio->music[index]) return nullptr;
  return Start(*g_audio->music[index], 1, volume, true);
}

float AudioService::Volume() { return g_audio->volume; }

void AudioService::SetVolume(float volume) {
  g_audio->volume = volume;
  for (Playing& p : g_audio->playing) {
    // Computed from the stored share, not from the present loudness, so a sound turned down to 0
    // comes back at its proper level.
    if (p.source) p.source->volume = p.volume * volume;
  }
}

void AudioService::StopAll() {
  for (Playing& p : g_audio->playing) {
    if (p.source) p.source->Stop();
  }
  g_audio->playing.clear();
  // Takes the child sources with it, so pointers returned earlier by Play or PlayMusic must not be
  // used afterwards.
  if (platform::SceneObject* holder = g_audio->holder.Get()) platform::SceneObject::DestroyImmediate(holder);
  g_audio->holder.Reset();
}

void AudioService::Reset() {
  StopAll();
  g_audio->clips = {};
  g_audio->music.clear();
  g_audio->volume = 1;
}

std::size_t AudioService::PlayingCount() {
  // Ended sources stay in the list for reuse, so its size would count too many.
  return static_cast<std::size_t>(std::count_if(g_audio->playing.begin(), g_audio->playing.end(),
                                                [](const Playing& p) { return p.source && p.source->IsPlaying(); }));
}

}  // namespace UxZuvoDar::Services
