// The keyboard measured through the Android side's bridge and the panels that make room for it, in both modes,
// with the keyboard's share set as the developer overlay sets it.
#include <gtest/gtest.h>

#include "platform/android/android.h"
#include "platform/android/java_class.h"
#include "platform/android/player_view.h"
#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/client_test.h"
#include "ui/input/keyboard_adapt.h"
#include "ui/input/rect_offsets.h"

namespace HRX::UI {
namespace {

using platform::SceneObject;
using platform::TouchScreenKeyboard;
using platform::Vector2;

// Each test gets a 1080 x 1920 screen, a running player activity and one canvas. Tests build their
// rects through Rect and Field, attach an adapter to the input field, then step a frame so that it
// acts on the keyboard's state.
class KeyboardTest : public hrx::test::ClientTest {
 protected:
  // The base set-up runs first. The screen is sized before the canvas is made, and every expected
  // number below rests on that size. The activity is needed too, because the measure reads 0 once
  // currentActivity is null.
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(1080, 1920);
    platform::android::PlayerClass::StartActivity("com.hrx.test");
    canvas_ = &platform::CreateCanvas("Canvas");
  }

  // Builds a rect under the given parent, or under the canvas when there is none. The anchors go
  // in before the position and size, which are relative to them, and ApplyAnchors settles the rect
  // at once so that a test can read it without a frame in between.
  SceneObject& Rect(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 at, Vector2 size,
                    platform::Transform* parent = nullptr) {
    auto& o = SceneObject::CreateUi(name, parent ? parent : &canvas_->Transform());
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin(anchorMin);
    r.SetAnchorMax(anchorMax);
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    r.ApplyAnchors();
    return o;
  }
  platform::UiRect& RectOf(SceneObject& o) { return static_cast<platform::UiRect&>(o.Transform()); }

