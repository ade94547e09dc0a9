// The shape puzzle on the point grid: a screen-space grid of invisible points, the player's polygon as a closed ring
// of corner handles on grid points joined by edges, and each handle's and edge's 3D twin under the saw rig. The
// player drags a handle; it snaps to the nearest grid point when that point is free and near enough, else it goes
// back. The board is solved when every corner has the same two ring neighbours as in the board's target. The grid
// hears the pointer only while its object is active. Main thread only.
#pragma once

#include <any>
#include <vector>

#include "minigames/puzzle/sawcutting/event_bus.h"
#include "platform/render/polyline.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace mq::VezevAziririve {

class CellCtrl;
class LineCtrl;

// Whether the polygon has the target's ring: each corner's two neighbours are those of its place in the target
// (a corner not in the target is compared with the target's first place). Both lists have the same length.
bool MatchesTarget(const std::vector<int>& polygon, const std::vector<int>& target);

// A handle's button: the standard button beside it takes the press; this tells the grid which handle was pressed.
class CellButton : public platform::Behaviour, public platform::PointerDownHandler {
  HRX_OBJECT(CellButton, platform::Behaviour, "mq::VezevAziririve::CellButton")

 public:
  static void Describe(platform::Type<CellButton>& type) {}

  platform::Button* Standard() const { return GetComponent<platform::Button>(); }
  void OnPointerDown(platform::PointerEventData& data) override;
};

// A corner handle of the player's polygon.
class CellCtrl : public platform::Behaviour {
  HRX_OBJECT(CellCtrl, platform::Behaviour, "mq::VezevAziririve::CellCtrl")

 public:
  static void Describe(platform::Type<CellCtrl>& type);

  platform::Handle<platform::Image> cellImg;
  float alpha = 0.5f;
  float bigVal = 1.25f;
  platform::Color m_initColor = platform::Color::White();
  std::vector<platform::Handle<LineCtrl>> lineCtrlList;
  platform::Handle<platform::Transform> m_scenePointTran;
  platform::Vector3 m_recordPos{};
  platform::Vector3 m_recordScale{1, 1, 1};
  int posIndex = 0;
  platform::Handle<CellButton> m_cellButton;
  std::vector<platform::Tween> m_twList;

  void SetSceneCell(platform::Transform& marker) { m_scenePointTran = &marker; }
  // Green and blue exchanged, at `alpha`, and grown by bigVal.
  void SetSelectStatus();
  void SetCommonStatus();
  void AddLineCtrl(LineCtrl& line);
  // The marker follows the handle and every edge at it is laid again.
  void OnMoveCallback();
  void ResetPos();
  void RecordPos() { m_recordPos = Transform().LocalPosition(); }
  void SetCellButtonStatus(bool enabled);
  void DoFinishShow();
  void KillTweens();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override { KillTweens(); }
  void Record();
  bool recorded_ = false;
};

// An edge of the player's polygon between two handles.
class LineCtrl : public platform::Behaviour {
  HRX_OBJECT(LineCtrl, platform::Behaviour, "mq::VezevAziririve::LineCtrl")

 public:
  static void Describe(platform::Type<LineCtrl>& type);

  platform::Handle<platform::UiRect> rect;
  platform::Vector2 m_size{};
  platform::Handle<CellCtrl> m_cellCtrl1;
  platform::Handle<CellCtrl> m_cellCtrl2;
  platform::Handle<platform::Transform> m_sceneLine;

  void SetBothPoint(CellCtrl& cellCtrl1, CellCtrl& cellCtrl2);
  void UpdateLengthAndRot();

 private:
  void OnCreate() override;
};

class GridCtrl : public platform::Behaviour {
  HRX_OBJECT(GridCtrl, platform::Behaviour, "mq::VezevAziririve::GridCtrl")

 public:
  static void Describe(platform::Type<GridCtrl>& type);

  std::vector<platform::Handle<platform::Transform>> pointList;
  platform::Handle<platform::Transform> pointNode;
  platform::Handle<platform::Transform> pointParent;
  platform::Handle<platform::Transform> lineParent;
  platform::Handle<platform::Polyline> polyline;
  platform::Handle<platform::RenderTexture> tipRenderTexture;  // the tip view's picture of the target
  platform::Handle<CellCtrl> m_curCellCtrl;
  std::map<int, platform::Handle<CellCtrl>> m_cellCtrlDic;
  std::vector<int>* m_posIndexList = nullptr;  // the root manager's list, edited in place
  std::vector<int> m_targetIndexList;
  platform::Vector2 m_prePos{};
  std::vector<platform::Tween> m_twList;

  void EnableAllCell(bool enabled);
  void FinishShow();
  void ResetInfo();
  void ResetGame() {
    KillTweens();
    ResetInfo();
  }
  void KillTweens();

  // The event handlers.
  void OnInitControllerPoint(std::vector<int>* polygon);
  void OnInitTargetPoint(std::vector<int>* target);
  void OnSelectCell(CellCtrl* cell);

  // The handle of a polygon position, or null.
  CellCtrl* CellAt(int position) const;
  // The grid point nearest a local position, strictly nearer than 10000; grid point 0 when none is.
  std::pair<int, float> NearestPoint(platform::Vector3 local) const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  CellCtrl& MakeCell(int position);
  void Drop();
};

}  // namespace mq::VezevAziririve
