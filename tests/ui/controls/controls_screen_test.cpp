// The controls on a screen: the radar chart drawn, the roll plate turned by a finger and by taps, and a panel dragged
// against the canvas's edge; the chart and the plate kept as screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gfx_test.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/controls/radar_chart.h"
#include "ui/controls/roll_plate.h"
#include "ui/controls/small_controls.h"

namespace hrx::test {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::UiRect;
using platform::Vector2;

class ControlsScreenTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    canvas_ = &platform::CreateCanvas("Canvas");
  }
  SceneObject& Ui(const std::string& name, Vector2 size, Vector2 at, platform::Transform* parent = nullptr) {
    SceneObject& o = SceneObject::CreateUi(name, parent ? parent : &canvas_->Transform());
    auto& rect = static_cast<UiRect&>(o.Transform());
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    return o;
  }
  platform::Image& Panel(SceneObject& o, Color color, platform::Sprite* sprite = nullptr) {
    auto& image = o.AddComponent<platform::Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
  }
  platform::Text& Label(SceneObject& o, const std::string& text, int size, Color color) {
    auto& label = SceneObject::CreateUi("Text", &o.Transform());
    auto& rect = static_cast<UiRect&>(label.Transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    auto& t = label.AddComponent<platform::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.alignment = platform::TextAnchor::kMiddleCenter;
    t.raycastTarget = false;
    return t;
  }
  // A white disc of `side` pixels with soft edges.
  platform::Sprite& Disc(int side) {
    auto& t = platform::Texture::Create(side, side);
    const float r = float(side) / 2;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
        const float a = std::clamp(r - d, 0.0f, 1.0f);
        t.SetPixel(x, y, {255, 255, 255, std::uint8_t(a * 255)});
      }
    }
    t.Apply();
    return platform::Sprite::Create(t);
  }
  // A finger from `from` to `to` in `steps` moves, lifted at the end.
  void Drag(std::vector<Vector2> path) {
    platform::TouchScript::Down(0, path.front());
    Draw();
    for (std::size_t i = 1; i < path.size(); ++i) {
      platform::TouchScript::Move(0, path[i]);
      Draw();
    }
    platform::TouchScript::Up(0);
    Draw();
  }

  platform::Canvas* canvas_ = nullptr;
};

TEST_F(ControlsScreenTest, RadarChartDrawsItsValuesOverItsBackground) {
  Panel(Ui("Backdrop", {320, 480}, {0, 0}), {0.95f, 0.93f, 0.88f, 1});
  SceneObject& object = Ui("Radar", {240, 240}, {0, 20});
  auto& chart = object.AddComponent<HRX::UI::RadarChart>();
  chart.angleOffset = 90;
  chart.showBackground = true;
  chart.backgroundColor = {0.16f, 0.22f, 0.32f, 1};
  chart.splitLineColor = {0.85f, 0.9f, 1, 1};
  chart.splitLineWidth = 2;
  chart.color = {0.96f, 0.62f, 0.2f, 0.9f};
  chart.SetValue(0.9f, 0.55f, 0.75f, 0.4f, 0.65f);
  Draw();
  Keep("radar_chart");
  const int cx = 160, cy = 260;  // the chart's centre on the screen
  // The values at 0.9 opacity over the background.
  EXPECT_TRUE(Near(Pixel(cx + 3, cy + 40), {225, 148, 54, 255}, 6)) << "inside the values, towards axis 0";
  EXPECT_TRUE(Near(Pixel(cx + 3, cy + 112), platform::ToColor32(chart.backgroundColor), 8))
      << "above the value of axis 0 (0.9 of 120) but inside the background";
  EXPECT_TRUE(Near(Pixel(cx, cy + 125), {242, 237, 224, 255}, 8)) << "outside the chart";
}

