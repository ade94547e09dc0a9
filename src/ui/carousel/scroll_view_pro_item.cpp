/*
 * Connects scene objects to a carousel in two ways: pointer drags on an object go to the
 * carousel's drag handlers, and a slot's colour goes to the graphics listed for it. Both
 * behaviours bind in their first frame through BindCarouselDrags, one to a carousel found on or
 * above its object, the other to the one set in esv. SetColor reaches just the graphics that the
 * last init recorded, so init has to run first, and again after the list changes.
 */
#include "ui/carousel/scroll_view_pro_item.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/widgets/hrx_controls.h"
#include "ui/carousel/scroll_view_pro.h"

namespace HRX::UI {

HRX_REGISTER(ScrollViewProItem);
HRX_REGISTER(ScrollViewProDragItem);

void BindCarouselDrags(platform::SceneObject& object, ScrollViewPro& carousel) {
  auto& listener = EventTriggerListener::Get(object);
  const struct {
    const char* event;
    void (ScrollViewPro::*handler)(platform::SceneObject*, platform::PointerEventData&);
  } drags[] = {{"onDrag", &ScrollViewPro::onDrag},
               {"onBeginDrag", &ScrollViewPro::onDragStart},
               {"onEndDrag", &ScrollViewPro::onDragEnd}};
  for (const auto& drag : drags) {
    // Removing first keeps one binding per event when an object is bound twice, for instance by
    // both behaviours; otherwise one drag would reach the handler twice.
    listener.RemoveListener(drag.event, platform::Bind(&carousel, drag.handler));
    listener.AddListener(drag.event, platform::Bind(&carousel, drag.handler));
  }
}

// ---- ScrollViewProItem ----

void ScrollViewProItem::Describe(platform::Type<ScrollViewProItem>& type) {
  type.Field("colorControlList", &ScrollViewProItem::colorControlList)
      .Field("autoFindCarousel", &ScrollViewProItem::autoFindCarousel);
}

void ScrollViewProItem::init() {
  // Emptied first, so a repeated call drops the graphics of entries no longer listed.
  images_.clear();
  rawImages_.clear();
  skewImages_.clear();
  texts_.clear();
  skewDepths_.clear();
  textColors_.clear();
  for (std::size_t i = 0; i < colorControlList.size(); ++i) {
    platform::SceneObject* entry = colorControlList[i].Get();
    if (!entry) continue;
    // Keys are positions in colorControlList, so an empty entry leaves a gap instead of shifting
    // the others.
    const auto key = static_cast<std::int32_t>(i);
    if (auto* image = entry->GetComponent<platform::Image>()) images_[key] = image;
    auto* skew = entry->GetComponent<UISkewImage>();
    if (skew) {
      skewImages_[key] = skew;
      skewDepths_[key] = static_cast<std::int32_t>(entry->Transform().SiblingIndex());
    }
    // A skewed image is a raw image too, but keeps its own colour.
    auto* raw = entry->GetComponent<platform::RawImage>();
    if (raw && raw != skew) rawImages_[key] = raw;
    if (auto* text = entry->GetComponent<platform::Text>()) {
      texts_[key] = text;
      textColors_[key] = text->color;
    }
  }
}

void ScrollViewProItem::SetColor(platform::Color color) {
  // Handles are read afresh here, so a graphic destroyed since init is skipped.
  for (auto& [key, image] : images_) {
    if (platform::Image* graphic = image.Get()) graphic->color = color;
  }
  for (auto& [key, raw] : rawImages_) {
    if (platform::RawImage* graphic = raw.Get()) graphic->color = color;
  }
  for (auto& [key, text] : texts_) {
    if (platform::Text* graphic = text.Get()) graphic->color = color;
  }
}

void ScrollViewProItem::SetDepth(std::int32_t depth) {
  if (depth != _depth) _depth = depth;
}

void ScrollViewProItem::OnFirstFrame() {
  if (!autoFindCarousel) return;
  if (ScrollViewPro* carousel = Owner().GetComponentInParent<ScrollViewPro>()) BindCarouselDrags(Owner(), *carousel);
}

// ---- ScrollViewProDragItem ----

void ScrollViewProDragItem::Describe(platform::Type<ScrollViewProDragItem>& type) {
  type.Field("esv", &ScrollViewProDragItem::esv);
}

void ScrollViewProDragItem::OnFirstFrame() {
  if (ScrollViewPro* carousel = esv.Get()) BindCarouselDrags(Owner(), *carousel);
}

}  // namespace HRX::UI
