// The mini-games' sound components over real audio sources (null device), with the host game's volumes read
// through the bridge into the sample logic and its music-settings event.
#include "minigames/common/audio/mini_audio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "log_capture.h"
#include "minigames/host/ref_hot_util.h"
#include "platform/io/files.h"
#include "platform/modules/assemblies.h"
#include "platform/modules/modules.h"
#include "support/client_test.h"

namespace mq::MiniGameBase {
namespace {

using platform::SceneObject;

// Plays generated clips on live audio sources and checks which clip sounds, whether it loops and
// how loud it is. The host's side is a logic module reached by reflection: HostSets changes a
// setting there and HostFires raises the event that the desk listens to, so LoadSampleLogic must
// run before either. In these checks a changed music setting does not reach the background source
// by itself; it takes an explicit ResetVolume.
class MiniAudioTest : public hrx::test::ClientTest {
 protected:
  static void LoadSampleLogic() {
    const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
    ASSERT_TRUE(bytes.has_value());
    platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);
  }
  // Changes a host setting the way the host's settings screen does (1 music, 2 sound effects).
  static void HostSets(int setting, float value) {
    const auto* base = platform::Assemblies::FindType("Logic.LSettingBase");
    ASSERT_NE(base, nullptr);
    // The static property yields an object id, not a pointer, so it has to be resolved to the live
    // instance before the method can be invoked on it.
    auto* setting_ = platform::Object::Resolve(base->FindStaticProperty("I")->get().As<platform::ObjectId>());
    const platform::Value args[] = {platform::Value(setting), platform::Value(value)};
    setting_->GetType().FindMethod("SetSettingValue")->invoke(setting_, args);
  }
  // The event's number is looked up by name at run time, so the test holds no copy of the host's
  // enum value.
  static void HostFires(bool sound) {
    const auto* bus = platform::Assemblies::FindType("Common.EventMgr");
    ASSERT_NE(bus, nullptr);
    const platform::Value args[] = {platform::Value(RefHotUtil::GetEventTypeEnumValue("RefreshMusicSetting")),
                                    platform::Value(sound)};
    bus->FindStaticMethod("FireEvent")->invoke(args);
  }
  static platform::AudioClip& Clip(const std::string& name, float seconds) {
    // One channel at 8000 samples a second, so 0.75 s becomes 6000 samples.
    auto& clip = platform::AudioClip::Create(name, static_cast<int>(seconds * 8000), 1, 8000);
    return clip;
  }
};

TEST_F(MiniAudioTest, APlayerAddsItsSourceAndPlaysClipsByIndexAndName) {
  hrx::test::LogCapture log;
  auto& object = SceneObject::Create("player");
  auto& player = object.AddComponent<AudioPlayer>();
  auto& hit = Clip("hit", 0.5f);
  auto& jump = Clip("jump", 0.5f);
  player.clipList = {&hit, &jump};
  player.PlayByIndex(-1);
  EXPECT_EQ(log.Count("索引值不正确: -1", platform::LogType::kError), 1);
  // Nothing here added a source to the object, so finding one shows that the player did.
  auto* source = object.GetComponent<platform::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->playOnAwake);
  EXPECT_FALSE(source->IsPlaying());
  player.PlayByName("jump");
  EXPECT_EQ(source->clip.Get(), &jump);
  EXPECT_TRUE(source->IsPlaying());
  // An unknown name is logged and also clears the clip set by the call before.
  player.SwitchByName("nothing");
  EXPECT_EQ(log.Count("找不到对应名字的Audio: nothing", platform::LogType::kError), 1);
  EXPECT_EQ(source->clip.Get(), nullptr);
  player.Stop();
  // The source's own clip is null by now, so the one-shot has to take its clip from the list.
  player.PlayOneShotByIndex(0);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(MiniAudioTest, TheDeskFollowsTheHostsSettings) {
  LoadSampleLogic();
  // Must come before the desk wakes, since the starting volume is checked against it.
  HostSets(1, 0);  // music off
  hrx::test::LogCapture log;
  auto& object = SceneObject::Create("desk");
  // Kept inactive while its clip lists are filled, so that the desk first wakes with the lists
  // complete.
  object.SetActive(false);
  auto& desk = object.AddComponent<MusicController>();
  auto& theme = Clip("theme", 2);
  auto& boom = Clip("boom", 0.75f);
  auto& tap = Clip("tap", 0.1f);
  desk.BGM = {{"theme", &theme}};
  desk.FX = {{"boom", &boom}};
  desk.UI = {{"tap", &tap}};
  object.SetActive(true);
  EXPECT_EQ(MusicController::Instance(), &desk);
  StepFrame();
  ASSERT_TRUE(desk.BGM_AS);
  EXPECT_EQ(desk.BGM_AS->volume, 0);  // starts muted
  EXPECT_TRUE(desk.BGM_AS->IsPlaying());
  EXPECT_TRUE(desk.BGM_AS->loop);
  // The single UI clip gets a source that already holds it, and that source is found in FX_AS.
  ASSERT_EQ(desk.FX_AS.size(), 1u);
  EXPECT_EQ(desk.FX_AS[0]->clip.Get(), &tap);

  // The event with true touches only the UI source; with false only the background one.
  HostSets(1, 0.5f);
  HostFires(true);
  EXPECT_EQ(desk.BGM_AS->volume, 0);
  // The host's music stands at 0.5, yet the event with false puts the source at 1; only
  // ResetVolume then brings in the 0.5.
  HostFires(false);
  EXPECT_EQ(desk.BGM_AS->volume, 1);
  desk.ResetVolume();
  EXPECT_EQ(desk.BGM_AS->volume, 0.5f);

  desk.SetBackgroundMusic("theme", false, false);
  EXPECT_FALSE(desk.BGM_AS->loop);
  desk.SetBackgroundMusic("missing");
  EXPECT_EQ(log.Count("bgm -- missing == null", platform::LogType::kError), 1);
  desk.PlayUI("tap");  // only in UI
  EXPECT_EQ(log.Count("FX -- tap == null", platform::LogType::kError), 1);

  // No clip has a negative length, so -1 stands for a callback that never ran.
  float heard = -1;
  // Half volume does not count as on: there is neither a callback nor a temporary source. At 1
  // both appear, and the callback gets the clip's length.
  HostSets(2, 0.5f);
  desk.PlayFX("boom", {1, 2, 3}, [&](float length) { heard = length; });
  EXPECT_EQ(heard, -1);
  EXPECT_EQ(SceneObject::Find("One shot audio"), nullptr);
  HostSets(2, 1);
  desk.PlayFX("boom", {1, 2, 3}, [&](float length) { heard = length; });
  EXPECT_FLOAT_EQ(heard, 0.75f);
  auto* shot = SceneObject::Find("One shot audio");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Transform().Position(), (platform::Vector3{1, 2, 3}));
  StepFrames(50);  // the temporary source goes once its clip has played
  EXPECT_EQ(SceneObject::Find("One shot audio"), nullptr);

  SceneObject::Destroy(&object);
  StepFrame();
  EXPECT_EQ(MusicController::Instance(), nullptr);
  // A subscription left behind would call into the destroyed desk here.
  HostFires(false);  // unsubscribed: nothing hears it
}

}  // namespace
}  // namespace mq::MiniGameBase
