// The carousel: a scroll widget that shows a long list of data items (indices 1 to maxNum) through a small fixed set
// of slots, copies of one template. Each slot has a start angle on a virtual circle; one rotation angle turns the
// whole set, and the layout maps each slot's angle to a position, scale, colour, depth and the data index it shows.
// The caller fills a slot when onInitializeItem reports that it shows another index.
//
// Three arrangements: List (items grow and brighten towards the front at angle 0; only slots whose index exists are
// shown), NormalList (a flat strip one item width apart, sized from the window and the template) and Cycle (slots on
// an ellipse, always all shown).
//
// The angle moves by one float tween stepped in the widget's own frame callback on the unscaled clock: drags with a
// rubber band past the ends, a fling on release that snaps to whole items, braking once a fling crosses an end and a
// return into the limits, and moves to an index. The drag handlers are reached by the pointer listeners of the drag
// surface and the slots, and by a ScrollRectFilter through its carousel slot.
//
// The widget owns its slots and lists for its whole life; the caller owns what it puts into the slots. Events and
// callbacks may change the widget (move it, refill it, set it up again); it walks its slots by index and reads each
// afresh. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "ui/carousel/carousel_easing.h"

namespace HRX::UI {

class ScrollViewProItem;

class ScrollViewPro : public platform::Behaviour, public CarouselDragHandler {
  HRX_OBJECT(ScrollViewPro, platform::Behaviour, "HRX::UI::ScrollViewPro")

 public:
  enum class DragCycleGroupType : std::int32_t { List = 0, NormalList = 1, Cycle = 2 };
  enum class Align : std::int32_t { Top = 0, Center = 1, Bottom = 2, TopBottom = 3, BottomTop = 4 };
  enum class Direction : std::int32_t {
    horizontalRight = 0,
    horizontalLeft = 1,
    verticallyTop = 2,
    verticallyDown = 3
  };
  // What a tween moves: the angle, or the per-frame speed while braking.
  enum class TweenValueType : std::int32_t { Angle = 0, AngleSpeed = 1 };
  using Method = ScrollViewProMethod;

  using OnInitializeItem = platform::Delegate<void(platform::SceneObject*, std::int32_t)>;
  using OnCenterItemChange = platform::Delegate<void(platform::SceneObject*, std::int32_t)>;
  using OnStopMove = platform::Delegate<void(std::int32_t)>;
  using OnOutStateChange = platform::Delegate<void(bool)>;
  using UserCall = platform::Delegate<void()>;
  using UserCallBack = ::HRX::UI::UserCallBack;

  // A data index that no slot shows: a new slot holds the first, a refresh writes the second.
  static constexpr std::int32_t kNewSlotIndex = -9999999;
  static constexpr std::int32_t kRefreshIndex = -999999999;
  // Where a hidden slot is put.
  static constexpr float kHiddenX = -99999;
  // The lowest float: a limit not yet computed.
  static constexpr float kUnsetAngle = std::numeric_limits<float>::lowest();

  static void Describe(platform::Type<ScrollViewPro>& type);

  // ---- Configuration (a template sets these) ----
  Direction listDirection = Direction::horizontalRight;
  DragCycleGroupType type = DragCycleGroupType::NormalList;
  Align alignType = Align::Center;  // vertical alignment of scaled items (List and Cycle)
  std::int32_t itemHeight = 100;
  platform::Handle<platform::SceneObject> parent;    // holds the slots; its rectangle is the window
  platform::Handle<platform::SceneObject> baseItem;  // the slot template, kept inactive
  platform::Handle<platform::SceneObject> dragItem;  // the drag surface; parent when empty
  bool connectBeginEnd = false;                      // endless: indices wrap within 1..maxNum
  float _radius = 300;                               // UI units
  float tweenToIndexTime = 0.5f;                     // seconds per 360 degrees of a jump
  platform::Color _fadeColor{0, 0, 0, 1};            // base colour of far items
  std::int32_t _showNum = 0;                         // slots
  bool useShowNum = false;                           // NormalList keeps showNum instead of computing it
  std::int32_t _maxNum = 0;                          // data items
  bool canMove = true;                               // drags move the list
  bool enableDrag = true;                            // drags are handled at all
  float showWindowWidth = 0;                         // NormalList: window extent along the axis
  float itemShowWidth = 0;                           // NormalList: item extent along the axis
  float brakeTime = 0.15f;                           // seconds of braking past an end
  float dragBackTime = 0.8f;                         // seconds of the return into the limits
  float _farScale = 0.5f;
  float _nearScale = 1;
  float minScaleLimit = 0;
  float _dragStopValue = 0.5f;        // rubber band past the ends
  float _dragMult = 0;                // drag gain minus one
  float _slideMult = 1;               // fling gain
  float _nearStopProgress = 0.8f;     // eased progress at which the stop report comes early
  bool mdistanceFollowScale = false;  // List: the distance from the centre follows the scale curve
  float _offsetAngle = 0;             // degrees added before positioning (List and NormalList)
  UserCall OnMove;                    // at every drag step
  bool isDynamicList = false;         // the slot showing maxNum + 1 stays visible; the lower limit is angleMin2