  // Turns a plain rect into a usable input field. Its text sits on a child that fills it, since
  // anchors from 0 to 1 with a size delta of 0 take the parent's whole area.
  platform::InputField& Field(SceneObject& o) {
    o.AddComponent<platform::Image>();
    auto& field = o.AddComponent<platform::InputField>();
    auto& text = Rect("Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &o.Transform()).AddComponent<platform::Text>();
    field.textComponent = &text;
    return field;
  }

  platform::Canvas* canvas_ = nullptr;
};

TEST_F(KeyboardTest, TheVisibleFrameLeavesOutTheKeyboardsShareWhileItIsOpen) {
  struct Case {
    float share;
    int height;   // pixels
    float ratio;
  };
  // With no keyboard opened yet, both measures must read 0.
  EXPECT_EQ(MeasureKeyboardHeight(), 0);
  EXPECT_EQ(HRXTouchKeyBoard::GetKeyboardHeightRatio(), 0);
  TouchScreenKeyboard::Open("typed");
  // The height is the share of 1920 pixels: 0.4 gives 768 and 0.25 gives 480. A share of 7 reads
  // the same as 1, so the keyboard never measures taller than the screen.
  for (const Case c : {Case{0.4f, 768, 0.4f}, Case{0, 0, 0}, Case{0.25f, 480, 0.25f}, Case{1, 1920, 1},
                       Case{7, 1920, 1}}) {
    SCOPED_TRACE(c.share);
    TouchScreenKeyboard::SetShareOfScreen(c.share);
    EXPECT_EQ(MeasureKeyboardHeight(), c.height);
    EXPECT_FLOAT_EQ(HRXTouchKeyBoard::GetKeyboardHeightRatio(), c.ratio);
  }
  // The visible frame itself, as the bridge answers it.
  TouchScreenKeyboard::SetShareOfScreen(0.4f);
  const auto rect = platform::JavaClass::CallStatic(platform::android::kRectClass, "<init>");
  const auto view = platform::JavaObject{std::string(platform::android::kViewClass), {}}.ToValue();
  // The height is read from the value this call returns, not from the rect passed in.
  const auto frame = platform::JavaClass::CallStatic(platform::android::kViewClass, "getWindowVisibleDisplayFrame",
                                                     {view, rect});
  // What stays visible is 1920 - 768 = 1152.
  EXPECT_EQ(platform::JavaClass::CallStatic<std::int64_t>(platform::android::kRectClass, "height", {frame}), 1152);
  TouchScreenKeyboard::Current()->SetActive(false);
  EXPECT_EQ(MeasureKeyboardHeight(), 0);
}

TEST_F(KeyboardTest, AFailingMeasureCountsAsNoKeyboard) {
  TouchScreenKeyboard::Open("");
  // No share is set in this test, so 768 relies on the starting share being 0.4. The assert also
  // proves that the measure worked before parts of the bridge are taken away.
  ASSERT_EQ(MeasureKeyboardHeight(), 768);
  platform::JavaClass::Uninstall(platform::android::kViewClass);
  EXPECT_EQ(MeasureKeyboardHeight(), 0);
  EXPECT_EQ(HRXTouchKeyBoard::GetKeyboardHeightRatio(), 0);
  // The view class goes back in so that the null activity is the sole cause of the next 0.
  platform::android::InstallPlayerView();
  platform::JavaClass::InstallField(platform::android::PlayerClass::kName, "currentActivity", platform::Value());
  EXPECT_EQ(MeasureKeyboardHeight(), 0);
  // Here the player class itself is gone, a different failure from a null field on a class that
  // exists.
  platform::JavaClass::Uninstall(platform::android::PlayerClass::kName);
  EXPECT_EQ(MeasureKeyboardHeight(), 0);
}

TEST_F(KeyboardTest, InMoveModeThePanelRisesByTheRatioAndComesBackAFrameAfterFocusIsLost) {
  SceneObject& panel = Rect("Panel", {0.5f, 0}, {0.5f, 0}, {0, 300}, {800, 400});
  SceneObject& input = Rect("Input", {0.5f, 0}, {0.5f, 0}, {0, 0}, {600, 80}, &panel.Transform());
  platform::InputField& field = Field(input);
  auto& adapt = input.AddComponent<HRXTouchKeyBoard>();
  adapt.m_MovePanel = &panel;
  // This frame has to pass before the field gets focus, so that the panel is at rest at the height
  // it must later return to.
  StepFrame();
  const float recorded = RectOf(panel).Position().y;
  EXPECT_FLOAT_EQ(recorded, 300);

  field.ActivateInputField();
  StepFrame();
  EXPECT_FLOAT_EQ(adapt.CurrentKeyboardHeightRatio(), 0.4f);
  EXPECT_FLOAT_EQ(RectOf(panel).Position().y, 648);  // (1 - 0.4) x 1080
  StepFrame();
  EXPECT_FLOAT_EQ(RectOf(panel).Position().y, 648);  // the layout keeps it there

  field.DeactivateInputField();
  StepFrame();  // the restore waits for the end of the frame after focus is lost
  EXPECT_FLOAT_EQ(adapt.CurrentKeyboardHeightRatio(), 0);
  EXPECT_FLOAT_EQ(RectOf(panel).Position().y, recorded);
}

// The lower offset is multiplied by the keyboard's ratio, not by what is left of the screen: 100 x
// 0.4 = 40. An offset of 0 stays 0, so such a panel does not move at all.
TEST_F(KeyboardTest, InResizeModeTheBottomEdgeScalesByTheRatio) {
  struct Case {
    float bottom;  // the recorded lower-left offset y
    float open;    // with the keyboard open
  };
  for (const Case c : {Case{0, 0}, Case{100, 40}}) {
    SCOPED_TRACE(c.bottom);
    SceneObject& panel = Rect("Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    SetOffsetMin(RectOf(panel), {0, c.bottom});
    SceneObject& input = Rect("Input", {0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 80}, &panel.Transform());
    platform::InputField& field = Field(input);
    auto& adapt = input.AddComponent<HRXTouchKeyBoard>();
    adapt.m_MovePanel = &panel;
    // Picks resizing; the test above leaves this flag alone and gets the moving mode.
    adapt.m_ChangRectSize = true;
    StepFrame();
    field.ActivateInputField();
    StepFrame();
    EXPECT_NEAR(OffsetMin(RectOf(panel)).y, c.open, 1e-4);
    EXPECT_NEAR(OffsetMax(RectOf(panel)).y, 0, 1e-4);  // the top edge stays
    field.DeactivateInputField();
    StepFrame();
    EXPECT_NEAR(OffsetMin(RectOf(panel)).y, c.bottom, 1e-4);
    // The input is a child of the panel and goes with it. The frame after lets the removal finish
    // before the next case builds a panel of the same name.
    SceneObject::Destroy(&panel);
    StepFrame();
  }
}

TEST_F(KeyboardTest, AChatViewRidesOnTheKeyboardAndFillsItsParentWhenEditingEnds) {
  SceneObject& view = Rect("ChatView", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  SceneObject& input = Rect("Input", {0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 80}, &view.Transform());
  platform::InputField& field = Field(input);
  auto& adapt = ChatViewAdaptMobileKeyBoard::Create(view, &field);
  // Create ties the adapter to the field it is given.
  EXPECT_EQ(adapt._inputField.Get(), &field);
  StepFrame();
  field.ActivateInputField();
  StepFrame();
  EXPECT_FLOAT_EQ(RectOf(view).Position().y, 512);  // 1280 x 768 / 1920
  // Ending the edit resets the offsets even when the keyboard never changed the view.
  SetOffsetMin(RectOf(view), {10, 20});
  // No frame is stepped between this call and the checks, so the offsets must be reset while the
  // field is being deactivated. The 10 and 20 set just before show that the zeros are really
  // written.
  field.DeactivateInputField();
  EXPECT_EQ(OffsetMin(RectOf(view)), Vector2(0, 0));
  EXPECT_EQ(OffsetMax(RectOf(view)), Vector2(0, 0));
}

}  // namespace
}  // namespace HRX::UI
