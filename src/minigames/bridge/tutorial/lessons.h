// The bridge game's level lessons, one feature at a time: laying road, rope, steel and wood, reading the budget and
// destroying a member, moving a joint, undo, clear-all, the description and auto-connect. Each sits on the template
// of its level beside the level's step asset: it binds the steps to the HUD controls and grid points of the level,
// locks the controls the lesson does not need, zooms the camera, and performs each step's editing action when the
// player completes the step. Grid positions are world x, y on the construction grid. Main thread only.
#pragma once

#include "minigames/bridge/grid/grid_point.h"
#include "minigames/bridge/tutorial/tutorial.h"

namespace RaruzaDevi::QoVedeRedodu {

namespace UI {
class GridPointView;
}

// What the lessons share: the grid points by position and the editing actions they perform.
class TutorialLesson : public Tutorial {
  HRX_OBJECT(TutorialLesson, Tutorial, "RaruzaDevi::QoVedeRedodu::TutorialLesson")

 public:
  // The first registered point whose grid position is `position` (squared distance below 1e-10); null when none.
  static GridPoint* ResolvePoint(platform::Vector2 position);

 protected:
  static UI::PolyUIMgr* Hud();
  // Invokes the button's click, then marks it as the selected material.
  static void Select(UI::PolyUIBtn* button);
  static void ClearSelection();
  static void SetShown(UI::PolyUICaption* control, bool shown);
  static void SetAutoConnect(bool on);
  static void NotifyAutoConnect(bool on);
  void StartBar(GridPoint* point) const;
  void FinishBar(UI::GridPointView* view) const;
  void CancelBar(GridPoint* point1) const;
  static void SnapEndTo(GridPoint* point);
  static void ZoomTo(float fov);
  static void ZoomBack();
  static UI::GridPointView* ViewOf(GridPoint* point);
  static UI::GridPointView* EndPointView();
  // The step's target: a control's or a point's scene node (none leaves the asset's).
  TutorialStep* Bind(int number, platform::Transform* target);
  TutorialStep* Bind(int number, platform::Component* target);
  // The step's stored position, with no change to its target.
  TutorialStep* Place(int number, platform::Vector3 position);
  // Binds the destroy step (2) to the member between the two points when they are joined: the double tap that
  // completes it deletes the member.
  void BindDestroyStep(GridPoint* a, GridPoint* b);
  template <class Lesson>
  static void BindBarSteps(Lesson& lesson, UI::PolyUIBtn* material, bool withCallbacks, bool logged);
};

// A lesson that lays one member between two of its three points: choose the material, drag it from the first
// point, and on a drop within reach snap its end onto the second and finish it there.
class SnappedBarLesson : public TutorialLesson {
  HRX_OBJECT(SnappedBarLesson, TutorialLesson, "RaruzaDevi::QoVedeRedodu::SnappedBarLesson")

 public:
  static void Describe(platform::Type<SnappedBarLesson>& type);
  platform::Vector2 point1Pos{0, 0}, point2Pos{0, 0}, point3Pos{0, 0};
  platform::Handle<GridPoint> point1, point2, point3;

 protected:
  // Resolves the three points and binds steps 1 to 3 to the material button and the two points.
  void BindSnappedBarSteps(UI::PolyUIBtn* material);
};

// The road: choose it, drag it from the first point, drop it on the second, start the run.
class Tutorial_level1 : public SnappedBarLesson {
  HRX_OBJECT(Tutorial_level1, SnappedBarLesson, "RaruzaDevi::QoVedeRedodu::Tutorial_level1")

 public:
  static void Describe(platform::Type<Tutorial_level1>&) {}
  void Init() override;
  void OnBack() override;
};

// The budget, destroying a member, moving a joint and auto-connect.
class Tutorial_Level2 : public TutorialLesson {
  HRX_OBJECT(Tutorial_Level2, TutorialLesson, "RaruzaDevi::QoVedeRedodu::Tutorial_Level2")

 public:
  static constexpr float kRingHidden = 3;
  static void Describe(platform::Type<Tutorial_Level2>& type);
  platform::Vector2 barToDestroyedPoint1Pos{0, 0}, barToDestroyedPoint2Pos{0, 0}, pointToMovePos{0, 0},
      pointToMovePosEnd{0, 0};
  platform::Handle<GridPoint> pointToMove, barToDestroyedPoint1, barToDestroyedPoint2;
  void Init() override;

 private:
  void UpdatePv(float timer) const;
  void EndMove() const;
};

// The rope.
class Tutorial_level3 : public SnappedBarLesson {
  HRX_OBJECT(Tutorial_level3, SnappedBarLesson, "RaruzaDevi::QoVedeRedodu::Tutorial_level3")

 public:
  static void Describe(platform::Type<Tutorial_level3>&) {}
  void Init() override;
  void OnBack() override;
};

// Steel, with auto-connect.
class Tutorial_level4 : public TutorialLesson {
  HRX_OBJECT(Tutorial_level4, TutorialLesson, "RaruzaDevi::QoVedeRedodu::Tutorial_level4")

 public:
  static void Describe(platform::Type<Tutorial_level4>& type);
  platform::Vector2 point1Pos{0, 0}, point2Pos{0, 0}, point3Pos{0, 0};
  platform::Handle<GridPoint> point1, point3;
  void Init() override;
};

// Steel again, guidance only: the steps advance without editing, and the zoom stays.
class Tutorial_level5 : public TutorialLesson {
  HRX_OBJECT(Tutorial_level5, TutorialLesson, "RaruzaDevi::QoVedeRedodu::Tutorial_level5")

 public:
  static void Describe(platform::Type<Tutorial_level5>& type);
  platform::Vector2 point1Pos{0, 0}, point2Pos{0, 0}, point3Pos{0, 0};
  platform::Handle<GridPoint> point1, point3;
  void Init() override;
};

// Wood.
class Tutorial2_level2 : public TutorialLesson {
  HRX_OBJECT(Tutorial2_level2, TutorialLesson, "RaruzaDevi::QoVedeRedodu::Tutorial2_level2")

 public:
  static void Describe(platform::Type<Tutorial2_level2>& type);
  platform::Vector2 point1Pos{0, 0}, point2Pos{0, 0}, point3Pos{0, 0};
  platform::Handle<GridPoint> point1, point3;
  void Init() override;
  void OnBack() override;
};

// Destroying a member within the budget.
class Tutorial2_Level3 : public TutorialLesson {
  HRX_OBJECT(Tutorial2_Level3, TutorialLesson, "RaruzaDevi::QoVedeRedodu::Tutorial2_Level3")

 public:
  static void Describe(platform::Type<Tutorial2_Level3>& type);
  platform::Vector2 barToDestroyedPoint1Pos{0, 0}, barToDestroyedPoint2Pos{0, 0};
  platform::Handle<GridPoint> barToDestroyedPoint1, barToDestroyedPoint2;
  void Init() override;
  void OnBack() override;
};

// Undo, clear-all, the description and auto-connect: each step reveals the next control.
class Tutorial2_Level4 : public TutorialLesson {
  HRX_OBJECT(Tutorial2_Level4, TutorialLesson, "RaruzaDevi::QoVedeRedodu::Tutorial2_Level4")

 public:
  static void Describe(platform::Type<Tutorial2_Level4>&) {}
  void Init() override;
  void OnBack() override;
};

}  // namespace RaruzaDevi::QoVedeRedodu
