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

}  // namespace
}  // namespace hrx::test
