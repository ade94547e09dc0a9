// The recycling list drawn mid-scroll: rows of mixed heights, made and parked as a scripted drag moves the content,
// clipped to the view; kept as a screenshot.
#include <gtest/gtest.h>

#include <string>

#include "gfx_test.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "ui/list/recycling_list_view.h"

namespace hrx::test {
namespace {

using HRX::UI::HRXRecyclingListView;

class ListScreenTest : public GfxTest {};

// Builds a masked scroll view and one row template, lets the list fill itself through the
// callback, then drags over several drawn frames. The picture is kept before the finger lifts, and
// parking is checked after.
TEST_F(ListScreenTest, MidScroll) {
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& view = platform::SceneObject::CreateUi("List", &canvas.Transform());
  static_cast<platform::UiRect&>(view.Transform()).SetSizeDelta({280, 400});
  view.AddComponent<platform::Image>().color = {0.12f, 0.14f, 0.18f, 1};
  view.AddComponent<platform::RectMask2D>();
  auto& scroll = view.AddComponent<platform::ScrollRect>();
  auto& content = platform::SceneObject::CreateUi("Content", &view.Transform());
  auto& contentRect = static_cast<platform::UiRect&>(content.Transform());
  // The content hangs from the view's top edge and spans its width; its height starts at 0.
  contentRect.SetAnchorMin({0, 1});
  contentRect.SetAnchorMax({1, 1});
  contentRect.SetSizeDelta({0, 0});
  scroll.content = &contentRect;
  // Without inertia the content moves with the finger alone, so no leftover speed can change the
  // picture.
  scroll.inertia = false;
  auto& row = platform::SceneObject::CreateUi("Row", &canvas.Transform());
  auto& rowRect = static_cast<platform::UiRect&>(row.Transform());
  rowRect.SetAnchorMin({0, 1});
  rowRect.SetAnchorMax({1, 1});
  // Against stretched side anchors, -16 makes the row 16 narrower than the content; 40 is its
  // height.
  rowRect.SetSizeDelta({-16, 40});
  row.AddComponent<platform::Image>();
  auto& label = platform::SceneObject::CreateUi("Label", &row.Transform());
  auto& labelRect = static_cast<platform::UiRect&>(label.Transform());
  labelRect.SetAnchorMin({0, 0});
  labelRect.SetAnchorMax({1, 1});
  labelRect.SetSizeDelta({-20, 0});
  auto& text = label.AddComponent<platform::Text>();
  text.fontSize = 18;
  text.alignment = platform::TextAnchor::kMiddleLeft;
  text.color = {0.1f, 0.1f, 0.12f, 1};
  auto& list = view.AddComponent<HRXRecyclingListView>();
  // The values are a padding of 6, no rows made ahead and no start offset. The template is added
  // before InitListView, whose callback asks for it by its object's name, "Row".
  list.ItemPrefabDataList().push_back({&row, 6, 0, 0});
  list.InitListView(100000, [](HRXRecyclingListView& l, int index) {
    auto* item = l.NewListViewItem("Row");
    if (!item) return item;
    const float heights[] = {40, 64, 52, 88};
    // The height is set before the row is returned, so the list can place the next row by it. Four
    // rows take 40 + 64 + 52 + 88 plus four paddings of 6, which is 268, so a 600 pixel drag
    // passes a little over two such sets.
    item->CachedRectTransform().SetSizeWithCurrentAnchors(1, heights[index % 4]);
    // Rows are reused, so colour and text are set on every request. The shade repeats every 4 rows
    // and the blue every 3, so a colour comes back after 12.
    const float shade = 0.55f + 0.1f * float(index % 4);
    item->Owner().GetComponent<platform::Image>()->color = {shade, 0.8f, 0.95f - 0.1f * float(index % 3), 1};
    item->Owner().GetComponentInChildren<platform::Text>()->text = "Item " + std::to_string(index);
    return item;
  });
  Draw();
  // Halfway through a drag of 600 pixels up.
  platform::TouchScript::Down(0, {160, 200});
  Draw();
  // Twelve moves of 50 make the 600. Drawing after each one gives the list a frame to add rows as
  // the content climbs.
  for (int i = 1; i <= 12; ++i) {
    platform::TouchScript::Move(0, {160, 200 + 50.f * float(i)});
    Draw();
  }
  EXPECT_EQ(list.ItemList().front()->ItemIndex(), 0);  // nothing is parked while the drag lasts
  EXPECT_GT(list.ItemList().back()->ItemIndex(), 12);
  EXPECT_TRUE(list.IsDraging());
  // Keep has to come before the finger lifts, while the rows above the view are still in the list.
  Keep("list_mid_scroll");
  platform::TouchScript::Up(0);
  // Lifting the finger is followed by one more drawn frame, in which the list can park the rows it
  // held during the drag.
  Draw();
  EXPECT_GT(list.ItemList().front()->ItemIndex(), 2);  // the rows far above the view went back to the pool
}

}  // namespace
}  // namespace hrx::test
