/*
 * Runs tabs as toggles whose pages and decorations follow a frame later. A value change reaches
 * OnTabValueChanged, which starts one routine on the tab for each object to switch. Tabs join the
 * group's TabList when enabled and leave it when disabled; lookup by tag and stepping to a
 * neighbour go through that list in order, with mCurTab as the starting point. Switching a toggle
 * can run handlers that destroy tab or group, so the methods hold handles and check them before
 * going on.
 */
#include "ui/pages/tabs.h"

#include <algorithm>

#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::UI {

HRX_REGISTER(HRXTab);
HRX_REGISTER(HRXTabGroup);
HRX_REGISTER(HRXToggle);
HRX_REGISTER(HRXToggleExpand);

using platform::Handle;
using platform::SceneObject;

namespace {

// Holds a handle across the wait, since the object may be destroyed before the next frame; the
// state is also compared only then.
platform::Task<void> SwitchNextFrame(Handle<SceneObject> object, bool active) {
  co_await platform::NextFrame();
  SceneObject* o = object.Get();
  if (o && o->ActiveSelf() != active) o->SetActive(active);
}

// The callback is taken by value, so the coroutine owns it until the next frame.
platform::Task<void> CallNextFrame(std::function<void()> call) {
  co_await platform::NextFrame();
  call();
}

}  // namespace

// ---- tab ----

void HRXTab::Describe(platform::Type<HRXTab>& type) {
  type.Field("TabPage", &HRXTab::TabPage)
      .Field("TabTag", &HRXTab::TabTag)
      .Field("BackGround", &HRXTab::BackGround)
      .Field("Activate", &HRXTab::Activate)
      .Field("DeActivate", &HRXTab::DeActivate)
      .Method("ChangeIsOn", [](HRXTab& self, std::span<const platform::Value> args) {
        // A call without arguments counts as false.
        self.ChangeIsOn(!args.empty() && platform::ValueTraits<bool>::From(args[0]));
        return platform::Value();
      });
}

void HRXTab::OnEnable() {
  Toggle::OnEnable();
  // The object's name stands in for an empty tag, so FindTab can still find the tab.
  if (TabTag.empty()) TabTag = Owner().Name();
  onValueChanged.Add(platform::Bind(this, &HRXTab::OnTabValueChanged));
  if (platform::ToggleGroup* g = group.Get()) {
    // A tab belongs to a tab group; another kind of group is a broken template and leaves the tab on its own.
    if (auto* tabs = dynamic_cast<HRXTabGroup*>(g)) {
      Group = tabs;
      tabs->RegisterTab(this, true);
    }
  }
  // Catches up with changes made while the tab was disabled, when its listener was off and
  // SetActiveNextFrame did nothing. This step leaves the pages in TabPage alone.
  ApplyDecorations(IsOn());
  UpdateTargetGraphic(IsOn());
}

void HRXTab::OnDisable() {
  Toggle::OnDisable();
  // Pairs with the Add in OnEnable; without it, each new enabling would add another binding.
  onValueChanged.Remove(platform::Bind(this, &HRXTab::OnTabValueChanged));
  if (HRXTabGroup* g = Group.Get()) g->UnregisterTab(this, true);
  // Deferred switches end with the tab's activity.
  platform::Routines::StopAll(this);
}

void HRXTab::OnPointerClick(platform::PointerEventData& data) {
  Handle<HRXTab> self(this);
  Toggle::OnPointerClick(data);
  if (!self) return;
  // The group hears of the tab before the click handlers run. Both calls are made even when the
  // click did not change the toggle's value.
  if (HRXTabGroup* g = Group.Get()) g->SetCurTab(this);
  onTabClick.Invoke(this, data);
}

void HRXTab::ChangeIsOn(bool isOn) {
  if (isOn == IsOn()) return;
  Handle<HRXTab> self(this);
  SetIsOn(isOn);
  if (!self) return;
  // IsOn() is read again instead of using `isOn`, because the group or a handler may have left the
  // toggle in another state.
  ApplyDecorations(IsOn());
  UpdateTargetGraphic(IsOn());
}

void HRXTab::RemoveAllTabClickEvent() { onTabClick.Clear(); }

void HRXTab::UpdateTabText(const std::string& activeText, const std::string& deActiveText) {
  if (Activate.empty()) return;
  for (const auto& o : Activate) {
    if (SceneObject* object = o.Get()) {
      if (auto* text = object->GetComponent<HRXText>()) text->SetText(activeText);
    }
  }
  for (const auto& o : DeActivate) {
    if (SceneObject* object = o.Get()) {
      if (auto* text = object->GetComponent<HRXText>()) text->SetText(deActiveText);
    }
  }
}

