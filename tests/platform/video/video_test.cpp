/*
 * Checks the clip reader on bytes held in memory, then the video player on files and local
 * addresses. Each clip is written into the test's data folder first, and a picture is identified
 * by where its white mark lies, so a wrong frame shows up as a wrong position. Player tests wait
 * in real time for preparation, then move playback with stepped frames, which makes times and
 * frame numbers exact. The player fixture counts prepared, error and end events, and the tests
 * compare those counts with the player's state.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "clip_files.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/video/clip_reader.h"
#include "platform/video/video_player.h"
#include "support/client_test.h"
#include "support/silent_server.h"

namespace {

using hrx::clips::ClipSettings;
using platform::video::ClipReader;

// 300 frames at 30 a second make the 10 seconds; the tests rely on these numbers for frame indexes
// and durations.
ClipSettings TenSeconds() {
  ClipSettings clip;
  clip.width = 112;
  clip.height = 64;
  clip.framesPerSecond = 30;
  clip.frames = 300;
  return clip;
}

ClipSettings ThreeSeconds() {
  ClipSettings clip = TenSeconds();
  // 90 frames at 30 a second, so the last frame has index 89.
  clip.frames = 90;
  return clip;
}

// The largest difference over red, green and blue, so a limit on it holds for each channel by
// itself. Alpha is not compared.
int Distance(platform::Color32 a, hrx::clips::Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::vector<platform::Color32> Picture(ClipReader& reader) {
  std::vector<platform::Color32> pixels(std::size_t(reader.Info().width) * std::size_t(reader.Info().height));
  reader.CopyFrame(pixels);
  return pixels;
}

// The centre the mark of frame `frame` should have.
int ExpectedMark(const ClipSettings& clip, int frame) {
  // The mark's left edge plus half its side, with the side worked out as in MarkCentre. At height
  // 64 the side is 16: a mark starting at L is expected at L + 8, while the measured run L to L +
  // 15 gives L + 7, which the tolerance of 2 used by the tests takes in.
  return hrx::clips::MarkLeft(clip, frame) + std::max(2, clip.height / 4) / 2;
}

class ClipReaderTest : public hrx::test::ClientTest {};

TEST_F(ClipReaderTest, MeasuresTheClipAndDecodesItsPicturesInOrderAndAfterSeeks) {
  const ClipSettings clip = TenSeconds();
  ClipReader reader(std::make_shared<const platform::Bytes>(
      hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "ten.mp4", clip))));
  const auto& info = reader.Info();
  EXPECT_EQ(info.width, 112);
  EXPECT_EQ(info.height, 64);
  EXPECT_DOUBLE_EQ(info.frameRate, 30);
  EXPECT_EQ(info.frameCount, 300);
  EXPECT_NEAR(info.duration, 10, 0.05);
  EXPECT_TRUE(info.hasAudio);

  // Opening the clip decodes no picture yet, so the index stands before the first frame.
  EXPECT_EQ(reader.FrameIndex(), -1);
  ASSERT_TRUE(reader.NextFrame());
  EXPECT_EQ(reader.FrameIndex(), 0);
  auto pixels = Picture(reader);
  // Rows run bottom-up: the bars are at the top of the picture, the band with the mark below them.
  const int top = clip.height - 1;
  for (int bar = 0; bar < 7; ++bar) {
    // The middle of each bar: at width 112 a bar is 16 wide, so the samples fall at x = 8, 24 and
    // so on to 104, well away from the edges where neighbouring colours could blend.
    const int x = bar * clip.width / 7 + clip.width / 14;
    EXPECT_LE(Distance(pixels[std::size_t(top - 4) * std::size_t(clip.width) + std::size_t(x)], hrx::clips::kBars[bar]),
              12)
        << "bar " << bar;
  }
  EXPECT_NEAR(hrx::test::MarkCentre(clip, pixels), ExpectedMark(clip, 0), 2);

  for (const int frame : {150, 20, 21, 299}) {  // forward far, back, one on, the last
    ASSERT_TRUE(reader.DecodeTo(frame));
    EXPECT_EQ(reader.FrameIndex(), frame);
    EXPECT_NEAR(hrx::test::MarkCentre(clip, Picture(reader)), ExpectedMark(clip, frame), 2) << "frame " << frame;
  }
  // A target beyond the clip still succeeds and leaves the reader on frame 299, while asking for a
  // next frame there returns false.
  EXPECT_TRUE(reader.DecodeTo(400)) << "past the end the last picture stays";
  EXPECT_EQ(reader.FrameIndex(), 299);
  EXPECT_FALSE(reader.NextFrame());
}

TEST_F(ClipReaderTest, ReadsTheWholeToneOfTheSoundTrack) {
  ClipReader reader(std::make_shared<const platform::Bytes>(
      hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "ten.mp4", TenSeconds()))));
  const platform::video::AudioTrack sound = reader.ReadAudio();
  ASSERT_EQ(sound.channels, 1);
  ASSERT_EQ(sound.frequency, 48000);
  // With one channel, samples divided by the rate is the length in seconds.
  EXPECT_NEAR(double(sound.samples.size()) / 48000, 10, 0.05);
  // One second from the middle: a 440 Hz tone of amplitude 0.3.
  int rising = 0;
  double power = 0;
  for (std::size_t i = 4 * 48000; i < 5 * 48000; ++i) {
    // Counts steps from negative to non-negative, which a sine makes once a cycle, so one second
    // of 440 Hz gives about 440. The count can be off by one or so depending on the phase at the
    // cut. The loop starts far into the track, so i - 1 is a valid index.
    if (sound.samples[i - 1] < 0 && sound.samples[i] >= 0) ++rising;
    power += double(sound.samples[i]) * sound.samples[i];
  }
  EXPECT_NEAR(rising, 440, 2);
  // The root mean square of a sine is its amplitude over the square root of two, here about 0.212.
  // It would drop if part of that second were silent.
  EXPECT_NEAR(std::sqrt(power / 48000), 0.3 / std::sqrt(2.0), 0.02);
}

TEST_F(ClipReaderTest, RefusesBytesItCannotPlayWithTheReason) {
  const platform::Bytes good = hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "good.mp4", ThreeSeconds()));
  ClipSettings gif = ThreeSeconds();
  gif.container = "gif";
  gif.videoCodec = "gif";
  gif.audioRate = 0;
  ClipSettings pictures = ThreeSeconds();
  pictures.container = "matroska";
  pictures.videoCodec = "mjpeg";
  pictures.audioRate = 0;
  platform::Bytes header = good;
  // Overwrites the first 256 bytes and keeps the length, so this case differs from the cut one,
  // where the bytes present are good but end early.
  std::fill(header.begin(), header.begin() + 256, std::uint8_t(0xA5));
  const std::string text = "this is a note, not a clip";
  const struct {
    const char* what;
    platform::Bytes bytes;
    const char* reason;
  } cases[] = {
      {"nothing", {}, "empty"},
      {"cut in half", platform::Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), "cut short"},
      {"damaged header", header, "not a clip"},
      {"text", platform::Bytes(text.begin(), text.end()), "not a clip"},
      {"an animated picture", hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "a.gif", gif)), "not a clip"},
      {"a codec outside the list", hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "a.mkv", pictures)),
       "mjpeg is not one this player decodes"},
  };
  for (const auto& c : cases) {
    try {
      ClipReader reader(std::make_shared<const platform::Bytes>(c.bytes));
      // Reached when the constructor did not throw. An exception of another type than FormatError
      // is not caught here and fails the test too.
      ADD_FAILURE() << c.what << " was read";
    } catch (const platform::FormatError& e) {
      // The reason has to appear somewhere in the message, so wording around it may change freely.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST_F(ClipReaderTest, ACancelledReadEndsAtOnce) {
  // Set before the reader is built, so the constructor itself has to notice the flag and throw.
  // The reader gets a pointer to it.
  std::atomic<bool> cancel{true};
  EXPECT_THROW(ClipReader(std::make_shared<const platform::Bytes>(
                              hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "c.mp4", ThreeSeconds()))),
                          &cancel),
               platform::Cancelled);
}

// No audio driver, so the sound keeps time on the frame loop.
class VideoPlayerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    // Goes before the base set-up, so that whatever is started there already finds the variable.
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    ClientTest::SetUp();
    platform::Console::SetEcho(false);
  }

  // Builds a screen object with a speaker and a player joined to it; nothing plays until the test
  // calls Play. The counters are not reset here and speaker_ is replaced, so a test that makes
  // several players has to clear the counts it compares and sees the newest speaker.
  platform::VideoPlayer& MakePlayer(const std::string& url) {
    auto& object = platform::SceneObject::Create("screen");
    speaker_ = &object.AddComponent<platform::AudioSource>();
    auto& player = object.AddComponent<platform::VideoPlayer>();
    player.playOnAwake = false;
    player.SetUrl(url);
    player.SetTargetAudioSource(0, speaker_);
    player.prepareCompleted.Add([this](platform::VideoPlayer&) { ++prepared_; });
    player.errorReceived.Add([this](platform::VideoPlayer&, const std::string&) { ++errors_; });
    player.loopPointReached.Add([this](platform::VideoPlayer&) { ++ends_; });
    return player;
  }

  // Needs a texture, so call it after the player has been prepared.
  int MarkShown(platform::VideoPlayer& player, const ClipSettings& clip) {
    return hrx::test::MarkCentre(clip, player.GetTexture()->Pixels());
  }

  platform::AudioSource* speaker_ = nullptr;
  int prepared_ = 0;
  int errors_ = 0;
  int ends_ = 0;
};

TEST_F(VideoPlayerTest, PlaysAFileOnTheSteppedClockWithItsSound) {
  const ClipSettings clip = ThreeSeconds();
  platform::VideoPlayer& player = MakePlayer(hrx::test::WriteClip(DataFolder(), "three.mp4", clip).string());
  EXPECT_EQ(player.GetTexture(), nullptr);
  player.Play();
  ASSERT_TRUE(hrx::test::RunFramesUntil([&] { return player.IsPlaying(); }));
  EXPECT_EQ(prepared_, 1);
  EXPECT_EQ(player.FrameCount(), 90u);
  EXPECT_FLOAT_EQ(player.FrameRate(), 30);
  EXPECT_DOUBLE_EQ(player.Length(), 3);
  ASSERT_NE(player.GetTexture(), nullptr);
  EXPECT_EQ(player.GetTexture()->Width(), 112);
  EXPECT_EQ(player.Frame(), 0);
  ASSERT_NE(player.GetAudioClip(), nullptr);
  EXPECT_NEAR(player.GetAudioClip()->Length(), 3, 0.05);
  EXPECT_TRUE(speaker_->IsPlaying());

  // 25 steps of 0.02 s reach 0.5 s, and 0.5 times 30 is picture 15.
  StepFrames(25, 0.02);
  EXPECT_NEAR(player.Time(), 0.5, 1e-6);
  EXPECT_EQ(player.Frame(), 15);
  EXPECT_NEAR(MarkShown(player, clip), ExpectedMark(clip, 15), 2);
  EXPECT_NEAR(speaker_->Time(), 0.5f, 0.01f);

  player.Pause();
  EXPECT_TRUE(player.IsPaused());
  EXPECT_FALSE(speaker_->IsPlaying());
  // The clock moves on by 0.2 s while paused, yet neither the picture's time nor the sound's may
  // follow.
  StepFrames(10, 0.02);
  EXPECT_NEAR(player.Time(), 0.5, 1e-6);
  EXPECT_NEAR(speaker_->Time(), 0.5f, 0.01f);
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(speaker_->IsPlaying());

  player.SetTime(2);
  // Read with no frame run in between: a jump changes the frame, the picture and the sound's
  // position within the call. 2 s times 30 is picture 60.
  EXPECT_EQ(player.Frame(), 60);
  EXPECT_NEAR(MarkShown(player, clip), ExpectedMark(clip, 60), 2);
  EXPECT_NEAR(speaker_->Time(), 2.0f, 0.01f);
  // 49 steps add 0.98 s and stop at 2.98 s, just short of the end. The next step of 0.05 s would
  // reach 3.03 s, so the time is held at the length, 3, and the frame at the last one, 89.
  StepFrames(49, 0.02);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(ends_, 0);
  StepFrame(0.05);
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_DOUBLE_EQ(player.Time(), 3);
  EXPECT_EQ(player.Frame(), 89);
  StepFrames(5, 0.02);
  // Further frames after the end must not report it again.
  EXPECT_EQ(ends_, 1);

  player.Play();  // from the start again
  EXPECT_EQ(player.Frame(), 0);
  StepFrames(3, 0.02);
  EXPECT_NEAR(player.Time(), 0.06, 1e-6);
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(speaker_->IsPlaying());
  EXPECT_DOUBLE_EQ(player.Time(), 0);
  // Replaying and stopping did not prepare the clip a second time.
  EXPECT_EQ(prepared_, 1);
}

TEST_F(VideoPlayerTest, LoopingGoesRoundAtTheEnd) {
  platform::VideoPlayer& player = MakePlayer(hrx::test::WriteClip(DataFolder(), "three.mp4", ThreeSeconds()).string());
  player.isLooping = true;
  player.Play();
  ASSERT_TRUE(hrx::test::RunFramesUntil([&] { return player.IsPlaying(); }));
  // 13 steps of 0.25 s make 3.25 s, one whole round of 3 s plus 0.25 s. The remainder is carried
  // over, not dropped, and 0.25 times 30 is 7.5, which shows picture 7.
  StepFrames(13, 0.25);
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_NEAR(player.Time(), 0.25, 1e-6);
  EXPECT_EQ(player.Frame(), 7);
}

// Pictures are decoded a few ahead of the frames that show them: whatever the frame's length, and after jumps back
// and forward, each frame shows the picture of its time. The clip is wide enough that the mark moves over four pixels
// a picture, so a neighbouring picture shows. The texture takes 4:2:0 pictures as the decoder's planes and converts
// others (4:4:4 here) to colours ahead, in buffers used again.
TEST_F(VideoPlayerTest, EachFrameShowsThePictureOfItsTime) {
  // Each run stays inside the 3 s clip: 80 frames take about 2.67 s, 25 take 2.5 s and 60 take
  // 0.72 s.
  const struct {
    const char* what;
    double frameSeconds;
    int frames;
  } cases[] = {
      {"a picture a frame", 1.0 / 30, 80},
      {"three pictures a frame", 0.1, 25},
      {"a picture over several frames", 0.012, 60},
  };
  for (const char* format : {"yuv420p", "yuv444p"}) {
    SCOPED_TRACE(format);
    ClipSettings clip = ThreeSeconds();
    clip.width = 400;
    clip.pixelFormat = format;
    const std::string name = std::string(format) + ".mp4";
    platform::VideoPlayer& player = MakePlayer(hrx::test::WriteClip(DataFolder(), name, clip).string());
    player.Play();
    ASSERT_TRUE(hrx::test::RunFramesUntil([&] { return player.IsPlaying(); }));
    EXPECT_EQ(player.GetTexture()->HoldsYuvPlanes(), clip.pixelFormat == "yuv420p");
    auto expectShown = [&](int frame) {
      EXPECT_EQ(player.Frame(), frame);
      EXPECT_NEAR(MarkShown(player, clip), ExpectedMark(clip, frame), 2) << "frame " << frame;
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      player.SetTime(0);
      expectShown(0);
      for (int i = 0; i < c.frames && player.IsPlaying(); ++i) {
        StepFrame(c.frameSeconds);
        // Added steps of 1/30 can land a hair under a whole picture, such as 14.9999999, which
        // floor would turn into 14; the small addition prevents that. With steps of 0.012 s, three
        // steps give 1.08 and so picture 1.
        expectShown(int(std::floor(player.Time() * 30 + 1e-3)));
      }
    }
    for (const int frame : {40, 10, 11, 30, 70}) {  // back, one on, forward near and far
      player.SetFrame(frame);
      expectShown(frame);
      // One picture's length later the following picture must show, which proves that playback
      // carries on from the place jumped to.
      StepFrame(1.0 / 30);
      expectShown(frame + 1);
    }
    platform::SceneObject::Destroy(&player.Owner());
    StepFrame(0);
  }
}

using hrx::test::SilentServer;

TEST_F(VideoPlayerTest, AClipThatCannotBeHadIsLoggedOnceAndNeverPrepared) {
  const auto text = DataFolder() / "note.mp4";
  hrx::test::WriteBytes(text, platform::Bytes{'n', 'o', 't', 'e'});
  auto cut = hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "cut.mp4", ThreeSeconds()));
  // Keeps the first two thirds, then writes them over the whole file of the same name.
  cut.resize(cut.size() * 2 / 3);
  hrx::test::WriteBytes(DataFolder() / "cut.mp4", cut);
  SilentServer silent;
  const struct {
    const char* what;
    std::string url;
    double waitSeconds;  // on the run's clock, before the failure shows
  } cases[] = {
      {"a missing file", (DataFolder() / "missing.mp4").string(), 0},
      {"a file that is no clip", text.string(), 0},
      {"a clip cut short", (DataFolder() / "cut.mp4").string(), 0},
      {"a server that refuses", "http://127.0.0.1:1/clip.mp4", 0},
      {"a server that never answers", silent.Url("/clip.mp4"), platform::VideoPlayer::kStallSeconds + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepared_ = errors_ = 0;
    // The console's count carries on from case to case, so each case compares with the count at
    // its start.
    const auto loggedBefore = platform::Console::Count(platform::LogType::kError);
    platform::VideoPlayer& player = MakePlayer(c.url);
    player.Play();
    if (c.waitSeconds > 0) {
      // The condition never holds, so this pumps frames for the full 0.2 s of real time. Those
      // frames take no time on the stepped clock, so the stall limit cannot be reached here.
      hrx::test::RunFramesUntil([] { return false; }, 0.2);  // the request reaches the server
      EXPECT_EQ(errors_, 0) << "it fails on the clock, not before";
      // One second past the stall limit, passed on the stepped clock without really waiting.
      Clock().AdvanceSeconds(c.waitSeconds);
    }
    // The failure may come from a worker, hence the wait in real time. A wait that runs out shows
    // in the next check, where errors_ is still 0.
    hrx::test::RunFramesUntil([&] { return errors_ > 0; });
    EXPECT_EQ(errors_, 1);
    // Three more seconds of frames, in which a second report of the same failure would be counted.
    StepFrames(30, 0.1);
    EXPECT_EQ(errors_, 1);
    EXPECT_EQ(prepared_, 0);
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetTexture(), nullptr);
    EXPECT_EQ(platform::Console::Count(platform::LogType::kError), loggedBefore + 1);
    platform::SceneObject::Destroy(&player.Owner());
    StepFrame(0);
  }
}

}  // namespace
