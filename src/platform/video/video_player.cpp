#include "platform/video/video_player.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/http/web_request.h"
#include "platform/scene/frame_loop.h"
#include "platform/video/clip_reader.h"

namespace platform {

namespace video {

// What the worker makes of the fetched bytes. The reader stays here after the worker has ended, since it reads the
// cancel flag beside it.
//
// While the clip plays, a second worker decodes the pictures after the one shown and takes their planes (or converts
// them, for a decoder output the texture cannot hold as planes), so that the frame only hands one over. It decodes
// several in one go and then sleeps until the frames have used them up: pictures decoded one after another find
// their reference pictures and the decoder's own state still in the caches, where one picture a frame finds them
// gone. The reader is the prefetcher's while it fills the queue; the main thread waits for it to let go before it
// touches the reader itself.
struct PrepareJob {
  // A picture decoded ahead of the frame that shows it.
  struct Picture {
    std::int64_t index = -1;
    bool asPlanes = false;
    YuvPlanes planes;
    std::vector<Color32> pixels;
  };

  // At most this many pictures wait ahead, and they hold at most about this many bytes (always one at least); a
  // refill starts once no more than the next frame's picture is left.
  static constexpr std::size_t kMostAhead = 8;
  static constexpr std::size_t kAheadBytes = 16 << 20;

  std::shared_ptr<const Bytes> bytes;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::thread worker;
  // Written by the worker before `done`, read by the main thread after it.
  std::unique_ptr<ClipReader> reader;
  AudioTrack sound;
  std::string error;

  std::thread prefetcher;
  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  bool filling = false;           // the prefetcher is to decode on until the queue is full
  bool busy = false;              // the prefetcher holds the reader
  std::int64_t fillNext = -1;     // the picture the fill decodes next (or is decoding)
  std::int64_t lastPicture = -1;  // the clip's last picture; none is decoded past it
  std::deque<Picture> ahead;      // in the order decoded, the index rising
  std::size_t aheadBytes = 0;
  std::vector<std::vector<Color32>> spare;  // pixel buffers of pictures shown, for the conversions to come
  std::string prefetchError;
  std::int64_t prefetchErrorAt = -1;  // the picture that failed to decode ahead

  ~PrepareJob() { Join(); }

  void Join() {
    cancel = true;
    if (worker.joinable()) worker.join();
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    if (prefetcher.joinable()) prefetcher.join();
  }

  void StartPrefetcher() {
    lastPicture = reader->Info().frameCount - 1;
    prefetcher = std::thread([this] { Prefetch(); });
  }

  // Asks for the pictures from `from` on, unless enough of them wait already or are on the way.
  void Refill(std::int64_t from) {
    if (!prefetcher.joinable()) return;
    {
      std::lock_guard lock(mutex);
      if (filling || (!ahead.empty() && ahead.back().index > from)) return;
      fillNext = ahead.empty() ? from : std::max(from, ahead.back().index + 1);
      filling = true;
    }
    changed.notify_all();
  }

  // Takes the picture `frame` from the queue into `picture`, waiting for it while the prefetcher is on its way to
  // it, and drops the ones before it. False when the queue will not hold it: the prefetcher has then let go of the
  // reader, and nothing waits ahead any more.
  bool Take(std::int64_t frame, Picture& picture) {
    std::unique_lock lock(mutex);
    while (true) {
      // Dropping what lies before the picture first leaves the fill room to go on to it.
      while (!ahead.empty() && ahead.front().index < frame) Spare(PopFront().pixels);
      if (!ahead.empty()) {
        if (ahead.front().index != frame) break;  // passed over: a fill only goes forward
        picture = PopFront();
        return true;
      }
      if (!busy) break;
      // A fill that would not come to the picture within a queue's length (a jump, or a frame long enough to pass
      // over the whole queue) is cut short: the prefetcher lets go after the picture it is on.
      if (frame < fillNext || frame >= fillNext + std::int64_t(kMostAhead)) filling = false;
      changed.wait(lock);
    }
    filling = false;
    changed.wait(lock, [this] { return !busy; });
    while (!ahead.empty()) Spare(PopFront().pixels);
    return false;
  }

  // Keeps a picture's pixel buffer for a later conversion.
  void Recycle(std::vector<Color32>&& pixels) {
    std::lock_guard lock(mutex);
    Spare(std::move(pixels));
  }

  // Under the lock.
  void Spare(std::vector<Color32>&& pixels) {
    if (!pixels.empty() && spare.size() < kMostAhead) spare.push_back(std::move(pixels));
  }

