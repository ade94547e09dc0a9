// A drop-down: a caption that shows the chosen option and, when the drop-down is clicked, a list of every option
// drawn over the rest of its canvas. The list is a copy of a template that stays hidden: the template holds one item
// (with its text, and optionally an image and a mark shown on the chosen item), and the list gets one copy of the
// item per option, stacked downwards from it. Clicking an item chooses it and closes the list; clicking anywhere
// else closes it through a blocker that covers the canvas under the list. The list and the blocker are the last
// children of the root canvas while the list is open, so nothing draws over them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/render/sprite.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace platform {

class Dropdown : public Selectable, public PointerClickHandler {
  HRX_OBJECT(Dropdown, Selectable, "platform::Dropdown")

 public:
  struct OptionData {
    std::string text;
    Handle<Sprite> image;
  };

  static void Describe(Type<Dropdown>& type);

  Handle<UiRect> templateRect;  // hidden while the drop-down lives
  Handle<UiRect> itemRect;      // the item inside the template
  Handle<Text> captionText;
  Handle<Image> captionImage;
  Handle<Text> itemText;  // inside the item, like the two below
  Handle<Image> itemImage;
  Handle<Graphic> itemCheckmark;
  std::vector<OptionData> options;
  // Fired with the new index when the choice changes.
  Event<int> onValueChanged;

  // The chosen index; 0 without options.
  int Value() const { return value_; }
  // Clamped to the options; fires onValueChanged when it changes.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  // Shows the chosen option in the caption (after the options changed).
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  // The open list, or null.
  SceneObject* List() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnFirstFrame() override;
  void OnDisable() override;

 private:
  int Clamped(int value) const;

  int value_ = 0;
  Handle<SceneObject> list_;
  Handle<SceneObject> blocker_;
};

}  // namespace platform