void HRXTab::OnTabValueChanged(bool isOn) {
  for (const auto& page : TabPage) SetActiveNextFrame(page, isOn);
  // The graphic changes within this call, while pages and decorations wait for the next frame.
  UpdateTargetGraphic(isOn);
  ApplyDecorations(isOn);
}

void HRXTab::ApplyDecorations(bool isOn) {
  for (const auto& o : Activate) SetActiveNextFrame(o, isOn);
  for (const auto& o : DeActivate) SetActiveNextFrame(o, !isOn);
}

void HRXTab::UpdateTargetGraphic(bool isOn) {
  // The target graphic is the off look: hidden while the tab is on.
  if (platform::Graphic* g = TargetGraphic()) g->SetEnabled(!isOn);
}

void HRXTab::SetActiveNextFrame(const Handle<SceneObject>& object, bool active) {
  // The routine belongs to the tab, and OnDisable stops the tab's routines, so none is started
  // while it is inactive.
  if (!object || !IsActiveAndEnabled()) return;
  platform::Routines::Start(this, SwitchNextFrame(object, active));
}

// ---- group ----

void HRXTabGroup::Describe(platform::Type<HRXTabGroup>& type) {
  type.Field("TabList", &HRXTabGroup::TabList)
      .Field("isVertical", &HRXTabGroup::isVertical)
      .Field("Tabs", &HRXTabGroup::Tabs)
      .Field("Pages", &HRXTabGroup::Pages)
      .Method("TurnTabOnByTag", [](HRXTabGroup& self, std::span<const platform::Value> args) {
        self.TurnTabOnByTag(args.empty() ? std::string() : args[0].As<std::string>());
        return platform::Value();
      });
}

std::vector<HRXTab*> HRXTabGroup::LiveTabs() const {
  std::vector<HRXTab*> out;
  for (const auto& h : TabList) {
    if (HRXTab* t = h.Get()) out.push_back(t);
  }
  return out;
}

void HRXTabGroup::RegisterTab(HRXTab* tab, bool registerToggle) {
  if (!tab) return;
  if (registerToggle) RegisterToggle(*tab);
  // Handles of destroyed tabs are swept out first. A tab already listed keeps its place, so the
  // order of a prefilled TabList survives registration.
  std::erase_if(TabList, [](const Handle<HRXTab>& h) { return !h; });
  if (std::none_of(TabList.begin(), TabList.end(), [tab](const auto& h) { return h.Get() == tab; })) {
    TabList.emplace_back(tab);
  }
}

void HRXTabGroup::UnregisterTab(HRXTab* tab, bool unregisterToggle) {
  if (!tab) return;
  if (unregisterToggle) UnregisterToggle(*tab);
  std::erase_if(TabList, [tab](const Handle<HRXTab>& h) { return !h || h.Get() == tab; });
}

void HRXTabGroup::TurnTabOn(HRXTab* tab, std::function<void()> onTurnOn) {
  Handle<HRXTabGroup> self(this);
  // Set before the toggle switches, so handlers run by SetIsOn already find the new current tab. A
  // null tab clears the current one, and onTurnOn is still called a frame later.
  mCurTab = tab;
  if (tab) {
    Handle<HRXTab> turned(tab);
    tab->SetIsOn(true);
    if (self && turned && !TabList.empty()) NotifyToggleOn(*tab);
  }
  if (self && onTurnOn) platform::Routines::Start(this, CallNextFrame(std::move(onTurnOn)));
}

void HRXTabGroup::TurnTabOn(const std::string& tabTag, std::function<void()> onTurnOn) {
  // An unknown tag passes null on: the current tab is cleared and the callback still runs.
  // TurnTabOnByTag changes nothing in that case.
  TurnTabOn(FindTab(tabTag), std::move(onTurnOn));
}

void HRXTabGroup::TurnTabOnByTag(const std::string& tabTag) {
  HRXTab* tab = FindTab(tabTag);
  if (!tab) return;
  TurnTabOn(tab);
}

void HRXTabGroup::SetDefaultTabOn(HRXTab* tab) {
  if (!tab) return;
  // Remembered so that OnFirstFrame can turn the tab on again through TurnTabOn, which also makes
  // it the current tab.
  mDefaultTab = tab;
  tab->SetIsOn(true);
}

