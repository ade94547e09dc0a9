// The ring-tower game's own sound player: the audio sources on the children of the sound holder, played by the
// child's name. A sound that is still playing, and every pitched sound, plays on a copy of its source that goes two
// seconds after it starts. The name table outlives the holder (a later game copy's sources replace its entries).
// Main thread only.
#pragma once

#include <span>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/reflect/value.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class SoundsMan : public platform::Behaviour {
  HRX_OBJECT(SoundsMan, platform::Behaviour, "mq::RidoDevod::SoundsMan")

 public:
  static void Describe(platform::Type<SoundsMan>& type) {}
  static SoundsMan* Instance();

  // False when muted or the name is not registered.
  static bool Play(const std::string& name, float delay);
  static bool PlayPitch(const std::string& name, float pitch, float delay);
  static bool Stop(const std::string& name);
  static void MuteSFX(bool mute);
  // The registered source of a name, or null.
  static platform::AudioSource* Source(const std::string& name);

  // The host's sound-effect setting changed when args[0] is true: every source plays at full or no volume.
  void RefreshMusicSetting(std::span<const platform::Value> args);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnFirstFrame() override;
};

}  // namespace mq::RidoDevod
