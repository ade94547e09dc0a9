// Small components for screens built in templates: an accordion of drop-down lists, a drop-down button, a gift
// button with a turning arrow, a draggable panel kept inside its canvas, the localization key of an image and a
// strip of main-menu buttons. Each wires itself to the UI in its first frame. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace HRX::UI {

// Lists that open one at a time: list i opens with its drop-down button and closes with its hide-up button. The
// three lists are index-aligned and of one length, and the default index is one of theirs (else the first frame
// raises IndexError and nothing is wired).
class DropDownList : public platform::Behaviour {
  HRX_OBJECT(DropDownList, platform::Behaviour, "HRX::UI::DropDownList")

 public:
  static void Describe(platform::Type<DropDownList>& type);

  std::vector<platform::Handle<platform::SceneObject>> btnDropDowns;
  std::vector<platform::Handle<platform::SceneObject>> listViews;
  std::vector<platform::Handle<platform::SceneObject>> btnHideUps;
  std::int32_t defaultListViewIndex = 0;
  std::int32_t currentActiveIndex = -1;  // -1 while no list is open

  // Closes the open list, if any, and opens list i.
  void OpenList(int i);
  void CloseList(int i);

 protected:
  void OnFirstFrame() override;
};

// A button that shows and hides a list: the first click shows it, the next hides it, and so on.
class BtnDropDown : public platform::Behaviour {
  HRX_OBJECT(BtnDropDown, platform::Behaviour, "HRX::UI::BtnDropDown")

 public:
  static void Describe(platform::Type<BtnDropDown>& type);

  bool mIsHiden = true;  // the list is hidden
  platform::Handle<platform::SceneObject> ListView;

  void OnClick();
  // Shows or hides the list without touching the flag, so the next click acts on the flag as it was.
  void ListShowControl(bool showOrHide);

 protected:
  void OnFirstFrame() override;
};

// A gift button whose arrow (the scene object named "IconArrow") turns half round at each click; without the arrow
// clicks change nothing.
class BtnGiftController : public platform::Behaviour {
  HRX_OBJECT(BtnGiftController, platform::Behaviour, "HRX::UI::BtnGiftController")

 public:
  static constexpr const char* kArrowName = "IconArrow";

  platform::Handle<platform::Button> _button;
  platform::Handle<platform::Transform> _arrowTransform;

  void OnClick();

 protected:
  void OnFirstFrame() override;
};

// A panel that follows a drag and stays inside its canvas: once its edge passes the canvas's edge it sticks there
// while the pointer stays beyond, and follows again once the pointer comes back.
class DragHandler : public platform::Behaviour,
                    public platform::BeginDragHandler,
                    public platform::DragHandler,
                    public platform::EndDragHandler {
  HRX_OBJECT(DragHandler, platform::Behaviour, "HRX::UI::DragHandler")

 public:
  platform::Vector2 pointerOffset{0, 0};  // the press point in the panel's own rect space
  platform::Handle<platform::UiRect> canvasRectTransform;
  platform::Handle<platform::UiRect> panelRectTransform;
  bool clampedToLeft = false;
  bool clampedToRight = false;
  bool clampedToTop = false;
  bool clampedToBottom = false;

  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override {}

 protected:
  void OnFirstFrame() override;

 private:
  void UpdateClampFlags();
  const platform::Camera* EventCamera() const;
};

// The localization key of an image; read by the game logic.
class ImageIndex : public platform::Behaviour {
  HRX_OBJECT(ImageIndex, platform::Behaviour, "HRX::UI::ImageIndex")

 public:
  static void Describe(platform::Type<ImageIndex>& type) {
    type.Field("LocalizationIndex", &ImageIndex::LocalizationIndex);
  }

  std::string LocalizationIndex;
};

// A strip of main-menu buttons with one selected: selecting another plays the reverse clip on the one selected
// before and the forward clip on the new one. A clip plays through the entry's animation component: the first
// component of the entry whose type describes a method "Play" taking the clip's name.
class UIMainMenuTest : public platform::Behaviour {
  HRX_OBJECT(UIMainMenuTest, platform::Behaviour, "HRX::UI::UIMainMenuTest")

 public:
  static void Describe(platform::Type<UIMainMenuTest>& type);

  std::vector<platform::Handle<platform::SceneObject>> disable;  // the entries, each with a button
  std::int32_t defualtIndex = 0;                                 // not read
  std::int32_t index = 0;                                        // the entry selected
  std::string animName = "MainMenuBtnAnim";
  std::string animName1 = "MainMenuBtnAnimReverse";

  // Selects entry i; nothing when it is selected already.
  void Show(int i);
  void ChangeIndex(int id) { Show(id); }

 protected:
  void OnFirstFrame() override;

 private:
  void Play(int entry, const std::string& clip);
};

}  // namespace HRX::UI
