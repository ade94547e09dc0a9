// The car-park game's sounds and music: clips by name, played once or looped on sources of its own, at the volume
// it was last given; a new volume applies to every sound that plays. The sources live under one object that goes
// with Reset. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/ordered_map.h"

namespace UxZuvoDar::Services {

class AudioService {
 public:
  static void AddClip(const std::string& name, platform::Handle<platform::AudioClip> clip);
  static void AddMusic(platform::Handle<platform::AudioClip> clip);
  static bool HasClip(const std::string& name);
  static std::size_t MusicCount();
  // Plays the named clip once with that pitch, at the service volume times `volume`; the source playing it, or null
  // for a name without a clip.
  static platform::AudioSource* Play(const std::string& name, float pitch = 1, float volume = 1);
  // Loops music clip `index`, at the service volume times `volume`.
  static platform::AudioSource* PlayMusic(std::size_t index, float volume = 1);
  static float Volume();
  // Sets the volume and applies it to everything playing.
  static void SetVolume(float volume);
  // Stops and releases every source.
  static void StopAll();
  // Forgets the clips and the volume as well.
  static void Reset();
  // Sources playing now.
  static std::size_t PlayingCount();
};

}  // namespace UxZuvoDar::Services
