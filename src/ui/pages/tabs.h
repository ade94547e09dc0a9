// Tabbed screens. HRXTab is a toggle that shows its pages and decorations while it is on and hides them while off,
// one frame after its state changes; HRXTabGroup is the toggle group that keeps one tab on, knows the current tab,
// finds tabs by tag and hands click handlers to its tabs. HRXToggle is the framework's plain toggle;
// HRXToggleExpand shows one set of objects and hides another by a toggle's state. Main thread only; the deferred
// switches and the turn-on callback are routines of the tab or the group and end with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"

namespace HRX::UI {

class HRXTabGroup;

class HRXTab : public platform::Toggle {
  HRX_OBJECT(HRXTab, platform::Toggle, "HRX::UI::HRXTab")

 public:
  static void Describe(platform::Type<HRXTab>& type);

  using PointerTabFunc = std::function<void(HRXTab*, platform::PointerEventData&)>;
  using TabClickEvent = platform::Event<HRXTab*, platform::PointerEventData&>;

  std::vector<platform::Handle<platform::SceneObject>> TabPage;  // shown while on
  std::string TabTag;                                             // the object's name when left empty
  platform::Handle<HRXTabGroup> Group;                            // the group the tab registered with
  platform::Handle<platform::Image> BackGround;                   // for the template; not read here
  TabClickEvent onTabClick;
  std::vector<platform::Handle<platform::SceneObject>> Activate;    // shown while on
  std::vector<platform::Handle<platform::SceneObject>> DeActivate;  // shown while off

  // Writes the state when it differs (with the value change), then the decorations and the target graphic.
  void ChangeIsOn(bool isOn);
  void AddTabClickEvent(TabClickEvent::Handler handler) { onTabClick.Add(std::move(handler)); }
  void RemoveTabClickEvent(const TabClickEvent::Handler& handler) { onTabClick.Remove(handler); }
  void RemoveAllTabClickEvent();
  // The localized text widget of every Activate object gets `activeText`, of every DeActivate one `deActiveText`.
  void UpdateTabText(const std::string& activeText, const std::string& deActiveText);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(platform::PointerEventData& data) override;

 private:
  void OnTabValueChanged(bool isOn);
  void ApplyDecorations(bool isOn);
  void UpdateTargetGraphic(bool isOn);
  void SetActiveNextFrame(const platform::Handle<platform::SceneObject>& object, bool active);
};

class HRXTabGroup : public platform::ToggleGroup {
  HRX_OBJECT(HRXTabGroup, platform::ToggleGroup, "HRX::UI::HRXTabGroup")

 public:
  static void Describe(platform::Type<HRXTabGroup>& type);

  std::vector<platform::Handle<HRXTab>> TabList;  // registration order
  bool isVertical = true;                         // for the template; not read here
  platform::Handle<platform::SceneObject> Tabs;   // for the template; not read here
  platform::Handle<platform::SceneObject> Pages;  // for the template; not read here

  HRXTab* CurTab() const { return mCurTab.Get(); }
  void SetCurTab(HRXTab* tab) { mCurTab = tab; }
  HRXTab* DefaultTab() const { return mDefaultTab.Get(); }

  void RegisterTab(HRXTab* tab, bool registerToggle);
  void UnregisterTab(HRXTab* tab, bool unregisterToggle);
  // Makes the tab current and turns it on, the others off; `onTurnOn` is called one frame later.
  void TurnTabOn(HRXTab* tab, std::function<void()> onTurnOn = {});
  // The same for the first tab of that tag; with none the current tab is cleared and the callback still runs.
  void TurnTabOn(const std::string& tabTag, std::function<void()> onTurnOn);
  // The first tab of that tag becomes current and turns on; nothing without a match. No callback.
  void TurnTabOnByTag(const std::string& tabTag);
  // The tab turned on when the group starts.
  void SetDefaultTabOn(HRXTab* tab);
  void SetDefaultTabOn(const std::string& tabTag);
  void AddSingleTabClickEvent(HRXTab* tab, HRXTab::TabClickEvent::Handler handler);
  void RemoveSingleTabClickEvent(HRXTab* tab, const HRXTab::TabClickEvent::Handler& handler);
  void AddTabsClickEvent(const HRXTab::TabClickEvent::Handler& handler);
  void RemoveTabsClickEvent(const HRXTab::TabClickEvent::Handler& handler);
  // The tab after (before) the current one, wrapping round; null when the current tab is not listed.
  HRXTab* FindNextTab() const;
  HRXTab* FindPreviousTab() const;
  void SubTab(int index) {}

  HRXTab* FindTab(const std::string& tabTag) const;

 protected:
  void OnFirstFrame() override;
  void OnDisable() override;

 private:
  std::vector<HRXTab*> LiveTabs() const;

  platform::Handle<HRXTab> mCurTab;
  platform::Handle<HRXTab> mDefaultTab;
};

class HRXToggle : public platform::Toggle {
  HRX_OBJECT(HRXToggle, platform::Toggle, "HRX::UI::HRXToggle")
};

class HRXToggleExpand : public platform::Behaviour {
  HRX_OBJECT(HRXToggleExpand, platform::Behaviour, "HRX::UI::HRXToggleExpand")

 public:
  static void Describe(platform::Type<HRXToggleExpand>& type);

  std::vector<platform::Handle<platform::UiRect>> ControlChildsOn;   // active while on
  std::vector<platform::Handle<platform::UiRect>> ControlChildsOff;  // active while off

  // Bound to a toggle's value change in a template.
  void RefreshControlChilds(bool isOn);
};

}  // namespace HRX::UI
