#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/image.h"

namespace hrx::test {
namespace {

using platform::DebugGui;

// The developer GUI as pixels: above a full-screen UI, its button face dark and its text bright.
TEST_F(GfxTest, DebugGuiDrawsOverTheUiAndReportsPresses) {
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& back = platform::CreateUiObject("Back", &canvas.Transform()).AddComponent<platform::Image>();
  back.color = platform::Color::Red();
  platform::Input::Enable();
  int presses = 0;
  platform::Delegate<void()> draw = [&presses] {
    platform::GuiStyle style;
    style.fontSize = 40;
    if (DebugGui::Button("MMMMMMMM", style)) ++presses;
    DebugGui::Label("label", style);
    style.paddingLeft = 500;
    DebugGui::Label("far right", style);
  };
  DebugGui::OnDraw().Add(draw);
  Draw();
  Keep("debug_gui");
  ASSERT_EQ(DebugGui::LastPass().size(), 3u);
  const platform::Rect button = DebugGui::LastPass()[0].rect;
  EXPECT_NEAR(button.yMax(), kHeight - 4 * DebugGui::Scale(), 1);
  // As wide as its text and inner margins: past its end the UI shows.
  EXPECT_LT(button.xMax(), kWidth / 2);
  EXPECT_TRUE(Near(Pixel(int(button.xMax()) + 10, int(button.Center().y)), {255, 0, 0, 255}));
  // The face round the text is the button's dark colour over the red UI; the text's strokes are white.
  const platform::Color32 face = Pixel(int(button.x) + 1, int(button.y) + 1);
  EXPECT_LT(face.r, 90);
  int bright = 0;
  for (int x = int(button.x); x < int(button.x) + 160; ++x) {
    const platform::Color32 p = Pixel(x, int(button.Center().y));
    if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
  }
  EXPECT_GT(bright, 5);
  EXPECT_TRUE(Near(Pixel(kWidth / 2, 20), {255, 0, 0, 255})) << "below the controls the UI shows";
  // A wide left inner margin moves the text and its box right; no empty bar runs in front of it.
  const platform::Rect far = DebugGui::LastPass()[2].rect;
  const int textStart = int(far.x + 500 * DebugGui::Scale());
  EXPECT_TRUE(Near(Pixel(textStart - 20, int(far.Center().y)), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(int(far.x) + 10, int(far.Center().y)), {255, 0, 0, 255}));
  EXPECT_FALSE(Near(Pixel(textStart - 3, int(far.Center().y)), {255, 0, 0, 255}));

  platform::TouchScript::Down(0, button.Center());
  Draw();
  platform::TouchScript::Up(0);
  Draw();
  EXPECT_EQ(presses, 1);
  platform::TouchScript::Down(0, button.Center());
  Draw();
  platform::TouchScript::Move(0, {button.Center().x, 10});
  platform::TouchScript::Up(0);
  Draw();
  Draw();
  EXPECT_EQ(presses, 1) << "a touch that leaves the button is no press";
}

// A label at a rectangle of its own: counted from the top-left corner, unscaled, and with no box when asked.
TEST_F(GfxTest, DebugGuiPlacesALabelAtItsRectangleWithOrWithoutItsBox) {
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& back = platform::CreateUiObject("Back", &canvas.Transform()).AddComponent<platform::Image>();
  back.color = platform::Color::Red();
  platform::Delegate<void()> draw = [] {
    platform::GuiStyle style;
    style.fontSize = 20;
    style.paddingLeft = style.paddingRight = style.paddingTop = style.paddingBottom = 0;
    DebugGui::Label("boxed", {20, 0, 100, 30}, style);
    DebugGui::Label("bare", {20, 60, 100, 30}, style, false);
    DebugGui::Label("stacked", style);
  };
  DebugGui::OnDraw().Add(draw);
  Draw();
  const auto& items = DebugGui::LastPass();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].rect, (platform::Rect{20, kHeight - 30.0f, 100, 30}));
  EXPECT_EQ(items[1].rect, (platform::Rect{20, kHeight - 90.0f, 100, 30}));
  EXPECT_NEAR(items[2].rect.yMax(), kHeight - 4 * DebugGui::Scale(), 1) << "placed labels leave the stack alone";
  // Near the right end of each rectangle, past the short text: the box's dark tint, or the red UI.
  EXPECT_FALSE(Near(Pixel(115, kHeight - 15), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(115, kHeight - 75), {255, 0, 0, 255}));
  DebugGui::OnDraw().Remove(draw);
}

}  // namespace
}  // namespace hrx::test
