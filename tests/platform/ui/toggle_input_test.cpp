// Toggles (alone and in exclusive groups) and input fields, tapped, typed into and drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace hrx::test {
namespace {

using platform::Vector2;

// The same constants paint the boxes and serve as the expected pixels, so a changed colour needs
// no change in the checks.
const platform::Color kBox{0.85f, 0.85f, 0.88f, 1};
const platform::Color kMark{0.15f, 0.55f, 0.25f, 1};

class ToggleTest : public UiTest {
 protected:
  // A 40 x 40 box with a 24 x 24 check mark, centred at `at` (pixels from the bottom-left).
  platform::Toggle& MakeToggle(const char* name, Vector2 at, platform::ToggleGroup* group = nullptr, bool on = false) {
    // Both anchors sit at the lower left and the pivot keeps its default centre, so `at` is the
    // middle of the box and also the point to tap.
    auto& box = Box(name, {{0, 0}, {0, 0}, at, {40, 40}}, kBox);
    // The box is inactive while the toggle is put together, so graphic, group and starting state
    // are all in place when the object is activated at the end.
    box.Owner().SetActive(false);
    auto& mark = Box("Mark", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {24, 24}}, kMark, &box.Transform());
    // Taps at the centre pass through the mark to the box, which carries the toggle.
    mark.raycastTarget = false;
    auto& toggle = box.Owner().AddComponent<platform::Toggle>();
    toggle.graphic = &mark;
    toggle.group = group;
    toggle.SetIsOnWithoutNotify(on);
    // The handler outlives this call, so it keeps its own copy of the name and not the caller's
    // pointer.
    const std::string label = name;
    toggle.onValueChanged.Add([this, label](bool v) { heard.push_back(label + (v ? " on" : " off")); });
    box.Owner().SetActive(true);
    return toggle;
  }

  // Press and release fall in separate frames, so the event system sees the finger down before it
  // sees it lifted.
  void Tap(Vector2 at) {
    platform::TouchScript::Down(0, at);
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
  }

