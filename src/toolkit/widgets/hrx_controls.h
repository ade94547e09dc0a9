// The framework's subclasses of the engine's UI controls. Most add nothing and exist so that templates and the
// updatable logic name framework types; the others add:
//   HRXScrollRect         drag flags and callbacks, and (handleDrag off) drags passed on to an enclosing view;
//   HRXSlider             press, release, drag and select events and a drag flag;
//   HRXContentSizeFitter  a parent whose layout follows at once when the fitted size changes;
//   HRXContainerItem      groups of children shown or hidden by a click that toggles it;
//   UISkewImage           a raw image whose quad corners each move by their own offset.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"

namespace HRX::UI {

class HRXButton : public platform::Button {
  HRX_OBJECT(HRXButton, platform::Button, "HRX::UI::HRXButton")
};

class HRXDropdown : public platform::Dropdown {
  HRX_OBJECT(HRXDropdown, platform::Dropdown, "HRX::UI::HRXDropdown")
};

class HRXMask : public platform::Mask {
  HRX_OBJECT(HRXMask, platform::Mask, "HRX::UI::HRXMask")
};

class HRXRectMask2D : public platform::RectMask2D {
  HRX_OBJECT(HRXRectMask2D, platform::RectMask2D, "HRX::UI::HRXRectMask2D")
};

class HRXScrollBar : public platform::Scrollbar {
  HRX_OBJECT(HRXScrollBar, platform::Scrollbar, "HRX::UI::HRXScrollBar")
};

class HRXScrollRect : public platform::ScrollRect {
  HRX_OBJECT(HRXScrollRect, platform::ScrollRect, "HRX::UI::HRXScrollRect")

 public:
  using DragCallback = std::function<void(platform::PointerEventData&)>;

  static void Describe(platform::Type<HRXScrollRect>& type);

  bool handleDrag = true;  // off: drags also reach the nearest enclosing drag handler
  bool isDrag = false;

  const DragCallback& onDrag() const { return onDrag_; }
  void SetOnDrag(DragCallback callback) { onDrag_ = std::move(callback); }
  const DragCallback& onEndDrag() const { return onEndDrag_; }
  void SetOnEndDrag(DragCallback callback) { onEndDrag_ = std::move(callback); }

  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;

 private:
  DragCallback onDrag_;
  DragCallback onEndDrag_;
};

class HRXSlider : public platform::Slider, public platform::PointerUpHandler {
  HRX_OBJECT(HRXSlider, platform::Slider, "HRX::UI::HRXSlider")

 public:
  bool isDrag = false;
  platform::Event<> onDrag;
  platform::Event<> onPointDown;
  platform::Event<> onPointUp;
  platform::Event<> onSelect;

 protected:
  void OnPointerDown(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnSelect(platform::BaseEventData& data) override;
};

class HRXContentSizeFitter : public platform::ContentSizeFitter {
  HRX_OBJECT(HRXContentSizeFitter, platform::ContentSizeFitter, "HRX::UI::HRXContentSizeFitter")

 protected:
  void OnLateFrame() override;

 private:
  platform::Vector2 lastSize_{-1, -1};
};

class HRXContainerItem : public platform::Behaviour {
  HRX_OBJECT(HRXContainerItem, platform::Behaviour, "HRX::UI::HRXContainerItem")

 public:
  static void Describe(platform::Type<HRXContainerItem>& type);

  std::vector<platform::Handle<platform::UiRect>> ControlChildsOn;   // shown while selected
  std::vector<platform::Handle<platform::UiRect>> ControlChildsOff;  // shown while not
  std::vector<platform::Handle<platform::UiRect>> ControlChilds;     // shown while selected

  bool Selected() const { return m_Selected; }
  // Stores the flag only; the children follow at the next click.
  void SetSelected(bool selected) { m_Selected = selected; }
  void Click(platform::SceneObject* gameobject, platform::PointerEventData& baseEventData);
  void RemoveControlChild(platform::SceneObject& go);

 protected:
  void OnCreate() override;

 private:
  void Apply();

  bool m_Selected = false;
};

class UISkewImage : public platform::RawImage {
  HRX_OBJECT(UISkewImage, platform::RawImage, "HRX::UI::UISkewImage")

 public:
  static void Describe(platform::Type<UISkewImage>& type);

  platform::Vector3 OffsetLeftButtom() const { return offsetLeftButtom; }
  void SetOffsetLeftButtom(platform::Vector3 v) { offsetLeftButtom = v; }
  platform::Vector3 OffsetRightButtom() const { return offsetRightButtom; }
  void SetOffsetRightButtom(platform::Vector3 v) { offsetRightButtom = v; }
  platform::Vector3 OffsetLeftTop() const { return offsetLeftTop; }
  void SetOffsetLeftTop(platform::Vector3 v) { offsetLeftTop = v; }
  platform::Vector3 OffsetRightTop() const { return offsetRightTop; }
  void SetOffsetRightTop(platform::Vector3 v) { offsetRightTop = v; }
  // Corner 0 bottom-left, 1 top-left, 2 top-right, any other bottom-right.
  platform::Vector3 GetOffsetVector(std::int32_t corner) const;

  void PopulateMesh(platform::VertexHelper& mesh) const override;

 private:
  platform::Vector3 offsetLeftButtom{0, 0, 0};
  platform::Vector3 offsetRightButtom{0, 0, 0};
  platform::Vector3 offsetLeftTop{0, 0, 0};
  platform::Vector3 offsetRightTop{0, 0, 0};
};

}  // namespace HRX::UI
