// The ring-tower sound player on the null audio device: sounds by name, copies for overlapping and pitched plays,
// delays, stopping and muting.
#include <gtest/gtest.h>

#include <cstdlib>

#include "minigames/arcade/ridodevod/sounds.h"
#include "platform/audio/audio_clip.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

// The fixture lays out a holder with two child sources, "jump" and "brick", and puts the player on
// it. Copies turn up as further children of the holder, which is how the tests count them.
class SoundsTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    // The driver name has to be in the environment before the base SetUp, because SDL reads it
    // when audio starts. The 1 replaces a value that is already set.
    setenv("SDL_AUDIODRIVER", "none-for-tests", 1);
    ClientTest::SetUp();
    holder_ = &platform::SceneObject::Create("Sounds");
    auto& clip = platform::AudioClip::Create("tone", 8000, 1, 8000);  // one second
    for (const char* name : {"jump", "brick"}) {
      auto& source = platform::SceneObject::Create(name, &holder_->Transform()).AddComponent<platform::AudioSource>();
      source.clip = &clip;
      source.volume = 0.5f;
    }
    // The player joins after its two named children exist, and gets one frame before a test plays
    // anything.
    holder_->AddComponent<SoundsMan>();
    StepFrame();
  }
  // The two sources made in SetUp are taken off. The result is unsigned, so it would wrap to a
  // huge number if one of them were destroyed.
  std::size_t Copies() const { return holder_->Transform().ChildCount() - 2; }

  platform::SceneObject* holder_ = nullptr;
};

TEST_F(SoundsTest, ASoundStillPlayingAndEveryPitchedSoundPlayOnCopiesThatGo) {
  EXPECT_FALSE(SoundsMan::Play("missing", 0));
  EXPECT_TRUE(SoundsMan::Play("jump", 0));
  EXPECT_TRUE(SoundsMan::Source("jump")->IsPlaying());
  EXPECT_EQ(Copies(), 0u);
  EXPECT_TRUE(SoundsMan::Play("jump", 0));
  EXPECT_EQ(Copies(), 1u);
  // "brick" is idle, yet three pitched plays add three copies to the one from "jump", 4 in total,
  // so the named source keeps its own pitch.
  for (const float pitch : {1.0f, 1.06f, 1.12f}) EXPECT_TRUE(SoundsMan::PlayPitch("brick", pitch, 0));
  EXPECT_EQ(Copies(), 4u);
  EXPECT_FALSE(SoundsMan::Source("brick")->IsPlaying());
  // New copies are appended, so the last child is the one made for pitch 1.12.
  const platform::Transform& last = holder_->Transform().GetChild(holder_->Transform().ChildCount() - 1);
  EXPECT_FLOAT_EQ(last.Owner().GetComponent<platform::AudioSource>()->pitch, 1.12f);
  EXPECT_TRUE(last.Owner().GetComponent<platform::AudioSource>()->IsPlaying());
  // 11 steps of 0.2 s make 2.2 s, well past the one-second clip, so the copies have finished and
  // been removed.
  StepFrames(11, 0.2);
  EXPECT_EQ(Copies(), 0u);
}

TEST_F(SoundsTest, ADelayedSoundWaitsAndStopAndMuteAnswerAsTheyShould) {
  EXPECT_TRUE(SoundsMan::Play("jump", 0.2f));
  StepFrame(0.1);
  EXPECT_FALSE(SoundsMan::Source("jump")->IsPlaying());
  // 0.1 + 0.15 = 0.25 s have now passed, just over the 0.2 s delay.
  StepFrame(0.15);
  EXPECT_TRUE(SoundsMan::Source("jump")->IsPlaying());
  EXPECT_TRUE(SoundsMan::Stop("jump"));
  EXPECT_FALSE(SoundsMan::Source("jump")->IsPlaying());
  EXPECT_FALSE(SoundsMan::Stop("missing"));

  SoundsMan::MuteSFX(true);
  EXPECT_FALSE(SoundsMan::Play("jump", 0));
  EXPECT_FALSE(SoundsMan::PlayPitch("brick", 2, 0));
  // While muted, even stopping a known sound answers false.
  EXPECT_FALSE(SoundsMan::Stop("jump"));
  // Muting goes through a static call, so it is lifted again before the volume checks.
  SoundsMan::MuteSFX(false);

  // A refresh only acts on a true first value; without a host the setting reads full volume.
  SoundsMan::Source("jump")->volume = 0.1f;
  SoundsMan::Instance()->RefreshMusicSetting(std::vector<platform::Value>{false});
  EXPECT_FLOAT_EQ(SoundsMan::Source("jump")->volume, 0.1f);
  // The refresh starts from the 0.5 the source had at setup, times the full setting of 1, and not
  // from the 0.1 written above.
  SoundsMan::Instance()->RefreshMusicSetting(std::vector<platform::Value>{true});
  EXPECT_FLOAT_EQ(SoundsMan::Source("jump")->volume, 0.5f);
}

}  // namespace
}  // namespace mq::RidoDevod
