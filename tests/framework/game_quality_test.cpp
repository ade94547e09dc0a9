/*
 * Checks how a quality tier is picked for a device, applied to the platform and passed on to
 * components. Two tests hand plain facts to DefaultQualityOf and IsLowGPU; the others store a tier
 * under the preference key GameQuality and go through Quality and SetQuality. The store has to be
 * filled before the first Quality call, because that read loads the tier, applies it and raises
 * QualityChanged.
 */
#include <gtest/gtest.h>

#include "framework/quality/game_quality.h"
#include "framework/quality/quality_components.h"
#include "platform/io/preferences.h"
#include "platform/render/display.h"
#include "platform/render/quality_settings.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace {

using HRX::DeviceFacts;
using HRX::GameQuality;
using RQ = GameQuality::RenderQuality;

class GameQualityTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    // Raw size behind the expected resolutions: tiers 2 and 3 bring it to two thirds, 720x1600,
    // and tier 4 uses it whole.
    platform::Screen::SetSize(1080, 2400);
  }
};

// The device braces are positional: core count, the number the labels repeat after the vendor,
// processor type, vendor, GPU name, memory in MB.
struct DeviceCase {
  const char* what;
  DeviceFacts device;
  RQ expected;
};

// Some rows differ in a single fact and so show one rule. Cutting memory from 6000 to 2500 takes
// the first device from MediumQuality to LowQuality. kirin659 ends two tiers below the otherwise
// equal kirin 970 device. The kirin 955 row starts at 1, as its label says, and stops at
// LowestQuality instead of going below it.
TEST_F(GameQualityTest, DefaultTierFollowsTheDeviceTable) {
  const DeviceCase cases[] = {
      {"8 cores ARM 2400", {8, 2400, "generic", "ARM", "Mali-G76", 6000}, RQ::MediumQuality},
      {"8 cores ARM 2400, 2500 MB", {8, 2400, "generic", "ARM", "Mali-G76", 2500}, RQ::LowQuality},
      {"8 cores ARM 2249", {8, 2249, "generic", "ARM", "Mali", 6000}, RQ::LowestQuality},
      {"8 cores ARM 2450", {8, 2450, "generic", "ARM", "Mali", 6000}, RQ::HighQuality},
      {"4 cores Adreno 530 2150", {4, 2150, "generic", "Qualcomm", "Adreno (TM) 530", 6000}, RQ::MediumLowQuality},
      {"4 cores Adreno 530 1900", {4, 1900, "generic", "Qualcomm", "Adreno (TM) 530", 6000}, RQ::LowQuality},
      {"4 cores other Qualcomm", {4, 1900, "generic", "Qualcomm", "Adreno (TM) 540", 6000}, RQ::HighQuality},
      {"4 cores vendor in other case", {4, 2500, "generic", "qualcomm", "Adreno 540", 6000}, RQ::LowestQuality},
      {"6 cores", {6, 3000, "generic", "Qualcomm", "Adreno 650", 8000}, RQ::LowestQuality},
      {"8 cores Qualcomm 2250", {8, 2250, "generic", "Qualcomm", "Adreno", 6000}, RQ::MediumQuality},
      {"8 cores Qualcomm 3000, 3500 MB", {8, 3000, "generic", "Qualcomm", "Adreno", 3500}, RQ::MediumQuality},
      {"2000 MB", {8, 3000, "generic", "Qualcomm", "Adreno", 2000}, RQ::LowestQuality},
      {"weak kirin from 4", {8, 2400, "kirin659", "Qualcomm", "Adreno", 6000}, RQ::MediumLowQuality},
      {"weak kirin from 1", {8, 2000, "kirin 955", "Qualcomm", "Adreno", 6000}, RQ::LowestQuality},
      {"weak mt6750 from 3 unflagged", {8, 2400, "mt6750", "ARM", "Mali", 6000}, RQ::LowQuality},
      {"kirin without a listed chip", {8, 2400, "kirin 970", "Qualcomm", "Adreno", 6000}, RQ::HighQuality},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameQuality::DefaultQualityOf(c.device), c.expected) << c.what;
  }
}

// The chip name is found inside a longer text, with or without a space after kirin, but 8953
// without msm is not enough. An empty type counts as not weak.
TEST_F(GameQualityTest, WeakGpuByProcessorType) {
  const std::pair<const char*, bool> cases[] = {
      {"hisilicon kirin 659", true}, {"kirin955", true},       {"kirin 970", false},
      {"mt6797", true},              {"mt6752", true},         {"mt6763", false},
      {"qualcomm msm8953", true},    {"Qualcomm 8953", false}, {"", false},
  };
  for (const auto& [type, weak] : cases) EXPECT_EQ(GameQuality::IsLowGPU(type), weak) << type;
}

