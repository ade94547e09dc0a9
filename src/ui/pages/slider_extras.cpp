/*
 * Switches an object by a threshold and relays drags to a scroll view. The threshold is tested on
 * each call of OnSliderValueChange, made directly or by its registered name; the relay is set up
 * once, on the first frame, and then runs in the listener's callbacks.
 */
#include "ui/pages/slider_extras.h"

#include "toolkit/touch/event_trigger_listener.h"

namespace UI {

HRX_REGISTER(HRXSliderValueChange);
HRX_REGISTER(UIDragScrollView);

void HRXSliderValueChange::Describe(platform::Type<HRXSliderValueChange>& type) {
  type.Field("go", &HRXSliderValueChange::go)
      .Field("activeValue", &HRXSliderValueChange::activeValue)
      .Method("OnSliderValueChange", [](HRXSliderValueChange& self, std::span<const platform::Value> args) {
        self.OnSliderValueChange(args.empty() ? 0 : platform::ValueTraits<float>::From(args[0]));
        return platform::Value();
      });
}

void HRXSliderValueChange::OnSliderValueChange(float value) {
  platform::SceneObject* target = go.Get();
  if (!target) return;
  const bool reached = value >= activeValue;
  // Acts only on a change of state. With activeValue 0.5, a value of 0.5 switches the object on
  // and 0.49 switches it off.
  if (reached != target->ActiveSelf()) target->SetActive(reached);
}

void UIDragScrollView::Describe(platform::Type<UIDragScrollView>& type) { type.Field("esv", &UIDragScrollView::esv); }

void UIDragScrollView::OnFirstFrame() {
  // esv must be set before the first frame; a view assigned later is not connected.
  if (!esv) return;
  auto& listener = HRX::EventTriggerListener::Get(Owner());
  // The callbacks hold this handle, not the component, so changing esv later does not redirect
  // them, and a destroyed view is skipped.
  const platform::Handle<HRX::UI::HRXScrollRect> view = esv;
  listener.AddListener("onDrag", [view](platform::SceneObject*, platform::PointerEventData& data) {
    if (auto* v = view.Get()) v->OnDrag(data);
  });
  listener.AddListener("onBeginDrag", [view](platform::SceneObject*, platform::PointerEventData& data) {
    if (auto* v = view.Get()) v->OnBeginDrag(data);
  });
  listener.AddListener("onEndDrag", [view](platform::SceneObject*, platform::PointerEventData& data) {
    if (auto* v = view.Get()) v->OnEndDrag(data);
  });
}

}  // namespace UI
