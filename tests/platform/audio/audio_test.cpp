#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/microphone.h"
#include "platform/core/error.h"
#include "support/client_test.h"

namespace {

// No audio driver at all, so both sides run on the null device and follow the test's clock.
class AudioTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    ClientTest::SetUp();
  }
};

TEST_F(AudioTest, ClipSamplesWrapAroundItsEnd) {
  auto& clip = platform::AudioClip::Create("tone", 4, 2, 100);
  EXPECT_FLOAT_EQ(clip.Length(), 0.04f);
  const std::vector<float> in{1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(clip.SetData(in, 3));  // samples 3, 0 and 1 of two channels each
  std::vector<float> out(8);
  ASSERT_TRUE(clip.GetData(out, 0));
  EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6, 0, 0, 1, 2}));
  EXPECT_THROW(platform::AudioClip::Create("bad", 1, 0, 100), platform::Error);
  std::vector<float> none(2);
  EXPECT_FALSE(platform::AudioClip::Create("empty", 0, 1, 100).GetData(none, 0));
}

TEST_F(AudioTest, NullMicrophoneRecordsSilenceInRealTimeUntilTheClipIsFull) {
  auto& clip = platform::Microphone::Start("", false, 2, 1000);
  EXPECT_EQ(clip.Samples(), 2000);
  EXPECT_EQ(clip.Channels(), 1);
  EXPECT_TRUE(platform::Microphone::IsRecording(""));
  StepFrame(0.5);
  StepFrame(0.02);
  EXPECT_NEAR(platform::Microphone::GetPosition(""), 520, 2);
  StepFrames(3, 1.0);
  EXPECT_FALSE(platform::Microphone::IsRecording(""));
  EXPECT_EQ(platform::Microphone::GetPosition(""), 2000);
  platform::Microphone::End("");
  EXPECT_EQ(platform::Microphone::GetPosition(""), 0);
  EXPECT_THROW(platform::Microphone::Start("no such device", false, 1, 1000), platform::Error);
  EXPECT_THROW(platform::Microphone::Start("", false, 0, 1000), platform::Error);
}

TEST_F(AudioTest, LoopingRecordingWrapsAndKeepsGoing) {
  platform::Microphone::Start("", true, 1, 100);
  StepFrames(3, 0.5);
  EXPECT_TRUE(platform::Microphone::IsRecording(""));
  EXPECT_NEAR(platform::Microphone::GetPosition(""), 50, 2);
}

TEST_F(AudioTest, SourceEndsWhenItsClipHasPlayed) {
  auto& clip = platform::AudioClip::Create("beep", 1000, 1, 1000);
  auto& source = platform::SceneObject::Create("speaker").AddComponent<platform::AudioSource>();
  source.Play();
  EXPECT_FALSE(source.IsPlaying()) << "nothing plays without a clip";
  source.clip = &clip;
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  StepFrames(5, 0.1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.5f, 0.01f);
  StepFrames(6, 0.1);
  EXPECT_FALSE(source.IsPlaying());

  source.loop = true;
  source.Play();
  StepFrames(15, 0.1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.5f, 0.01f);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
