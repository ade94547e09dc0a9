// Day and night on a stepped clock: the night colour and the camera's background from the ambient colour and the
// light, the global fade, a transition from source to target values, and night decorations switched at once or
// after their random delay.
#include "map/game/lighting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/template.h"
#include "platform/render/particle_system.h"
#include "platform/render/shader.h"
#include "support/client_test.h"

namespace HRX::Light {
namespace {

// Each test starts with one camera and one light and makes the updater itself, so ambient colour,
// light values or a setting can be in place before the updater's first frame computes from them.
class LightingTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::SceneObject& camera = platform::SceneObject::Create("Camera");
    // The tests hand the updater the light but not this camera; the tag is the mark by which code
    // that was given no pointer can find it.
    camera.SetTag("MainCamera");
    mainCamera = &camera.AddComponent<platform::Camera>();
    light = &platform::SceneObject::Create("Sun").AddComponent<platform::Light>();
  }

  // The light is assigned after AddComponent returns, so whatever the component does while it is
  // being added runs without a light. Step a frame before reading results that depend on the
  // light.
  LightingUpdater& MakeUpdater() {
    auto* updater = &platform::SceneObject::Create("Lighting").AddComponent<LightingUpdater>();
    updater->m_DirectionLight = light;
    return *updater;
  }

  platform::Camera* mainCamera = nullptr;
  platform::Light* light = nullptr;
};

