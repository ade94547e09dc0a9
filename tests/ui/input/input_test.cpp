// The framework's input field (select-all on the keyboard, the text validator, presses while dragging) and the
// input box that grows with what is typed into it, long texts, line feeds, emoji and Arabic included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "support/client_test.h"
#include "ui/input/hrx_input_field.h"

namespace HRX::UI {
namespace {

using platform::SceneObject;
using platform::TouchScript;
using platform::Vector2;

// Drives input fields with scripted touches and typed text and reads back text, caret, keyboard
// selection and box size. Touches and typing take effect in the frame that Type and Tap step after
// them, and a field has to be tapped into focus before it can be typed into. The first tests use
// HRXinputField; the later ones put HRXInputFieldScaler on a plain InputField and compare the
// rectangle with the text. Strings are UTF-8, while indices and lengths count 16-bit units.
class InputTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(600, 600);
    canvas_ = &platform::CreateCanvas("Canvas");
  }

  SceneObject& Rect(const char* name, Vector2 at, Vector2 size, platform::Transform* parent = nullptr,
                    Vector2 pivot = {0.5f, 0.5f}) {
    auto& o = SceneObject::CreateUi(name, parent ? parent : &canvas_->Transform());
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    // Both anchors sit in the parent's lower left corner: the position then counts from there to
    // the pivot, and the size delta is the full size.
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot(pivot);
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    r.ApplyAnchors();
    return o;
  }
  platform::UiRect& RectOf(SceneObject& o) { return static_cast<platform::UiRect&>(o.Transform()); }

  // A field at `at` with a text component inset 10 units on each side.
  template <typename Field = HRXinputField>
  Field& MakeField(Vector2 at, Vector2 size, platform::Transform* parent = nullptr, Vector2 pivot = {0.5f, 0.5f}) {
    SceneObject& box = Rect("Field", at, size, parent, pivot);
    box.AddComponent<platform::Image>();
    auto& field = box.AddComponent<Field>();
    auto& text = SceneObject::CreateUi("Text", &box.Transform());
    auto& r = static_cast<platform::UiRect&>(text.Transform());
    // The text stretches with its box and stays 20 smaller: a 300 x 60 box leaves 280 x 40 for it,
    // and a box that grows takes it along.
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({-20, -20});
    auto& shown = text.AddComponent<platform::Text>();
    // Presses are to hit the box's image, not the text in front of it.
    shown.raycastTarget = false;
    field.textComponent = &shown;
    return field;
  }

  void Type(std::string_view text) {
    TouchScript::Type(text);
    StepFrame();
  }
  // Press and release need a frame each: the press only selects the field, the release makes the
  // click that starts editing.
  void Tap(Vector2 at) {
    TouchScript::Down(0, at);
    StepFrame();
    TouchScript::Up(0);
    StepFrame();
  }

  platform::Canvas* canvas_ = nullptr;
};

TEST_F(InputTest, SelectAllMarksTheWholeTextOnTheKeyboardOnceItIsOpen) {
  HRXinputField& field = MakeField({300, 300}, {300, 60});
  field.SelectAllFlag = true;
  field.SetText("hello");
  StepFrame();
  TouchScript::Down(0, {300, 300});
  StepFrame();  // selected by the press: armed, but no editing or keyboard yet
  EXPECT_FALSE(field.IsFocused());
  EXPECT_TRUE(field.SelectAllPending());
  TouchScript::Up(0);
  StepFrame();  // the click starts editing and opens the keyboard
  ASSERT_TRUE(field.IsFocused());
  ASSERT_NE(field.Keyboard(), nullptr);
  EXPECT_EQ(field.Keyboard()->Selection(), (platform::RangeInt{0, 5}));
  EXPECT_FALSE(field.SelectAllPending());
  Type("J");  // the selection is replaced
  EXPECT_EQ(field.Text(), "J");
  EXPECT_EQ(field.CharacterLength(), 1);
  // The emoji takes two 16-bit units and x one, hence 3, though the string has five bytes.
  field.SetText("\xF0\x9F\x98\x80x");
  EXPECT_EQ(field.CharacterLength(), 3);
}

