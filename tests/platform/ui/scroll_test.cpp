// The scroll view and its bar driven by scripted touches: elastic pull and spring back, clamping, inertia after a
// fling, the bar following the content and the content following the bar; pointer exit and the selectable base.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

using platform::TouchScript;
using platform::Vector2;

class ScrollTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(400, 400);
    auto& canvas = platform::CreateCanvas("Canvas");
    auto& view = platform::SceneObject::CreateUi("View", &canvas.Transform());
    static_cast<platform::UiRect&>(view.Transform()).SetSizeDelta({200, 100});  // centred: x 100 to 300
    view.AddComponent<platform::Image>();
    scroll = &view.AddComponent<platform::ScrollRect>();
    auto& c = platform::SceneObject::CreateUi("Content", &view.Transform());
    content = static_cast<platform::UiRect*>(&c.Transform());
    content->SetAnchorMin({0, 0.5f});
    content->SetAnchorMax({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({600, 100});
    scroll->content = content;
    scroll->vertical = false;
    auto& barObject = platform::SceneObject::CreateUi("Bar", &canvas.Transform());
    static_cast<platform::UiRect&>(barObject.Transform()).SetSizeDelta({200, 20});
    static_cast<platform::UiRect&>(barObject.Transform()).SetAnchoredPosition({0, -100});  // x 100 to 300
    barObject.AddComponent<platform::Image>();
    bar = &barObject.AddComponent<platform::Scrollbar>();
    auto& handle = platform::SceneObject::CreateUi("Handle", &barObject.Transform());
    bar->handleRect = static_cast<platform::UiRect*>(&handle.Transform());
    scroll->horizontalScrollbar = bar;
    view.SetActive(false);
    view.SetActive(true);  // hooks the bar up
    StepFrame();
  }

  void Drag(Vector2 from, float by, int steps) {
    TouchScript::Down(0, from);
    StepFrame();
    for (int i = 1; i <= steps; ++i) {
      TouchScript::Move(0, {from.x + by * float(i) / float(steps), from.y});
      StepFrame();
    }
  }
  float X() const { return content->AnchoredPosition().x; }

  platform::ScrollRect* scroll = nullptr;
  platform::Scrollbar* bar = nullptr;
  platform::UiRect* content = nullptr;
};

TEST_F(ScrollTest, ElasticContentGivesLessThanThePullAndSpringsBack) {
  scroll->inertia = false;
  Drag({200, 200}, 100, 5);  // pulled right past the left edge
  EXPECT_GT(X(), 5);
  EXPECT_LT(X(), 80);  // gives less than the 80 px the pointer moved after the drag began
  TouchScript::Up(0);
  StepFrames(60);
  EXPECT_NEAR(X(), 0, 0.5f);

  scroll->movementType = platform::ScrollRect::MovementType::kClamped;
  Drag({200, 200}, 100, 5);
  EXPECT_NEAR(X(), 0, 0.01f);
  TouchScript::Up(0);
  StepFrame();
}

TEST_F(ScrollTest, InertiaCarriesAFlingOnAndTheBarFollows) {
  Drag({280, 200}, -160, 4);
  const float released = X();
  TouchScript::Up(0);
  StepFrames(3);
  EXPECT_LT(X(), released - 5);  // still moving left
  EXPECT_GT(std::fabs(scroll->Velocity().x), 0);
  StepFrames(200);
  EXPECT_EQ(scroll->Velocity().x, 0);
  EXPECT_GE(X(), -400.5f);  // never past the right end for long: springs back inside
  EXPECT_NEAR(bar->Value(), scroll->HorizontalNormalizedPosition(), 1e-4f);
  EXPECT_NEAR(bar->Size(), 200.f / 600.f, 1e-4f);

  // The bar drives the content.
  bar->SetValue(0.5f);
  EXPECT_NEAR(X(), -200, 0.5f);
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(X(), -400, 0.5f);
  EXPECT_NEAR(bar->Value(), 1, 1e-4f);
}

TEST_F(ScrollTest, ANotInteractableBarIgnoresPresses) {
  bar->interactable = false;
  TouchScript::Down(0, {290, 100});
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(bar->Value(), 0);
  bar->interactable = true;
  TouchScript::Down(0, {290, 100});
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_GT(bar->Value(), 0.9f);
  EXPECT_TRUE(bar->IsSelected());
}

}  // namespace
}  // namespace hrx::test
