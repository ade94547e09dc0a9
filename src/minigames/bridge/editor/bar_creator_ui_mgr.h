// The bridge editor's drawing gesture: a drag that starts on a grid point draws a member of the selected material
// to the snapped cell under a virtual cursor (raised above the finger), clamped to the material's reach, with a
// preview of every member a release would build (the one to the start point, and with auto-connect the nearby
// points it could reach) and the cost they would add. A release builds what passes the checks (a free cell, no
// crossing of ground or points, no member along an attached one, no pair twice), registers a new end point, repairs
// overlaps and takes an undo snapshot. The handles of the grid points recognise the gestures and call in here.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "minigames/bridge/editor/supports_mgr.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/event_system.h"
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

class BarCreatorUIMgr : public ZelG::ZelBehaviourSingleton<BarCreatorUIMgr> {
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
  std::vector<platform::Handle<platform::SceneObject>> canMovePreviewViews;
  // The gesture's pointer: its per-frame movement drives the cursor while it is down.
  std::optional<int> evtdt;
  platform::Handle<platform::SceneObject> pv;
  platform::Vector2 startMoveGridPos{0, 0};
  platform::Vector3 curPos{0, 0, 0};

  void StartCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, float offset);
  void EndCreate(GridPointView* view, const platform::PointerEventData* pointerEvent, bool forceEnd, bool changePos);
  void OnPointerDownGridPointView(GridPointView& view, const platform::PointerEventData& pointerEvent);
  void OnPointerUpGridPointView(GridPointView& view, const platform::PointerEventData& pointerEvent);
  Supports* CreateBar(ZelG::ZelReferObject& prefab, GridPoint& pointA, GridPoint& pointB);
  platform::Vector2 GetPosByCursorPos(platform::Vector2 screenPosition);
  // The reach clamp of a target around `startPosition`.
  platform::Vector2 Clamp(platform::Vector2 target, float reach) const;
  platform::Vector2 CreatingClamp(bool endCreate, platform::Vector2& clampedPositionGrid,
                                  std::vector<GridPoint*>& pointList, bool changePos);
  bool CheckRaycastEnviroment(platform::Vector2 position) const;
  static bool CheckRaycastTwoPoint(platform::Vector2 from, platform::Vector2 to);
  bool CheckSameDirection(platform::Vector2 posFrom, platform::Vector2 posEnd) const;
  GridPointView* GetView(const GridPoint* point) const;
  void OpenViews();
  void CloseViews();
  void SetGridOnOff(bool isOn);
  void SetBgImagesShown(bool shown);
  // The template of the material's name among the graph's four.
  void SetCurPrefab(const std::string& name);
  void AddGridPointView(GridPointView& view);
  void RemoveGridPointView(GridPointView& view);
  // The member previews shown this frame, for what a release would build.
  const std::vector<platform::Handle<SupportPreviewView>>& Previews() const { return supportPreviewViews; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void InitStep();
  void ReturnPreviews();
  void UpdateCreating();
  void SetGridMat(int toggle);
  Supports* SelectedTemplate() const;
  platform::Transform* OverlayCanvas() const;
  GridPoint* Registered(platform::Vector2 gridPosition) const;
};

}  // namespace RaruzaDevi::QoVedeRedodu::UI