TEST_F(InputTest, TheTextValidatorChangesOrRefusesEachTypedCharacter) {
  HRXinputField& field = MakeField({300, 300}, {300, 60});
  std::vector<std::string> seen;
  // The answer replaces the typed character: x is refused by an empty one, and a is answered with
  // AB, of which only A goes in.
  field.SetOnValidateInput([&seen](const std::string& text, int index, const std::string& added) {
    seen.push_back(text + "|" + std::to_string(index) + "|" + added);
    return added == "x" ? std::string() : added == "a" ? std::string("AB") : added;
  });
  StepFrame();
  Tap({300, 300});
  Type("axb\xD8\xB3");
  EXPECT_EQ(field.Text(), "Ab\xD8\xB3");  // only the first character of an answer goes in
  // A refused character leaves no trace: b is offered with the same text and index as x. The
  // Arabic letter has two bytes but arrives whole, at index 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"|0|a", "A|1|x", "A|1|b", "Ab|2|\xD8\xB3"}));
  field.SetOnValidateInput([](const std::string&, int, const std::string&) { return std::string(); });
  Type("blocked");
  EXPECT_EQ(field.Text(), "Ab\xD8\xB3");
  // The byte ff cannot occur in UTF-8, so U+FFFD, the replacement character, goes in: three bytes,
  // one unit.
  field.SetOnValidateInput([](const std::string&, int, const std::string&) { return std::string("\xff"); });
  Type("q");
  EXPECT_EQ(field.Text(), "Ab\xD8\xB3\xEF\xBF\xBD") << "a broken answer is repaired, never half a character";
  field.SetOnValidateInput({});
  Type("ok");
  EXPECT_EQ(field.Text(), "Ab\xD8\xB3\xEF\xBF\xBDok");
  // An emoji passes whole and counts two 16-bit characters for the index of the next one.
  std::vector<int> indices;
  field.SetOnValidateInput([&indices](const std::string&, int index, const std::string& added) {
    indices.push_back(index);
    return added;
  });
  Type("\xF0\x9F\x98\x80z");
  // Six units stand before the emoji (A, b, the Arabic letter, U+FFFD, o, k); it adds two, so z
  // comes at 8 and the length ends at 9.
  EXPECT_EQ(indices, (std::vector<int>{6, 8}));
  EXPECT_EQ(field.Text(), "Ab\xD8\xB3\xEF\xBF\xBDok\xF0\x9F\x98\x80z");
  EXPECT_EQ(field.CharacterLength(), 9);
}

TEST_F(InputTest, PressesAndClicksWhileDraggingNeverReachTheField) {
  HRXinputField& field = MakeField({300, 300}, {300, 60});
  StepFrame();
  platform::PointerEventData drag;
  drag.dragging = true;
  drag.position = {300, 300};
  // The handler is called directly, so only the dragging flag differs between this call and the
  // next one.
  field.OnPointerClick(drag);
  EXPECT_FALSE(field.IsFocused());
  drag.dragging = false;
  field.OnPointerClick(drag);
  EXPECT_TRUE(field.IsFocused());
  field.SetText("abc");
  field.SetCaretPosition(0);
  drag.dragging = true;
  field.OnPointerDown(drag);
  EXPECT_EQ(field.CaretPosition(), 0);
}

TEST_F(InputTest, TheScalerSetsTheFieldUpWhenCreated) {
  auto& field = MakeField<platform::InputField>({300, 300}, {300, 60});
  auto& scaler = field.Owner().AddComponent<HRXInputFieldScaler>();
  // Too late for the setup: the object is active, so adding the component has already run it. A
  // test that needs its own settings adds the scaler while the object is inactive.
  scaler.fontSize = 20;
  StepFrame();
  EXPECT_TRUE(field.multiLine);
  EXPECT_EQ(field.textComponent->fontSize, 50) << "set up when created, with the default font size";
}

