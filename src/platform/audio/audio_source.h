// Plays a clip through the audio device. Play takes the clip's samples as they are at that moment; a later change
// of the clip is heard at the next Play. Main thread only.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_object.h"

namespace platform {

namespace audio_detail {
struct Voice;
}

class AudioSource : public Behaviour {
  HRX_OBJECT(AudioSource, Behaviour, "platform::AudioSource")

 public:
  static void Describe(Type<AudioSource>& type);

  Handle<AudioClip> clip;
  bool mute = false;
  bool loop = false;
  float volume = 1;

  // Starts the clip from its beginning, stopping what played before; nothing without a clip.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds into the clip that plays.
  float Time() const;

 private:
  void OnFrame() override;
  void OnDisable() override { Stop(); }

  std::shared_ptr<audio_detail::Voice> voice_;
};

}  // namespace platform