  static std::size_t BytesOf(const Picture& picture) {
    if (!picture.asPlanes) return picture.pixels.size() * sizeof(Color32);
    std::size_t total = 0;
    for (int p = 0; p < 3; ++p) {
      total += std::size_t(picture.planes.PlaneWidth(p)) * std::size_t(picture.planes.PlaneHeight(p));
    }
    return total;
  }

  // Under the lock.
  Picture PopFront() {
    Picture picture = std::move(ahead.front());
    ahead.pop_front();
    aheadBytes -= BytesOf(picture);
    return picture;
  }

  bool Full() const { return !ahead.empty() && (ahead.size() >= kMostAhead || aheadBytes >= kAheadBytes); }

  void Prefetch() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return stopping || filling; });
      if (stopping) return;
      busy = true;
      while (filling && !stopping && !Full()) {
        const std::int64_t target = fillNext;
        if (target > lastPicture) break;
        Picture picture;
        if (!spare.empty()) {
          picture.pixels = std::move(spare.back());
          spare.pop_back();
        }
        lock.unlock();
        std::string failure;
        try {
          if (reader->FrameIndex() == target || reader->DecodeTo(target)) {
            picture.index = reader->FrameIndex();
            picture.asPlanes = reader->SharePlanes(picture.planes);
            if (!picture.asPlanes) {
              const ClipInfo& info = reader->Info();
              picture.pixels.resize(std::size_t(info.width) * std::size_t(info.height));
              reader->CopyFrame(picture.pixels);
            }
          }
        } catch (const std::exception& e) {
          failure = e.what();
        }
        lock.lock();
        // Past the end the reader stays on its last picture.
        const bool made = failure.empty() && picture.index >= target;
        if (!made || picture.asPlanes) Spare(std::move(picture.pixels));
        if (!failure.empty()) {
          prefetchError = std::move(failure);
          prefetchErrorAt = target;
        }
        if (!made) break;
        fillNext = picture.index + 1;
        aheadBytes += BytesOf(picture);
        ahead.push_back(std::move(picture));
        changed.notify_all();
      }
      busy = false;
      filling = false;
      changed.notify_all();
    }
  }

  void Run() {
    try {
      auto made = std::make_unique<ClipReader>(bytes, &cancel);
      if (!made->NextFrame()) throw FormatError("the clip has no picture that decodes");
      sound = made->ReadAudio();
      reader = std::move(made);
    } catch (const std::exception& e) {
      error = e.what();
    }
    done.store(true, std::memory_order_release);
  }
};

}  // namespace video

HRX_REGISTER(VideoPlayer);

void VideoPlayer::Describe(Type<VideoPlayer>& type) {
  type.Field("url", &VideoPlayer::url_)
      .Field("playOnAwake", &VideoPlayer::playOnAwake)
      .Field("isLooping", &VideoPlayer::isLooping)
      .Field("audioTarget", &VideoPlayer::audioTarget_);
}

VideoPlayer::~VideoPlayer() {
  if (job_) job_->Join();
}

void VideoPlayer::SetUrl(std::string url) {
  if (url == url_ && state_ != State::kFailed) return;
  Drop();
  url_ = std::move(url);
}

void VideoPlayer::Drop() {
  if (request_) request_->Abort();
  request_.reset();
  if (job_) job_->Join();
  job_.reset();
  if (AudioSource* source = audioTarget_.Get(); source && audioClip_ && source->clip == audioClip_) {
    source->Stop();
    source->clip = nullptr;
  }
  AssetStore::Release(audioClip_.Get());
  audioClip_ = nullptr;
  state_ = State::kIdle;
  playing_ = false;
  paused_ = false;
  playWhenPrepared_ = false;
  time_ = 0;
  shownFrame_ = -1;
}

void VideoPlayer::Prepare() {
  if (state_ != State::kIdle && state_ != State::kFailed) return;
  if (url_.empty()) {
    Fail("no address to play");
    return;
  }
  state_ = State::kFetching;
  request_ = WebRequest::Get(url_, kDownloadSeconds, kStallSeconds);
}

void VideoPlayer::Play() {
  if (state_ != State::kPrepared) {
    playWhenPrepared_ = true;
    Prepare();
    return;
  }
  if (playing_ && paused_) {
    paused_ = false;
    Anchor();
    if (AudioSource* source = audioTarget_.Get(); source && source->clip == audioClip_) source->UnPause();
    return;
  }
  if (playing_) return;
  if (time_ >= Length()) time_ = 0;
  Show(FrameAt(time_));
  playing_ = true;
  paused_ = false;
  Anchor();
  Prefetch();
  StartSound();
}

