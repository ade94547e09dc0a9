// A pager over a horizontal framework scroll view on the same object: the pages are the children of the content,
// each as wide as the view. When a drag ends the view glides to the nearest page (pushed further along the drag by
// `sensitivity`), reports the page change and keeps a row of indicator toggles in step. The scroll view does the
// dragging; the pager only hears the begin and the end of each drag. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/event_system.h"
#include "toolkit/widgets/hrx_controls.h"

namespace HRX::UI {

class HRXPageView : public platform::Behaviour, public platform::BeginDragHandler, public platform::EndDragHandler {
  HRX_OBJECT(HRXPageView, platform::Behaviour, "HRX::UI::HRXPageView")

 public:
  static void Describe(platform::Type<HRXPageView>& type);

  platform::Handle<platform::UiRect> content;     // parent of the pages
  platform::Handle<platform::Transform> toggleList;  // parent of the indicator toggles; optional
  std::function<void(int)> OnPageChanged;         // the new page index, on every change
  float sensitivity = 0;                          // how far the drag's own movement is extrapolated
  float smooting = 4;                             // the glide ends after 1 / smooting seconds

  // Jumps to the page at once (a glide in progress goes on) and switches its toggle on; nothing for an index
  // outside the pages.
  void pageTo(int index);
  // Switches on the indicator toggle that is child `index` of toggleList.
  void GetIndex(int index);
  // Clones the first indicator toggle into toggleList, switched off.
  void AddToggele();

  int CurrentPageIndex() const { return m_currentPageIndex; }
  const std::vector<float>& PagePositions() const { return m_posList; }
  bool IsGliding() const { return !m_isDrag && !m_stopMove; }

  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void SetPageIndex(int index);
  float ScrollPosition() const;
  void SetScrollPosition(float value);

  int m_currentPageIndex = -1;
  bool m_isDrag = false;
  std::vector<float> m_posList;  // normalised scroll position of each page
  platform::Handle<HRXScrollRect> m_rect;
  float m_startDragHorizontal = 0;
  float m_startTime = 0;  // seconds since the glide began
  bool m_stopMove = true;
  float m_targethorizontal = 0;
};

}  // namespace HRX::UI
