#include "platform/audio/audio_source.h"

#include "platform/audio/audio_device.h"

namespace platform {

HRX_REGISTER(AudioSource);

void AudioSource::Describe(Type<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume);
}

void AudioSource::Play() {
  Stop();
  AudioClip* source = clip.Get();
  if (!source) return;
  auto voice = std::make_shared<audio_detail::Voice>();
  voice->samples = source->Snapshot();
  voice->channels = source->Channels();
  voice->frequency = source->Frequency();
  voice->loop = loop;
  voice->mute = mute;
  voice->volume = volume;
  voice_ = voice;
  audio_detail::Play(std::move(voice));
}

void AudioSource::Stop() {
  if (voice_) voice_->playing = false;
  voice_.reset();
}

bool AudioSource::IsPlaying() const { return voice_ && voice_->playing; }

float AudioSource::Time() const { return voice_ ? float(audio_detail::PositionSeconds(*voice_)) : 0.0f; }

void AudioSource::OnFrame() {
  // Mute and volume follow the fields while the clip plays.
  if (!voice_) return;
  voice_->mute = mute;
  voice_->volume = volume;
}

}  // namespace platform
