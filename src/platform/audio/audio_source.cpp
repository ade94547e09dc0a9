/*
 * Turns a source's fields into voices for the mixer and keeps the main voice in step with them.
 * Play copies the clip into a new voice that the source and the mixer share, and the source then
 * steers it through its atomic flags. OnFrame counts down a delayed start and refreshes mute,
 * volume and pitch. The mixer clears the playing flag when a voice runs out, which is how the
 * source learns of the end.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/scene/frame_loop.h"

#include <algorithm>

namespace platform {

HRX_REGISTER(AudioSource);

void AudioSource::Describe(Type<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance);
}

namespace {
std::shared_ptr<audio_detail::Voice> VoiceOf(const AudioClip& clip, bool loop, bool mute, float volume, float pitch) {
  auto voice = std::make_shared<audio_detail::Voice>();
  voice->samples = clip.Snapshot();
  voice->channels = clip.Channels();
  voice->frequency = clip.Frequency();
  voice->loop = loop;
  voice->mute = mute;
  voice->volume = volume;
  voice->pitch = pitch;
  return voice;
}
}  // namespace

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::PlayOneShot(AudioClip& oneShot, float volumeScale) {
  std::erase_if(oneShots_, [](const auto& v) { return !v->playing; });
  // Volume, distance and pitch are fixed at this moment: OnFrame updates voice_ alone, so a
  // one-shot does not follow later changes.
  auto voice = VoiceOf(oneShot, false, mute, volume * volumeScale * Rolloff(), pitch);
  oneShots_.push_back(voice);
  audio_detail::Play(std::move(voice));
}

void AudioSource::PlayClipAtPoint(AudioClip& clip, Vector3 position, float volume) {
  auto& holder = SceneObject::Create("One shot audio");
  holder.Transform().SetPosition(position);
  auto& source = holder.AddComponent<AudioSource>();
  source.clip = &clip;
  source.volume = volume;
  source.Play();
  // The holder goes after the clip's length in seconds, which is its playing time at pitch 1.
  SceneObject::Destroy(&holder, clip.Length());
}

void AudioSource::Play() {
  // Ends the one-shots and a pending delay too, and does so even when there is no clip to play.
  Stop();
  AudioClip* source = clip.Get();
  if (!source) return;
  auto voice = VoiceOf(*source, loop, mute, volume * Rolloff(), pitch);
  voice_ = voice;
  audio_detail::Play(std::move(voice));
}

void AudioSource::PlayDelayed(float seconds) {
  if (seconds <= 0) return Play();
  Stop();
  delayLeft_ = seconds;
}

void AudioSource::Stop() {
  // Below 0 means that no delay is pending. OnFrame calls Play when the delay runs out, and this
  // reset keeps it from starting the clip again on the next frame.
  delayLeft_ = -1;
  if (voice_) voice_->playing = false;
  voice_.reset();
  for (const auto& shot : oneShots_) shot->playing = false;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Holds the main voice only; one-shots and a pending delay run on.
  if (voice_) voice_->paused = true;
}

void AudioSource::UnPause() {
  if (voice_) voice_->paused = false;
}

void AudioSource::SetTime(float seconds) {
  if (voice_) audio_detail::SetPositionSeconds(*voice_, seconds);
}

bool AudioSource::IsPlaying() const {
  // A paused clip does not count as playing, but a one-shot that still sounds does. A pending
  // delay does not count either.
  if (voice_ && voice_->playing && !voice_->paused) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const auto& v) { return v->playing.load(); });
}

float AudioSource::Time() const { return voice_ ? float(audio_detail::PositionSeconds(*voice_)) : 0.0f; }

void AudioSource::OnFrame() {
  if (delayLeft_ >= 0) {
    delayLeft_ -= platform::Time::Delta();
    if (delayLeft_ <= 0) Play();
  }
  // Mute, volume (with the distance from the listener) and pitch follow the fields while the clip plays.
  if (!voice_) return;
  voice_->mute = mute;
  voice_->volume = volume * Rolloff();
  voice_->pitch = pitch;
}

float AudioSource::Rolloff() const {
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (blend <= 0) return 1;
  const AudioListener* listener = AudioListener::Active();
  if (!listener) return 1;
  const float distance = platform::Distance(Transform().Position(), listener->Transform().Position());
  const float full = std::max(minDistance, 0.0f);
  // Never below full, so when the two are equal the middle case cannot be reached and its division
  // by zero does not arise.
  const float silent = std::max(maxDistance, full);
  float heard = 0;
  if (distance <= full) {
    heard = 1;
  } else if (distance < silent) {
    // Falls in a straight line: with full 1 and silent 11, distance 6 gives 1 - 5 / 10 = 0.5.
    heard = 1 - (distance - full) / (silent - full);
  }
  // Only the spatial share fades: with blend 0.5 and heard 0.5 the result is 0.75, and beyond
  // maxDistance it is still 0.5.
  return 1 - blend + blend * heard;
}

float AudioSource::HeardVolume() const {
  if (!voice_ || !voice_->playing || voice_->mute) return 0;
  return voice_->volume;
}

}  // namespace platform
