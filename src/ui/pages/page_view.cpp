#include "ui/pages/page_view.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/frame_loop.h"
#include "platform/ui/toggle.h"

namespace HRX::UI {

HRX_REGISTER(HRXPageView);

void HRXPageView::Describe(platform::Type<HRXPageView>& type) {
  type.Field("content", &HRXPageView::content)
      .Field("toggleList", &HRXPageView::toggleList)
      .Field("sensitivity", &HRXPageView::sensitivity)
      .Field("smooting", &HRXPageView::smooting)
      .Method("pageTo", [](HRXPageView& self, std::span<const platform::Value> args) {
        self.pageTo(args.empty() ? 0 : platform::ValueTraits<int>::From(args[0]));
        return platform::Value();
      });
}

float HRXPageView::ScrollPosition() const {
  const HRXScrollRect* rect = m_rect.Get();
  return rect ? rect->HorizontalNormalizedPosition() : 0;
}

void HRXPageView::SetScrollPosition(float value) {
  if (HRXScrollRect* rect = m_rect.Get()) rect->SetHorizontalNormalizedPosition(value);
}

void HRXPageView::OnFirstFrame() {
  m_rect = GetComponent<HRXScrollRect>();
  auto* own = Transform().IsUiRect() ? static_cast<platform::UiRect*>(&Transform()) : nullptr;
  platform::UiRect* pages = content.Get();
  if (!own || !pages) return;
  const platform::Vector2 size = own->Size();
  const float width = size.x;
  const std::size_t count = pages->ChildCount();
  pages->SetSizeDelta({width * float(count), size.y});
  const float travel = pages->Size().x - width;
  for (std::size_t i = 0; i < count; ++i) {
    // One page (or pages no wider than the view) cannot scroll: every page sits at the start.
    m_posList.push_back(travel > 0 ? width * float(i) / travel : 0);
    if (const platform::Transform* toggles = toggleList.Get(); toggles && i >= toggles->ChildCount()) AddToggele();
  }
}

void HRXPageView::OnBeginDrag(platform::PointerEventData&) {
  m_isDrag = true;
  m_startDragHorizontal = ScrollPosition();
}

void HRXPageView::OnEndDrag(platform::PointerEventData&) {
  const float p = ScrollPosition();
  const float q = std::clamp(p + (p - m_startDragHorizontal) * sensitivity, 0.0f, 1.0f);
  int nearest = 0;
  for (std::size_t i = 1; i < m_posList.size(); ++i) {
    if (std::fabs(m_posList[i] - q) < std::fabs(m_posList[std::size_t(nearest)] - q)) nearest = int(i);
  }
  m_isDrag = false;
  if (m_posList.empty()) return;
  platform::Handle<HRXPageView> self(this);
  SetPageIndex(nearest);
  if (!self) return;  // the page-change handler may have destroyed the view
  GetIndex(nearest);
  m_targethorizontal = m_posList[std::size_t(nearest)];
  m_startTime = 0;
  m_stopMove = false;
  // The scroll view would coast on after the drag; the glide alone moves the pages now.
  if (HRXScrollRect* rect = m_rect.Get()) rect->StopMovement();
}

void HRXPageView::OnFrame() {
  if (m_isDrag || m_stopMove) return;
  m_startTime += platform::Time::Delta();
  const float t = m_startTime * smooting;
  const float position = ScrollPosition();
  SetScrollPosition(position + (m_targethorizontal - position) * std::clamp(t, 0.0f, 1.0f));
  if (HRXScrollRect* rect = m_rect.Get()) rect->StopMovement();
  if (t >= 1) m_stopMove = true;
}

void HRXPageView::pageTo(int index) {
  if (index < 0 || std::size_t(index) >= m_posList.size()) return;
  SetScrollPosition(m_posList[std::size_t(index)]);
  platform::Handle<HRXPageView> self(this);
  SetPageIndex(index);
  if (self) GetIndex(index);
}

void HRXPageView::SetPageIndex(int index) {
  if (index == m_currentPageIndex) return;
  m_currentPageIndex = index;
  if (!OnPageChanged) return;
  const auto handler = OnPageChanged;  // kept for its call: it may replace itself
  handler(index);
}

void HRXPageView::GetIndex(int index) {
  const platform::Transform* toggles = toggleList.Get();
  if (!toggles || index < 0 || std::size_t(index) >= toggles->ChildCount()) return;
  if (auto* toggle = toggles->GetChild(std::size_t(index)).Owner().GetComponent<platform::Toggle>()) {
    toggle->SetIsOn(true);
  }
}

void HRXPageView::AddToggele() {
  platform::Transform* toggles = toggleList.Get();
  if (!toggles || toggles->ChildCount() == 0) return;
  platform::SceneObject& first = toggles->GetChild(0).Owner();
  // The copy is made and switched off while the first is inactive, so that it never joins an exclusive group
  // switched on (which would turn the first off).
  const bool wasActive = first.ActiveSelf();
  first.SetActive(false);
  platform::SceneObject& made = platform::SceneObject::Clone(first, toggles);
  if (auto* toggle = made.GetComponent<platform::Toggle>()) toggle->SetIsOn(false);
  made.SetActive(wasActive);
  // Back in its place as the first indicator.
  first.SetActive(wasActive);
}

}  // namespace HRX::UI