void VideoPlayer::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioSource* source = audioTarget_.Get(); source && source->clip == audioClip_) source->Pause();
}

void VideoPlayer::Stop() {
  playWhenPrepared_ = false;
  const bool wasPlaying = playing_;
  playing_ = false;
  paused_ = false;
  if (wasPlaying) {
    if (AudioSource* source = audioTarget_.Get(); source && source->clip == audioClip_) source->Stop();
  }
  // The picture stays until the next Play shows the start.
  if (state_ == State::kPrepared) time_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
  if (state_ != State::kPrepared) return;
  time_ = std::clamp(seconds, 0.0, Length());
  Anchor();
  Show(FrameAt(time_));
  if (AudioSource* source = audioTarget_.Get(); playing_ && source && source->clip == audioClip_) {
    source->SetTime(float(time_));
  }
}

void VideoPlayer::SetFrame(std::int64_t frame) {
  if (state_ != State::kPrepared) return;
  SetTime(double(std::max<std::int64_t>(frame, 0)) / FrameRate());
}

std::uint64_t VideoPlayer::FrameCount() const {
  return state_ == State::kPrepared ? std::uint64_t(std::max<std::int64_t>(job_->reader->Info().frameCount, 0)) : 0;
}

float VideoPlayer::FrameRate() const { return state_ == State::kPrepared ? float(job_->reader->Info().frameRate) : 0; }

double VideoPlayer::Length() const {
  return state_ == State::kPrepared ? double(FrameCount()) / job_->reader->Info().frameRate : 0;
}

int VideoPlayer::Width() const { return state_ == State::kPrepared ? job_->reader->Info().width : 0; }
int VideoPlayer::Height() const { return state_ == State::kPrepared ? job_->reader->Info().height : 0; }

void VideoPlayer::SetTargetAudioSource(int track, AudioSource* source) {
  if (track != 0) return;
  audioTarget_ = source;
}

AudioSource* VideoPlayer::GetTargetAudioSource(int track) const { return track == 0 ? audioTarget_.Get() : nullptr; }

