// Feedback players with flicker and scale feedbacks, shakers and the bloom-shake request, on the stepped clock
// (frames of 0.02 s).
#include "platform/feedback/feedback.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/feedback/shaker.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace platform {
namespace {

class FeedbackTest : public hrx::test::ClientTest {
 protected:
  // Every call creates a new material, so two walls never share a colour. The renderer is returned
  // because the tests reach the object through Owner() and read painted colours back from the
  // renderer's material.
  MeshRenderer& Wall(Color color) {
    auto& object = SceneObject::Create("wall");
    auto& renderer = object.AddComponent<MeshRenderer>();
    Material& material = Material::Create(*Shader::Find("Lit/Diffuse"));
    material.SetColor("_Color", color);
    renderer.material = &material;
    return renderer;
  }
};

TEST_F(FeedbackTest, AFlickerSwapsEveryOctaveAndGivesTheRecordedColourBack) {
  MeshRenderer& wall = Wall({0.2f, 0.2f, 0.2f, 1});
  auto& player = wall.Owner().AddComponent<FeedbackPlayer>();
  auto& flicker = player.AddFeedback<FlickerFeedback>();
  flicker.boundRenderer = &wall;
  flicker.mode = FlickerFeedback::Mode::kPropertyName;
  flicker.propertyName = "_Color";
  flicker.flickerColor = {0, 0.54f, 0.88f, 1};
  flicker.flickerDuration = 0.2f;
  // Octaves of 0.05 s alternate: flicker colour up to 0.05 s, initial colour up to 0.10 s, flicker
  // colour again up to 0.15 s.
  flicker.flickerOctave = 0.05f;
  // Initialization records the colour to give back, so the material must already have its 0.2 grey
  // at this point.
  player.Initialization();
  ASSERT_EQ(flicker.InitialFlickerColors().size(), 1u);
  EXPECT_EQ(flicker.InitialFlickerColors()[0].r, 0.2f);
  // A colour changed after initialisation does not become the one given back.
  wall.material->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
  player.PlayFeedbacks();
  std::vector<float> green;
  // The colour is read before the step, so entry i shows the state i * 0.02 s after the start.
  // Twelve frames make 0.24 s, enough to outlast the 0.2 s flicker.
  for (int i = 0; i < 12; ++i) {
    green.push_back(wall.material->GetColor("_Color").g);
    StepFrame();
  }
  EXPECT_EQ(green[0], 0.54f);  // on at once
  EXPECT_EQ(green[3], 0.2f);   // 0.06 s: the second octave shows the initial colour
  EXPECT_EQ(green[6], 0.54f);  // 0.12 s: the third flickers again
  EXPECT_FALSE(player.IsPlaying());
  // The recorded 0.2 comes back, not the 0.5 that the material had when play began.
  EXPECT_EQ(wall.material->GetColor("_Color").g, 0.2f);
}

TEST_F(FeedbackTest, ARemovedFeedbackNoLongerPlaysAndTheOthersStill) {
  MeshRenderer& wall = Wall({0.3f, 0.3f, 0.3f, 1});
  auto& player = wall.Owner().AddComponent<FeedbackPlayer>();
  auto& flicker = player.AddFeedback<FlickerFeedback>();
  flicker.boundRenderer = &wall;
  auto& scale = player.AddFeedback<ScaleFeedback>();
  scale.animateScaleTarget = &wall.Transform();
  // Additive mode adds the remapped curve to the resting scale of 1. With the remap running from
  // 0.3 down to 0, y starts at 1.3 and settles at 1.
  scale.mode = ScaleFeedback::Mode::kAdditive;
  scale.remapCurveZero = 0.3f;
  scale.remapCurveOne = 0;
  scale.animateX = scale.animateZ = false;
  scale.animateScaleY = ScaleFeedback::EaseInCubic();
  scale.animateScaleDuration = 0.2f;
  player.Initialization();
  EXPECT_EQ(player.GetFeedback<FlickerFeedback>(), &flicker);
  // The flicker was initialised together with the scale, so this also covers removal after
  // initialisation.
  player.RemoveFeedback(flicker);
  EXPECT_EQ(player.GetFeedback<FlickerFeedback>(), nullptr);
  player.PlayFeedbacks();
  EXPECT_EQ(wall.material->GetColor("_Color").r, 0.3f);  // no flicker
  EXPECT_NEAR(wall.Transform().LocalScale().y, 1.3f, 1e-5f);
  // The x axis is switched off, so it keeps its resting scale while y is animated.
  EXPECT_EQ(wall.Transform().LocalScale().x, 1);
  // Five frames are 0.1 s of 0.2 s; the cubic curve at 0.5 is 0.125, which gives a y of 1.2625.
  StepFrames(5);  // half way: 0.3 - 0.3 * 0.125
  EXPECT_NEAR(wall.Transform().LocalScale().y, 1 + 0.3f * (1 - 0.125f), 0.02f);
  // Eleven frames in total are 0.22 s, just past the end of the animation.
  StepFrames(6);
  EXPECT_NEAR(wall.Transform().LocalScale().y, 1, 1e-5f);
}

TEST_F(FeedbackTest, ACopiedPlayerCarriesItsFeedbacksWithReferencesIntoTheCopy) {
  MeshRenderer& wall = Wall({0.4f, 0.4f, 0.4f, 1});
  auto& player = wall.Owner().AddComponent<FeedbackPlayer>();
  auto& flicker = player.AddFeedback<FlickerFeedback>();
  flicker.boundRenderer = &wall;
  flicker.flickerColor = {1, 0, 0, 1};
  auto& scale = player.AddFeedback<ScaleFeedback>();
  scale.animateScaleTarget = &wall.Transform();
  // Cloning has to redirect references that point into the source object: the copied feedbacks
  // must name the copy's own renderer and transform. Plain settings such as the flicker colour are
  // carried over as they are.
  SceneObject& copy = SceneObject::Clone(wall.Owner());
  auto* copied = copy.GetComponent<FeedbackPlayer>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->Feedbacks().size(), 2u);
  EXPECT_EQ(copied->GetFeedback<FlickerFeedback>()->boundRenderer.Get(), copy.GetComponent<MeshRenderer>());
  EXPECT_EQ(copied->GetFeedback<ScaleFeedback>()->animateScaleTarget.Get(), &copy.Transform());
  EXPECT_EQ(copied->GetFeedback<FlickerFeedback>()->flickerColor.r, 1);
  // The copy's flicker paints the copy's material; the source keeps its colour.
  copy.GetComponent<MeshRenderer>()->InstanceMaterial();
  // No frame is stepped after this play, so the flicker colour has to be on the copy's material at
  // once.
  copied->PlayFeedbacks();
  EXPECT_EQ(copy.GetComponent<MeshRenderer>()->material->GetColor("_Color").r, 1);
  EXPECT_EQ(wall.material->GetColor("_Color").r, 0.4f);
  // A removed feedback leaves the player.
  copied->RemoveFeedback(*copied->GetFeedback<FlickerFeedback>());
  EXPECT_EQ(copied->Feedbacks().size(), 1u);
}