  // ---- Limits and geometry ----
  float angleMin = kUnsetAngle;
  float angleMin2 = kUnsetAngle;
  float angleMax = 0;
  float angleSpace = 0;   // 360 / showNum
  float angleWindow = 0;  // NormalList: the window in degrees
  float parentWidth = 0;
  float parentHeight = 0;

  // ---- Slots, index-aligned ----
  std::vector<platform::Handle<platform::UiRect>> itemList;
  std::vector<float> itemStartAngleList;
  std::vector<std::int32_t> itemIndexList;                       // the data index last reported per slot
  std::vector<platform::Handle<ScrollViewProItem>> itemESVList;  // the slots' item components, when they have one

  // ---- Layout and motion state ----
  float _realAngle = 0;  // of the last layout
  float _angle = 0;      // the current angle
  bool m_OutStartTriggered = false;
  bool m_OutEndTriggered = false;
  float sAngle = 0;  // _realAngle when the drag began
  float sx = 0;      // pointer coordinate along the axis when the drag began
  std::int32_t _curIndex = 0;
  platform::Delegate<void(std::int32_t)> changeEvent;
  float disAngle = 0;
  float targetAngle = 0;
  bool isCompleteMove = false;  // a controlled move: crossing an end does not brake
  std::int32_t curShowIndex = 1;
  float _ct = 0;  // unscaled clock at the last tween step
  float _curTweenTime = 0;
  float _totalTweenTime = 0;
  float _startAngle = 0;
  float _toAngle = 0;
  Method _tweenMethod = Method::LINEAR;
  UserCall _updateFunc;
  UserCall _completeFunc;
  UserCall _nearCompleteF;
  UserCall _nearCompleteF2;  // a near-stop callback that has fired; called once more at the next tween's end
  TweenValueType _tweenValueType = TweenValueType::Angle;
  float angleSpeed = 0;              // angle change of the last step; while braking, the per-frame speed
  float angleTimeSpeed = 0;          // degrees a second of the last step
  bool haveStartEnterFrame = false;  // a tween runs
  std::map<Method, UserCallBack> sTransitions;

  // ---- Events ----
  platform::Event<platform::SceneObject*, std::int32_t> onInitializeItem;
  platform::Event<platform::SceneObject*, std::int32_t> onCenterItemChange;
  platform::Event<std::int32_t> onStopMove;
  platform::Event<> onStartMove;
  platform::Event<bool> onOutStart;
  platform::Event<bool> onOutEnd;

  // ---- Properties ----
  float radius() const { return _radius; }
  void SetRadius(float value) { SetAndLayOut(_radius, value); }
  float farScale() const { return _farScale; }
  void SetFarScale(float value) { SetAndLayOut(_farScale, value); }
  float nearScale() const { return _nearScale; }
  void SetNearScale(float value) { SetAndLayOut(_nearScale, value); }
  float offsetAngle() const { return _offsetAngle; }
  void SetOffsetAngle(float value) { SetAndLayOut(_offsetAngle, value); }
  bool distanceFollowScale() const { return mdistanceFollowScale; }
  void SetDistanceFollowScale(bool value);
  std::int32_t showNum() const { return _showNum; }
  // A different count sets the slots up again.
  void SetShowNum(std::int32_t value);
  float dragMult() const { return _dragMult; }
  // Kept only above -1.
  void SetDragMult(float value);
  float slideMult() const { return _slideMult; }
  void SetSlideMult(float value);
  std::int32_t maxNum() const { return _maxNum; }
  // A different count moves the list back into its new limits and decides whether it can move at all.
  void SetMaxNum(std::int32_t value);
  std::int32_t curIndex() const { return _curIndex; }
  // Stores the index and tells the index-change listener.
  void SetCurIndex(std::int32_t value);
  bool needResize() const { return needResize_; }
  // A NormalList resizes to its window in the next frame.
  void SetNeedResize(bool value) { needResize_ = value; }

