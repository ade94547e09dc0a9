// A switch that is on or off. A click flips it while it is interactable; its graphic (the check mark) is shown
// while it is on; its target graphic is the box, the toggle's look (kinds of toggle that show an off look of
// their own hide it while on); onValueChanged fires with the new state whenever the state changes with notice.
//
// Toggles that name the same group are exclusive: turning one on turns the others off, and unless the group allows
// switching off, the last one that is on stays on when it is clicked or set off. A toggle belongs to its group
// while it is active and enabled. Main thread only.
#pragma once

#include <vector>

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
  HRX_OBJECT(Toggle, Selectable, "platform::Toggle")

 public:
  static void Describe(Type<Toggle>& type);

  Handle<Graphic> graphic;        // shown while on
  Handle<Graphic> targetGraphic;  // the box; the object's own graphic when empty
  // The exclusive group, or none. Set it before the toggle is enabled or through SetGroup; a change made to the
  // field directly is taken up at the next change of state or enable.
  Handle<ToggleGroup> group;
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  void SetGroup(ToggleGroup* newGroup);
  // The target graphic, or the graphic on the toggle's own object when none is set; null without either.
  Graphic* TargetGraphic() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& data) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  // Keeps the registration with a group in step with the `group` field and the toggle's activity.
  void SyncGroup();
  void ShowGraphic();

  bool isOn_ = false;
  Handle<ToggleGroup> registered_;
};

class ToggleGroup : public Behaviour {
  HRX_OBJECT(ToggleGroup, Behaviour, "platform::ToggleGroup")

 public:
  static void Describe(Type<ToggleGroup>& type);

  // Whether every toggle of the group may be off at once.
  bool allowSwitchOff = false;

  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  // The toggles of the group that are on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Without switching off, one toggle is on when the group has any: the first to have joined when none is, the first
  // of those on when several are.
  void EnsureValidState();
  // The toggles that belong to the group now, in the order they joined.
  std::vector<Toggle*> Toggles() const;
  // Adds a toggle to the list (once) or takes it out; a toggle does it itself as it is enabled and disabled.
  void RegisterToggle(Toggle& toggle) { Register(toggle); }
  void UnregisterToggle(Toggle& toggle) { Unregister(toggle); }

 protected:
  void OnFirstFrame() override { EnsureValidState(); }

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);

  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace platform
