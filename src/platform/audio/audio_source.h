// Plays a clip through the audio device. Play takes the clip's samples as they are at that moment; a later change
// of the clip is heard at the next Play. A source heard in space (spatialBlend above 0) fades with its distance from
// the AudioListener: fully heard up to minDistance, fading linearly to silence at maxDistance and silent beyond.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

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
  // Playback speed, which raises or lowers the sound with it; 0 or less holds it still.
  float pitch = 1;
  // Plays the clip when the source is enabled.
  bool playOnAwake = false;
  // 0 plays flat, whatever the distance; 1 is heard wholly in space; between, the two are mixed.
  float spatialBlend = 0;
  // World units from the listener within which a source in space is heard at its full volume.
  float minDistance = 1;
  // World units from the listener at and beyond which a source in space is silent (never nearer than minDistance).
  float maxDistance = 500;

  // Starts the clip from its beginning, stopping what played before; nothing without a clip.
  void Play();
  // Play after `seconds` of game time; a Play, Stop or another PlayDelayed before then takes its place.
  void PlayDelayed(float seconds);
  // Plays a clip once over whatever the source plays, at the source's volume times the scale.
  void PlayOneShot(AudioClip& oneShot, float volumeScale = 1);
  // Stops the clip and the one-shots.
  void Stop();
  // Holds the clip where it is, silent, until UnPause; the one-shots play on.
  void Pause();
  void UnPause();
  // Playing and not paused (a delayed play counts from when it sounds).
  bool IsPlaying() const;
  // Plays a clip once at a world position through a source of its own, which goes when the clip has played.
  static void PlayClipAtPoint(AudioClip& clip, Vector3 position, float volume = 1);
  // Seconds into the clip that plays.
  float Time() const;
  // Moves the clip that plays to `seconds`; nothing while none plays.
  void SetTime(float seconds);
  // The share of the volume that reaches the listener from where the source is now: 1 for a flat source or with no
  // listener, else by the distance rolloff.
  float Rolloff() const;
  // The volume the clip that plays is mixed at, as of the last frame or Play: volume times the rolloff, 0 while
  // muted or when nothing plays.
  float HeardVolume() const;

 private:
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override { Stop(); }

  std::shared_ptr<audio_detail::Voice> voice_;
  float delayLeft_ = -1;  // seconds until a delayed play starts; negative when none waits
  std::vector<std::shared_ptr<audio_detail::Voice>> oneShots_;
};

}  // namespace platform
