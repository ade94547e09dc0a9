// Voice recording from the default microphone: ten seconds of mono at 12000 samples a second, the clip turned into
// raw bytes (32-bit floats in the device's byte order, channels interleaved, no header) and back, and playback of a
// clip on one persistent audio source. Main thread only.
#pragma once

#include <optional>
#include <span>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/binary_io.h"

namespace HRX {

class AudioRecorder {
 public:
  static constexpr int SamplingFrequency = 12000;
  static constexpr int MaxRecordTime = 10;  // seconds

  // Ends any recording of the default microphone and starts a new one; false, with the last clip kept, when the
  // platform refuses.
  static bool TryStartRecording();
  // Ends the recording and returns the clip made when it started (its full length, not cut to the time recorded).
  static platform::AudioClip* EndRecording();
  // nullopt for an absent clip.
  static std::optional<platform::Bytes> AudioClipToByteArray(const platform::AudioClip* clip);
  // A mono clip "RecordClip" at SamplingFrequency of every whole sample in `bytes`.
  static platform::AudioClip& ByteArrayToAudioClip(std::span<const std::uint8_t> bytes);
  // Plays a present clip once, unmuted.
  static void PlayAudio(platform::AudioClip* clip);
  // The playback source, on a persistent object "audioSourceRoot" made on first use.
  static platform::AudioSource& AudioSource();
  // The clip of the last recording.
  static platform::AudioClip* Clip();
};

}  // namespace HRX
