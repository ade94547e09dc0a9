// Plays a video clip into a texture, with its sound through an audio source. The clip comes from a file path or an
// address, both fetched through the platform's web requests with a time-out; a worker thread reads its header and
// its sound while the frames go on, and from then on a second worker decodes the pictures a few ahead of the clip's
// time, which the frames show as it passes, one texture update a frame at most. The clip's time runs on the run's
// clock, a frame at most as long as the frame loop allows, so a test that steps the clock steps the clip.
//
// A clip that cannot be fetched or read is logged once, raises errorReceived and is never prepared; nothing else
// happens until the next Prepare. Main thread only; the workers are joined when the player goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace platform {

class WebRequest;

namespace video {
struct PrepareJob;
}

class VideoPlayer : public Behaviour {
  HRX_OBJECT(VideoPlayer, Behaviour, "platform::VideoPlayer")

 public:
  static void Describe(Type<VideoPlayer>& type);
  ~VideoPlayer() override;

  // A download may take this long in all, and receive nothing for this long, before it fails.
  static constexpr double kDownloadSeconds = 120;
  static constexpr double kStallSeconds = 20;

  enum class AudioOutputMode { kNone, kAudioSource };

  // Plays as soon as the player is enabled with an address, and as soon as it is prepared.
  bool playOnAwake = true;
  // Starts again from the beginning at the end instead of stopping there.
  bool isLooping = false;
  AudioOutputMode audioOutputMode = AudioOutputMode::kAudioSource;

  const std::string& Url() const { return url_; }
  // A new address drops the clip prepared from the old one.
  void SetUrl(std::string url);

  // Starts fetching and reading the clip; nothing while it is prepared or being prepared.
  void Prepare();
  bool IsPrepared() const { return state_ == State::kPrepared; }
  // Plays from where the clip stands (the start after Stop or the end); prepares first when needed.
  void Play();
  // Holds the picture and the sound where they are.
  void Pause();
  // Stops and goes back to the start; the clip stays prepared and its picture stays until the next Play.
  void Stop();
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }

  // Seconds into the clip, 0 to Length().
  double Time() const { return time_; }
  // Jumps to `seconds`, kept within the clip; nothing before the clip is prepared.
  void SetTime(double seconds);
  // The index of the picture shown; -1 before the first.
  std::int64_t Frame() const { return shownFrame_; }
  // Jumps to the picture `frame`; FrameCount() is the end.
  void SetFrame(std::int64_t frame);
  std::uint64_t FrameCount() const;
  float FrameRate() const;
  // FrameCount() / FrameRate(), in seconds.
  double Length() const;
  int Width() const;
  int Height() const;

  // The picture shown, made when the clip is prepared; null before.
  Texture* GetTexture() const { return texture_.Get(); }
  // Where the sound of track `track` goes (track 0 is the clip's first audio track; no other is read).
  void SetTargetAudioSource(int track, AudioSource* source);
  AudioSource* GetTargetAudioSource(int track) const;
  // The clip's sound, made when it is prepared; null before or for a clip without sound.
  AudioClip* GetAudioClip() const { return audioClip_.Get(); }

  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&, const std::string&> errorReceived;
  // The end of the clip was reached (it then stops, or goes round when looping).
  Event<VideoPlayer&> loopPointReached;

 private:
  enum class State { kIdle, kFetching, kReading, kPrepared, kFailed };

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Poll();
  void StartReading();
  void Adopt();
  void Fail(const std::string& why);
  void Drop();
  void Advance();
  void Anchor();
  void Show(std::int64_t frame);
  // Asks the prefetcher for the pictures after the one shown, when few of them wait decoded.
  void Prefetch();
  std::int64_t FrameAt(double seconds) const;
  void StartSound();

  std::string url_;
  State state_ = State::kIdle;
  std::shared_ptr<WebRequest> request_;
  std::shared_ptr<video::PrepareJob> job_;  // the worker's, then the reader's for as long as the clip is kept
  Handle<Texture> texture_;
  Handle<AudioClip> audioClip_;
  Handle<AudioSource> audioTarget_;
  std::vector<Color32> pixels_;
  YuvPlanes planes_;
  double time_ = 0;
  double anchorTime_ = 0;         // the time at the last start or jump
  std::int64_t playedNanos_ = 0;  // played since then
  std::int64_t clockNanos_ = 0;   // the run's clock at the last step
  std::int64_t shownFrame_ = -1;
  bool playing_ = false;
  bool paused_ = false;
  bool playWhenPrepared_ = false;
};

}  // namespace platform