TEST_F(FeedbackTest, AShakerRunsItsDurationAndGivesTheScaleBack) {
  auto& object = SceneObject::Create("shaken");
  auto& shaker = object.AddComponent<ScaleShaker>();
  shaker.shakeDuration = 0.2f;
  // The shake adds up to 0.5 to the resting scale of 1, hence the 1.5 expected near the peak.
  shaker.remapScaleOne = 0.5f;
  shaker.StartShaking();
  StepFrames(5);
  EXPECT_TRUE(shaker.Shaking());
  EXPECT_NEAR(object.Transform().LocalScale().x, 1.5f, 0.06f);  // near the curve's peak, half way
  // Twelve frames in total are 0.24 s, past the 0.2 s duration, so the shaker must have stopped
  // and restored the scale exactly.
  StepFrames(7);
  EXPECT_FALSE(shaker.Shaking());
  EXPECT_EQ(object.Transform().LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(FeedbackTest, ABloomShakeFeedbackRaisesItsRequestWithThePlayedIntensityAndAStop) {
  std::vector<BloomShakeRequest> heard;
  // Keeps a copy of each request as it is raised, so that the start and the stop can be compared
  // afterwards.
  auto handler = [&](const BloomShakeRequest& r) { heard.push_back(r); };
  BloomShakeEvent::Requests().Add(handler);
  auto& player = SceneObject::Create("camera").AddComponent<FeedbackPlayer>();
  auto& bloom = player.AddFeedback<BloomShakeFeedback>();
  bloom.request.remapIntensityOne = 10;
  bloom.request.duration = 0.5f;
  bloom.request.channel = 2;
  player.feedbacksIntensity = 0.5f;
  player.PlayFeedbacks(Vector3{0, 0, 0}, 0.8f);
  // The request goes out during the play call itself, with no frame in between. Its intensity is
  // the player's own times the one passed in: 0.5 * 0.8 = 0.4.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FLOAT_EQ(heard[0].feedbacksIntensity, 0.4f);
  EXPECT_EQ(heard[0].channel, 2);
  EXPECT_FALSE(heard[0].stop);
  player.StopFeedbacks();
  // Stopping is announced by a second request with its stop flag set; the first one stays as it
  // was.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[1].stop);
}

}  // namespace
}  // namespace platform