// Six sectors around a disc, sector i's button at i - 1 sixths of a turn clockwise from the top, its view above.
class RollPlateScreenTest : public ControlsScreenTest {
 protected:
  void Build(int slices, int viewCount) {
    SceneObject& root = Ui("RollPlate", {260, 260}, {0, -60});
    Panel(root, {0, 0, 0, 0});  // catches the finger's drags
    plate = &root.AddComponent<HRX::UI::RollPlate>();
    SceneObject& disc = Ui("Plate", {240, 240}, {0, 0}, &root.Transform());
    Panel(disc, {0.2f, 0.3f, 0.42f, 1}, &Disc(128)).raycastTarget = false;
    plate->rollPlate = &disc;
    plate->slices = slices;
    plate->sizeScale = {0.5f, 0.5f};
    const Color tints[] = {{0.85f, 0.33f, 0.3f, 1}, {0.95f, 0.7f, 0.25f, 1}, {0.45f, 0.72f, 0.35f, 1},
                           {0.3f, 0.65f, 0.8f, 1},  {0.5f, 0.42f, 0.78f, 1}, {0.8f, 0.45f, 0.65f, 1}};
    for (int i = 0; i < viewCount; ++i) {
      const float phi = float(i - 1) * 2 * std::numbers::pi_v<float> / float(slices);
      SceneObject& button =
          Ui("Sector" + std::to_string(i), {52, 52}, {84 * std::sin(phi), 84 * std::cos(phi)}, &disc.Transform());
      Panel(button, tints[i % 6], &Disc(64));
      button.AddComponent<platform::Button>();
      Label(button, std::to_string(i), 22, {1, 1, 1, 1}).Owner().SetActive(false);  // shown on the selected one
      SceneObject& icon = Ui("Icon", {14, 14}, {0, -20}, &button.Transform());
      Panel(icon, {1, 1, 1, 0.8f});
      plate->Buttons.emplace_back(&button);
      SceneObject& view = Ui("View" + std::to_string(i), {280, 120}, {0, 170});
      Panel(view, tints[i % 6]);
      Label(view, "Section " + std::to_string(i), 30, {1, 1, 1, 1});
      view.SetActive(false);
      plate->views.emplace_back(&view);
    }
    SceneObject& hide = Ui("Hide", {44, 44}, {0, 0}, &root.Transform());
    Panel(hide, {0.95f, 0.95f, 0.95f, 1}, &Disc(64));
    plate->BtnHide = &hide.AddComponent<platform::Button>();
    Draw();
  }
  // Screen point at `degrees` clockwise from the top of the plate's centre, `radius` out.
  Vector2 At(float degrees, float radius = 100) const {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    return plate->mRollPlateScreenPos + Vector2(radius * std::sin(a), radius * std::cos(a));
  }
  std::vector<Vector2> Arc(float from, float to, int steps = 8) const {
    std::vector<Vector2> path;
    for (int i = 0; i <= steps; ++i) path.push_back(At(from + (to - from) * float(i) / float(steps)));
    return path;
  }
  int Shown() const {
    int shown = -1;
    for (std::size_t i = 0; i < plate->views.size(); ++i) {
      if (plate->views[i]->ActiveSelf()) {
        EXPECT_EQ(shown, -1) << "one view at a time";
        shown = int(i);
      }
    }
    return shown;
  }
  float PlateTurn() const { return plate->rollPlate->Transform().LocalEulerAngles().z; }

  HRX::UI::RollPlate* plate = nullptr;
};

TEST_F(RollPlateScreenTest, StepsRoundHalvesToEven) {
  Build(6, 6);
  struct Case {
    float turn;  // degrees the finger goes round, clockwise
    int index;
  };
  // One sector anticlockwise moves the index up; half a sector either way stays (6.5 and 5.5 steps give 6); a sector
  // and a half goes to the even count either way (7.5 gives 8, 4.5 gives 4).
  const Case cases[] = {{0, 1}, {-60, 2}, {60, 0}, {-120, 3}, {180, 4}, {-30, 1}, {30, 1}, {-90, 3}, {90, 5}};
  for (const Case& c : cases) {
    const float begin = plate->PI / 3;
    const float end = begin + c.turn * plate->PI / 180;
    EXPECT_EQ(plate->RollIndex(begin, end), c.index) << c.turn;
  }
  // The halves are halves: the step count before rounding is 6.5 and 5.5 exactly.
  const float half = plate->PI / 6;
  EXPECT_EQ((0 + half + 2 * plate->PI) / (2 * plate->PI * plate->slicesReverse), 6.5f);
  EXPECT_EQ((0 - half + 2 * plate->PI) / (2 * plate->PI * plate->slicesReverse), 5.5f);
}

