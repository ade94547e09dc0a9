// The ears of the scene: sources that are heard in space (AudioSource::spatialBlend above 0) grow quieter with their
// distance from the listener. Without an enabled listener every source plays as a flat one. Main thread only.
#pragma once

#include "platform/scene/scene_object.h"

namespace platform {

class AudioListener : public Behaviour {
  HRX_OBJECT(AudioListener, Behaviour, "platform::AudioListener")

 public:
  static void Describe(Type<AudioListener>& type) {}

  // The listener enabled last that is still enabled, or null.
  static AudioListener* Active();

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