  // The lower limit in force: angleMin2 for a dynamic list, else angleMin.
  float LowerLimit() const { return isDynamicList ? angleMin2 : angleMin; }

  // ---- Slots and layout ----
  // The scene object of a slot; null for a slot number outside the slots.
  platform::SceneObject* GetSVItemGameObject(int slot) const;
  // Reports every shown slot again at the current angle.
  void refresh_list();
  // Makes the slots from the template under parent and computes the limits; raises MissingObject without both.
  void InitListData();
  // NormalList: the slot count, spacing, radius, offset and limits from the window and the template.
  void calcNormalListParams();
  // Lays the slots out at angle a, raising the out, centre and item events.
  void LayoutAt(float a);

  // ---- Drags (the scene object is not read) ----
  void onDragStart(platform::SceneObject* go, platform::PointerEventData& data);
  void onDrag(platform::SceneObject* go, platform::PointerEventData& data);
  void onDragEnd(platform::SceneObject* go, platform::PointerEventData& data);
  void CarouselDragStart(platform::PointerEventData& data) override { onDragStart(nullptr, data); }
  void CarouselDrag(platform::PointerEventData& data) override { onDrag(nullptr, data); }
  void CarouselDragEnd(platform::PointerEventData& data) override { onDragEnd(nullptr, data); }

  // ---- Moves ----
  void RegisterIndexChangeEvent(platform::Delegate<void(std::int32_t)> callback) { changeEvent = std::move(callback); }
  void UnRegisterIndexChangeEvent() { changeEvent = {}; }
  // Animated: to an index (an endless list takes the nearest lap); near an index, as the first item of the window or
  // (isBottom) the last; an item that sticks out of the window into full view.
  void tweenToIndex(int index, bool moveslow);
  void tweenToNear(int index, bool isBottom);
  void fullDisplayItem(int index);
  // Immediate, stopping any tween: to an index; an index shown inside the window (then refreshed); one further.
  void set_index(int index);
  void set_showIndex(int index);
  void ShowNext();
  void ShowPrev();
  void SetDynamic(bool isDynamic);

  // Starts a tween of `time` seconds from the current angle, replacing a running one. Any callback may be empty.
  void tweenAngle(float time, TweenValueType valueType, float to, Method method, UserCall update = {},
                  UserCall complete = {}, UserCall nearComplete = {});
  // One tween step on the unscaled clock; the frame callback runs it while a tween runs.
  void TweenStep();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void SetAndLayOut(float& field, float value);
  bool Horizontal() const;
  bool Reversed() const;  // horizontalLeft and verticallyDown run against their axis
  float DragAngle(const platform::PointerEventData& data) const;
  void BindDrags(platform::SceneObject& object);
  platform::SceneObject& MakeSlot();
  void EnsureSlots();
  // False when a handler destroyed the widget.
  bool RaiseOutEvents(float a);
  void PlaceSlot(platform::UiRect& rect, float x, float y);
  void HideSlot(platform::UiRect& rect);
  float AlignY(float x, float s) const;
  // The span of one lap of an endless list; 0 or less while it has no items.
  float LapSpan() const;
  float ClampToLimits(float angle) const;  // into [angleMin, angleMax]
  bool WideWindow() const;                 // a NormalList whose window holds all its items
  float Ease(Method method, float r) const;
  void StopTween() { haveStartEnterFrame = false; }
  void Resize();

  // Tween callbacks.
  void AngleStep();
  void SpeedStep();
  void StartBrake();
  void moveComplete();
  void ResetLap();
  void nearComplete();

  bool needResize_ = false;
  std::vector<platform::Handle<platform::SceneObject>> spareSlots_;  // slots a resize took out, for a later one
};

}  // namespace HRX::UI
