// The drop-down: its list drawn over the rest of the canvas, choosing by tapping a row, closing by tapping beside it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "ui_fixture.h"

namespace hrx::test {
namespace {

using platform::Vector2;

constexpr float kItemHeight = 30;

class DropdownTest : public UiTest {
 protected:
  // A 200 x 40 drop-down at the screen's centre (y 220 to 260) whose list hangs below it: rows of 30 from y 220 down.
  platform::Dropdown& Build() {
    auto& root = Box("Dropdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40}}, {0.3f, 0.3f, 0.35f, 1});
    auto& dropdown = root.Owner().AddComponent<platform::Dropdown>();
    auto& caption =
        Element("Caption", {{0, 0}, {1, 1}, {0, 0}, {-16, 0}}, &root.Transform()).AddComponent<platform::Text>();
    caption.fontSize = 18;
    dropdown.captionText = &caption;

    auto& list =
        Box("Template", {{0, 0}, {1, 0}, {0, 0}, {0, 100}, {0.5f, 1}}, {0.1f, 0.1f, 0.12f, 1}, &root.Transform());
    auto& content = Element("Content", {{0, 1}, {1, 1}, {0, 0}, {0, kItemHeight}, {0.5f, 1}}, &list.Transform());
    auto& item = Box("Item", {{0, 1}, {1, 1}, {0, 0}, {0, kItemHeight}, {0.5f, 1}}, {0.2f, 0.45f, 0.8f, 1},
                     &content.Transform());
    auto& label =
        Element("Label", {{0, 0}, {1, 1}, {10, 0}, {-20, 0}}, &item.Transform()).AddComponent<platform::Text>();
    label.fontSize = 16;
    auto& check = Box("Check", {{1, 0.5f}, {1, 0.5f}, {-12, 0}, {10, 10}}, platform::Color::White(), &item.Transform());
    dropdown.templateRect = static_cast<platform::UiRect*>(&list.Transform());
    dropdown.itemRect = static_cast<platform::UiRect*>(&item.Transform());
    dropdown.itemText = &label;
    dropdown.itemCheckmark = &check;
    dropdown.AddOptions({"Wood", "Stone", "Iron"});
    dropdown.onValueChanged.Add(changed);
    return dropdown;
  }

  void Tap(Vector2 at) {
    platform::TouchScript::Down(0, at);
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
  }

  std::vector<int> changes;
  platform::Delegate<void(int)> changed = [this](int v) { changes.push_back(v); };
};

TEST_F(DropdownTest, OpenListShowsEveryOptionOverWhatComesLater) {
  platform::Dropdown& dropdown = Build();
  // A panel added after the drop-down covers where its list will hang.
  Box("Later", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {240, 100}}, {0.8f, 0.2f, 0.2f, 1});
  dropdown.SetValueWithoutNotify(1);
  Draw();
  EXPECT_FALSE(dropdown.Owner().Transform().Find("Template")->Owner().ActiveSelf());
  EXPECT_EQ(dropdown.captionText->text, "Stone");
  EXPECT_TRUE(Near(Pixel(160, 200), {204, 51, 51, 255}));

  Tap({160, 240});
  ASSERT_TRUE(dropdown.IsExpanded());
  Draw();
  Keep("dropdown_open");
  // Three rows from the top of the list down, each in the row colour, over the later panel.
  for (int row = 0; row < 3; ++row) {
    const int y = int(220 - kItemHeight * float(row) - 4);
    EXPECT_TRUE(Near(Pixel(70, y), {51, 115, 204, 255})) << row;
  }
  const platform::SceneObject* list = dropdown.List();
  ASSERT_NE(list, nullptr);
  const auto texts = list->GetComponentsInChildren<platform::Text>();
  std::vector<std::string> shown;
  for (const auto* t : texts) shown.push_back(t->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Wood", "Stone", "Iron"}));
  // Only the chosen row carries its mark.
  for (int row = 0; row < 3; ++row) {
    const auto* check = list->Transform().Find("Content/Item " + std::to_string(row) + "/Check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Owner().GetComponent<platform::Image>()->Enabled(), row == 1) << row;
  }
}

TEST_F(DropdownTest, TappingARowChoosesItAndTappingBesideClosesWithoutAClickBelow) {
  platform::Dropdown& dropdown = Build();
  auto& below = Box("Below", {{0, 0}, {0, 0}, {20, 20}, {60, 60}, {0, 0}}, platform::Color::Gray());
  auto& button = below.Owner().AddComponent<platform::Button>();
  int clicks = 0;
  platform::Delegate<void()> onClick = [&] { ++clicks; };
  button.onClick.Add(onClick);
  StepFrame();

  Tap({160, 240});
  ASSERT_TRUE(dropdown.IsExpanded());
  Tap({160, 220 - kItemHeight * 2 - 10});  // the third row
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(dropdown.captionText->text, "Iron");

  // Beside the open list the blocker takes the tap: the list closes, nothing below hears it, the value stays.
  Tap({160, 240});
  ASSERT_TRUE(dropdown.IsExpanded());
  Tap({50, 50});
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dropdown.Value(), 2);
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(DropdownTest, ValuesStayWithinTheOptionsAndAControlThatIsOffDoesNotOpen) {
  platform::Dropdown& dropdown = Build();
  StepFrame();
  dropdown.SetValue(7);
  EXPECT_EQ(dropdown.Value(), 2);
  dropdown.SetValue(-3);
  EXPECT_EQ(dropdown.Value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  dropdown.SetValue(0);
  EXPECT_EQ(changes.size(), 2u);

  dropdown.interactable = false;
  Tap({160, 240});
  EXPECT_FALSE(dropdown.IsExpanded());
  dropdown.interactable = true;
  Tap({160, 240});
  ASSERT_TRUE(dropdown.IsExpanded());
  // Going away takes the list along.
  dropdown.Owner().SetActive(false);
  EXPECT_FALSE(dropdown.IsExpanded());
  StepFrame();
  EXPECT_EQ(platform::SceneObject::Find("Dropdown List"), nullptr);

  dropdown.ClearOptions();
  EXPECT_EQ(dropdown.Value(), 0);
  EXPECT_EQ(dropdown.captionText->text, "");
}

}  // namespace
}  // namespace hrx::test
