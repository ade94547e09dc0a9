// The carousel's motion: drags, flings with snapping, braking past an end and the return, moves to an index, the
// data count and the resize, all through one float tween on the unscaled clock.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/numbers.h"
#include "platform/scene/frame_loop.h"
#include "ui/carousel/scroll_view_pro.h"
#include "ui/carousel/scroll_view_pro_item.h"

namespace HRX::UI {
namespace {

// Degrees of turn per degree of finger travel on the circle: a drag turns the list faster than the finger.
constexpr float kDragGain = 2.35f;
// Length of the tween that each drag event restarts, so the list trails the finger by a short ease
// instead of jumping.
constexpr float kDragStepSeconds = 0.1f;
constexpr float kFlingExtraSeconds = 0.2f;
constexpr float kSlowJumpSeconds = 0.75f;
constexpr float kNearSeconds = 0.3f;
constexpr float kCountChangeSeconds = 0.5f;
// Counted for a step in which the clock did not move, so speeds stay finite.
constexpr float kLeastStep = 0.001f;

float UnscaledNow() { return static_cast<float>(platform::Time::UnscaledSinceStart()); }

}  // namespace

using M = ScrollViewProMethod;

// ---- Index ----

void ScrollViewPro::SetCurIndex(std::int32_t value) {
  // Stored before the call, so the listener already reads the new index. It is told even when the
  // value is unchanged, and it may destroy the widget, so callers check a handle afterwards.
  _curIndex = value;
  if (changeEvent) changeEvent(value);
}

// ---- The tween ----

float ScrollViewPro::Ease(Method method, float r) const {
  const auto found = sTransitions.find(method);
  // A method without a registered curve runs linearly.
  return found == sTransitions.end() ? r : found->second(r);
}

void ScrollViewPro::tweenAngle(float time, TweenValueType valueType, float to, Method method, UserCall update,
                               UserCall complete, UserCall nearComplete) {
  _totalTweenTime = time;
  _toAngle = to;
  _tweenMethod = method;
  // Taken from _angle, so a caller that wants another starting point sets _angle first.
  // isCompleteMove is left as it is; callers set it to choose whether crossing an end brakes.
  _startAngle = _angle;
  _updateFunc = std::move(update);
  _completeFunc = std::move(complete);
  _nearCompleteF = std::move(nearComplete);
  _curTweenTime = 0;
  _tweenValueType = valueType;
  // A replaced tween keeps the clock of its last step, so the time since then counts for the new
  // one. Resetting it here would let frequent drag events eat up that time and hold the list back.
  if (!haveStartEnterFrame) {
    _ct = UnscaledNow();
    haveStartEnterFrame = true;
  }
}

void ScrollViewPro::OnFrame() {
  if (needResize_) {
    // Cleared before the call, so a request raised by a handler during the resize is kept for the
    // next frame. The resize goes ahead of the tween step because it changes the limits and stops
    // the tween.
    needResize_ = false;
    Resize();
  }
  if (haveStartEnterFrame) TweenStep();
}

void ScrollViewPro::TweenStep() {
  // A callback may destroy the widget; the handle tells, without reading the widget.
  const platform::Handle<ScrollViewPro> self(this);
  const float now = UnscaledNow();
  float dt = now - _ct;
  if (dt == 0) dt = kLeastStep;
  _ct = now;
  _curTweenTime += dt;

  // Still under way: 0.2 s into a 0.5 s tween gives the curve 0.4. A tween of zero length skips
  // this branch and finishes in its first step.
  if (_totalTweenTime - _curTweenTime > 0) {
    const float e = Ease(_tweenMethod, _curTweenTime / _totalTweenTime);
    if (e > _nearStopProgress && _nearCompleteF) {
      // Moved aside before the call, which may start another tween with a near-stop callback of its own.
      UserCall near = std::move(_nearCompleteF);
      _nearCompleteF = {};
      _nearCompleteF2 = near;
      near();
      if (!self) return;
    }
    if (_tweenValueType == TweenValueType::AngleSpeed) {
      angleSpeed = _startAngle + e * (_toAngle - _startAngle);
      angleTimeSpeed = angleSpeed / dt;
    } else {
      // Computed from the start and the eased progress, not added up step by step, so rounding
      // does not build up. The difference from the previous angle becomes the speed that a fling
      // or a brake uses later.
      const float next = _startAngle + e * (_toAngle - _startAngle);
      angleSpeed = next - _angle;
      angleTimeSpeed = angleSpeed / dt;
      _angle = next;
      // Only an uncontrolled move, such as a fling, brakes here. Drags and returns set
      // isCompleteMove because they may lie outside the limits on purpose.
      if (!connectBeginEnd && !isCompleteMove && (_angle > angleMax || _angle < LowerLimit())) StartBrake();
    }
    // Read after a possible StartBrake, so the step that crosses an end already runs SpeedStep.
    // The copy stays valid when the callback starts another tween and replaces _updateFunc.
    if (UserCall update = _updateFunc) update();
    return;
  }

  // Cleared before the callbacks: a tween that one of them starts sets it again, and clearing it
  // later would stop that tween.
  haveStartEnterFrame = false;
  const float e = Ease(_tweenMethod, 1);
  if (_tweenValueType == TweenValueType::AngleSpeed) {
    angleSpeed = _startAngle + e * (_toAngle - _startAngle);
    angleTimeSpeed = angleSpeed / dt;
  } else {
    _angle = _startAngle + e * (_toAngle - _startAngle);
  }
  // The callbacks of the tween that ended, taken before any of them may start the next one.
  UserCall update = _updateFunc;
  UserCall near = std::move(_nearCompleteF);
  UserCall nearAgain = std::move(_nearCompleteF2);
  UserCall complete = _completeFunc;
  _nearCompleteF = {};
  _nearCompleteF2 = {};
  if (update) update();
  // A near-stop callback that has not fired yet fires now; one that fired early is called a second
  // time, when the list has reached its end position.
  if (near) near();
  if (nearAgain) nearAgain();
  if (complete) complete();
}

void ScrollViewPro::StartBrake() {
  // Turns the running tween into one over speed: _startAngle and _toAngle now hold degrees per
  // step. With a brakeTime of 0.15 s and a speed of 6, a linear curve leaves 4 after 0.05 s.
  // _completeFunc is kept, so a fling still ends in moveComplete, which brings the list back.
  _curTweenTime = 0;
  _toAngle = 0;
  _startAngle = angleSpeed;
  _totalTweenTime = brakeTime;
  _updateFunc = platform::Bind(this, &ScrollViewPro::SpeedStep);
  _tweenValueType = TweenValueType::AngleSpeed;
  _tweenMethod = M::LINEAR;
  isCompleteMove = true;
}

void ScrollViewPro::AngleStep() { LayoutAt(_angle); }

void ScrollViewPro::SpeedStep() {
  _angle += angleSpeed;
  LayoutAt(_angle);
}

float ScrollViewPro::ClampToLimits(float angle) const {
  // Raised to the lower limit first, then lowered to the upper one, which wins while a list has no items.
  return std::min(std::max(angle, angleMin), angleMax);
}

// Ten items 36 degrees apart have limits -324 and 0, which gives 324 + 36 = 360, one full lap. The
// added spacing is the step from the last item back to the first.
float ScrollViewPro::LapSpan() const { return angleMax - angleMin + angleSpace; }

void ScrollViewPro::ResetLap() {
  const float span = LapSpan();
  // No lap without items: a remainder by 0 would turn the angle into not-a-number.
  if (!(span > 0)) return;
  // Folds the angle into (-span, 0], where the same items show: with a span of 360, -400 becomes
  // -40 and 50 becomes -310. Without this the angle would grow with every lap and lose precision.
  float r = std::fmod(_realAngle, span);
  if (r > 0) r -= span;
  _realAngle = r;
  _angle = r;
}

void ScrollViewPro::nearComplete() {
  if (onStopMove.Empty()) return;
  if (type == DragCycleGroupType::NormalList) {
    // Derived from the angle last laid out: -60 with 20 degree spacing is 3 steps, so item 4. The
    // other arrangements report the stored index.
    onStopMove.Invoke(platform::RoundToInt(-_realAngle / angleSpace) + 1);
  } else {
    onStopMove.Invoke(_curIndex);
  }
}

void ScrollViewPro::moveComplete() {
  float goal = 0;
  // A window that holds all the items has one resting place, so the list returns there from any
  // angle. Otherwise a return starts only from outside the limits.
  if (WideWindow()) {
    goal = angleMax;
  } else if (_angle < LowerLimit()) {
    goal = LowerLimit();
    // The tween starts from _angle, so it is set to the angle last laid out and the return begins
    // where the list is seen.
    _angle = _realAngle;
  } else if (_angle > angleMax) {
    goal = angleMax;
    _angle = _realAngle;
  } else {
    return;
  }
  isCompleteMove = true;
  tweenAngle(dragBackTime, TweenValueType::Angle, goal, M::EASE_OUT, platform::Bind(this, &ScrollViewPro::AngleStep));
}

// ---- Drags ----

float ScrollViewPro::DragAngle(const platform::PointerEventData& data) const {
  float d = (Horizontal() ? data.position.x : data.position.y) - sx;
  if (Reversed()) d = -d;
  // Distance over radius is an angle in radians, here turned into degrees. With radius 300 and
  // _dragMult 0, 30 units are 0.1 rad or 5.73 degrees, and the gain makes that about 13.5.
  return (_dragMult + 1) * (d / _radius / std::numbers::pi_v<float> * 180) * kDragGain;
}

void ScrollViewPro::onDragStart(platform::SceneObject*, platform::PointerEventData& data) {
  if (!enableDrag) return;
  isCompleteMove = false;
  if (canMove) {
    const platform::Handle<ScrollViewPro> self(this);
    onStartMove.Invoke();
    if (!self) return;
  }
  // Sampled after onStartMove, so a handler that moves the list does not cause a jump. The
  // laid-out angle is used because a running tween may be heading elsewhere.
  sAngle = _realAngle;
  sx = Horizontal() ? data.position.x : data.position.y;
}

void ScrollViewPro::onDrag(platform::SceneObject*, platform::PointerEventData& data) {
  if (!enableDrag) return;
  // Keeps TweenStep from braking while the rubber band holds the list past an end.
  isCompleteMove = true;
  if (!canMove) return;
  if (UserCall move = OnMove) {
    const platform::Handle<ScrollViewPro> self(this);
    move();
    if (!self) return;
  }
  disAngle = DragAngle(data);
  // Measured from the start of the drag, so lost or merged events do no harm. With a lower limit
  // of -324 and a _dragStopValue of 0.5, a raw angle of -344 becomes -334.
  float b = sAngle + disAngle;
  if (!connectBeginEnd) {
    const float low = LowerLimit();
    if (b < low) {
      b = low + _dragStopValue * (b - low);
    } else if (b > angleMax) {
      b = angleMax + (b - angleMax) * _dragStopValue;
    }
  }
  targetAngle = b;
  tweenAngle(kDragStepSeconds, TweenValueType::Angle, b, M::EASE_OUT, platform::Bind(this, &ScrollViewPro::AngleStep));
}

void ScrollViewPro::onDragEnd(platform::SceneObject*, platform::PointerEventData& data) {
  if (!enableDrag) return;
  isCompleteMove = false;
  if (!canMove) return;
  disAngle = DragAngle(data);
  // The last speed is in degrees a second, so with _slideMult 1 the fling aims about one second of
  // travel beyond the finger.
  targetAngle = disAngle + sAngle + _slideMult * angleTimeSpeed * (_dragMult + 1);
  // The index listener may destroy the widget.
  const platform::Handle<ScrollViewPro> self(this);
  SetCurIndex(0);
  if (!self) return;

  const float low = LowerLimit();
  const auto snap = [this](float angle) {
    const float steps = angle / angleSpace;
    // Rounds in the direction of the drag. With 36 degree spacing, -50 becomes -72 after a drag
    // towards lower angles and -36 otherwise; -72 then gives index 3.
    return angleSpace * (disAngle < 0 ? std::floor(steps) : std::ceil(steps));
  };
  std::int32_t index = 0;
  if (connectBeginEnd) {
    targetAngle = snap(targetAngle);
    index = platform::FloorToInt(1 - targetAngle / angleSpace);
  } else {
    // A target past an end stays unsnapped, so the fling crosses the end, brakes and returns. The
    // index is taken from the clamped angle and so names an existing item.
    if (targetAngle >= low && targetAngle <= angleMax) targetAngle = snap(targetAngle);
    const float held = std::min(std::max(targetAngle, low), angleMax);
    index = platform::FloorToInt(1 - held / angleSpace);
  }
  SetCurIndex(index);
  if (!self) return;
  // A fling of 72 degrees takes 72 / 360 + 0.2 = 0.4 s; the fixed part keeps very short ones
  // visible.
  const float time = std::abs(_angle - targetAngle) / 360 + kFlingExtraSeconds;

  const UserCall step = platform::Bind(this, &ScrollViewPro::AngleStep);
  const UserCall stop = platform::Bind(this, &ScrollViewPro::nearComplete);
  if (connectBeginEnd) {
    // Without items there is no index to wrap into.
    if (_maxNum >= 1) {
      // Wraps into 1.._maxNum. With ten items 13 becomes 3, -2 becomes 8, and 10 or 0 give
      // remainder 0, which stands for item 10.
      _curIndex = ((_curIndex % _maxNum) + _maxNum) % _maxNum;
      if (_curIndex == 0) _curIndex = _maxNum;
      if (changeEvent) changeEvent(_curIndex);
      if (!self) return;
    }
    tweenAngle(time, TweenValueType::Angle, targetAngle, M::EASE_OUT, step,
               platform::Bind(this, &ScrollViewPro::ResetLap), stop);
    return;
  }
  if (_angle > angleMax || _angle < low) {
    moveComplete();
    // moveComplete starts its tween without a near-stop callback, so it is attached afterwards.
    if (haveStartEnterFrame) _nearCompleteF = stop;
    return;
  }
  tweenAngle(time, TweenValueType::Angle, targetAngle, M::EASE_OUT, step,
             platform::Bind(this, &ScrollViewPro::moveComplete), stop);
}

// ---- Moves ----

void ScrollViewPro::tweenToIndex(int index, bool moveslow) {
  // The index listener may destroy the widget.
  const platform::Handle<ScrollViewPro> self(this);
  index = std::min(index, _maxNum);
  const UserCall step = platform::Bind(this, &ScrollViewPro::AngleStep);
  const UserCall stop = platform::Bind(this, &ScrollViewPro::nearComplete);
  if (connectBeginEnd) {
    const float span = LapSpan();
    if (span > 0) {
      // Folded into one lap first, so that comparing three neighbouring laps is enough to find the
      // shortest way.
      float r = std::fmod(_realAngle, span);
      if (r > 0) r -= span;
      _realAngle = r;
      _angle = r;
    }
    const float lap = static_cast<float>(_maxNum) * angleSpace;
    const float thisLap = -(static_cast<float>(index) - 1) * angleSpace;
    const float previousLap = thisLap + lap;
    const float nextLap = thisLap - lap;
    SetCurIndex(platform::FloorToInt(1 - thisLap / angleSpace));
    if (!self) return;
    const float dp = std::abs(previousLap - _angle);
    const float de = std::abs(thisLap - _angle);
    const float dq = std::abs(nextLap - _angle);
    // Not-a-number fails every comparison below and would reach the tween as its goal or duration.
    if (std::isnan(dp) || std::isnan(de) || std::isnan(dq)) return;
    float goal = nextLap;
    float distance = dq;
    if (dp <= de && dp <= dq) {
      goal = previousLap;
      distance = dp;
    } else if (de <= dq) {
      goal = thisLap;
      distance = de;
    }
    // With ten items 36 degrees apart, going from item 10 at -324 to item 1 compares distances of
    // 684, 324 and 36. The goal is -360, one step onward, reached in a tenth of tweenToIndexTime.
    tweenAngle(tweenToIndexTime * distance / 360, TweenValueType::Angle, goal, M::EASE_IN_OUT, step, {}, stop);
    return;
  }
  // The index was capped only from above; the clamp also catches values below 1, so index 0 ends
  // on item 1.
  targetAngle = ClampToLimits(-(static_cast<float>(index) - 1) * angleSpace);
  SetCurIndex(platform::FloorToInt(1 - targetAngle / angleSpace));
  if (!self) return;
  if (moveslow) {
    tweenAngle(kSlowJumpSeconds, TweenValueType::Angle, targetAngle, M::EASE_OUT, step, {}, stop);
  } else {
    tweenAngle(tweenToIndexTime * std::abs(_angle - targetAngle) / 360, TweenValueType::Angle, targetAngle,
               M::EASE_IN_OUT, step, {}, stop);
  }
}

void ScrollViewPro::tweenToNear(int index, bool isBottom) {
  float goal = -angleSpace * (static_cast<float>(std::min(index, _maxNum)) - 1);
  // Shifts the item from the first place to the last. With a 60 degree window and 20 degree
  // spacing, item 5 goes from -80 to -40, where items 3 to 5 fill the window.
  if (isBottom) goal += angleWindow - angleSpace;
  targetAngle = ClampToLimits(goal);
  tweenAngle(kNearSeconds, TweenValueType::Angle, targetAngle, M::EASE_IN_OUT,
             platform::Bind(this, &ScrollViewPro::AngleStep), {}, platform::Bind(this, &ScrollViewPro::nearComplete));
}

void ScrollViewPro::fullDisplayItem(int index) {
  platform::UiRect* rect = nullptr;
  for (std::size_t i = 0; i < itemIndexList.size() && i < itemList.size(); ++i) {
    if (itemIndexList[i] == index) {
      rect = itemList[i].Get();
      break;
    }
  }
  platform::SceneObject* holder = parent.Get();
  auto* window = holder ? dynamic_cast<platform::UiRect*>(&holder->Transform()) : nullptr;
  // An index that no slot shows has no position to test, so nothing moves.
  if (!rect || !window) return;
  const platform::Vector3 at = rect->LocalPosition();
  const platform::Vector2 half = rect->Size() / 2.0f;
  const platform::Vector2 room = window->Size() / 2.0f;
  if (Horizontal()) {
    // Positions count from the window's centre: an item 100 wide at 140 reaches 190, beyond the
    // edge at 150 of a window 300 wide. An item inside both edges stays put.
    if (at.x + half.x > room.x) {
      tweenToNear(index, listDirection == Direction::horizontalLeft);
    } else if (at.x - half.x < -room.x) {
      tweenToNear(index, listDirection == Direction::horizontalRight);
    }
  } else {
    if (at.y + half.y > room.y) {
      tweenToNear(index, listDirection == Direction::verticallyTop);
    } else if (at.y - half.y < -room.y) {
      tweenToNear(index, listDirection == Direction::verticallyDown);
    }
  }
}

void ScrollViewPro::set_index(int index) {
  EnsureSlots();
  targetAngle = ClampToLimits(-angleSpace * (static_cast<float>(std::min(index, _maxNum)) - 1));
  // The layout's handlers may destroy the widget.
  const platform::Handle<ScrollViewPro> self(this);
  LayoutAt(targetAngle);
  if (!self) return;
  // Stopped after the layout, so a tween that a handler started meanwhile cannot pull the list
  // away. The stopped tween's completion callbacks do not run.
  StopTween();
  _angle = targetAngle;
}

void ScrollViewPro::set_showIndex(int index) {
  curShowIndex = index;
  EnsureSlots();
  // With five slots, indices up to 3 start the window at item 1, 4 at item 2, and 6 of ten at item
  // 4. At or beyond the last item, first is that item and the clamp sets the final position.
  const int f = std::min(index, _maxNum);
  int first = f;
  if (f < _showNum - 1) {
    first = 1;
  } else if (f == _showNum - 1) {
    first = 2;
  } else if (index < _maxNum && f > _showNum - 1) {
    first = f + 3 - _showNum;
  }
  targetAngle = ClampToLimits(-angleSpace * (static_cast<float>(first) - 1));
  const platform::Handle<ScrollViewPro> self(this);
  LayoutAt(targetAngle);
  if (!self) return;
  StopTween();
  _angle = targetAngle;
  refresh_list();
}

void ScrollViewPro::ShowNext() { set_showIndex(curShowIndex + 1); }
void ScrollViewPro::ShowPrev() { set_showIndex(curShowIndex - 1); }

void ScrollViewPro::SetDynamic(bool isDynamic) {
  if (isDynamic == isDynamicList) return;
  isDynamicList = isDynamic;
  // Runs after the flag changes, so the steps already use the new lower limit.
  tweenToIndex(_curIndex, true);
}

// ---- Data count and resize ----

void ScrollViewPro::SetMaxNum(std::int32_t value) {
  if (value == _maxNum) return;
  EnsureSlots();
  _maxNum = value;
  // The layout's handlers may destroy the widget.
  const platform::Handle<ScrollViewPro> self(this);
  bool settled = false;
  if (type == DragCycleGroupType::NormalList) {
    calcNormalListParams();
    angleMax = 0;
    if (WideWindow()) {
      LayoutAt(0);
      settled = true;
    }
  } else {
    angleMax = 0;
    // Ten items at 36 degrees give -324 for the last item and -360 for the extra place of a
    // dynamic list.
    angleMin = -(static_cast<float>(value) - 1) * angleSpace;
    angleMin2 = angleMin - angleSpace;
  }
  if (!settled) {
    const UserCall step = platform::Bind(this, &ScrollViewPro::AngleStep);
    if (_angle > 0) {
      targetAngle = 0;
      // The list may start outside its new limits, as when ten items shrink to four; without this
      // flag the first step would brake instead of returning.
      isCompleteMove = true;
      tweenAngle(kCountChangeSeconds, TweenValueType::Angle, 0, M::EASE_OUT, step);
    } else if (_angle < angleMin) {
      targetAngle = angleMin;
      isCompleteMove = true;
      tweenAngle(kCountChangeSeconds, TweenValueType::Angle, angleMin, M::EASE_OUT, step);
    } else {
      LayoutAt(_angle);
    }
  }
  if (!self) return;
  // Overwrites whatever the caller put into canMove, but only when the count really changes.
  canMove = !(_maxNum < 2 || WideWindow());
}

void ScrollViewPro::Resize() {
  if (type != DragCycleGroupType::NormalList || itemList.empty()) return;
  calcNormalListParams();
  angleMax = 0;
  const auto count = static_cast<std::size_t>(std::max(_showNum, 0));
  // Slots beyond the new count wait, inactive, outside the lists, for a resize that needs them again.
  while (itemList.size() > count) {
    if (platform::UiRect* rect = itemList.back().Get()) {
      rect->Owner().SetActive(false);
      spareSlots_.emplace_back(&rect->Owner());
    }
    itemList.pop_back();
  }
  while (itemList.size() < count) {
    platform::SceneObject* slot = nullptr;
    while (!slot && !spareSlots_.empty()) {
      slot = spareSlots_.back().Get();
      spareSlots_.pop_back();
    }
    if (!slot) {
      slot = &MakeSlot();
      // Spare slots skip this, since their graphics were recorded when they were first set up.
      if (auto* item = slot->GetComponent<ScrollViewProItem>()) item->init();
    }
    itemList.emplace_back(dynamic_cast<platform::UiRect*>(&slot->Transform()));
  }
  itemStartAngleList.assign(count, 0);
  // No slot counts as showing an item yet, so the layout below reports each visible one to the
  // caller again.
  itemIndexList.assign(count, kNewSlotIndex);
  itemESVList.clear();
  for (std::size_t i = 0; i < count; ++i) {
    itemStartAngleList[i] = static_cast<float>(i) * angleSpace;
    platform::UiRect* rect = itemList[i].Get();
    if (!rect) continue;
    rect->Owner().SetActive(true);
    if (auto* item = rect->Owner().GetComponent<ScrollViewProItem>()) itemESVList.emplace_back(item);
  }
  set_showIndex(curShowIndex);
}

}  // namespace HRX::UI
