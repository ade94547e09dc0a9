/*
 * Plays generated clip files through the video widget on frames stepped by hand, and compares its
 * callback counts and its own clock with the player underneath. Preparing a clip takes an unknown
 * number of frames, so tests wait for the start callback with frames of no time, which keeps the
 * clip at zero until the timed steps begin. After that each test moves time by known amounts, so
 * the expected positions are plain sums. The widget has to be given one frame after it is created
 * before its player can be looked up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "clip_files.h"
#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "support/client_test.h"
#include "toolkit/widgets/hrx_widgets.h"
#include "ui/media/hrx_video_player.h"

namespace {

using HRX::UI::HRXVideoPlayer;

// No audio driver, so the sound keeps time on the frame loop.
class VideoWidgetTest : public hrx::test::ClientTest {
 protected:
  // The driver name is set before the base set-up, so whatever that starts already sees it.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    ClientTest::SetUp();
    // Only the echo is switched off: errors are still counted, and the test of unplayable clips
    // depends on that count.
    platform::Console::SetEcho(false);
  }

  // A widget on a raw image, counting its callbacks; a first frame lets it take its player.
  HRXVideoPlayer& MakeWidget() {
    auto& canvas = platform::CreateCanvas("Canvas");
    auto& object = platform::SceneObject::CreateUi("Video", &canvas.Transform());
    image_ = &object.AddComponent<HRX::UI::HRXRawImage>();
    auto& widget = object.AddComponent<HRXVideoPlayer>();
    widget.SetOnStartListener([this] { ++starts_; });
    widget.SetOnPauseListener([this] { ++pauses_; });
    widget.SetOnFinishListener([this] { ++finishes_; });
    StepFrame(0);
    return widget;
  }

  // Call this only after MakeWidget has run its first frame; the component is dereferenced without
  // a check.
  static platform::VideoPlayer& Player(HRXVideoPlayer& widget) {
    return *widget.Owner().GetComponent<platform::VideoPlayer>();
  }

  // 300 frames at 30 a second make exactly 10 s, the figure the timings below are worked out from.
  std::string TenSecondClip() {
    hrx::clips::ClipSettings clip;
    clip.width = 64;
    clip.height = 36;
    clip.frames = 300;
    clip.framesPerSecond = 30;
    return hrx::test::WriteClip(DataFolder(), "ten.mp4", clip).string();
  }

  // Plays the clip and runs frames of no time until the widget has started it.
  void Start(HRXVideoPlayer& widget, const std::string& url) {
    // A failed assertion here returns from this helper only, not from the test. The wait looks at
    // the total of starts, so it works for the first start in a test but would pass at once for a
    // second.
    widget.Play(url);
    ASSERT_TRUE(hrx::test::RunFramesUntil([this] { return starts_ > 0; }));
  }

  HRX::UI::HRXRawImage* image_ = nullptr;
  int starts_ = 0;
  int pauses_ = 0;
  int finishes_ = 0;
};

TEST_F(VideoWidgetTest, TenSecondClipFinishesItselfATenthEarly) {
  HRXVideoPlayer& widget = MakeWidget();
  Start(widget, TenSecondClip());
  platform::VideoPlayer& player = Player(widget);
  EXPECT_EQ(starts_, 1);
  EXPECT_FLOAT_EQ(widget.GetVideoDuration(), 10);
  EXPECT_EQ(image_->texture.Get(), player.GetTexture());
  EXPECT_FLOAT_EQ(widget.GetVideoTime(), 0);

  // The widget looks at the clip's time before the clip moves on in the frame.
  double seen = 0;
  // 600 steps of 0.02 s are 12 s, longer than the clip, so the loop ends even if the finish never
  // comes.
  for (int i = 0; i < 600 && finishes_ == 0; ++i) {
    // Read before the step, so after the loop it holds the time at which the widget decided to
    // finish: 495 steps of 0.02 s give 9.9.
    seen = player.Time();
    StepFrame(0.02);
  }
  ASSERT_EQ(finishes_, 1);
  EXPECT_NEAR(seen, 9.9, 1e-9) << "the first frame at 9.9 s";
  EXPECT_NEAR(widget.GetVideoTime(), seen, 0.03);
  EXPECT_FALSE(player.IsPlaying());
  // Frames count from 0, so 299 is the last of the 300.
  EXPECT_EQ(player.Frame(), 299) << "the widget jumps to the end before it stops";
  // Another 3 s must not bring a second finish or a restart.
  StepFrames(30, 0.1);
  EXPECT_EQ(finishes_, 1);
  EXPECT_EQ(starts_, 1);
}

TEST(VideoDurationTest, AClipWithoutAFrameRateLastsNoTime) {
  EXPECT_FLOAT_EQ(HRXVideoPlayer::DurationOf(300, 30), 10);
  // Plain division would give infinity for 300 / 0, -12 for 300 / -25 and NaN for 0 / 0; all of
  // these must come out as 0.
  for (float rate : {0.0f, -25.0f, std::nanf(""), INFINITY}) {
    EXPECT_EQ(HRXVideoPlayer::DurationOf(300, rate), 0) << rate;
    EXPECT_EQ(HRXVideoPlayer::DurationOf(0, rate), 0) << rate;
  }
}

TEST_F(VideoWidgetTest, StopAndTheNaturalEndEachFinishOnce) {
  HRXVideoPlayer& widget = MakeWidget();
  const std::string clip = TenSecondClip();
  Start(widget, clip);
  StepFrames(10, 0.02);
  // Stopping a clip that is playing, here 0.2 s in, counts as a finish.
  widget.Stop();
  EXPECT_EQ(finishes_, 1);
  StepFrames(40, 0.3);  // well past the end of the clip
  widget.Stop();
  EXPECT_EQ(finishes_, 1);

  // The same clip again starts from the beginning at once and ends by itself, once.
  widget.Play(clip);
  StepFrame(0);
  EXPECT_EQ(starts_, 2);
  EXPECT_FLOAT_EQ(widget.GetVideoTime(), 0);
  // Steps of 0.3 s go from 9.6 to 9.9 and then past 10, so the early finish and the real end fall
  // close together and must still count once.
  StepFrames(40, 0.3);
  EXPECT_EQ(finishes_, 2);
  EXPECT_EQ(starts_, 2);
}

// The start listener is called from the widget's own frame; ending the widget's object there at once must leave the
// rest of that frame reading a destroyed widget, not freed memory.
TEST_F(VideoWidgetTest, AStartListenerMayDestroyTheWidgetAtOnce) {
  HRXVideoPlayer& widget = MakeWidget();
  // The handle turns false when the object is destroyed, so it can be tested afterwards where the
  // widget reference can't be used.
  const platform::Handle<platform::SceneObject> object(widget.Owner());
  platform::SceneObject* owner = &widget.Owner();
  // This replaces the listener set by MakeWidget, so it has to count the start itself for the wait
  // below to end.
  widget.SetOnStartListener([this, owner] {
    ++starts_;
    platform::SceneObject::DestroyImmediate(owner);
  });
  widget.Play(TenSecondClip());
  ASSERT_TRUE(hrx::test::RunFramesUntil([this] { return starts_ > 0; }));
  EXPECT_FALSE(object);
  StepFrames(5, 0.5);
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(finishes_, 0);
}

TEST_F(VideoWidgetTest, ControlsAndSeeksKeepToTheirStates) {
  HRXVideoPlayer& widget = MakeWidget();
  // With no clip given yet, none of these four calls may report anything or change the state.
  widget.Pause();
  widget.Resume();
  widget.Stop();
  widget.SetVideoTime(3);
  EXPECT_EQ(pauses_ + finishes_, 0);
  EXPECT_FALSE(widget.Paused());

  widget.Play(TenSecondClip());
  widget.SetVideoTime(3);  // still preparing: ignored
  ASSERT_TRUE(hrx::test::RunFramesUntil([this] { return starts_ > 0; }));
  platform::VideoPlayer& player = Player(widget);
  EXPECT_NEAR(player.Time(), 0, 1e-9);
  // 150 steps of 0.02 s bring the clip to 3 s, so the offset of -5 below would give -2 and is held
  // at 0.
  StepFrames(150, 0.02);
  EXPECT_NEAR(widget.GetVideoTime(), 3, 1e-3);
  widget.SetVideoTimeOffset(-5);
  EXPECT_NEAR(player.Time(), 0, 1e-9);
  EXPECT_FLOAT_EQ(widget.GetVideoTime(), 0);

  widget.SetVideoTime(4.5f);
  EXPECT_NEAR(player.Time(), 4.5, 1e-6);
  EXPECT_FLOAT_EQ(widget.GetVideoTime(), 4.5f);

  // The widget counts scaled time; the clip keeps real time.
  platform::Time::SetScale(0.5f);
  // 0.2 s of real time pass: the widget adds half of that to 4.5 and reaches 4.6, the clip adds
  // all of it and reaches 4.7.
  StepFrames(10, 0.02);
  EXPECT_NEAR(widget.GetVideoTime(), 4.6, 1e-4);
  EXPECT_NEAR(player.Time(), 4.7, 1e-4);
  platform::Time::SetScale(1);

  widget.Pause();
  // The second pause finds the clip already paused and reports nothing.
  widget.Pause();
  EXPECT_EQ(pauses_, 1);
  EXPECT_TRUE(widget.Paused());
  StepFrames(10, 0.02);
  EXPECT_NEAR(player.Time(), 4.7, 1e-4);
  // Because this stop is ignored, the resume that follows can still carry on with the clip.
  widget.Stop();  // a paused clip is not playing
  EXPECT_EQ(finishes_, 0);
  widget.Resume();
  EXPECT_FALSE(widget.Paused());
  EXPECT_TRUE(player.IsPlaying());

  widget.SetAudioValue(0.25f);
  EXPECT_FLOAT_EQ(widget.GetAudioValue(), 0.25f);
  EXPECT_FLOAT_EQ(widget.Owner().GetComponent<platform::AudioSource>()->volume, 0.25f);
}

TEST_F(VideoWidgetTest, AClipThatCannotPlayLeavesTheWidgetPreparingAndSilent) {
  hrx::clips::ClipSettings clip;
  clip.width = 64;
  clip.height = 36;
  auto cut = hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "cut.mp4", clip));
  cut.resize(cut.size() / 2);
  hrx::test::WriteBytes(DataFolder() / "cut.mp4", cut);
  auto damaged = hrx::test::ReadBytes(hrx::test::WriteClip(DataFolder(), "damaged.mp4", clip));
  // The file keeps its length but loses its beginning, unlike the first clip, which loses its
  // second half.
  std::fill(damaged.begin(), damaged.begin() + 512, std::uint8_t(0x3C));
  hrx::test::WriteBytes(DataFolder() / "damaged.mp4", damaged);
  clip.container = "matroska";
  clip.videoCodec = "mjpeg";
  clip.audioRate = 0;
  const std::string unknownCodec = hrx::test::WriteClip(DataFolder(), "pictures.mkv", clip).string();
  HRXVideoPlayer& widget = MakeWidget();
  for (const std::string& url : {(DataFolder() / "cut.mp4").string(), (DataFolder() / "damaged.mp4").string(),
                                 unknownCodec, std::string("http://127.0.0.1:1/clip.mp4")}) {
    SCOPED_TRACE(url);
    // The error count grows over the whole test, so each clip is measured from its own starting
    // value.
    const auto logged = platform::Console::Count(platform::LogType::kError);
    widget.Play(url);
    hrx::test::RunFramesUntil([&] { return platform::Console::Count(platform::LogType::kError) > logged; });
    // Two more seconds of frames show that the failure is logged once and not again on every
    // frame.
    StepFrames(20, 0.1);
    EXPECT_EQ(platform::Console::Count(platform::LogType::kError), logged + 1);
    EXPECT_EQ(starts_ + pauses_ + finishes_, 0);
    EXPECT_FLOAT_EQ(widget.GetVideoDuration(), 0);
    EXPECT_EQ(image_->texture.Get(), nullptr);
    // The clip never started, so stopping it is no finish; the same widget then takes the next
    // clip.
    widget.Stop();
    EXPECT_EQ(finishes_, 0);
  }
}

}  // namespace
