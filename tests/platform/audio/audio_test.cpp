/*
 * Checks clips, their archive form, the microphone, and sources with their fading by distance.
 * AudioTest runs without a driver, so playback and recording advance by the exact seconds given to
 * StepFrame and positions can be computed by hand. AudioDeviceTest uses SDL's dummy driver, where
 * a real thread does the work, so its tests step frames until a condition holds and check states
 * instead of exact positions. Each fixture chooses its driver through an environment variable
 * before the base set-up runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/assets/asset_codec.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/microphone.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"
#include "support/client_test.h"
#include "support/step_until.h"

namespace {

// No audio driver at all, so both sides run on the null device and follow the test's clock.
class AudioTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    // Set before the base set-up so that it is in place when audio starts. The 1 overwrites an
    // inherited value; the variable lasts for the whole process, which is why each fixture sets
    // its own.
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    ClientTest::SetUp();
  }
};

TEST_F(AudioTest, ClipSamplesWrapAroundItsEnd) {
  // Four samples for each of two channels at 100 Hz: the length is 4 / 100 = 0.04 s, and the
  // channel count does not enter into it.
  auto& clip = platform::AudioClip::Create("tone", 4, 2, 100);
  EXPECT_FLOAT_EQ(clip.Length(), 0.04f);
  const std::vector<float> in{1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(clip.SetData(in, 3));  // samples 3, 0 and 1 of two channels each
  std::vector<float> out(8);
  ASSERT_TRUE(clip.GetData(out, 0));
  // Writing from sample 3 puts 1, 2 at its end, then wraps: 3, 4 go to sample 0 and 5, 6 to sample
  // 1. Sample 2 was never written and stays 0, 0.
  EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6, 0, 0, 1, 2}));
  EXPECT_THROW(platform::AudioClip::Create("bad", 1, 0, 100), platform::Error);
  std::vector<float> none(2);
  // A clip without samples has nothing to wrap around, so the read reports false, whereas a
  // channel count of zero already fails at creation.
  EXPECT_FALSE(platform::AudioClip::Create("empty", 0, 1, 100).GetData(none, 0));
}

TEST_F(AudioTest, ClipsTravelInArchivesAsSixteenBitSamplesAndDamagedOnesAreRefused) {
  auto& clip = platform::AudioClip::Create("source", 3, 2, 8000);
  const std::vector<float> in{0.5f, -0.5f, 1.0f, -1.0f, 2.0f, 0.0f};  // 2 is out of range and kept at 1
  ASSERT_TRUE(clip.SetData(in, 0));
  platform::BinaryWriter writer;
  platform::EncodeAsset(clip, writer);
  const auto bytes = writer.Take();
  // A header of 12 bytes, then two bytes for each of the 3 x 2 values: 24 in all.
  ASSERT_EQ(bytes.size(), 12u + 6u * 2u);

  auto& read =
      dynamic_cast<platform::AudioClip&>(platform::DecodeAsset("platform::AudioClip", bytes, "Sounds/hit.clip", {}));
  // The name is the last part of the asset path, with its extension kept.
  EXPECT_EQ(read.Name(), "hit.clip");
  EXPECT_EQ(read.Channels(), 2);
  EXPECT_EQ(read.Frequency(), 8000);
  EXPECT_EQ(read.Samples(), 3);
  const std::vector<float> expected{0.5f, -0.5f, 1.0f, -1.0f, 1.0f, 0.0f};
  const auto got = read.Snapshot();
  ASSERT_EQ(got.size(), expected.size());
  // Rounding to 16 bits may move a value by a fraction of a step, so the comparison allows one
  // step of 1/32767.
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1.0f / 32767.0f) << i;

  auto truncated = bytes;
  // Leaves 11 of the 12 sample bytes that the header announces.
  truncated.pop_back();
  EXPECT_THROW(platform::DecodeAsset("platform::AudioClip", truncated, "short", {}), platform::FormatError);
  auto huge = bytes;
  huge[8] = huge[9] = huge[10] = huge[11] = 0xff;  // a length its bytes cannot hold
  EXPECT_THROW(platform::DecodeAsset("platform::AudioClip", huge, "huge", {}), platform::FormatError);
  auto noChannels = bytes;
  // The header starts with the channel count, low byte first, so this turns 2 into 0.
  noChannels[0] = 0;
  EXPECT_THROW(platform::DecodeAsset("platform::AudioClip", noChannels, "none", {}), platform::FormatError);
}

TEST_F(AudioTest, NullMicrophoneRecordsSilenceInRealTimeUntilTheClipIsFull) {
  // 2 s at 1000 Hz give a mono clip of 2000 samples, allocated in full at the start.
  auto& clip = platform::Microphone::Start("", false, 2, 1000);
  EXPECT_EQ(clip.Samples(), 2000);
  EXPECT_EQ(clip.Channels(), 1);
  EXPECT_TRUE(platform::Microphone::IsRecording(""));
  StepFrame(0.5);
  StepFrame(0.02);
  // 0.52 s have passed at 1000 Hz, hence 520 samples.
  EXPECT_NEAR(platform::Microphone::GetPosition(""), 520, 2);
  // Three more seconds exceed the 1.48 s left. The recording stops by itself with its position at
  // the full length; only End() puts it back to 0.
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
  // 1.5 s at 100 Hz are 150 samples, which wrap in the clip of 100 to position 50.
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
  // With these six steps 1.1 s have passed, beyond the clip's single second.
  StepFrames(6, 0.1);
  EXPECT_FALSE(source.IsPlaying());

  source.loop = true;
  source.Play();
  StepFrames(15, 0.1);
  EXPECT_TRUE(source.IsPlaying());
  // 1.5 s into a looping clip of 1 s is 0.5 s into its second round.
  EXPECT_NEAR(source.Time(), 0.5f, 0.01f);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, PitchSetsThePaceAndADelayedPlayWaitsForGameTime) {
  auto& clip = platform::AudioClip::Create("beep", 1000, 1, 1000);
  auto& source = platform::SceneObject::Create("speaker").AddComponent<platform::AudioSource>();
  source.clip = &clip;
  source.pitch = 2;
  source.Play();
  StepFrames(2, 0.1);
  // At pitch 2, 0.2 s of game time cover 0.4 s of the clip. Four more steps would bring it to 1.2
  // s, past the end.
  EXPECT_NEAR(source.Time(), 0.4f, 0.01f);
  StepFrames(4, 0.1);
  EXPECT_FALSE(source.IsPlaying());

  source.pitch = 1;
  source.PlayDelayed(0.25f);
  // After 0.2 s the delay of 0.25 s is still running; the next step reaches 0.3 s and starts the
  // clip.
  StepFrames(2, 0.1);
  EXPECT_FALSE(source.IsPlaying());
  StepFrame(0.1);
  EXPECT_TRUE(source.IsPlaying());
  // A stop takes the place of a play still waiting.
  source.PlayDelayed(0.1f);
  source.Stop();
  StepFrames(3, 0.1);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, ASourceInSpaceFadesWithItsDistanceFromTheListenerToSilenceAtItsMaximum) {
  auto& clip = platform::AudioClip::Create("hum", 1000, 1, 1000);
  auto& speaker = platform::SceneObject::Create("speaker");
  auto& source = speaker.AddComponent<platform::AudioSource>();
  source.clip = &clip;
  source.loop = true;
  source.volume = 0.8f;
  source.maxDistance = 6;
  source.Play();
  auto& ears = platform::SceneObject::Create("ears");
  ears.Transform().SetPosition({9, 0, 0});
  // The object stands 9 away, beyond the maximum of 6, but without a listener component distance
  // has no effect.
  EXPECT_FLOAT_EQ(source.HeardVolume(), 0.8f) << "no listener yet";
  ears.AddComponent<platform::AudioListener>();
  StepFrame();
  EXPECT_FLOAT_EQ(source.HeardVolume(), 0.8f) << "a flat source is heard at any distance";

  source.spatialBlend = 1;
  struct Case {
    float distance;
    float heard;  // share of the volume
  };
  // The volume is full up to distance 1, then falls in a straight line to 0 at 6: at 3.5 it is (6
  // - 3.5) / (6 - 1) = 0.5.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3.5f, 0.5f}, Case{6, 0}, Case{40, 0}}) {
    ears.Transform().SetPosition({0, c.distance, 0});
    StepFrame();
    EXPECT_NEAR(source.HeardVolume(), 0.8f * c.heard, 1e-5f) << c.distance;
  }
  ears.Transform().SetPosition({0, 3.5f, 0});
  source.spatialBlend = 0.5f;  // half flat, half faded
  StepFrame();
  // The flat half gives 0.5 and the faded half 0.5 x 0.5 = 0.25, together 0.75 of the volume.
  EXPECT_NEAR(source.HeardVolume(), 0.8f * 0.75f, 1e-5f);
  source.maxDistance = 0;  // never nearer than the full-volume distance: silent past 1
  StepFrame();
  // The faded half is now silent at 3.5, so only the flat half of the volume is left.
  EXPECT_NEAR(source.HeardVolume(), 0.8f * 0.5f, 1e-5f);
  source.mute = true;
  StepFrame();
  EXPECT_EQ(source.HeardVolume(), 0);

  // A one-shot and a new play take the rolloff of the moment they start.
  source.mute = false;
  source.spatialBlend = 1;
  source.maxDistance = 6;
  ears.Transform().SetPosition({0, 10, 0});
  source.Play();
  // No frame is stepped in between, so Play() itself has to take in the listener's new distance of
  // 10.
  EXPECT_EQ(source.HeardVolume(), 0);
  ears.SetActive(false);
  source.Play();
  EXPECT_FLOAT_EQ(source.HeardVolume(), 0.8f) << "a disabled listener hears nothing, so the source plays flat";
}

// SDL's silent device: a real audio thread mixes the voices and delivers microphone samples, on the system's time.
class AudioDeviceTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ClientTest::SetUp();
  }

  // Runs frames, 2 ms of real time apart, until `done` holds; the audio thread plays in real time, so the wait ends
  // on a generous real-time budget.
  bool FramesUntil(const std::function<bool()>& done) {
    return hrx::test::StepUntil(done, [this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      StepFrame();
    }, hrx::test::RealTime(std::chrono::seconds(60)));
  }
};

TEST_F(AudioDeviceTest, TheAudioThreadPlaysSourcesWhileTheFrameLoopChangesThem) {
  ASSERT_EQ(platform::Microphone::Devices().size(), 1u);
  auto& tone = platform::AudioClip::Create("tone", 48000, 2, 48000);
  auto& speaker = platform::SceneObject::Create("speaker").AddComponent<platform::AudioSource>();
  speaker.clip = &tone;
  speaker.loop = true;
  speaker.Play();
  // The frame loop hands mute and volume to the voice the audio thread mixes.
  ASSERT_TRUE(FramesUntil([&] {
    // The condition also makes the changes: each pass flips mute and volume while the voice is
    // being mixed, until 0.05 s have played.
    speaker.mute = !speaker.mute;
    speaker.volume = speaker.mute ? 0.5f : 1.0f;
    return speaker.Time() > 0.05f;
  }));
  EXPECT_TRUE(speaker.IsPlaying());

  // 480 samples at 48000 Hz last 10 ms. The looping speaker must play on when this voice ends.
  auto& blip = platform::AudioClip::Create("blip", 480, 1, 48000);
  auto& other = platform::SceneObject::Create("other").AddComponent<platform::AudioSource>();
  other.clip = &blip;
  other.Play();
  EXPECT_TRUE(FramesUntil([&] { return !other.IsPlaying(); })) << "the audio thread ends a clip that has played";
  EXPECT_TRUE(speaker.IsPlaying());
  speaker.Stop();
  EXPECT_FALSE(speaker.IsPlaying());
}

TEST_F(AudioDeviceTest, TheAudioThreadFillsTheRecordingUntilItEnds) {
  // Looping keeps the recording from stopping when its one second is full, so End() is what ends
  // it below.
  auto& clip = platform::Microphone::Start("", true, 1, 8000);
  EXPECT_EQ(clip.Samples(), 8000);
  ASSERT_TRUE(FramesUntil([] { return platform::Microphone::GetPosition("") > 0; }));
  EXPECT_TRUE(platform::Microphone::IsRecording(""));
  platform::Microphone::End("");
  EXPECT_FALSE(platform::Microphone::IsRecording(""));
  EXPECT_EQ(platform::Microphone::GetPosition(""), 0);
}

}  // namespace
