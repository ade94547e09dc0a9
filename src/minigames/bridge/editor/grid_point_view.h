// The handle of a grid point on the HUD's world overlay: it shows whether the point is the player's (yellow) or an
// anchor (red, with a turning mark while nothing is attached), and turns a touch into a gesture through a small
// machine: a drag draws a member, a long press on a player's point picks it up to move it, a release ends either,
// a tap is handed on for double-tap deletion. A press on one handle ends the gesture of every other. Pooled and
// owned by its grid point. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/bridge/grid/grid_point.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

class GridPointView : public ZelG::ZelBehaviour,
                      public platform::PointerDownHandler,
                      public platform::PointerUpHandler,
                      public platform::PointerClickHandler,
                      public platform::BeginDragHandler,
                      public platform::DragHandler {
  HRX_OBJECT(GridPointView, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::GridPointView")

 public:
  static void Describe(platform::Type<GridPointView>& type);
  using Fsm = ZelG::Fsm::NFsm<std::string, std::string>;
  static constexpr platform::Color kPlayerPoint{1, 0.92156863f, 0.015686275f, 1};
  static constexpr platform::Color kAnchorPoint{1, 0, 0, 1};
  static constexpr float kPressAfter = 0.25f;
  static constexpr float kHoldLongAt = 1.1f;
  static constexpr float kRingThreshold = 0.35f;
  static constexpr float kRingHidden = 3;
  static constexpr float kMoveOffset = 0.04f;

  platform::Handle<platform::Image> pointImg;
  platform::Handle<platform::Image> rotateImg;
  platform::Handle<GridPoint> gridPoint;
  float timer = 0;
  float pressingTimer = 0;
  std::optional<platform::PointerEventData> eventData;
  std::unique_ptr<Fsm> fsm;

  std::string curState() const { return fsm ? fsm->State() : std::string(); }
  void Bind(GridPoint* point);
  void SetRoate(bool isRotate);
  // Fires the trigger when the state permits it.
  void TryFire(const std::string& trigger);

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData&) override {}

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void MakeFsm();
  void Enter(const std::string& state);
  void HideRing();
  std::vector<std::string> queued_;
  bool firing_ = false;
};

}  // namespace RaruzaDevi::QoVedeRedodu::UI