  // Returns the entries since the last call and leaves the list empty.
  std::vector<std::string> Heard() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

TEST_F(ToggleTest, ATapFlipsItAndItsMarkShowsWhileOn) {
  platform::Toggle& toggle = MakeToggle("Sound", {60, 240});
  StepFrame();
  // The toggle starts off, and the first frame leaves its mark disabled; the mark's object itself
  // stays active.
  EXPECT_FALSE(toggle.graphic->Enabled());
  Tap({60, 240});
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Sound on"}));
  Draw();
  Keep("toggle_on");
  EXPECT_TRUE(Near(Pixel(60, 240), platform::ToColor32(kMark)));
  // The mark reaches 12 pixels from the centre and the box 20, so 16 pixels to the right lies on
  // the box beside the mark.
  EXPECT_TRUE(Near(Pixel(60 + 16, 240), platform::ToColor32(kBox)));

  Tap({60, 240});
  EXPECT_FALSE(toggle.IsOn());
  Draw();
  EXPECT_TRUE(Near(Pixel(60, 240), platform::ToColor32(kBox)));

  // Set without notice, or while it does not take input.
  toggle.SetIsOnWithoutNotify(true);
  toggle.interactable = false;
  Tap({60, 240});
  EXPECT_TRUE(toggle.IsOn());
  // The one entry comes from the second tap. Neither the silent set nor the tap on the toggle that
  // takes no input adds another.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Sound off"}));
}

TEST_F(ToggleTest, AGroupKeepsOneOnUnlessItAllowsSwitchingOff) {
  // An Element has no graphic of its own, so the group's rect does not take taps meant for the
  // toggles.
  auto& group = Element("Group", {}).AddComponent<platform::ToggleGroup>();
  platform::Toggle& easy = MakeToggle("Easy", {60, 300}, &group);
  platform::Toggle& hard = MakeToggle("Hard", {160, 300}, &group, true);
  platform::Toggle& loose = MakeToggle("Loose", {260, 300});
  StepFrame();
  EXPECT_EQ(group.Toggles(), (std::vector<platform::Toggle*>{&easy, &hard}));
  EXPECT_EQ(group.ActiveToggles(), (std::vector<platform::Toggle*>{&hard}));

  Tap({60, 300});
  EXPECT_TRUE(easy.IsOn());
  EXPECT_FALSE(hard.IsOn());
  EXPECT_FALSE(hard.graphic->Enabled());
  // The toggle that gives way reports before the one that was tapped.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Hard off", "Easy on"}));
  // The one that is on stays on; a toggle outside the group is not touched.
  Tap({60, 300});
  // Setting from code is refused just like the tap before it. Both are silent: the next Heard
  // holds nothing but the entry of Loose.
  easy.SetIsOn(false);
  EXPECT_TRUE(easy.IsOn());
  Tap({260, 300});
  EXPECT_TRUE(loose.IsOn());
  EXPECT_TRUE(easy.IsOn());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Loose on"}));

  group.allowSwitchOff = true;
  Tap({60, 300});
  EXPECT_FALSE(group.AnyTogglesOn());
  hard.SetIsOn(true);
  // Switching all off reports the change, as the "Hard off" below shows, and must leave
  // allowSwitchOff as it was found.
  group.SetAllTogglesOff();
  EXPECT_FALSE(hard.IsOn());
  EXPECT_TRUE(group.allowSwitchOff) << "the group's own setting comes back";
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Easy off", "Hard on", "Hard off"}));

  // A toggle that goes away leaves the group.
  hard.Owner().SetActive(false);
  EXPECT_EQ(group.Toggles(), (std::vector<platform::Toggle*>{&easy}));
}

TEST_F(ToggleTest, AGroupStartsWithOneOnAndTakesUpAChangedField) {
  auto& group = Element("Group", {}).AddComponent<platform::ToggleGroup>();
  platform::Toggle& first = MakeToggle("First", {60, 300}, &group);
  platform::Toggle& second = MakeToggle("Second", {160, 300}, &group);
  // Both toggles were made off. The group, which does not allow switching off, turns on its first
  // one by the end of this frame.
  StepFrame();
  EXPECT_TRUE(first.IsOn());
  EXPECT_FALSE(second.IsOn());

  // Moved to another group through the field: the next change reads it.
  auto& other = Element("Other", {}).AddComponent<platform::ToggleGroup>();
  // Writing the field does not move the toggle by itself. SetIsOn then reads it and registers
  // second with the other group, so first is not turned off by the change.
  second.group = &other;
  second.SetIsOn(true);
  EXPECT_TRUE(first.IsOn());
  EXPECT_EQ(other.Toggles(), (std::vector<platform::Toggle*>{&second}));
  EXPECT_EQ(group.Toggles(), (std::vector<platform::Toggle*>{&first}));
  // Joining a group while on turns the group's other toggle off.
  second.SetGroup(&group);
  EXPECT_FALSE(first.IsOn());
  EXPECT_TRUE(other.Toggles().empty());
}

TEST_F(ToggleTest, AHandlerThatDestroysTheToggleItHearsEndsTheChangeSafely) {
  auto& group = Element("Group", {}).AddComponent<platform::ToggleGroup>();
  platform::Toggle& a = MakeToggle("A", {60, 300}, &group, true);
  platform::Toggle& b = MakeToggle("B", {160, 300}, &group);
  StepFrame();
  // The handle reads as empty once its toggle is gone, so the handler can ask for it without
  // holding a dangling pointer.
  platform::Handle<platform::Toggle> bHandle(&b);
  a.onValueChanged.Add([bHandle](bool) {
    if (auto* t = bHandle.Get()) platform::SceneObject::Destroy(&t->Owner());
  });
  // Turning b on first turns a off. The handler of a then destroys b's object in the middle of b's
  // own change, so "B on" is not reported.
  b.SetIsOn(true);
  StepFrame();
  EXPECT_FALSE(bHandle);
  EXPECT_FALSE(a.IsOn());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"A off"}));
}

