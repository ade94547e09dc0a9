// The ring-tower HUD and background on bare objects: the fire circle's easing and resets, the progress numbers, the
// ball colour on the core's images, the background blend and the colour texts.
#include <gtest/gtest.h>

#include "minigames/arcade/ridodevod/hud.h"
#include "platform/render/make_asset.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

using platform::Color;

class HudTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    auto& hud = platform::SceneObject::Create("Hud");
    auto& circle = platform::SceneObject::Create("Circle", &hud.Transform());
    auto& core = platform::SceneObject::Create("Core", &hud.Transform());
    // A child without an image, which colouring the core has to pass over.
    platform::SceneObject::Create("Plain", &core.Transform());
    image_ = &platform::SceneObject::Create("Dot", &core.Transform()).AddComponent<platform::Image>();
    // The half alpha differs from the alpha of the colour set later, which shows whether SetColor
    // leaves it alone.
    image_->color = {0, 0, 0, 0.5f};
    ui_ = &hud.AddComponent<GameUI>();
    // The references are filled in before the first frame, because the HUD hides the circle when
    // it starts.
    ui_->m_circleBar = &circle;
    ui_->m_imgCircleBar = &circle.AddComponent<platform::FilledImage>();
    ui_->m_imgBar = &hud.AddComponent<platform::FilledImage>();
    ui_->m_core = &core;
    StepFrame();  // the HUD starts with the circle hidden
  }
  float CircleFill() const { return ui_->m_imgCircleBar->fillAmount; }

  GameUI* ui_ = nullptr;
  platform::Image* image_ = nullptr;
};

TEST_F(HudTest, TheFireCircleHalvesItsDistanceEachStepAndResetsOnlyWhenShownAnew) {
  EXPECT_FALSE(ui_->m_circleBar->ActiveSelf());
  ui_->ShowFireBar(true, Color::Red());
  ui_->m_targetCircleAmount = 1;
  for (int step = 0; step < 4; ++step) platform::FrameLoop::RunFrame();  // no time passes: no step
  EXPECT_EQ(CircleFill(), 0);
  // One step for each 0.02 s: the fill goes 1/2, 3/4, 7/8, 15/16 towards the target of 1.
  StepFrames(4, 0.02);
  EXPECT_FLOAT_EQ(CircleFill(), 15.0f / 16.0f);
  // The HUD uses its own alpha of 0.85 here; the red passed in has alpha 1.
  EXPECT_FLOAT_EQ(ui_->m_imgCircleBar->color.a, 0.85f);
  EXPECT_FLOAT_EQ(ui_->m_imgCircleBar->color.r, 1);
  // Shown again: nothing is reset; hidden: it starts empty.
  ui_->ShowFireBar(true, Color::White());
  EXPECT_FLOAT_EQ(CircleFill(), 15.0f / 16.0f);
  EXPECT_FLOAT_EQ(ui_->m_targetCircleAmount, 1);
  // Hiding clears the target along with the fill; with the old target of 1 left in place, the
  // circle would start filling again when next shown.
  ui_->ShowFireBar(false, Color::White());
  EXPECT_EQ(CircleFill(), 0);
  EXPECT_EQ(ui_->m_targetCircleAmount, 0);
}

TEST_F(HudTest, TheScoreColourAndBoldnessChangeTheScoreLabel) {
  auto& label = platform::SceneObject::CreateUi("Score").AddComponent<platform::Text>();
  label.text = "128";
  label.fontSize = 40;
  // With overflow allowed, the text is not wrapped to its box, so the preferred width follows the
  // glyph advances.
  label.horizontalOverflow = platform::HorizontalWrap::kOverflow;
  ui_->m_txtScore = &label;
  const float normalWidth = label.Layout().preferredSize.x;
  ui_->SetScoreColor(Color::Red(), true);
  EXPECT_EQ(label.color, Color::Red());
  EXPECT_EQ(label.fontStyle, platform::FontStyle::kBold);
  EXPECT_GT(label.Layout().preferredSize.x, normalWidth) << "bold glyphs advance further";
  ui_->SetScoreColor(Color::Red(), false);
  EXPECT_EQ(label.fontStyle, platform::FontStyle::kNormal);
  EXPECT_FLOAT_EQ(label.Layout().preferredSize.x, normalWidth);
}

