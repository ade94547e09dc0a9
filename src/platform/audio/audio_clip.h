// A clip of sound: float samples in [-1, 1], interleaved by channel, at a sample rate. Clips are assets of the run;
// a microphone writes into its clip from the audio thread, so the samples sit behind a lock. Reads and writes of
// the samples are safe from any thread; making and releasing clips is main-thread work.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/asset.h"

namespace platform {

class AudioClip : public Asset {
  HRX_OBJECT(AudioClip, Asset, "platform::AudioClip")

 public:
  AudioClip() = default;

  // A silent clip of `lengthSamples` samples per channel. Raises Error for a negative length, fewer than one
  // channel or a frequency below 1. `stream` is kept for callers; every clip here holds its samples in memory.
  static AudioClip& Create(std::string name, int lengthSamples, int channels, int frequency, bool stream = false);

  int Samples() const { return samples_; }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Seconds.
  float Length() const { return frequency_ > 0 ? float(samples_) / float(frequency_) : 0.0f; }

  // Copies samples from `offsetSamples` (per channel) on into `data`, wrapping at the end of the clip; false when
  // the clip is empty.
  bool GetData(std::span<float> data, int offsetSamples) const;
  // Writes `data` from `offsetSamples` on, wrapping at the end; false when the clip is empty.
  bool SetData(std::span<const float> data, int offsetSamples);
  // A copy of all samples.
  std::vector<float> Snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::vector<float> data_;
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = 0;
};

}  // namespace platform