void HRXTabGroup::SetDefaultTabOn(const std::string& tabTag) { SetDefaultTabOn(FindTab(tabTag)); }

void HRXTabGroup::AddSingleTabClickEvent(HRXTab* tab, HRXTab::TabClickEvent::Handler handler) {
  if (tab) tab->AddTabClickEvent(std::move(handler));
}

void HRXTabGroup::RemoveSingleTabClickEvent(HRXTab* tab, const HRXTab::TabClickEvent::Handler& handler) {
  if (tab) tab->RemoveTabClickEvent(handler);
}

void HRXTabGroup::AddTabsClickEvent(const HRXTab::TabClickEvent::Handler& handler) {
  // Reaches just the tabs listed now; one registered later does not get the handler.
  for (HRXTab* tab : LiveTabs()) tab->AddTabClickEvent(handler);
}

void HRXTabGroup::RemoveTabsClickEvent(const HRXTab::TabClickEvent::Handler& handler) {
  for (HRXTab* tab : LiveTabs()) tab->RemoveTabClickEvent(handler);
}

HRXTab* HRXTabGroup::FindTab(const std::string& tabTag) const {
  for (HRXTab* tab : LiveTabs()) {
    // With duplicate tags the first tab in list order wins.
    if (tab->TabTag == tabTag) return tab;
  }
  return nullptr;
}

HRXTab* HRXTabGroup::FindNextTab() const {
  const std::vector<HRXTab*> tabs = LiveTabs();
  auto it = std::find(tabs.begin(), tabs.end(), mCurTab.Get());
  if (!mCurTab || it == tabs.end()) return nullptr;
  // Wraps around: in A, B, C the tab after C is A, and a lone tab is its own neighbour. Null comes
  // back when the current tab is missing or not listed.
  return ++it == tabs.end() ? tabs.front() : *it;
}

HRXTab* HRXTabGroup::FindPreviousTab() const {
  const std::vector<HRXTab*> tabs = LiveTabs();
  auto it = std::find(tabs.begin(), tabs.end(), mCurTab.Get());
  if (!mCurTab || it == tabs.end()) return nullptr;
  // The same wrap backwards: before A comes C.
  return it == tabs.begin() ? tabs.back() : *(it - 1);
}

void HRXTabGroup::OnFirstFrame() {
  Handle<HRXTabGroup> self(this);
  ToggleGroup::OnFirstFrame();
  HRXTab* tab = mDefaultTab.Get();
  if (!self || !tab) return;
  // Off first, even as the one tab on, so that turning it on runs its value-change handling.
  const bool allowed = allowSwitchOff;
  // Lifted for this one call so that the group lets its only switched-on tab go off, then put back
  // to the configured value.
  allowSwitchOff = true;
  tab->SetIsOn(false);
  if (!self) return;
  allowSwitchOff = allowed;
  // The handle is read again because handlers of the switch-off may have destroyed the default tab
  // or chosen another.
  if (HRXTab* still = mDefaultTab.Get()) TurnTabOn(still);
}

void HRXTabGroup::OnDisable() {
  ToggleGroup::OnDisable();
  // Drops onTurnOn callbacks that are still waiting for their frame.
  platform::Routines::StopAll(this);
}

// ---- expand ----

void HRXToggleExpand::Describe(platform::Type<HRXToggleExpand>& type) {
  type.Field("ControlChildsOn", &HRXToggleExpand::ControlChildsOn)
      .Field("ControlChildsOff", &HRXToggleExpand::ControlChildsOff)
      .Method("RefreshControlChilds", [](HRXToggleExpand& self, std::span<const platform::Value> args) {
        self.RefreshControlChilds(!args.empty() && platform::ValueTraits<bool>::From(args[0]));
        return platform::Value();
      });
}

void HRXToggleExpand::RefreshControlChilds(bool isOn) {
  for (const auto& r : ControlChildsOn) {
    if (platform::UiRect* rect = r.Get(); rect && rect->Owner().ActiveSelf() != isOn) rect->Owner().SetActive(isOn);
  }
  for (const auto& r : ControlChildsOff) {
    // This list mirrors the other: with isOn true, an object that is still active is switched off.
    // Objects already in the right state are left alone.
    if (platform::UiRect* rect = r.Get(); rect && rect->Owner().ActiveSelf() == isOn) rect->Owner().SetActive(!isOn);
  }
}

}  // namespace HRX::UI
