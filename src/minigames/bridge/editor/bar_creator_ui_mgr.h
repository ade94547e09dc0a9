// The bridge editor's drawing gesture: a drag that starts on a grid point draws a member of the selected material
// to the snapped cell under a virtual cursor (raised above the finger), clamped to the material's reach, with a
// preview of every member a release would build (the one to the start point, and with auto-connect the nearby
// points it could reach) and the cost they would add. A release builds what passes the checks (a free cell, no
// crossing of ground or points, no member along an attached one, no pair twice), registers a new end point, repairs
// overlaps and takes an undo snapshot. Its other gestures: a long press picks a player-made point up and the drag
// moves it to a free cell within its members' reach (the cells it may take shown around it), a double tap deletes
// a member, a drag on the editor surface pans the view and two fingers (or Q held with the mouse moved) zoom it.
// The handles of the grid points recognise the point gestures and call in here; the full-screen editor surface
// below them hands its taps and drags to this component. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "minigames/bridge/editor/supports_mgr.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/event_system.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/image.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

class GridPointView;

// The overlay of one member a release would build: red where it is refused, the material's colour where it would
// be built, faint white where auto-connect is off.
class SupportPreviewView : public ZelG::ZelBehaviour {
  HRX_OBJECT(SupportPreviewView, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::SupportPreviewView")

 public:
  static void Describe(platform::Type<SupportPreviewView>& type);
  static constexpr const char* kPool = "SupportPreview";
  static constexpr platform::Color kRefused{1, 0, 0, 0.52f};
  static constexpr platform::Color kNotAuto{1, 1, 1, 0.3f};

  platform::Handle<GridPoint> fromPoint;
  platform::Handle<GridPoint> toPoint;
  platform::Handle<platform::Image> img;   // plain style
  platform::Handle<platform::Image> img2;  // material style
  platform::Handle<platform::Image> curImg;
  float canvasScaler = 1;

  void Bind(GridPoint& from, GridPoint& to, bool canAdd, bool isAutoOn, platform::Color color);

 protected:
  void OnLateFrame() override;
};

// One cell a moved point may take, faded with its distance from the point.
class CanMovePreviewView : public ZelG::ZelBehaviour {
  HRX_OBJECT(CanMovePreviewView, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::CanMovePreviewView")

 public:
  static void Describe(platform::Type<CanMovePreviewView>& type);
  static constexpr const char* kPool = "CanMovePreview";
  platform::Handle<platform::Image> img;
};

// The ring that fills under a held player-made point until it is picked up.
class PressProgressView : public ZelG::ZelBehaviour {
  HRX_OBJECT(PressProgressView, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::UI::PressProgressView")

 public:
  static void Describe(platform::Type<PressProgressView>& type);
  static constexpr const char* kPool = "PressProgressView";
  platform::Handle<platform::FilledImage> ProgressImage;

  // 0 empty, 1 full.
  void SetProgress(float progress);
};

class BarCreatorUIMgr : public ZelG::ZelBehaviourSingleton<BarCreatorUIMgr>,
                        public platform::PointerClickHandler,
                        public platform::DragHandler {
  using SingletonBase = ZelG::ZelBehaviourSingleton<BarCreatorUIMgr>;
  HRX_OBJECT(BarCreatorUIMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::UI::BarCreatorUIMgr")

 public:
  static void Describe(platform::Type<BarCreatorUIMgr>& type);
  static constexpr std::uint32_t kPointBlockMask = 0x8400;   // layers 10 and 15
  static constexpr std::uint32_t kNearbyBlockMask = 0xE400;  // layers 10, 13, 14 and 15
  static constexpr float kPlaneZ = -3.3f;
  static constexpr float kDrawOffset = 0.01f;  // of the screen height
  static constexpr float kCursorFollow = 0.85f;
  static constexpr float kReachFallback = 0.5f;
  static constexpr float kNearbyInset = 0.75f;
  static constexpr float kSameSquared = 9.99999944e-11f;
  // Move targets: columns -5 ... 5 and rows -5 ... 4 around the point.
  static constexpr int kMoveFirstColumn = -5, kMoveLastColumn = 5, kMoveFirstRow = -5, kMoveLastRow = 4;
  static constexpr float kMoveFade = 26;                     // squared cells at which a target has faded out
  static constexpr float kRingFrom = 0.35f, kRingTo = 1.1f;  // seconds of the press the ring fills over
  static constexpr float kDoubleTapSeconds = 0.35f;
  static constexpr float kTapRadius = 0.4f;  // world units around the tapped cell
  static constexpr const char* kDeleteEffect = "CartoonyFightAction2";
  static constexpr float kPanRate = -500;  // against the finger, per screen width and second
  static constexpr float kPinchRate = 0.15f;
  static constexpr float kMouseZoomRate = 0.5f;
  // The shader of `gridMat`, registered when the editor first runs: grid lines and the reach circle.
  static constexpr const char* kGridShader = "QoVedeRedodu/Grid";

  platform::Vector2 cursorPos{0, 0};
  std::vector<platform::Handle<Supports>> supportToClick;
  int clickCount = 0;
  float clickTimer = 0;
  platform::Handle<platform::Camera> mainCam;
  bool isAutoConnect = true;
  std::shared_ptr<ZelG::ZelReferObject> curPrefab;
  platform::Handle<platform::Transform> barParent;
  platform::Handle<platform::SceneObject> bgImg;
  platform::Handle<platform::SceneObject> bgImg2;
  platform::Handle<platform::Material> gridMat;
  platform::Handle<platform::Graphic> surface;  // the editor surface's own image, faded by the grid switch
  bool isCreating = false;
  bool isMoving = false;
  platform::Handle<GridPoint> curStartPoint;
  platform::Handle<GridPoint> curEndPoint;
  platform::Vector2 startPosition{0, 0};
  float maxLength = 0;
  bool canConnectNearBy = false;
  std::vector<platform::Handle<GridPointView>> gridPointViews;
  std::vector<platform::Handle<SupportPreviewView>> supportPreviewViews;
  std::vector<platform::Handle<CanMovePreviewView>> canMovePreviewViews;
  // The gesture's pointer: its per-frame movement drives the cursor while it is down.
  std::optional<int> evtdt;
  platform::Handle<PressProgressView> pv;
  platform::Vector2 startMoveGridPos{0, 0};
  platform::Vector3 curPos{0, 0, 0};
  float initialDistance = 0;        // pixels between the fingers when the pinch began
  float initialScale = 0;           // field of view when the zoom began, degrees
  platform::Vector2 initPos{0, 0};  // mouse position when Q went down

  void StartCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, float offset);
  void EndCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, bool forceEnd, bool changePos);
  void OnPointerDownGridPointView(GridPointView& view, const platform::PointerEventData& pointerEvent);
  void OnPointerUpGridPointView(GridPointView& view, const platform::PointerEventData& pointerEvent);
  // Picks up the registered point under the pointer (not under the raised cursor) for moving.
  void StartMove(GridPointView* view, const platform::PointerEventData* pointerEvent, float offset);
  // Drops the moved point: members left crossing the ground go, overlaps are repaired, and a move that changed
  // anything takes an undo snapshot. forceEnd only stops the move.
  void EndMove(GridPointView* view, const platform::PointerEventData* pointerEvent, bool forceEnd);
  // Whether the moved point may go to the reach clamp of the position (given out): not its own cell, not for an
  // anchor, within every attached member's reach, on a free cell. checkReconnection is not read.
  bool CheckCanMove(platform::Vector2 position, bool checkReconnection, platform::Vector2& clampedPositionGrid);
  // The long-press ring of the player-made point at the grid position: hidden above kRingTo, filled from kRingFrom.
  void UpdatePv(float timer, platform::Vector2 gridPosition);
  // A tap on the surface or a handle: the second tap on a member within kDoubleTapSeconds deletes it.
  void OnPointerClick(platform::PointerEventData& pointerEvent) override;
  void OnDoubleClickDestroySupport(Supports* member);
  // Pans the view against a drag on the surface, within the configured limits.
  void OnDrag(platform::PointerEventData& pointerEvent) override;
  // The zoom, then the double-tap window; once a frame.
  void UpdateInputModule();
  void ScaleCamera();
  Supports* CreateBar(ZelG::ZelReferObject& prefab, GridPoint& pointA, GridPoint& pointB);
  platform::Vector2 GetPosByCursorPos(platform::Vector2 screenPosition);
  // The reach clamp of a target around `startPosition`.
  platform::Vector2 Clamp(platform::Vector2 target, float reach) const;
  // The clamp with `maxLength`, made again with half a cell less when snapping pushed the cell past it.
  platform::Vector2 ReachClamp(platform::Vector2 target) const;
  platform::Vector2 CreatingClamp(bool endCreate, platform::Vector2& clampedPositionGrid,
                                  std::vector<GridPoint*>& pointList, bool changePos);
  bool CheckRaycastEnviroment(platform::Vector2 position) const;
  static bool CheckRaycastTwoPoint(platform::Vector2 from, platform::Vector2 to);
  bool CheckSameDirection(platform::Vector2 posFrom, platform::Vector2 posEnd) const;
  GridPointView* GetView(const GridPoint* point) const;
  void OpenViews();
  void CloseViews();
  void SetGridOnOff(bool isOn);
  // The member previews shown this frame, for what a release would build.
  const std::vector<platform::Handle<SupportPreviewView>>& Previews() const { return supportPreviewViews; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void InitStep();
  void ReturnPreviews();
  void UpdateCreating();
  void UpdateMoving();
  void ShowMoveTargets(platform::Vector2 around);
  platform::Camera* MainCam();
  // The members whose line between their points crosses the ground, in graph order; held, so that removing one
  // keeps the others' pairs alive.
  std::vector<SupportsMgr::Connection> BlockedMembers() const;
  static void Settle();
  std::vector<platform::Vector2> moveTargets_;  // this frame's cells the moved point may take
  void SetGridMat(int toggle);
  Supports* SelectedTemplate() const;
  platform::Transform* OverlayCanvas() const;
  GridPoint* Registered(platform::Vector2 gridPosition) const;
};

}  // namespace RaruzaDevi::QoVedeRedodu::UI