void VideoPlayer::OnEnable() {
  if (playOnAwake && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() {
  if (playing_) Pause();
}

void VideoPlayer::OnDestroy() {
  Drop();
  AssetStore::Release(texture_.Get());
  texture_ = nullptr;
}

void VideoPlayer::OnFrame() {
  // A clip that starts in this frame shows its first picture for the whole frame.
  const bool wasPlaying = IsPlaying();
  Poll();
  if (wasPlaying && IsPlaying()) Advance();
}

void VideoPlayer::Poll() {
  if (state_ == State::kFetching && request_ && request_->IsDone()) {
    const std::shared_ptr<WebRequest> request = std::move(request_);
    if (!request->Succeeded()) {
      Fail("cannot fetch the clip: " + request->ErrorText());
      return;
    }
    auto job = std::make_shared<video::PrepareJob>();
    job->bytes = std::make_shared<const Bytes>(request->TakeBody());
    job_ = job;
    state_ = State::kReading;
    job->worker = std::thread([raw = job.get()] { raw->Run(); });
    return;
  }
  if (state_ == State::kReading && job_->done.load(std::memory_order_acquire)) {
    job_->worker.join();
    if (!job_->reader) {
      const std::string why = job_->error;
      job_.reset();
      Fail(why);
      return;
    }
    Adopt();
  }
}

void VideoPlayer::Adopt() {
  const video::ClipInfo& info = job_->reader->Info();
  Texture* texture = texture_.Get();
  if (!texture) {
    texture = &Texture::Create(info.width, info.height, TextureFormat::kRGBA32, "VideoPlayer " + url_);
    texture_ = texture;
  } else if (texture->Width() != info.width || texture->Height() != info.height) {
    texture->Resize(info.width, info.height);
  }
  pixels_.assign(std::size_t(info.width) * std::size_t(info.height), Color32{});
  video::AudioTrack& sound = job_->sound;
  if (!sound.samples.empty()) {
    const int perChannel = int(sound.samples.size() / std::size_t(sound.channels));
    AudioClip& clip = AudioClip::Create("VideoPlayer " + url_, perChannel, sound.channels, sound.frequency);
    clip.SetData(sound.samples, 0);
    audioClip_ = &clip;
  }
  sound = {};
  job_->bytes.reset();
  job_->StartPrefetcher();
  state_ = State::kPrepared;
  time_ = 0;
  shownFrame_ = -1;
  Show(0);
  const Handle<VideoPlayer> self(this);
  prepareCompleted(*this);
  if (!self || state_ != State::kPrepared) return;
  if (playWhenPrepared_) {
    playWhenPrepared_ = false;
    Play();
  }
}

void VideoPlayer::Fail(const std::string& why) {
  state_ = State::kFailed;
  playWhenPrepared_ = false;
  Console::Error("video " + url_ + ": " + why);
  errorReceived(*this, why);
}

std::int64_t VideoPlayer::FrameAt(double seconds) const {
  const auto count = std::int64_t(FrameCount());
  // A thousandth of a frame over, so that a time summed from float frame times lands on the frame it names.
  const auto frame = std::int64_t(std::floor(seconds * FrameRate() + 1e-3));
  return std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(count - 1, 0));
}

void VideoPlayer::Anchor() {
  anchorTime_ = time_;
  playedNanos_ = 0;
  clockNanos_ = GetClock().MonotonicNanos();
}

void VideoPlayer::Advance() {
  // Whole nanoseconds since the last jump, so that a clip stepped in exact frame times lands on exact times; a
  // frame longer than the frame loop allows counts as the longest one, as the frame's own time does.
  const std::int64_t now = GetClock().MonotonicNanos();
  const auto longest = std::int64_t(double(Time::MaximumDelta()) * 1e9);
  playedNanos_ += std::clamp<std::int64_t>(now - clockNanos_, 0, longest);
  clockNanos_ = now;
  time_ = anchorTime_ + double(playedNanos_) / 1e9;
  const double length = Length();
  if (time_ < length) {
    Show(FrameAt(time_));
    return;
  }
  if (isLooping && length > 0) {
    time_ = std::fmod(time_, length);
    Anchor();
    Show(FrameAt(time_));
    StartSound();
  } else {
    time_ = length;
    Show(FrameAt(time_));
    playing_ = false;
    paused_ = false;
  }
  loopPointReached(*this);
}

void VideoPlayer::Show(std::int64_t frame) {
  if (frame == shownFrame_ || !job_ || !job_->reader) return;
  video::PrepareJob& job = *job_;
  video::ClipReader& reader = *job.reader;
  bool asPlanes = false;
  if (video::PrepareJob::Picture picture; job.Take(frame, picture)) {
    asPlanes = picture.asPlanes;
    if (asPlanes) {
      std::swap(planes_, picture.planes);
    } else {
      pixels_.swap(picture.pixels);
      job.Recycle(std::move(picture.pixels));
    }
  } else {
    try {
      // A picture that failed ahead is reported when this frame would have had to pass it; one further on is met
      // again when its time comes.
      if (!job.prefetchError.empty()) {
        std::string failure = std::exchange(job.prefetchError, {});
        if (job.prefetchErrorAt <= frame) throw FormatError(failure);
      }
      if (reader.FrameIndex() != frame && !reader.DecodeTo(frame)) return;
      asPlanes = reader.SharePlanes(planes_);
      if (!asPlanes) reader.CopyFrame(pixels_);
    } catch (const Error& e) {
      // A picture that does not decode leaves the one before on the screen.
      Console::Warning("video " + url_ + ": " + e.what());
      return;
    }
  }
  shownFrame_ = frame;
  // The pictures after this one are decoded while it goes into the texture.
  if (playing_) Prefetch();
  // The texture takes the picture and hands back its former planes or pixels, which a later picture is made in. The
  // planes go to the GPU as they are; the colours are worked out there when drawn.
  Texture* texture = texture_.Get();
  if (!texture) return;
  if (asPlanes) {
    texture->SwapYuvPlanes(planes_);
  } else {
    texture->SwapPixels(pixels_);
  }
}

void VideoPlayer::Prefetch() {
  // The picture the next frame will show, if it is as long as this one.
  const std::int64_t next = std::max(shownFrame_ + 1, FrameAt(time_ + double(Time::UnscaledDelta())));
  if (job_ && next < std::int64_t(FrameCount())) job_->Refill(next);
}

void VideoPlayer::StartSound() {
  if (audioOutputMode != AudioOutputMode::kAudioSource) return;
  AudioSource* source = audioTarget_.Get();
  AudioClip* clip = audioClip_.Get();
  if (!source || !clip) return;
  source->clip = clip;
  source->Play();
  source->SetTime(float(time_));
}

}  // namespace platform
