/*
 * Wraps microphone capture, sample conversion and playback around one run-local record,
 * g_recorder. Starting a recording stores the clip the platform hands back, and the later calls
 * that end a recording or ask for the clip read that same handle. The two conversions leave the
 * record alone and work just on their arguments, so they suit received bytes as well as a fresh
 * recording. Playback fetches its source through AudioSource, which builds one whenever the stored
 * handle is empty.
 */
#include "framework/scene_utils/audio_recorder.h"

#include <cstring>
#include <exception>
#include <vector>

#include "platform/audio/microphone.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

constexpr const char* kDefaultMicrophone = "";

struct RecorderState {
  platform::Handle<platform::AudioClip> m_Clip;
  platform::Handle<platform::AudioSource> _audioSource;
};
platform::RunLocal<RecorderState> g_recorder;

}  // namespace

bool AudioRecorder::TryStartRecording() {
  try {
    platform::Microphone::End(kDefaultMicrophone);
    platform::AudioClip& clip = platform::Microphone::Start(kDefaultMicrophone, false, MaxRecordTime, SamplingFrequency);
    // Reached only once Start has returned, so an exception leaves the handle on the previous
    // clip, although End has already run by then.
    g_recorder->m_Clip = &clip;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

platform::AudioClip* AudioRecorder::EndRecording() {
  platform::Microphone::End(kDefaultMicrophone);
  return g_recorder->m_Clip.Get();
}

platform::AudioClip* AudioRecorder::Clip() { return g_recorder->m_Clip.Get(); }

std::optional<platform::Bytes> AudioRecorder::AudioClipToByteArray(const platform::AudioClip* clip) {
  if (!clip) return std::nullopt;
  const std::vector<float> samples = clip->Snapshot();
  // Four bytes a sample: a full ten-second mono clip of 120000 samples gives 480000 bytes. A clip
  // without samples gives an empty array, not nullopt.
  platform::Bytes bytes(samples.size() * sizeof(float));
  if (!samples.empty()) std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

platform::AudioClip& AudioRecorder::ByteArrayToAudioClip(std::span<const std::uint8_t> bytes) {
  // Integer division drops an incomplete last sample: 10 bytes give 2 samples and the last 2 bytes
  // are ignored.
  const std::size_t count = bytes.size() / sizeof(float);
  std::vector<float> samples(count);
  // Copied bytewise because the span need not be aligned for float.
  if (count > 0) std::memcpy(samples.data(), bytes.data(), count * sizeof(float));
  platform::AudioClip& clip = platform::AudioClip::Create("RecordClip", int(count), 1, SamplingFrequency, false);
  clip.SetData(samples, 0);
  return clip;
}

void AudioRecorder::PlayAudio(platform::AudioClip* clip) {
  if (!clip) return;
  platform::AudioSource& source = AudioSource();
  source.clip = clip;
  source.mute = false;
  source.loop = false;
  source.Play();
}

platform::AudioSource& AudioRecorder::AudioSource() {
  RecorderState& s = *g_recorder;
  if (platform::AudioSource* source = s._audioSource.Get()) return *source;
  auto& root = platform::SceneObject::Create("audioSourceRoot");
  platform::SceneObject::MarkPersistent(root);
  platform::AudioSource& source = root.AddComponent<platform::AudioSource>();
  s._audioSource = &source;
  return source;
}

}  // namespace HRX
