// What a carousel slot may carry: ScrollViewProItem passes the slot's colour to the graphics it lists and keeps the
// slot's depth, and can bind its object's drags to the nearest carousel above it; ScrollViewProDragItem makes any
// object a drag surface of a given carousel. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Image;
class RawImage;
class Text;
}  // namespace platform

namespace HRX::UI {

class ScrollViewPro;
class UISkewImage;

class ScrollViewProItem : public platform::Behaviour {
  HRX_OBJECT(ScrollViewProItem, platform::Behaviour, "HRX::UI::ScrollViewProItem")

 public:
  static void Describe(platform::Type<ScrollViewProItem>& type);

  std::vector<platform::Handle<platform::SceneObject>> colorControlList;  // take the slot colour
  bool autoFindCarousel = false;  // bind this object's drags to the nearest carousel on it or above it
  std::int32_t _depth = -1;       // the last depth the carousel gave

  // Records the graphics of colorControlList, entry by entry.
  void init();
  // Images, raw images and texts take the colour as it is; skewed images keep theirs.
  void SetColor(platform::Color color);
  void SetDepth(std::int32_t depth);
  std::int32_t Depth() const { return _depth; }

 protected:
  void OnFirstFrame() override;

 private:
  std::map<std::int32_t, platform::Handle<platform::Image>> images_;
  std::map<std::int32_t, platform::Handle<platform::RawImage>> rawImages_;
  std::map<std::int32_t, platform::Handle<UISkewImage>> skewImages_;
  std::map<std::int32_t, platform::Handle<platform::Text>> texts_;
  std::map<std::int32_t, std::int32_t> skewDepths_;  // the skewed image's place among its siblings at set-up
  std::map<std::int32_t, platform::Color> textColors_;
};

// Drags on this object drive `esv`.
class ScrollViewProDragItem : public platform::Behaviour {
  HRX_OBJECT(ScrollViewProDragItem, platform::Behaviour, "HRX::UI::ScrollViewProDragItem")

 public:
  static void Describe(platform::Type<ScrollViewProDragItem>& type);

  platform::Handle<ScrollViewPro> esv;

 protected:
  void OnFirstFrame() override;
};

// Adds the three drag events of the object's pointer listener (made when it has none) to the carousel's handlers;
// binding the same object twice adds nothing.
void BindCarouselDrags(platform::SceneObject& object, ScrollViewPro& carousel);

}  // namespace HRX::UI
