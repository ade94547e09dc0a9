// The bridge into the game logic, against the sample logic module's members and before that module is loaded.
#include "minigames/host/ref_hot_util.h"

#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "platform/modules/modules.h"
#include "support/client_test.h"

namespace {

using mq::RefHotUtil;

// Each test decides for itself when the logic module is loaded, because the bridge has to answer
// both before and after.
class RefHotUtilTest : public hrx::test::ClientTest {
 protected:
  // Loads the built library from its bytes under a logical name, after which its types can be
  // found by name. The file has to exist, or the test fails here.
  static void LoadSampleLogic() {
    const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
    ASSERT_TRUE(bytes.has_value());
    platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);
  }
  // The host's own event bus, called past the bridge (as the logic itself fires its events).
  static void HostFires(std::int32_t event, platform::Value value) {
    // The bus is reached by type and method name, as the test has no header for it. Its arguments
    // are the event number first, then one value.
    const auto* bus = platform::Assemblies::FindType("Common.EventMgr");
    ASSERT_NE(bus, nullptr);
    const platform::Value args[] = {platform::Value(event), std::move(value)};
    bus->FindStaticMethod("FireEvent")->invoke(args);
  }
};

TEST_F(RefHotUtilTest, BeforeTheLogicIsLoadedNothingIsFoundAndTheFallbacksAnswer) {
  EXPECT_EQ(RefHotUtil::GameAssembly(), nullptr);
  EXPECT_EQ(RefHotUtil::GetMusicSetting(), RefHotUtil::kMissingVolume);
  EXPECT_EQ(RefHotUtil::GetSettingValueSFXVolume(), RefHotUtil::kMissingVolume);
  EXPECT_EQ(RefHotUtil::GetEventTypeEnumValue("RefreshMusicSetting"), -1);
  EXPECT_EQ(RefHotUtil::GetCurrGameType(), -1);
  EXPECT_FALSE(RefHotUtil::UISystemSetIsAct());
  // With no logic loaded these three calls must pass quietly. The handler fails the test if it is
  // ever run.
  RefHotUtil::FireEvent("RefreshMusicSetting");
  RefHotUtil::StartSaveDogGame();
  RefHotUtil::RegisterEvent("RefreshMusicSetting", [](std::span<const platform::Value>) { FAIL(); }, platform::Value(1));
  // Loaded later, it is found by the next call.
  LoadSampleLogic();
  ASSERT_NE(RefHotUtil::GameAssembly(), nullptr);
  EXPECT_EQ(RefHotUtil::GameAssembly()->name, "HRX.Logic");
  EXPECT_EQ(RefHotUtil::GameAssembly(), RefHotUtil::GameAssembly()) << "kept once found";
}

TEST_F(RefHotUtilTest, TheHostsValuesAndNumbersComeByName) {
  LoadSampleLogic();
  EXPECT_EQ(RefHotUtil::GetEventTypeEnumValue("RefreshMusicSetting"), 101);
  EXPECT_EQ(RefHotUtil::GetEventTypeEnumValue("MiniGame2StartCDTime"), 102);
  // One letter too many: names must match exactly, and an unknown one gives -1 just as it does
  // with no logic loaded.
  EXPECT_EQ(RefHotUtil::GetEventTypeEnumValue("RefreshMusicSettings"), -1);
  EXPECT_EQ(RefHotUtil::GetNotifiSettingTypeEnumValue("SFXVolume"), 2);
  EXPECT_FLOAT_EQ(RefHotUtil::GetMusicSetting(), 0.8f);
  EXPECT_FLOAT_EQ(RefHotUtil::GetSoundSetting(), 1.0f);
  EXPECT_FLOAT_EQ(RefHotUtil::GetSettingValueMusicVolume(), 0.8f);
  EXPECT_FLOAT_EQ(RefHotUtil::GetSettingValueSFXVolume(), 1.0f);
  EXPECT_EQ(RefHotUtil::GetMiniGameMgrTargetFightId(), 0);
  EXPECT_EQ(RefHotUtil::GetCurrGameType(), 0);
  EXPECT_TRUE(RefHotUtil::UISystemSetIsAct());
  RefHotUtil::StartSaveDogGame();
  // Called twice so that the counter read below must be 2, which shows that each call reaches the
  // host's object.
  RefHotUtil::StartSaveDogGame();
  const auto* config = platform::Assemblies::FindType("Game.Config.GameInstance");
  ASSERT_NE(config, nullptr);
  // The property yields an object id, not a pointer, so it is resolved before the field can be
  // read.
  auto* entry = platform::Object::Resolve(config->FindStaticProperty("TinyGameEnterCom")->get().As<platform::ObjectId>());
  EXPECT_EQ(entry->GetType().FindField("saveDogStarts")->get(entry), platform::Value(std::int64_t{2}));
}

TEST_F(RefHotUtilTest, EventsRegisterFireAndUnregisterThroughTheHostsBus) {
  LoadSampleLogic();
  int heard = 0;
  const platform::Value listener("mini-game sound");
  // The listener value is the key of the registration: the same value is handed to the unregister
  // call below, which needs no reference to the handler.
  RefHotUtil::RegisterEventRefreshMusicSetting([&](std::span<const platform::Value>) { ++heard; }, listener);
  RefHotUtil::FireEvent("RefreshMusicSetting");
  EXPECT_EQ(heard, 1);
  RefHotUtil::FireEvent("MiniGame2StartCDTime");
  RefHotUtil::FireEvent("NoSuchEvent");  // fires event -1, which nobody hears
  EXPECT_EQ(heard, 1);
  RefHotUtil::UnregisterEventRefreshMusicSetting(listener);
  RefHotUtil::FireEvent("RefreshMusicSetting");
  EXPECT_EQ(heard, 1);
}

TEST_F(RefHotUtilTest, TheAudioRelayPassesTheHostsFlagToTheLastHandler) {
  LoadSampleLogic();
  auto audio = mq::AudioMgr::Instance();
  std::vector<std::string> heard;
  audio->OnValidateAction = [&](bool on) { heard.push_back(std::string("first ") + (on ? "on" : "off")); };
  // Assigning again replaces the first handler rather than adding to it, so one event leaves a
  // single entry, "second off".
  audio->OnValidateAction = [&](bool on) { heard.push_back(std::string("second ") + (on ? "on" : "off")); };
  // 101 is the number of RefreshMusicSetting in the sample logic.
  HostFires(101, platform::Value(false));
  RefHotUtil::FireEvent("RefreshMusicSetting");  // no values: nothing to pass on
  EXPECT_EQ(heard, (std::vector<std::string>{"second off"}));
  mq::AudioMgr::CleanInstance();
  // The local pointer must go as well as the instance; while it is held, the manager would stay
  // alive and the next event could still reach the handler.
  audio.reset();
  HostFires(101, platform::Value(true));  // the registration outlives the manager and is skipped
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