// Builds on ToggleTest for its Tap and its heard list, into which the field's three callbacks
// write.
class InputFieldTest : public ToggleTest {
 protected:
  // A 240 x 40 field at the centre (y 220 to 260) with its text and a placeholder; a button-free panel below.
  platform::InputField& MakeField() {
    // The screen is 320 x 480, so the field spans x 40 to 280 around 160, 240, the point the tests
    // tap.
    auto& box = Box("Name", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 40}}, {0.95f, 0.95f, 0.95f, 1});
    auto& field = box.Owner().AddComponent<platform::InputField>();
    // The anchors stretch the text over the box and the negative size takes 16 by 8 pixels off:
    // 224 x 32, with margins of 8 at the sides and 4 above and below.
    auto& shown =
        Element("Text", {{0, 0}, {1, 1}, {0, 0}, {-16, -8}}, &box.Transform()).AddComponent<platform::Text>();
    shown.fontSize = 20;
    shown.color = {0.1f, 0.1f, 0.1f, 1};
    shown.raycastTarget = false;
    auto& hint =
        Element("Placeholder", {{0, 0}, {1, 1}, {0, 0}, {-16, -8}}, &box.Transform()).AddComponent<platform::Text>();
    hint.fontSize = 20;
    hint.text = "Your name";
    hint.color = {0.55f, 0.55f, 0.6f, 1};
    hint.raycastTarget = false;
    field.textComponent = &shown;
    field.placeholder = &hint;
    // The prefixes keep the three callbacks apart in one list, so a test can check their order as
    // well as their text.
    field.onValueChanged.Add([this](std::string t) { heard.push_back("changed " + t); });
    field.onSubmit.Add([this](std::string t) { heard.push_back("submit " + t); });
    field.onEndEdit.Add([this](std::string t) { heard.push_back("end " + t); });
    // Covers 20 to 100 on both axes, clear of the field, so a tap at 60, 60 lands on something
    // else and takes the focus away.
    Box("Elsewhere", {{0, 0}, {0, 0}, {60, 60}, {80, 80}}, platform::Color::Gray());
    return field;
  }

  void Type(std::string_view text) {
    // The scripted text waits for the next frame, so a whole string reaches the field within one
    // frame.
    platform::TouchScript::Type(text);
    StepFrame();
  }
};

TEST_F(InputFieldTest, TypingIntoATappedFieldEditsItsEndAndReturnSubmits) {
  platform::InputField& field = MakeField();
  StepFrame();
  Type("ignored");
  EXPECT_EQ(field.Text(), "") << "typing reaches only a field that is editing";
  Draw();
  Keep("input_field_placeholder");

  Tap({160, 240});
  ASSERT_TRUE(field.IsFocused());
  Type("Zoë");
  // The first backspace takes the x and the second the ë, which is two bytes in UTF-8. The three
  // characters end in a single "changed Zo", since changes are reported for the frame's result.
  Type("x\b\b");
  EXPECT_EQ(field.Text(), "Zo") << "a backspace takes a whole character";
  Type("e Ray");
  EXPECT_EQ(field.textComponent->text, "Zoe Ray");
  EXPECT_FALSE(field.placeholder->Enabled());
  Draw();
  Keep("input_field_typed");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"changed Zoë", "changed Zo", "changed Zoe Ray"}));

  // The line break submits and ends the editing of a single-line field, so "lost" arrives too
  // late. The order is changed, submit, end.
  Type("!\nlost");
  EXPECT_EQ(field.Text(), "Zoe Ray!");
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"changed Zoe Ray!", "submit Zoe Ray!", "end Zoe Ray!"}));
  // A tap starts editing again.
  Tap({160, 240});
  EXPECT_TRUE(field.IsFocused());
}

TEST_F(InputFieldTest, LimitsLinesAndTheEndOfEditing) {
  platform::InputField& field = MakeField();
  field.characterLimit = 4;
  field.multiLine = true;
  field.SetText("ab");
  StepFrame();
  Tap({160, 240});
  // Two characters are there and the limit is four, so c and the line break fill it up. With
  // multiLine set the break is text and does not submit.
  Type("c\n\tdé");  // the tab is dropped, the line break counts, the last two do not fit
  EXPECT_EQ(field.Text(), "abc\n");
  // The limit cuts text set from code too: six characters become four.
  field.SetText("abcdef");
  EXPECT_EQ(field.Text(), "abcd");
  field.SetTextWithoutNotify("\xff");
  EXPECT_EQ(field.Text(), "\xEF\xBF\xBD") << "text that is not UTF-8 is repaired";
  // Drops the entries of the calls above, so the next check sees just the end of the editing.
  Heard();

  // A tap elsewhere ends the editing.
  Tap({60, 60});
  EXPECT_FALSE(field.IsFocused());
  // Losing the focus ends the editing without a submit.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"end \xEF\xBF\xBD"}));
  field.SetText("");
  EXPECT_TRUE(field.placeholder->Enabled());

  field.readOnly = true;
  Tap({160, 240});
  Type("no");
  EXPECT_EQ(field.Text(), "");
  field.readOnly = false;
  field.interactable = false;
  // Editing that the read-only tap may have begun is ended first, so the check below speaks for
  // the new tap alone.
  field.DeactivateInputField();
  Tap({160, 240});
  EXPECT_FALSE(field.IsFocused());
  // Going away while editing ends the editing.
  field.interactable = true;
  Tap({160, 240});
  Heard();
  field.Owner().SetActive(false);
  // The field is empty here, so its end entry is the bare prefix with its space.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"end "}));
}