TEST_F(InputTest, TheBoxGrowsWithLongTextsLineFeedsEmojiAndArabicAndKeepsItsWidth) {
  auto& field = MakeField<platform::InputField>({300, 300}, {300, 60});
  field.Owner().SetActive(false);
  auto& scaler = field.Owner().AddComponent<HRXInputFieldScaler>();
  field.Owner().SetActive(true);
  StepFrame();
  const float empty = RectOf(field.Owner()).Size().y;
  EXPECT_GT(empty, 0) << "an empty box keeps a line's height";
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"one line", "Rename"},
      {"line feeds", "one\ntwo\nthree"},
      {"long", std::string(400, 'w')},
      {"emoji", "\xF0\x9F\x98\x80\xF0\x9F\x8F\xB0\xE2\x9A\x94\xEF\xB8\x8F\n\xF0\x9F\x98\x80"},
      {"arabic", "\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xB0\xD9\x87\xD8\xA8\n\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
  };
  // Height of the case before. Only the three lines are compared with it, so "one line" must stay
  // in front of them.
  float previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.SetText(c.text);
    StepFrame();
    const Vector2 size = RectOf(field.Owner()).Size();
    EXPECT_FLOAT_EQ(size.x, 300);
    EXPECT_GE(size.y, empty);
    EXPECT_FLOAT_EQ(size.y, scaler.PreferredHeight());
    // The wrapped text fits the box: its lines lie inside the text component.
    const platform::TextLayout& layout = field.textComponent->Layout();
    EXPECT_LE(layout.preferredSize.y, field.textComponent->RectTransform()->Size().y + 1);
    if (std::string(c.name) == "line feeds") EXPECT_GT(size.y, previous);
    previous = size.y;
  }
  EXPECT_GT(RectOf(field.Owner()).Size().y, empty);
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), 0u);
}

TEST_F(InputTest, ASingleLineBoxWidensWithItsTextButNotBelowItsFirstWidth) {
  auto& field = MakeField<platform::InputField>({300, 300}, {120, 60});
  field.Owner().SetActive(false);
  auto& scaler = field.Owner().AddComponent<HRXInputFieldScaler>();
  scaler.fixedWidth = false;
  field.Owner().SetActive(true);
  StepFrame();
  EXPECT_FALSE(field.multiLine);
  field.SetText("a considerably wider name");
  // Read without a frame in between: the width must follow within SetText. The 20 below are the
  // text's margins, 10 on each side.
  const float wide = RectOf(field.Owner()).Size().x;
  EXPECT_GT(wide, 120);
  EXPECT_NEAR(wide, field.textComponent->PreferredWidth() + 20, 2);
  field.SetText("ab");
  EXPECT_FLOAT_EQ(RectOf(field.Owner()).Size().x, 120);
  scaler.keepInitWidthSize = false;
  // The width is worked out when the text changes, so a new text lets the cleared setting show.
  field.SetText("a");
  EXPECT_LT(RectOf(field.Owner()).Size().x, 120);
}

TEST_F(InputTest, InsideAScrollViewTheBoxGrowsFromItsPivot) {
  struct Case {
    float pivotY;
  };
  for (const Case c : {Case{1}, Case{0}, Case{0.5f}}) {
    SCOPED_TRACE(c.pivotY);
    SceneObject& view = Rect("Scroll", {300, 300}, {320, 100});
    view.AddComponent<platform::ScrollRect>();
    auto& field = MakeField<platform::InputField>({160, 50}, {300, 100}, &view.Transform(), {0.5f, c.pivotY});
    field.Owner().SetActive(false);
    auto& scaler = field.Owner().AddComponent<HRXInputFieldScaler>();
    field.Owner().SetActive(true);
    StepFrame();
    EXPECT_FLOAT_EQ(scaler.MinHeight(), 100);
    const float initial = RectOf(field.Owner()).LocalPosition().y;
    field.SetText("first\nsecond\nthird\nfourth\nfifth");
    StepFrame();
    const float height = RectOf(field.Owner()).Size().y;
    EXPECT_GT(height, 100);
    // The pivot rises by its share of the growth, which keeps the lower edge in place. A box grown
    // to 260 moves its pivot by 160 for pivotY 1, by 80 for 0.5 and by 0 for 0.
    EXPECT_NEAR(RectOf(field.Owner()).LocalPosition().y, initial + (height - 100) * c.pivotY, 1e-3);
    SceneObject::Destroy(&view);
    StepFrame();
  }
}

}  // namespace
}  // namespace HRX::UI
