/*
 * Drives the platform's video player with two flags. Play arms mIsNeedInited and clears mIsInited;
 * the first OnFrame that finds the clip playing swaps them, takes texture and duration and calls
 * OnStart. Reaching the end, or Stop, clears mIsInited and calls OnFinish. Preparing takes time,
 * so playback begins either in Play itself or later in OnPrepared. Pause, Resume and the seeks
 * leave both flags alone.
 */
#include "ui/media/hrx_video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"

namespace HRX::UI {

HRX_REGISTER(HRXVideoPlayer);

void HRXVideoPlayer::OnCreate() { mRawImage = GetComponent<platform::RawImage>(); }

void HRXVideoPlayer::OnFirstFrame() { TakeComponents(); }

void HRXVideoPlayer::OnDestroy() {
  if (platform::VideoPlayer* player = mVideoPlayer.Get()) {
    player->prepareCompleted.Remove(platform::Bind(this, &HRXVideoPlayer::OnPrepared));
  }
}

void HRXVideoPlayer::TakeComponents() {
  if (mVideoPlayer && mAudioSource) return;
  platform::AudioSource* source = GetComponent<platform::AudioSource>();
  if (!source) source = AddComponent<platform::AudioSource>();
  source->playOnAwake = false;
  source->Pause();
  mAudioSource = source;
  platform::VideoPlayer* player = GetComponent<platform::VideoPlayer>();
  if (!player) player = AddComponent<platform::VideoPlayer>();
  player->playOnAwake = false;
  // Removing before adding keeps a single subscription when this runs again, for example after the
  // audio source was lost while the player stayed; a second one would call OnPrepared twice.
  player->prepareCompleted.Remove(platform::Bind(this, &HRXVideoPlayer::OnPrepared));
  player->prepareCompleted.Add(platform::Bind(this, &HRXVideoPlayer::OnPrepared));
  mVideoPlayer = player;
}

void HRXVideoPlayer::Play(const std::string& url) {
  TakeComponents();
  mCurTime = 0;
  mDuration = 0;
  mIsNeedInited = true;
  mIsInited = false;
  platform::VideoPlayer& player = *mVideoPlayer;
  player.Stop();
  player.SetUrl(url);
  player.audioOutputMode = platform::VideoPlayer::AudioOutputMode::kAudioSource;
  player.SetTargetAudioSource(0, mAudioSource.Get());
  // The same clip again is prepared already and starts at once.
  if (player.IsPrepared()) {
    player.Play();
    return;
  }
  player.Prepare();
}

void HRXVideoPlayer::OnPrepared(platform::VideoPlayer& player) { player.Play(); }

bool HRXVideoPlayer::Paused() const {
  const platform::VideoPlayer* player = mVideoPlayer.Get();
  return player && player->IsPaused();
}

void HRXVideoPlayer::Pause() {
  platform::VideoPlayer* player = mVideoPlayer.Get();
  if (!player || !player->IsPlaying()) return;
  player->Pause();
  OnPause();
}

void HRXVideoPlayer::Resume() {
  platform::VideoPlayer* player = mVideoPlayer.Get();
  if (!player || !player->IsPaused()) return;
  player->Play();
}

void HRXVideoPlayer::Stop() {
  platform::VideoPlayer* player = mVideoPlayer.Get();
  if (!player || !player->IsPlaying()) return;
  player->Stop();
  mIsInited = false;
  OnFinish();
}

void HRXVideoPlayer::SetAudioValue(float volume) {
  mAudioValue = volume;
  if (platform::AudioSource* source = mAudioSource.Get()) source->volume = volume;
}

float HRXVideoPlayer::GetAudioValue() const {
  const platform::AudioSource* source = mAudioSource.Get();
  return source ? source->volume : mAudioValue;
}

void HRXVideoPlayer::SetVideoTime(float seconds) {
  platform::VideoPlayer* player = mVideoPlayer.Get();
  if (!player || !player->IsPrepared()) return;
  player->SetTime(seconds);
  // Read back from the player, so the count goes on from the time it reports after the seek, not
  // from the time asked for.
  mCurTime = float(player->Time());
}

void HRXVideoPlayer::SetVideoTimeOffset(float offset) {
  platform::VideoPlayer* player = mVideoPlayer.Get();
  if (!player || !player->IsPrepared()) return;
  // At 3 s an offset of -5 would give -2, which is raised to 0; there is no upper limit here.
  player->SetTime(std::max(0.0, player->Time() + double(offset)));
  mCurTime = float(player->Time());
}

float HRXVideoPlayer::DurationOf(std::uint64_t frames, float frameRate) {
  // The negated comparison also catches NaN, which a plain `frameRate <= 0` would let through. 300
  // frames at 30 per second give 10 s.
  if (!(frameRate > 0) || !std::isfinite(frameRate)) return 0;
  return float(frames) / frameRate;
}

void HRXVideoPlayer::OnFrame() {
  platform::VideoPlayer* player = mVideoPlayer.Get();
  if (!player) return;
  if (player->IsPlaying() && mIsNeedInited) {
    mIsNeedInited = false;
    if (platform::RawImage* image = mRawImage.Get()) image->texture = player->GetTexture();
    mDuration = DurationOf(player->FrameCount(), player->FrameRate());
    if (!(player->FrameRate() > 0)) {
      platform::Console::Warning("video " + player->Url() + ": no frame rate; its duration counts as 0");
    }
    mIsInited = true;
    const platform::Handle<HRXVideoPlayer> self(this);
    OnStart();
    // The listener may have stopped, replayed or destroyed the widget; the handle is read, not the widget.
    if (!self || !mIsInited || mVideoPlayer.Get() != player) return;
  }
  if (!mIsInited) return;
  const double t = player->Time();
  // With a duration of 10 s the clip ends from about 9.9 s on. The second test catches a long
  // frame that jumps over the window, say from 9.85 to 10.2.
  if (std::abs(t - double(mDuration)) <= double(kEndTolerance) || t > double(mDuration)) {
    player->SetFrame(std::int64_t(player->FrameCount()));
    player->Stop();
    // Cleared before the listener runs, so later frames return early and one start gives one
    // OnFinish. No member is touched after the call, because the listener may destroy the widget.
    mIsInited = false;
    OnFinish();
    return;
  }
  if (player->IsPlaying()) mCurTime += platform::Time::Delta();
}

}  // namespace HRX::UI
