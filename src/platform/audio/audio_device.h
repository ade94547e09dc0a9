// Internal to the audio library: the SDL audio subsystem, the playback mixer and capture devices. When SDL has no
// audio driver or no device of a kind, that side runs as a null device: playback keeps time on the frame loop
// without sound, and capture delivers silence at the requested rate.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platform::audio_detail {

// One playing sound: its own copy of the samples, so the audio thread never touches a clip asset.
struct Voice {
  std::vector<float> samples;  // interleaved
  int channels = 1;
  int frequency = 1;
  bool loop = false;
  std::atomic<bool> mute{false};
  std::atomic<float> volume{1};
  std::atomic<float> pitch{1};  // playback speed; 2 plays an octave up in half the time
  std::atomic<bool> playing{true};
  std::atomic<bool> paused{false};  // holds its place without sounding
  double position = 0;              // in samples per channel; under the mixer's lock
};

// Starts the voice on the playback device (or the null device).
void Play(std::shared_ptr<Voice> voice);
// Where the voice is, in seconds.
double PositionSeconds(const Voice& voice);
// Moves the voice to `seconds` (0 below 0).
void SetPositionSeconds(Voice& voice, double seconds);

// Capture: `deliver` receives mono float samples at `frequency` on the audio thread (or, for the null device, in
// the frame loop). The handle stops capturing when dropped.
class Capture {
 public:
  virtual ~Capture() = default;
};
using Deliver = std::function<void(std::span<const float> samples)>;
// An empty name is the default device. Raises Error for a named device that does not exist.
std::unique_ptr<Capture> OpenCapture(const std::string& deviceName, int frequency, Deliver deliver);
// The names of the capture devices (empty when there are none).
std::vector<std::string> CaptureDevices();

}  // namespace platform::audio_detail