TEST_F(GameQualityTest, StoredTierIsAppliedOnFirstRead) {
  platform::Preferences::SetInt("GameQuality", 2);
  int calls = 0;
  platform::Delegate<void()> listener = [&] { ++calls; };
  GameQuality::QualityChanged().Add(listener);

  EXPECT_EQ(GameQuality::Quality(), 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GameQuality::ScreenWidth(), 720);
  EXPECT_EQ(GameQuality::ScreenHeight(), 1600);
  EXPECT_EQ(platform::Screen::Width(), 720);
  EXPECT_EQ(platform::Shader::GlobalMaximumLOD(), 400);
  EXPECT_EQ(platform::Shader::GlobalFloat("_Quality"), 2.0f);
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 2);
  EXPECT_FLOAT_EQ(platform::Time::FixedDelta(), 0.1f);
  EXPECT_EQ(platform::FrameLoop::TargetFrameRate(), 30);

  EXPECT_EQ(GameQuality::Quality(), 2);
  EXPECT_EQ(calls, 1) << "later reads have no side effects";
}

TEST_F(GameQualityTest, ResolutionAlwaysStartsFromTheRawScreen) {
  platform::Preferences::SetInt("GameQuality", 3);
  EXPECT_EQ(GameQuality::Quality(), 3);
  EXPECT_EQ(GameQuality::ScreenWidth(), 720);
  EXPECT_EQ(GameQuality::ScreenHeight(), 1600);
  // Tier 3 has already cut the width to 720. Scaling from that could not give 1080 here, so the
  // raw size must have been kept.
  GameQuality::SetQuality(4);
  EXPECT_EQ(GameQuality::ScreenWidth(), 1080);
  EXPECT_EQ(GameQuality::ScreenHeight(), 2400);
  EXPECT_EQ(platform::Preferences::GetInt("GameQuality"), 4);
  // The reset must bring back the LOD of the current tier, 500 for tier 4, not the 200 just set.
  GameQuality::SetReplacementShaderLOD(200);
  GameQuality::ResetReplacementShaderLOD();
  EXPECT_EQ(platform::Shader::GlobalMaximumLOD(), 500);
}

TEST_F(GameQualityTest, SettingTheCurrentTierDoesNothing) {
  platform::Preferences::SetInt("GameQuality", 1);
  (void)GameQuality::Quality();
  // 99 is a marker: the tier was read as 1 just above, so a save by SetQuality(1) would overwrite
  // it.
  platform::Preferences::SetInt("GameQuality", 99);
  int calls = 0;
  platform::Delegate<void()> listener = [&] { ++calls; };
  GameQuality::QualityChanged().Add(listener);
  GameQuality::SetQuality(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(platform::Preferences::GetInt("GameQuality"), 99);
}

TEST_F(GameQualityTest, QualityActiveSwitchesOffBelowItsTier) {
  platform::Preferences::SetInt("GameQuality", 3);
  auto& whole = platform::SceneObject::Create("whole");
  whole.AddComponent<HRX::QualityActive>().m_RenderQuality = RQ::HighQuality;
  auto& parts = platform::SceneObject::Create("parts");
  auto& light = parts.AddComponent<HRX::QualitySetting>();  // any behaviour serves as a target
  auto& active = parts.AddComponent<HRX::QualityActive>();
  active.m_RenderQuality = RQ::HighQuality;
  // With behaviours listed, those are disabled and the object stays active; without a list, as on
  // whole, the object itself goes inactive. The second handle is empty and must do no harm.
  active.m_Behaviours = {platform::Handle<platform::Behaviour>(&light), {}};
  auto& kept = platform::SceneObject::Create("kept");
  kept.AddComponent<HRX::QualityActive>().m_RenderQuality = RQ::MediumQuality;
  StepFrame();

  EXPECT_FALSE(whole.ActiveSelf());
  EXPECT_TRUE(parts.ActiveSelf());
  EXPECT_FALSE(light.Enabled());
  EXPECT_TRUE(kept.ActiveSelf());

  GameQuality::SetQuality(2);
  EXPECT_FALSE(kept.ActiveSelf()) << "a later drop below the tier switches off too";
  GameQuality::SetQuality(5);
  EXPECT_FALSE(whole.ActiveSelf()) << "nothing is switched back on";
}

TEST_F(GameQualityTest, QualitySettingPassesItsTierOn) {
  platform::Preferences::SetInt("GameQuality", 1);
  auto& setting = platform::SceneObject::Create("settings").AddComponent<HRX::QualitySetting>();
  // No frame is stepped before this, so the component has to take over the tier while it is being
  // added, as number and as enum.
  EXPECT_EQ(setting.m_Quality, 1);
  EXPECT_EQ(setting.m_RenderQuality, RQ::LowQuality);
  setting.SetQuality(4);
  EXPECT_EQ(GameQuality::Quality(), 4);
  EXPECT_EQ(setting.m_RenderQuality, RQ::HighQuality);
}

}  // namespace
