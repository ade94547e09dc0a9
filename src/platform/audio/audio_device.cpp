/*
 * Mixes playing voices into stereo output and passes captured sound to a callback. Play opens the
 * output on first use and adds the voice to the mixer's list; from then on either SDL's audio
 * thread or an end-of-frame hook calls Advance, which moves the voices on and drops those that
 * have ended. The mixer's lock guards the list and the voices' positions, while mute, volume,
 * pitch and the play flags are atomics that change without it. OpenCapture picks between a real
 * microphone and silence timed by the clock.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform::audio_detail {
namespace {

constexpr int kOutputRate = 48000;
constexpr int kOutputChannels = 2;

// A failed start leaves sdlAudio false, which sends playback and capture to their null forms. The
// subsystem is quit only when its start succeeded, because SDL counts the two calls against each
// other.
struct AudioSystem {
  bool sdlAudio = false;

  AudioSystem() { sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
  ~AudioSystem() {
    if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

struct Mixer {
  std::mutex mutex;
  std::vector<std::shared_ptr<Voice>> voices;
  SDL_AudioDeviceID device = 0;
  int rate = kOutputRate;
  Delegate<void()> nullHook;  // advances voices while there is no device

  ~Mixer() {
    // Closing the device ends its callbacks, so it has to happen here, before the lock and the
    // voice list that they use are destroyed.
    if (device) SDL_CloseAudioDevice(device);
  }

  // Moves every voice on by `frames` output frames, adding it into `out` when given (interleaved stereo).
  void Advance(float* out, int frames) {
    std::lock_guard lock(mutex);
    for (auto& voice : voices) {
      if (!voice->playing || voice->paused) continue;
      // Clip samples to move per output frame: a 24000 Hz clip at pitch 2 on a 48000 Hz device
      // gives 24000 / 48000 * 2 = 1. A negative pitch counts as 0, so the voice stays at its place
      // and does not end.
      const double step = double(voice->frequency) / double(rate) * std::max(0.0, double(voice->pitch.load()));
      const auto total = double(voice->samples.size() / std::size_t(voice->channels));
      const float gain = voice->mute ? 0.0f : voice->volume.load();
      for (int f = 0; f < frames; ++f) {
        if (voice->position >= total) {
          // A voice without samples ends here even when it loops, since the fmod below needs a
          // total above 0.
          if (!voice->loop || total == 0) {
            voice->playing = false;
            break;
          }
          // Keeps the part that ran past the end, so a loop does not drift: 100.5 in a clip of 100
          // goes on at 0.5.
          voice->position = std::fmod(voice->position, total);
        }
        if (out) {
          // The fraction of the position is dropped, so the sample at or before it is used without
          // interpolation. Mono goes to both sides, and channels after the second are not heard.
          const std::size_t at = std::size_t(voice->position) * std::size_t(voice->channels);
          const float left = voice->samples[at];
          const float right = voice->channels > 1 ? voice->samples[at + 1] : left;
          out[f * kOutputChannels] += left * gain;
          out[f * kOutputChannels + 1] += right * gain;
        }
        voice->position += step;
      }
    }
    // Also drops voices that were stopped from outside through their playing flag. A paused voice
    // still has the flag set and keeps its place in the list.
    std::erase_if(voices, [](const auto& v) { return !v->playing; });
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / int(sizeof(float) * kOutputChannels);
    // Advance adds to the buffer, so it has to start as silence.
    std::fill(out, out + frames * kOutputChannels, 0.0f);
    mixer->Advance(out, frames);
  }
};

RunLocal<AudioSystem> g_system;
RunLocal<Mixer> g_mixer;

void OpenPlayback(Mixer& mixer) {
  if (mixer.device || mixer.nullHook) return;
  if (g_system->sdlAudio && SDL_GetNumAudioDevices(0) > 0) {
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = &Mixer::Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    mixer.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mixer.device) {
      mixer.rate = have.freq;
      // SDL opens a device paused. The rate is stored before this call because the callback reads
      // it once the device runs.
      SDL_PauseAudioDevice(mixer.device, 0);
      return;
    }
  }
  // No device: the frame loop keeps the voices' time so that they end when they would have.
  mixer.nullHook = [] {
    Mixer& m = *g_mixer;
    // Unscaled time, so voices end on time even when the game's time is slowed or stopped. A frame
    // of 1/60 s at 48000 Hz moves them on by 800 output frames.
    m.Advance(nullptr, int(std::lround(double(Time::UnscaledDelta()) * m.rate)));
  };
  FrameLoop::Hook(FramePhase::kEndOfFrame).Add(mixer.nullHook);
}

class SdlCapture final : public Capture {
 public:
  SdlCapture(SDL_AudioDeviceID device, Deliver deliver) : device_(device), deliver_(std::move(deliver)) {}
  ~SdlCapture() override { SDL_CloseAudioDevice(device_); }

  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* capture = static_cast<SdlCapture*>(self);
    const std::span<const float> samples(reinterpret_cast<const float*>(stream), std::size_t(bytes) / sizeof(float));
    capture->deliver_(samples);
  }
  SDL_AudioDeviceID device_ = 0;

 private:
  Deliver deliver_;
};

// Silence at the requested rate, delivered once a frame for the real time that has passed.
class NullCapture final : public Capture {
 public:
  NullCapture(int frequency, Deliver deliver) : pump_(std::make_shared<Pump>()) {
    pump_->frequency = frequency;
    pump_->deliver = std::move(deliver);
    pump_->started = GetClock().MonotonicSeconds();
    // The hook holds the pump weakly, so a call that comes after the capture is gone does nothing.
    hook_ = [weak = std::weak_ptr<Pump>(pump_)] {
      if (const auto pump = weak.lock()) pump->Run();
    };
    FrameLoop::Hook(FramePhase::kBeforeFrame).Add(hook_);
  }
  ~NullCapture() override { FrameLoop::Hook(FramePhase::kBeforeFrame).Remove(hook_); }

 private:
  struct Pump {
    int frequency = 1;
    Deliver deliver;
    double started = 0;
    std::int64_t delivered = 0;
    std::vector<float> silence;

    void Run() {
      // Counted from the start and not per frame, so that rounding does not add up. At 16000 Hz,
      // 0.0101 s makes 161 samples due and 0.0202 s makes 323, so the second call delivers 162.
      const auto due = std::int64_t((GetClock().MonotonicSeconds() - started) * frequency);
      if (due <= delivered) return;
      silence.assign(std::size_t(due - delivered), 0.0f);
      delivered = due;
      deliver(silence);
    }
  };

  std::shared_ptr<Pump> pump_;
  Delegate<void()> hook_;
};

}  // namespace

void Play(std::shared_ptr<Voice> voice) {
  Mixer& mixer = *g_mixer;
  // Done before the lock is taken; the lock is needed for the list alone, which the audio thread
  // may be walking.
  OpenPlayback(mixer);
  std::lock_guard lock(mixer.mutex);
  mixer.voices.push_back(std::move(voice));
}

double PositionSeconds(const Voice& voice) {
  Mixer& mixer = *g_mixer;
  std::lock_guard lock(mixer.mutex);
  return voice.position / double(voice.frequency);
}

void SetPositionSeconds(Voice& voice, double seconds) {
  Mixer& mixer = *g_mixer;
  std::lock_guard lock(mixer.mutex);
  // A place past the end is accepted: the next Advance that reaches the voice wraps it when it
  // loops and ends it otherwise.
  voice.position = std::max(0.0, seconds) * double(voice.frequency);
}

std::vector<std::string> CaptureDevices() {
  std::vector<std::string> names;
  if (!g_system->sdlAudio) return names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
  }
  return names;
}

std::unique_ptr<Capture> OpenCapture(const std::string& deviceName, int frequency, Deliver deliver) {
  const std::vector<std::string> devices = CaptureDevices();
  // Tested before the null capture is chosen, so a named device raises Error even when there are
  // no devices at all.
  if (!deviceName.empty() && std::find(devices.begin(), devices.end(), deviceName) == devices.end()) {
    throw Error("no microphone named " + deviceName);
  }
  if (devices.empty()) return std::make_unique<NullCapture>(frequency, std::move(deliver));
  // Made before the device is opened because the callback needs its address as user data. The
  // unique_ptr keeps that address the same when the capture is returned.
  auto capture = std::make_unique<SdlCapture>(0, std::move(deliver));
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlCapture::Callback;
  want.userdata = capture.get();
  SDL_AudioSpec have{};
  // The device converts to the rate and format asked for.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(deviceName.empty() ? nullptr : deviceName.c_str(), 1, &want, &have, 0);
  if (!device) throw Error(std::string("the microphone could not be opened: ") + SDL_GetError());
  // Stored before capture starts, so that the destructor closes the device that is running.
  capture->device_ = device;
  SDL_PauseAudioDevice(device, 0);
  return capture;
}

}  // namespace platform::audio_detail
