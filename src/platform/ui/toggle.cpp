/*
 * Keeps each toggle's state, its graphic and its group's list in step. State changes asked of a
 * toggle run through Set, which first settles the registration, may refuse to switch off the last
 * one on, and then has the group turn the others off. Handlers run in the middle of this and may
 * change or destroy toggles and groups, hence the handles and copied lists.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace platform {

HRX_REGISTER(Toggle);
HRX_REGISTER(ToggleGroup);

void Toggle::Describe(Type<Toggle>& type) {
  type.Field("graphic", &Toggle::graphic)
      .Field("targetGraphic", &Toggle::targetGraphic)
      .Field("group", &Toggle::group)
      .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOn)
      .Method("SetIsOnWithoutNotify", [](Toggle& self, std::span<const Value> args) {
        // A call without arguments counts as off here, while SetAllTogglesOff below takes a
        // missing argument as true.
        self.SetIsOnWithoutNotify(!args.empty() && ValueTraits<bool>::From(args[0]));
        return Value();
      });
}

Graphic* Toggle::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
  group = newGroup;
  SyncGroup();
  // Joining a group while on makes this the one that is on.
  if (ToggleGroup* g = registered_.Get(); g && isOn_ && g->IsActiveAndEnabled()) g->NotifyToggleOn(*this);
}

void Toggle::SyncGroup() {
  // An inactive toggle wants no group, so it leaves its list even though the field still names
  // one.
  ToggleGroup* want = IsActiveAndEnabled() ? group.Get() : nullptr;
  if (registered_.Get() == want) return;
  if (ToggleGroup* old = registered_.Get()) old->Unregister(*this);
  registered_ = want;
  if (want) want->Register(*this);
}

void Toggle::OnEnable() {
  SyncGroup();
  ShowGraphic();
  // Registration has to come first, as registered_ is what is asked here. A toggle enabled while
  // on turns off the others already in the group, with their events.
  if (ToggleGroup* g = registered_.Get(); g && isOn_ && g->IsActiveAndEnabled()) g->NotifyToggleOn(*this);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* old = registered_.Get()) old->Unregister(*this);
  // The state is kept, so a toggle disabled while on claims its group again when it is next
  // enabled.
  registered_ = {};
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
  // Done before the early return, so a changed group field is taken up even when the state stays
  // the same.
  SyncGroup();
  ToggleGroup* g = registered_.Get();
  const bool grouped = g && g->IsActiveAndEnabled();
  if (isOn_ == on) return;
  if (!on && grouped && !g->allowSwitchOff) {
    const auto others = g->ActiveToggles();
    // ActiveToggles includes this toggle, so only a different one counts. With A alone on,
    // switching A off ends here and fires nothing.
    if (std::none_of(others.begin(), others.end(), [this](Toggle* t) { return t != this; })) return;
  }
  // Stored before any handler runs, so handlers of the others already see this toggle on; their
  // events come before its own.
  isOn_ = on;
  ShowGraphic();
  Handle<Toggle> self(this);
  if (on && grouped) g->NotifyToggleOn(*this, notify);
  // A handler of the others may have destroyed this one.
  if (notify && self) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

// ---- group ----

void ToggleGroup::Describe(Type<ToggleGroup>& type) {
  type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("AnyTogglesOn", [](ToggleGroup& self, std::span<const Value>) { return Value(self.AnyTogglesOn()); })
      .Method("SetAllTogglesOff", [](ToggleGroup& self, std::span<const Value> args) {
        self.SetAllTogglesOff(args.empty() || ValueTraits<bool>::From(args[0]));
        return Value();
      });
}

void ToggleGroup::Register(Toggle& toggle) {
  const bool known = std::any_of(toggles_.begin(), toggles_.end(), [&](const auto& h) { return h.Get() == &toggle; });
  if (!known) toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // Handles of destroyed toggles are swept out along the way.
  std::erase_if(toggles_, [&](const auto& h) { return !h || h.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_) {
    if (Toggle* t = h.Get()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // Over a copy: a handler may change the group.
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const auto& h : members) {
    Toggle* other = h.Get();
    if (!other || other == &toggle || !other->isOn_) continue;
    // Written directly rather than through Set, so allowSwitchOff is not consulted. The event
    // comes last because its handler may destroy this member; the next turn reads its handle
    // afresh.
    other->isOn_ = false;
    other->ShowGraphic();
    if (sendCallback) other->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out = Toggles();
  std::erase_if(out, [](Toggle* t) { return !t->IsOn(); });
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : Toggles()) {
    if (t->IsOn()) return t;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allowed = allowSwitchOff;
  // Lifted for the loop, as Set would otherwise refuse to turn off the last toggle that is on.
  allowSwitchOff = true;
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const auto& h : members) {
    if (Toggle* t = h.Get()) t->Set(false, sendCallback);
  }
  // A handler may have destroyed the group.
  if (!IsDestroyed()) allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff) return;
  const std::vector<Toggle*> members = Toggles();
  if (members.empty()) return;
  Toggle* first = GetFirstActiveToggle();
  if (!first) {
    members.front()->SetIsOn(true);
    return;
  }
  // With A off and B and C on, B stays on and C is turned off.
  NotifyToggleOn(*first);
}

}  // namespace platform