TEST_F(HudTest, ProgressAndTheBallColourReachTheirImages) {
  // This test sets no score label, so the update also has to work without one.
  ui_->UpdateUI(0.25f, 9);
  EXPECT_FLOAT_EQ(ui_->m_imgBar->fillAmount, 0.25f);
  ui_->SetColor({1, 0.5f, 0.25f, 1});
  EXPECT_FLOAT_EQ(image_->color.g, 0.5f);
  // Only red, green and blue are taken over: the image keeps its 0.5 although the colour passed
  // has alpha 1.
  EXPECT_FLOAT_EQ(image_->color.a, 0.5f);
}

TEST_F(HudTest, TheBackgroundBlendsToItsNewColoursAndKeepsTheLastBlend) {
  auto& bg = platform::SceneObject::Create("Background");
  // The renderer gets its material before BGColor is added, so the component finds one to work on.
  bg.AddComponent<platform::MeshRenderer>().material = &platform::MakeAsset<platform::Material>("test/background.mat");
  auto& background = bg.AddComponent<BGColor>();
  EXPECT_EQ(BGColor::Instance(), &background);
  platform::Material* material = background._mat.Get();
  ASSERT_NE(material, nullptr);
  EXPECT_FLOAT_EQ(material->GetColor("_Color0").r, 1);
  // The blend takes 1 s and the frames below are 0.25 s each, so the blue of the first colour
  // climbs from 0 by a quarter a frame.
  background.ChangeColor({0, 0, 1, 1}, {1, 1, 1, 1}, 1.0f);
  // Each frame shows the blend of the time gone before it, so the last frame shows three quarters of the way.
  const float shown[] = {0, 0.25f, 0.5f, 0.75f, 0.75f};
  for (const float b : shown) {
    StepFrame(0.25);
    EXPECT_FLOAT_EQ(material->GetColor("_Color0").b, b);
  }
  // The stored colours do reach their full targets, although the material still shows the blend at
  // 0.75.
  EXPECT_FLOAT_EQ(background._c1.b, 1);
  EXPECT_FLOAT_EQ(background._c2.g, 1);
  // Setting a colour directly reaches the material at once, without a frame in between.
  background.SetColor(Color::Green(), Color::Black());
  EXPECT_FLOAT_EQ(material->GetColor("_Color0").g, 1);
}

// Digits are read two at a time as red, green, blue and alpha, after an optional "#", "0x" or
// both. A missing colour pair counts as 0 and a missing alpha as 1.
TEST_F(HudTest, ColourTextsReadTheirBytePairs) {
  struct Case {
    const char* text;
    Color color;
  };
  // In "abc" only the pair ab is complete, so red is 171/255 and the single c is dropped. In
  // "zz00FF" the unreadable pair gives 0 and the pairs after it keep their places, so blue is
  // still 1.
  for (const Case& c :
       {Case{"#FF000080", {1, 0, 0, 128 / 255.0f}}, Case{"0x00FF00", {0, 1, 0, 1}}, Case{"#0x0000ff", {0, 0, 1, 1}},
        Case{"abc", {0xab / 255.0f, 0, 0, 1}}, Case{"zz00FF", {0, 0, 1, 1}}, Case{"", {0, 0, 0, 1}}}) {
    const Color got = BGColor::HexToColor(c.text);
    EXPECT_FLOAT_EQ(got.r, c.color.r) << c.text;
    EXPECT_FLOAT_EQ(got.g, c.color.g) << c.text;
    EXPECT_FLOAT_EQ(got.b, c.color.b) << c.text;
    EXPECT_FLOAT_EQ(got.a, c.color.a) << c.text;
  }
}

}  // namespace
}  // namespace mq::RidoDevod
