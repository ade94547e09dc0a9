/*
 * Holds a clip's samples as one interleaved buffer. Create sizes it to samples times channels
 * before the clip is handed out, and the copying methods take the same lock, so a reader never
 * gets half of a write.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/audio_mixer.h"

#include "platform/core/error.h"

namespace platform {

HRX_REGISTER(AudioClip);
HRX_REGISTER(AudioMixerGroup);

AudioClip& AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency, bool stream) {
  if (lengthSamples < 0 || channels < 1 || frequency < 1) throw Error("an audio clip needs a length, channels and a rate");
  auto made = std::make_unique<AudioClip>();
  AudioClip& clip = *made;
  clip.samples_ = lengthSamples;
  clip.channels_ = channels;
  clip.frequency_ = frequency;
  clip.data_.assign(std::size_t(lengthSamples) * std::size_t(channels), 0.0f);
  AssetStore::Adopt(std::move(made), name);
  clip.SetName(std::move(name));
  return clip;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  std::lock_guard lock(mutex_);
  if (data_.empty()) return false;
  // A negative offset counts as 0 and one past the end wraps: 100 stereo samples make 200 floats,
  // so offset 130 starts at 260 % 200 = 60. The empty test above keeps the modulo from dividing by
  // zero.
  std::size_t at = (std::size_t(std::max(offsetSamples, 0)) * std::size_t(channels_)) % data_.size();
  for (float& out : data) {
    out = data_[at];
    if (++at == data_.size()) at = 0;
  }
  return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  std::lock_guard lock(mutex_);
  if (data_.empty()) return false;
  std::size_t at = (std::size_t(std::max(offsetSamples, 0)) * std::size_t(channels_)) % data_.size();
  for (float in : data) {
    data_[at] = in;
    if (++at == data_.size()) at = 0;
  }
  return true;
}

std::vector<float> AudioClip::Snapshot() const {
  std::lock_guard lock(mutex_);
  return data_;
}

}  // namespace platform
