// The framework's video widget: plays a clip from an address into the raw image of its scene object, with its sound
// through the object's audio source, and tells the game logic when the clip starts, pauses and finishes. It keeps its
// own count of the play time and ends the clip itself a tenth of a second before the end that the frame count and
// rate give, so that the last pictures of a clip never freeze on screen while the decoder drains. A clip that cannot
// be fetched or read stays preparing (the platform's player logs why) and calls nothing. Main thread only.
#pragma once

#include <cstdint>

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/video/video_player.h"

namespace HRX::UI {

class HRXVideoPlayer : public platform::Behaviour {
  HRX_OBJECT(HRXVideoPlayer, platform::Behaviour, "HRX::UI::HRXVideoPlayer")

 public:
  using Callback = platform::Delegate<void()>;
  static void Describe(platform::Type<HRXVideoPlayer>& type) {}

  // The clip is finished once the player's time comes this close to the end.
  static constexpr float kEndTolerance = 0.1f;

  // Prepares the clip at `url` (passed to the platform's player as it is) and plays it once prepared.
  void Play(const std::string& url);
  bool Paused() const;
  // Pauses a playing clip and calls OnPause.
  void Pause();
  // Plays a paused clip on.
  void Resume();
  // Stops a playing clip and calls OnFinish.
  void Stop();
  void SetAudioValue(float volume);
  float GetAudioValue() const;
  // Seek to `seconds`, or by `offset` from the player's time (not below 0); both ignored until the clip is prepared.
  void SetVideoTime(float seconds);
  void SetVideoTimeOffset(float offset);
  // Seconds of (scaled) frame time since the clip started, as the widget counts them.
  float GetVideoTime() const { return mCurTime; }
  // Frame count over frame rate, known from the first playing frame.
  float GetVideoDuration() const { return mDuration; }
  // Seconds of `frames` at `frameRate`; 0 (logged by the widget) for a clip without a frame rate, whose end the widget
  // then takes to be reached at once.
  static float DurationOf(std::uint64_t frames, float frameRate);
  void SetOnStartListener(Callback callback) { OnStart = std::move(callback); }
  void SetOnPauseListener(Callback callback) { OnPause = std::move(callback); }
  void SetOnFinishListener(Callback callback) { OnFinish = std::move(callback); }

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Takes (or adds) the player and the audio source of the scene object, the first time.
  void TakeComponents();
  void OnPrepared(platform::VideoPlayer& player);

  float mAudioValue = 1;  // carried; the volume lives in the audio source
  float mCurTime = 0;
  float mDuration = 0;
  platform::Handle<platform::VideoPlayer> mVideoPlayer;
  platform::Handle<platform::AudioSource> mAudioSource;
  platform::Handle<platform::RawImage> mRawImage;
  bool mIsNeedInited = false;
  bool mIsInited = false;
  Callback OnStart;
  Callback OnPause;
  Callback OnResume;  // no setter: stays empty
  Callback OnFinish;
};

}  // namespace HRX::UI
