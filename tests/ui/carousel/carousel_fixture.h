// A carousel on an 800 x 800 screen: a window in the middle of the screen holding copies of a slot template, with
// every report of the carousel kept in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"
#include "ui/carousel/scroll_view_pro.h"
#include "ui/carousel/scroll_view_pro_item.h"

namespace hrx::test {

using HRX::UI::ScrollViewPro;
using Arrangement = ScrollViewPro::DragCycleGroupType;

class CarouselTest : public ClientTest {
 protected:
  // The window and the template, with the carousel's set-up left to the test until Start.
  ScrollViewPro& Make(Arrangement type, platform::Vector2 window = {600, 200}, platform::Vector2 item = {100, 100}) {
    platform::Screen::SetSize(800, 800);
    auto& canvas = platform::CreateCanvas("Canvas");
    auto& holder = platform::SceneObject::CreateUi("Carousel", &canvas.Transform());
    windowRect = static_cast<platform::UiRect*>(&holder.Transform());
    windowRect->SetSizeDelta(window);
    holder.AddComponent<platform::Image>().color = {0.1f, 0.1f, 0.1f, 1};
    auto& slot = platform::SceneObject::CreateUi("Slot", &holder.Transform());
    static_cast<platform::UiRect&>(slot.Transform()).SetSizeDelta(item);
    slot.AddComponent<platform::Image>();
    carousel = &holder.AddComponent<ScrollViewPro>();
    carousel->type = type;
    carousel->parent = &holder;
    carousel->baseItem = &slot;
    carousel->onInitializeItem.Add(
        [this](platform::SceneObject* object, std::int32_t index) { reports.emplace_back(Slot(object), index); });
    carousel->onCenterItemChange.Add(
        [this](platform::SceneObject* object, std::int32_t index) { centred.emplace_back(Slot(object), index); });
    carousel->onStopMove.Add([this](std::int32_t index) { stops.push_back(index); });
    carousel->RegisterIndexChangeEvent([this](std::int32_t index) { indices.push_back(index); });
    return *carousel;
  }
  // The carousel's first frame: it builds its table, sets its slots up and lays them out.
  void Start() { StepFrame(); }

  int Slot(platform::SceneObject* object) const {
    for (int i = 0; i < static_cast<int>(carousel->itemList.size()); ++i) {
      if (carousel->GetSVItemGameObject(i) == object) return i;
    }
    return -1;
  }
  platform::UiRect& SlotRect(int i) const { return *carousel->itemList[static_cast<std::size_t>(i)].Get(); }
  platform::Vector2 At(int i) const {
    const platform::Vector3 p = SlotRect(i).LocalPosition();
    return {p.x, p.y};
  }
  float Scale(int i) const { return SlotRect(i).LocalScale().x; }
  bool Hidden(int i) const { return Scale(i) == 0 && At(i).x == ScrollViewPro::kHiddenX; }
  std::int32_t Shows(int i) const { return carousel->itemIndexList[static_cast<std::size_t>(i)]; }

  platform::UiRect* windowRect = nullptr;
  ScrollViewPro* carousel = nullptr;
  std::vector<std::pair<int, std::int32_t>> reports;  // slot, data index
  std::vector<std::pair<int, std::int32_t>> centred;
  std::vector<std::int32_t> stops;
  std::vector<std::int32_t> indices;
};

}  // namespace hrx::test
