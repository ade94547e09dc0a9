// A circular selection plate: the player turns it with a finger or taps one of its buttons, and the sector that
// comes to the top shows its view; a hide button closes the plate and lets the views grow to their full size.
// Sector 1 sits at the top at rest. A tap shows its sector without moving the sector that turning counts from; only
// the end of a drag moves that. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace HRX::UI {

class RollPlate : public platform::Behaviour,
                  public platform::BeginDragHandler,
                  public platform::DragHandler,
                  public platform::EndDragHandler {
  HRX_OBJECT(RollPlate, platform::Behaviour, "HRX::UI::RollPlate")

 public:
  static void Describe(platform::Type<RollPlate>& type);

  std::vector<platform::Handle<platform::SceneObject>> Buttons;  // one per sector, with children "Text" and "Icon"
  std::vector<platform::Handle<platform::SceneObject>> views;    // one per sector
  platform::Vector2 mRollPlateScreenPos{0, 0};                   // the plate's centre in screen pixels
  int mCurrentRollIndex = 0;
  platform::Handle<platform::SceneObject> rollPlate;  // the part that turns
  float PI = 0;
  std::string mButtonName = "Text";
  std::string mButtonIcon = "Icon";
  int mViewCount = 0;
  platform::Vector2 mSmallViewSize{0, 0};  // while the plate is open
  platform::Vector2 mBigViewSize{0, 0};    // after it is hidden
  float mBeginDegree = 0;                  // radians, at the start of a drag
  float mLastDegree = 0;                   // radians, at the last drag step
  int lastIndex = 1;                       // the sector whose view is shown
  platform::Vector2 sizeScale{1, 1};
  platform::Handle<platform::Button> BtnHide;
  int slices = 1;
  float slicesReverse = 1;

  // The pointer's angle about the plate's centre in radians: 0 straight up, growing clockwise.
  float PointerAngle(platform::Vector2 screen) const;
  // The sector a drag from `beginDegree` to `endDegree` ends on, counted from mCurrentRollIndex: whole sectors
  // turned, halves to even.
  int RollIndex(float beginDegree, float endDegree) const;
  // Turns the plate to sector `index` and shows its button label and view in place of the last one's.
  void ShowView(int index);
  void HideRollPlate();

  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;

 protected:
  void OnFirstFrame() override;
  void OnEnable() override;

 private:
  void SetViewSizes(platform::Vector2 size);
};

}  // namespace HRX::UI
