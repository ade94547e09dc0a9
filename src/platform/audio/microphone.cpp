/*
 * Records audio by letting the capture callback append samples to a locked buffer, which the main
 * thread then drains into a clip. Start opens the capture and files a recording under its device
 * name. From then on a frame hook, GetPosition and End all move samples through the same Flush. A
 * recording that has filled its clip stays in the map, no longer capturing, until End or a new
 * Start for that name removes it.
 */
#include "platform/audio/microphone.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio/audio_device.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {
namespace {

// Samples the audio thread has taken that the clip has not been given yet.
struct Incoming {
  std::mutex mutex;
  std::vector<float> samples;
};

struct Recording {
  Handle<AudioClip> clip;
  bool loop = false;
  int length = 0;    // samples of the clip
  int position = 0;  // where the clip is written next
  bool full = false;
  std::shared_ptr<Incoming> incoming = std::make_shared<Incoming>();
  std::unique_ptr<audio_detail::Capture> capture;

  // Moves what has arrived into the clip; main thread.
  void Flush() {
    // Swapping keeps the lock short, so the audio thread does not wait while the clip is written.
    std::vector<float> taken;
    {
      std::lock_guard lock(incoming->mutex);
      taken.swap(incoming->samples);
    }
    AudioClip* target = clip.Get();
    std::span<const float> rest(taken);
    // With length 100, position 90 and 25 samples taken, 10 go in at 90. A looping recording then
    // wraps and writes 15 from 0; otherwise those 15 are dropped and position stays at 100.
    while (!rest.empty() && !full) {
      const std::size_t count = std::min<std::size_t>(rest.size(), std::size_t(length - position));
      // The position advances even when the clip is gone.
      if (target) target->SetData(rest.first(count), position);
      position += int(count);
      rest = rest.subspan(count);
      if (position < length) continue;
      if (loop) {
        position = 0;
      } else {
        full = true;
      }
    }
    // A full clip needs no more samples.
    if (full) capture.reset();
  }
};

struct MicrophoneState {
  std::map<std::string, std::unique_ptr<Recording>, std::less<>> recordings;
  Delegate<void()> flushHook;

  MicrophoneState() {
    flushHook = [] {
      // A recording's capture may be dropped while the map is walked; the map itself does not change.
      for (auto& [name, recording] : GetState().recordings) recording->Flush();
    };
    FrameLoop::Hook(FramePhase::kBeforeFrame).Add(flushHook);
  }
  // Lets the hook above reach the state, as g_microphone is declared only after this type.
  static MicrophoneState& GetState();
};
RunLocal<MicrophoneState> g_microphone;
MicrophoneState& MicrophoneState::GetState() { return *g_microphone; }

Recording* Find(const std::string& deviceName) {
  auto& recordings = g_microphone->recordings;
  const auto it = recordings.find(deviceName);
  return it == recordings.end() ? nullptr : it->second.get();
}

}  // namespace

std::vector<std::string> Microphone::Devices() { return audio_detail::CaptureDevices(); }

AudioClip& Microphone::Start(const std::string& deviceName, bool loop, int lengthSec, int frequency) {
  if (lengthSec < 1 || frequency < 1) throw Error("a recording needs a length and a rate of at least 1");
  // Comes after the argument check, so a bad length or rate leaves a running recording alone.
  End(deviceName);
  auto recording = std::make_unique<Recording>();
  recording->loop = loop;
  recording->length = lengthSec * frequency;
  // The callback holds only a weak reference, so a delivery after the recording is gone is
  // discarded.
  std::weak_ptr<Incoming> incoming = recording->incoming;
  recording->capture = audio_detail::OpenCapture(deviceName, frequency, [incoming](std::span<const float> samples) {
    const auto target = incoming.lock();
    if (!target) return;
    std::lock_guard lock(target->mutex);
    target->samples.insert(target->samples.end(), samples.begin(), samples.end());
  });
  AudioClip& clip = AudioClip::Create(deviceName.empty() ? "Microphone" : deviceName, recording->length, 1, frequency);
  recording->clip = &clip;
  g_microphone->recordings[deviceName] = std::move(recording);
  return clip;
}

void Microphone::End(const std::string& deviceName) {
  Recording* recording = Find(deviceName);
  if (!recording) return;
  // Must come before Flush, so that this last delivery still reaches the clip.
  recording->capture.reset();  // closing waits for the audio thread's last delivery
  recording->Flush();
  g_microphone->recordings.erase(deviceName);
}

// Does not flush, so a clip that has just filled up counts as recording until the next Flush.
bool Microphone::IsRecording(const std::string& deviceName) {
  const Recording* recording = Find(deviceName);
  return recording && !recording->full;
}

int Microphone::GetPosition(const std::string& deviceName) {
  Recording* recording = Find(deviceName);
  if (!recording) return 0;
  recording->Flush();
  return recording->position;
}

}  // namespace platform
