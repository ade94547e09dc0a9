/*
 * Extends the engine's controls by overriding their event, frame and mesh hooks around the base
 * version. A scroll rect's drag goes to the base view, then, with handleDrag off, to a handler
 * higher up, and last to the stored callback. A container item keeps one selected flag, and the
 * visibility of its three child lists is set from it at creation and on each click. The fitter and
 * the skewed image build on what their base class has just produced.
 */
#include "toolkit/widgets/hrx_controls.h"

#include <algorithm>

#include "toolkit/touch/event_trigger_listener.h"

namespace HRX::UI {

HRX_REGISTER(HRXButton);
HRX_REGISTER(HRXDropdown);
HRX_REGISTER(HRXMask);
HRX_REGISTER(HRXRectMask2D);
HRX_REGISTER(HRXScrollBar);
HRX_REGISTER(HRXScrollRect);
HRX_REGISTER(HRXSlider);
HRX_REGISTER(HRXContentSizeFitter);
HRX_REGISTER(HRXContainerItem);
HRX_REGISTER(UISkewImage);

namespace {

// The nearest object above `object` with an active handler H.
template <typename H>
platform::SceneObject* HandlerAbove(platform::SceneObject& object) {
  // The search begins at the parent because the object itself handles the same event and must not
  // be handed its own drag again.
  platform::Transform* parent = object.Transform().Parent();
  return parent ? platform::EventSystem::FindHandler<H>(&parent->Owner()) : nullptr;
}

}  // namespace

// ---- HRXScrollRect ----

void HRXScrollRect::Describe(platform::Type<HRXScrollRect>& type) {
  type.Field("handleDrag", &HRXScrollRect::handleDrag);
}

void HRXScrollRect::OnBeginDrag(platform::PointerEventData& data) {
  platform::Handle<HRXScrollRect> self(this);
  platform::ScrollRect::OnBeginDrag(data);
  isDrag = true;
  if (!handleDrag) {
    platform::EventSystem::Execute<platform::BeginDragHandler>(
        HandlerAbove<platform::BeginDragHandler>(Owner()), [&](auto& h) { h.OnBeginDrag(data); });
  }
}

void HRXScrollRect::OnDrag(platform::PointerEventData& data) {
  platform::Handle<HRXScrollRect> self(this);
  platform::ScrollRect::OnDrag(data);
  isDrag = true;
  if (!handleDrag) {
    platform::EventSystem::Execute<platform::DragHandler>(HandlerAbove<platform::DragHandler>(Owner()),
                                                          [&](auto& h) { h.OnDrag(data); });
  }
  // The base view or the enclosing handler may have destroyed this object by now, so the member
  // callback is read only while the handle still resolves.
  if (!self) return;
  // A copy: the callback may replace itself.
  if (DragCallback callback = onDrag_) callback(data);
}

void HRXScrollRect::OnEndDrag(platform::PointerEventData& data) {
  platform::Handle<HRXScrollRect> self(this);
  platform::ScrollRect::OnEndDrag(data);
  // Cleared before forwarding and before the callback, so both see the drag as over.
  isDrag = false;
  if (!handleDrag) {
    platform::EventSystem::Execute<platform::EndDragHandler>(HandlerAbove<platform::EndDragHandler>(Owner()),
                                                             [&](auto& h) { h.OnEndDrag(data); });
  }
  if (!self) return;
  if (DragCallback callback = onEndDrag_) callback(data);
}

// ---- HRXSlider ----

void HRXSlider::OnPointerDown(platform::PointerEventData& data) {
  // Raised on the press and ahead of the base handler: a press without movement also counts as a
  // drag until OnPointerUp.
  isDrag = true;
  platform::Slider::OnPointerDown(data);
  onPointDown.Invoke();
}

void HRXSlider::OnDrag(platform::PointerEventData& data) {
  platform::Slider::OnDrag(data);
  onDrag.Invoke();
}

void HRXSlider::OnPointerUp(platform::PointerEventData&) {
  isDrag = false;
  onPointUp.Invoke();
}

void HRXSlider::OnSelect(platform::BaseEventData& data) {
  platform::Slider::OnSelect(data);
  onSelect.Invoke();
}

// ---- HRXContentSizeFitter ----

void HRXContentSizeFitter::OnLateFrame() {
  platform::ContentSizeFitter::OnLateFrame();
  if (!Transform().IsUiRect()) return;
  const platform::Vector2 size = static_cast<platform::UiRect&>(Transform()).Size();
  // lastSize_ starts at -1 by -1, so the first real size passes. Later only a change does: growing
  // from 100x20 to 120x20 refits the parent once, and the next frame returns here.
  if (size == lastSize_) return;
  lastSize_ = size;
  platform::Transform* parent = Transform().Parent();
  if (!parent || !parent->IsUiRect()) return;
  // The parent's own fitting follows now rather than a frame later.
  if (auto* fitter = parent->Owner().GetComponent<platform::ContentSizeFitter>(); fitter && fitter->IsActiveAndEnabled()) {
    fitter->SetLayoutImmediate();
  }
}

// ---- HRXContainerItem ----

void HRXContainerItem::Describe(platform::Type<HRXContainerItem>& type) {
  type.Field("ControlChildsOn", &HRXContainerItem::ControlChildsOn)
      .Field("ControlChildsOff", &HRXContainerItem::ControlChildsOff)
      .Field("ControlChilds", &HRXContainerItem::ControlChilds)
      .Field("m_Selected", &HRXContainerItem::m_Selected);
}

void HRXContainerItem::OnCreate() {
  // Only ControlChilds decides: one active child among several is enough, and Apply then shows
  // them all. A flag that is already set stays set.
  for (const auto& child : ControlChilds) {
    if (platform::UiRect* rect = child.Get(); rect && rect->Owner().ActiveSelf()) m_Selected = true;
  }
  Apply();
  if (auto* listener = Owner().GetComponent<EventTriggerListener>()) {
    listener->AddListener("onClick", platform::Bind(this, &HRXContainerItem::Click));
  }
}

// Handles whose object is gone are skipped. The off list is applied last, so an object that is
// also in another list ends up following the off list.
void HRXContainerItem::Apply() {
  const auto show = [](const std::vector<platform::Handle<platform::UiRect>>& list, bool active) {
    for (const auto& entry : list) {
      if (platform::UiRect* rect = entry.Get()) rect->Owner().SetActive(active);
    }
  };
  show(ControlChilds, m_Selected);
  show(ControlChildsOn, m_Selected);
  show(ControlChildsOff, !m_Selected);
}

void HRXContainerItem::Click(platform::SceneObject*, platform::PointerEventData&) {
  m_Selected = !m_Selected;
  Apply();
}

// Compares live pointers: rect is not null, so emptied handles never match and stay, while
// repeated entries of the child all go. Its active state is left alone.
void HRXContainerItem::RemoveControlChild(platform::SceneObject& go) {
  if (!go.Transform().IsUiRect()) return;
  auto* rect = static_cast<platform::UiRect*>(&go.Transform());
  for (auto* list : {&ControlChildsOn, &ControlChildsOff, &ControlChilds}) {
    std::erase_if(*list, [&](const platform::Handle<platform::UiRect>& h) { return h.Get() == rect; });
  }
}

// ---- UISkewImage ----

void UISkewImage::Describe(platform::Type<UISkewImage>& type) {
  type.Property("OffsetLeftButtom", &UISkewImage::OffsetLeftButtom, &UISkewImage::SetOffsetLeftButtom)
      .Property("OffsetRightButtom", &UISkewImage::OffsetRightButtom, &UISkewImage::SetOffsetRightButtom)
      .Property("OffsetLeftTop", &UISkewImage::OffsetLeftTop, &UISkewImage::SetOffsetLeftTop)
      .Property("OffsetRightTop", &UISkewImage::OffsetRightTop, &UISkewImage::SetOffsetRightTop);
}

platform::Vector3 UISkewImage::GetOffsetVector(std::int32_t corner) const {
  switch (corner) {
    case 0: return offsetLeftButtom;
    case 1: return offsetLeftTop;
    case 2: return offsetRightTop;
    default: return offsetRightButtom;
  }
}

void UISkewImage::PopulateMesh(platform::VertexHelper& mesh) const {
  // The mesh may already hold vertices; counting from here moves only those the base image adds.
  const std::size_t first = mesh.VertexCount();
  platform::RawImage::PopulateMesh(mesh);
  auto& vertices = mesh.MutableVertices();
  // The quad is built bottom-left, bottom-right, top-right, top-left.
  constexpr std::int32_t kCornerOfVertex[] = {0, 3, 2, 1};
  for (std::size_t i = first; i < vertices.size(); ++i) {
    // With 4 earlier vertices, i = 7 gives n = 3, the top-left vertex; the table turns that into
    // corner 1 and so offsetLeftTop.
    const std::size_t n = i - first;
    vertices[i].position += GetOffsetVector(n < 4 ? kCornerOfVertex[n] : 3);
  }
}

}  // namespace HRX::UI
