// The settings the game switches to while open, and every one of them put back afterwards, fog included.
#include "minigames/puzzle/sawcutting/physics_setting.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/scene/layers.h"
#include "support/client_test.h"

namespace {

using mq::VezevAziririve::PhysicsSetting;
using platform::QualitySettings;
using platform::RenderSettings;

class SawSettingsTest : public hrx::test::ClientTest {};

TEST_F(SawSettingsTest, TheGameSettingsComeInAndEveryOneGoesBack) {
  platform::Layers::SetName(13, "aircraft");
  const int aircraft = platform::Layers::NameToLayer("aircraft");
  const int ground = platform::Layers::NameToLayer("Default");
  ASSERT_GE(ground, 0);
  QualitySettings::SetQualityLevel(1);
  QualitySettings::SetShadowDistance(33);
  QualitySettings::SetAntiAliasing(2);
  RenderSettings::SetFog(false);
  RenderSettings::SetFogColor({0.1f, 0.2f, 0.3f, 1});
  RenderSettings::SetFogMode(platform::FogMode::kExponentialSquared);
  RenderSettings::SetFogStartDistance(5);
  RenderSettings::SetFogEndDistance(50);

  PhysicsSetting::Init();
  // A second Open before any Close: the player's settings stay the ones to put back.
  PhysicsSetting::Init();
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(aircraft, ground));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(QualitySettings::AntiAliasing(), 8);
  EXPECT_EQ(QualitySettings::ShadowDistance(), 150);
  EXPECT_EQ(QualitySettings::Shadows(), platform::ShadowQuality::kAll);
  EXPECT_EQ(QualitySettings::ShadowResolution(), platform::ShadowResolution::kVeryHigh);
  // The level build changes the fog.
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(platform::FogMode::kLinear);
  RenderSettings::SetFogEndDistance(300);

  PhysicsSetting::Reset();
  EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(aircraft, ground));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  // The player's own values, not those the game's quality level brought in.
  EXPECT_EQ(QualitySettings::ShadowDistance(), 33);
  EXPECT_EQ(QualitySettings::AntiAliasing(), 2);
  EXPECT_EQ(QualitySettings::Shadows(), platform::ShadowQuality::kHardOnly);
  EXPECT_FALSE(RenderSettings::Fog());
  EXPECT_EQ(RenderSettings::FogMode(), platform::FogMode::kExponentialSquared);
  EXPECT_EQ(RenderSettings::FogStartDistance(), 5);
  EXPECT_EQ(RenderSettings::FogEndDistance(), 50);
  EXPECT_FLOAT_EQ(RenderSettings::FogColor().b, 0.3f);
  EXPECT_TRUE(PhysicsSetting::s_rawSetting.empty());

  // A second Reset (a Close with no Open before it) leaves the settings alone.
  QualitySettings::SetQualityLevel(2);
  PhysicsSetting::Reset();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST(QualityLevelTest, ALevelCarriesItsShadowsAndSamples) {
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::Shadows(), platform::ShadowQuality::kDisable);
  QualitySettings::SetQualityLevel(99);  // above the last takes the last
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 99);
  EXPECT_EQ(QualitySettings::AntiAliasing(), 8);
  for (const auto [asked, kept] : {std::pair{7, 4}, std::pair{3, 2}, std::pair{1, 0}, std::pair{16, 8}}) {
    QualitySettings::SetAntiAliasing(asked);
    EXPECT_EQ(QualitySettings::AntiAliasing(), kept) << asked;
  }
}

}  // namespace