TEST_F(InputFieldTest, TypingGoesInAtTheCaretOverTheSelectionThatTheKeyboardCarries) {
  platform::InputField& field = MakeField();
  field.SetText("hello");
  StepFrame();
  EXPECT_FALSE(platform::TouchScreenKeyboard::Visible());
  Tap({160, 240});
  ASSERT_TRUE(field.IsFocused());
  platform::TouchScreenKeyboard* keyboard = field.Keyboard();
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->Text(), "hello");
  // The range is start and length: activation puts an empty selection behind the five characters.
  EXPECT_EQ(keyboard->Selection(), (platform::RangeInt{5, 0}));

  field.SetCaretPosition(0);
  Type("A");
  EXPECT_EQ(field.Text(), "Ahello");
  // Inserting at 0 moves the caret behind the new character, and the keyboard's selection moves
  // along with it.
  EXPECT_EQ(keyboard->Selection(), (platform::RangeInt{1, 0}));
  // The keyboard's selection is where the next characters go: an emoji replaces "hello".
  keyboard->SetSelection({1, 5});
  Type("\xF0\x9F\x98\x80");
  EXPECT_EQ(field.Text(), "A\xF0\x9F\x98\x80");
  // Positions count UTF-16 units: one for the A and two for the emoji, though the emoji takes four
  // bytes in the string.
  EXPECT_EQ(field.CaretPosition(), 3);  // a surrogate pair is two units
  EXPECT_EQ(keyboard->Text(), field.Text());
  // Positions never fall inside a character.
  field.SetCaretPosition(2);
  // Position 2 lies between the two halves of the emoji, which fills units 1 and 2, so the caret
  // goes back to its start. The keyboard's selection follows the same rule below.
  EXPECT_EQ(field.CaretPosition(), 1);
  keyboard->SetSelection({2, 0});
  EXPECT_EQ(keyboard->Selection(), (platform::RangeInt{1, 0}));
  Type("\b");
  EXPECT_EQ(field.Text(), "\xF0\x9F\x98\x80");
  // A position past the end stops at the end, here 2. Four letters of one unit each then bring the
  // caret to 6.
  field.SetCaretPosition(99);
  Type("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");  // Arabic "salam" after the emoji
  EXPECT_EQ(field.Text(), "\xF0\x9F\x98\x80\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
  EXPECT_EQ(field.CaretPosition(), 6);
  Draw();
  Keep("input_field_caret");

  // The validator sees the text and the insertion point and may change or refuse each character.
  std::vector<int> at;
  // Returning 0 refuses the character. For "a1b" the a is offered at 0 and becomes A, the 1 is
  // refused at 1, and the b is offered at 1 again because nothing went in: the indices are 0, 1,
  // 1.
  field.onValidateInput = [&at](const std::string&, int index, char32_t c) -> char32_t {
    at.push_back(index);
    if (c >= '0' && c <= '9') return 0;
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  };
  field.SetText("");
  Type("a1b");
  EXPECT_EQ(field.Text(), "AB");
  EXPECT_EQ(at, (std::vector<int>{0, 1, 1}));

  // Another field taking over keeps the keyboard open, now with its text.
  auto& next = Box("Next", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {240, 40}}, {0.9f, 0.9f, 0.95f, 1});
  auto& second = next.Owner().AddComponent<platform::InputField>();
  second.SetText("second");
  // The takeover happens within this call: no frame is stepped before the first field is found
  // without focus and keyboard.
  second.ActivateInputField();
  EXPECT_FALSE(field.IsFocused());
  ASSERT_NE(second.Keyboard(), nullptr);
  EXPECT_EQ(second.Keyboard()->Text(), "second");
  EXPECT_EQ(field.Keyboard(), nullptr);

  Tap({60, 60});
  EXPECT_FALSE(second.IsFocused());
  EXPECT_FALSE(platform::TouchScreenKeyboard::Visible());
}

}  // namespace
}  // namespace hrx::test