// Checks channel by channel with a tolerance, because blended colours carry rounding from float
// steps. Where a value must be copied unchanged, the tests use EXPECT_EQ instead.
void ExpectColor(const platform::Color& got, const platform::Color& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST_F(LightingTest, TheNightColourComesFromTheAmbientColourAndTheLight) {
  auto* setting = &platform::SceneObject::Create("Setting").AddComponent<LightingSetting>();
  // No updater exists yet, so this is the colour the setting publishes by itself. The check must
  // stay ahead of MakeUpdater, whose first frame overwrites the shader global.
  ExpectColor(platform::Shader::GlobalColor("_NightColor"), setting->mDefaultNightColor);

  platform::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
  light->color = {1, 1, 1, 1};
  light->intensity = 1;
  LightingUpdater& updater = MakeUpdater();
  EXPECT_EQ(LightingMgr::GetInstance().lightingUpdater(), &updater);
  StepFrame();  // the first frame computes it
  // Ambient plus light colour times intensity times 0.75: 0.2 + 1 * 1 * 0.75 = 0.95 in each colour
  // channel.
  ExpectColor(LightingUpdater::NightColor(), {0.95f, 0.95f, 0.95f, 1});
  ExpectColor(platform::Shader::GlobalColor("_NightColor"), {0.95f, 0.95f, 0.95f, 1});
  ExpectColor(mainCamera->backgroundColor, {0.4992f, 0.5998f, 0.3055f, 1});

  // The fade goes into the alpha alone and reaches the shader within the call: no frame is stepped
  // before the check, and the colour channels keep 0.95.
  LightingUpdater::SetFadeAlpha(0.5f);
  EXPECT_EQ(LightingUpdater::FadeAlpha(), 0.5f);
  ExpectColor(platform::Shader::GlobalColor("_NightColor"), {0.95f, 0.95f, 0.95f, 0.5f});
}

TEST_F(LightingTest, ATransitionBlendsOverItsIntervalAndEndsOnTheTarget) {
  LightingUpdater& updater = MakeUpdater();
  updater.m_SourceAmbientColor = {0.6f, 0.6f, 0.6f, 1};
  updater.m_TargetAmbientColor = {0.1f, 0.1f, 0.3f, 1};
  updater.m_SourceDirectionColor = {1, 1, 1, 1};
  updater.m_TargetDirectionColor = {0.2f, 0.3f, 0.6f, 1};
  updater.m_SourceDirectionIntensity = 1.2f;
  updater.m_TargetDirectionIntensity = 0.2f;
  updater.m_TimeInterval = 2;
  StepFrame();
  updater.SetIsLightUpdating(true);
  // Ten steps of 0.1 s are half of the 2 s interval, so each value is midway: ambient red (0.6 +
  // 0.1) / 2 = 0.35, intensity (1.2 + 0.2) / 2 = 0.7, light green (1 + 0.3) / 2 = 0.65.
  StepFrames(10, 0.1);
  EXPECT_TRUE(updater.IsLightUpdating());
  ExpectColor(platform::RenderSettings::AmbientLight(), {0.35f, 0.35f, 0.45f, 1});
  EXPECT_NEAR(light->intensity, 0.7f, 1e-4f);
  ExpectColor(light->color, {0.6f, 0.65f, 0.8f, 1});
  const platform::Color night = LightingUpdater::NightColor();
  // The night colour follows the blended values, not the source or the target: 0.35 + 0.6 * 0.7 *
  // 0.75 = 0.665.
  EXPECT_NEAR(night.r, 0.35f + 0.6f * 0.7f * 0.75f, 1e-4f);

  StepFrames(10, 0.1);
  EXPECT_FALSE(updater.IsLightUpdating());
  // The elapsed time goes back to zero, so a later transition starts from its beginning. The exact
  // comparisons below need the target itself assigned at the end, not a blend that merely comes
  // close.
  EXPECT_EQ(updater.m_TimeDelta, 0);
  EXPECT_EQ(platform::RenderSettings::AmbientLight(), updater.m_TargetAmbientColor);
  EXPECT_EQ(light->color, updater.m_TargetDirectionColor);
  EXPECT_EQ(light->intensity, updater.m_TargetDirectionIntensity);
  StepFrame();
  EXPECT_EQ(light->intensity, updater.m_TargetDirectionIntensity) << "nothing moves once it has ended";
}

TEST_F(LightingTest, ATransitionOfNoLengthEndsOnTheTargetEvenOnAFrameOfNoTime) {
  LightingUpdater& updater = MakeUpdater();
  updater.m_TargetAmbientColor = {0.1f, 0.1f, 0.3f, 1};
  updater.m_TargetDirectionColor = {0.2f, 0.3f, 0.6f, 1};
  updater.m_TargetDirectionIntensity = 0.2f;
  updater.m_TimeInterval = 0;
  StepFrame();
  updater.SetIsLightUpdating(true);
  // No time elapsed over no interval would be 0 / 0, which is NaN in floats, so this frame must
  // reach the target without using that ratio.
  StepFrames(1, 0.0);
  EXPECT_FALSE(updater.IsLightUpdating());
  EXPECT_EQ(platform::RenderSettings::AmbientLight(), updater.m_TargetAmbientColor);
  EXPECT_EQ(light->color, updater.m_TargetDirectionColor);
  EXPECT_EQ(light->intensity, updater.m_TargetDirectionIntensity);
  EXPECT_FALSE(std::isnan(LightingUpdater::NightColor().r));
}

TEST_F(LightingTest, NightMeshesSwitchAtOnceWhileInactiveElseAfterTheirDelay) {
  platform::SceneObject& lamp = platform::SceneObject::Create("Window");
  lamp.AddComponent<platform::MeshRenderer>();
  auto* window = &lamp.AddComponent<NightMesh>();
  ASSERT_NE(window->meshRenderer(), nullptr);
  EXPECT_FALSE(window->meshRenderer()->enabled) << "off until switched on";
  // A reference to the manager's own list, so the size check after the off and on below sees a
  // second registration if one were made.
  const auto& registered = LightingMgr::GetInstance().nightObjects();
  ASSERT_EQ(registered.size(), 1u);
  window->SetEnabled(false);
  window->SetEnabled(true);
  EXPECT_EQ(registered.size(), 1u) << "registered once";

  lamp.SetActive(false);
  window->EnableLight(true);
  EXPECT_TRUE(window->meshRenderer()->enabled) << "an inactive decoration switches in the call";
  lamp.SetActive(true);

  // A delay that is not usable is replaced: -3 becomes 1. The lamp is active again, so the switch
  // waits and the renderer is still on right after the call.
  window->m_LightOnRandomTime = -3;
  window->EnableLight(false);
  EXPECT_EQ(window->m_LightOnRandomTime, 1);
  EXPECT_TRUE(window->meshRenderer()->enabled);
  StepFrames(55, 0.02);  // past the longest delay of 1 s
  EXPECT_FALSE(window->meshRenderer()->enabled);
}

TEST_F(LightingTest, ADecorationEnabledAtNightLightsUp) {
  // Night is set before the decoration exists and EnableLight is not called, so the decoration has
  // to pick up the manager's state when it is enabled.
  LightingMgr::GetInstance().SetIsNight(true);
  platform::SceneObject& lamp = platform::SceneObject::Create("Window");
  lamp.AddComponent<platform::MeshRenderer>();
  auto* window = &lamp.AddComponent<NightMesh>();
  StepFrames(55, 0.02);  // past the longest delay of 1 s
  EXPECT_TRUE(window->meshRenderer()->enabled);
}

TEST_F(LightingTest, ALampKeepsOneGlowAndDropsItWhenSwitchedOff) {
  auto& glow = platform::AssetStore::Make<platform::Template>("glow.prefab");
  platform::TemplateNode node;
  node.name = "Glow";
  node.parent = -1;
  node.components = {{"platform::ParticleSystem", {}}};
  glow.SetNodes({node});
  platform::SceneObject& lamp = platform::SceneObject::Create("Lamp");
  lamp.Transform().SetPosition({12, 3, -4});
  // This local hides the fixture's directional light of the same name for the rest of the test.
  auto* light = &lamp.AddComponent<NightParticle>();
  light->m_ParticleAsset = &glow;
  lamp.SetActive(false);  // switches at once
  light->EnableLight(true);
  platform::SceneObject* first = light->particleObject();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Transform().Parent(), &lamp.Transform());
  EXPECT_EQ(first->Transform().Position(), (platform::Vector3{12, 3, -4}));
  EXPECT_TRUE(first->GetComponent<platform::ParticleSystem>()->IsPlaying());
  // Switching on twice must keep the same glow object; a second instance would leave the first one
  // behind under the lamp.
  light->EnableLight(true);
  EXPECT_EQ(light->particleObject(), first);
  light->EnableLight(false);
  EXPECT_EQ(light->particleObject(), nullptr);

  auto* plain = &platform::SceneObject::Create("Lamp2").AddComponent<NightParticle>();
  plain->Owner().SetActive(false);
  plain->EnableLight(true);
  EXPECT_EQ(plain->particleObject(), nullptr) << "no template, no glow";
}

}  // namespace
}  // namespace HRX::Light