TEST_F(RollPlateScreenTest, TurnsToASectorByFingerOrTap) {
  Build(6, 6);
  EXPECT_EQ(plate->mCurrentRollIndex, 1);
  EXPECT_EQ(Shown(), 1) << "button 1's click at start shows sector 1";
  const Vector2 small = static_cast<UiRect&>(plate->views[0]->Transform()).SizeDelta();
  EXPECT_EQ(small, Vector2(140, 60));
  // A finger going a sector round anticlockwise, the plate following it.
  platform::TouchScript::Down(0, At(0));
  Draw();
  for (const Vector2& p : Arc(0, -55)) {
    platform::TouchScript::Move(0, p);
    Draw();
  }
  EXPECT_NEAR(PlateTurn(), 55 + plate->mBeginDegree * 180 / plate->PI, 1e-2f) << "the plate follows the finger";
  platform::TouchScript::Move(0, At(-60));
  Draw();
  Keep("roll_plate_turning");
  platform::TouchScript::Up(0);
  Draw();
  EXPECT_EQ(plate->mCurrentRollIndex, 2);
  EXPECT_EQ(Shown(), 2);
  EXPECT_NEAR(PlateTurn(), 60, 1e-3f) << "snapped to sector 2";
  const auto label = [&](int i) {
    return plate->Buttons[std::size_t(i)]->Transform().Find("Text")->Owner().ActiveSelf();
  };
  EXPECT_TRUE(label(2));
  EXPECT_FALSE(label(1));
  EXPECT_EQ(platform::EventSystem::CurrentSelected(), plate->Buttons[2].Get());
  Keep("roll_plate");

  // A tap on sector 4's button turns the plate there; the turning still counts from sector 2.
  plate->Buttons[4]->GetComponent<platform::Button>()->onClick.Invoke();
  Draw();
  EXPECT_EQ(Shown(), 4);
  EXPECT_NEAR(PlateTurn(), 180, 1e-3f);
  EXPECT_EQ(plate->mCurrentRollIndex, 2);
  // A drag that ends where it began shows sector 2 again and snaps the plate back.
  Drag({At(90), At(100), At(110), At(100), At(90)});
  EXPECT_EQ(plate->mCurrentRollIndex, 2);
  EXPECT_EQ(Shown(), 2);
  EXPECT_NEAR(PlateTurn(), 60, 1e-3f);

  plate->BtnHide->onClick.Invoke();
  EXPECT_FALSE(plate->Owner().ActiveSelf());
  EXPECT_EQ(static_cast<UiRect&>(plate->views[2]->Transform()).SizeDelta(), Vector2(280, 120));
  plate->Owner().SetActive(true);
  EXPECT_EQ(static_cast<UiRect&>(plate->views[2]->Transform()).SizeDelta(), small);
}

TEST_F(RollPlateScreenTest, ASectorWithoutAViewMovesTheIndexAndShowsNothing) {
  Build(8, 6);
  // Two sectors of eight anticlockwise from sector 1: sector 3, which has a view; then five more: 8 % 8 = 0 ... keep
  // going to sector 6 and 7, which have none.
  Drag(Arc(0, -90));
  EXPECT_EQ(plate->mCurrentRollIndex, 3);
  EXPECT_EQ(Shown(), 3);
  Drag(Arc(0, -135));
  EXPECT_EQ(plate->mCurrentRollIndex, 6);
  EXPECT_EQ(Shown(), 3) << "no view for sector 6: the last one stays";
  const float turn = PlateTurn();
  EXPECT_GT(std::abs(turn - 90), 20) << "left where the finger left it, not snapped";
}

TEST_F(ControlsScreenTest, DraggedPanelSticksToTheCanvasEdge) {
  SceneObject& panelObject = Ui("Panel", {100, 60}, {0, 0});
  Panel(panelObject, {0.3f, 0.5f, 0.7f, 1});
  auto& drag = panelObject.AddComponent<HRX::UI::DragHandler>();
  Ui("Above", {40, 40}, {100, 100});  // drawn after the panel until the drag lifts it
  Draw();
  const auto& rect = static_cast<UiRect&>(panelObject.Transform());
  // Grabbed 20 px right of its centre, pulled 120 px right: its right edge would be at 160 + 50 + 120 - ... > 320.
  platform::TouchScript::Down(0, {180, 240});
  Draw();
  platform::TouchScript::Move(0, {200, 240});
  Draw();
  EXPECT_EQ(panelObject.Transform().SiblingIndex(), panelObject.Transform().Parent()->ChildCount() - 1);
  EXPECT_NEAR(rect.LocalPosition().x, 20, 1e-3f);
  platform::TouchScript::Move(0, {330, 260});
  Draw();
  EXPECT_TRUE(drag.clampedToRight);
  EXPECT_NEAR(rect.LocalPosition().x, 160 - 50, 1e-3f) << "right edge on the canvas's";
  EXPECT_NEAR(rect.LocalPosition().y, 20, 1e-3f) << "still follows up and down";
  platform::TouchScript::Move(0, {319, 240});
  Draw();
  EXPECT_NEAR(rect.LocalPosition().x, 160 - 50, 1e-3f) << "the pointer still beyond";
  platform::TouchScript::Move(0, {230, 240});
  Draw();
  EXPECT_FALSE(drag.clampedToRight);
  EXPECT_NEAR(rect.LocalPosition().x, 50, 1e-3f) << "follows again";
  platform::TouchScript::Move(0, {60, 470});
  Draw();
  EXPECT_TRUE(drag.clampedToTop);
  EXPECT_NEAR(rect.LocalPosition().y, 240 - 30, 1e-3f);
  platform::TouchScript::Up(0);
  Draw();
}

}  // namespace
}  // namespace hrx::test
