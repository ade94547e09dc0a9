// The carousel's slots and their layout at an angle; its motion lives in scroll_view_pro_motion.cpp.
#include "ui/carousel/scroll_view_pro.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "ui/carousel/scroll_view_pro_item.h"

namespace HRX::UI {

HRX_REGISTER(ScrollViewPro);

namespace {

// Degrees past the start at which the out-start state begins, and at or below which it ends again.
constexpr float kOutStartOn = 50;
constexpr float kOutStartOff = 5;
// NormalList: how far below angleMin the out-end state begins.
constexpr float kNormalListOutEndMargin = 50;

// v brought into [0, 360).
float Wrap360(float v) {
  float w = std::fmod(v, 360.0f);
  if (w < 0) w += 360;
  return w;
}

platform::UiRect* RectOf(platform::SceneObject* object) {
  return object ? dynamic_cast<platform::UiRect*>(&object->Transform()) : nullptr;
}

// k brought into 1..count (count at least 1).
std::int32_t WrapIndex(std::int32_t k, std::int32_t count) {
  // With a count of 5, 6 gives 1, 0 gives 5 and -1 gives 4.
  std::int32_t r = k % count;
  if (r < 0) r += count;
  return r == 0 ? count : r;
}

}  // namespace

void ScrollViewPro::Describe(platform::Type<ScrollViewPro>& type) {
  type.Field("listDirection", &ScrollViewPro::listDirection)
      .Field("type", &ScrollViewPro::type)
      .Field("alignType", &ScrollViewPro::alignType)
      .Field("itemHeight", &ScrollViewPro::itemHeight)
      .Field("parent", &ScrollViewPro::parent)
      .Field("baseItem", &ScrollViewPro::baseItem)
      .Field("dragItem", &ScrollViewPro::dragItem)
      .Field("connectBeginEnd", &ScrollViewPro::connectBeginEnd)
      .Field("_radius", &ScrollViewPro::_radius)
      .Field("tweenToIndexTime", &ScrollViewPro::tweenToIndexTime)
      .Field("_fadeColor", &ScrollViewPro::_fadeColor)
      .Field("_showNum", &ScrollViewPro::_showNum)
      .Field("useShowNum", &ScrollViewPro::useShowNum)
      .Field("_maxNum", &ScrollViewPro::_maxNum)
      .Field("canMove", &ScrollViewPro::canMove)
      .Field("enableDrag", &ScrollViewPro::enableDrag)
      .Field("showWindowWidth", &ScrollViewPro::showWindowWidth)
      .Field("itemShowWidth", &ScrollViewPro::itemShowWidth)
      .Field("brakeTime", &ScrollViewPro::brakeTime)
      .Field("dragBackTime", &ScrollViewPro::dragBackTime)
      .Field("_farScale", &ScrollViewPro::_farScale)
      .Field("_nearScale", &ScrollViewPro::_nearScale)
      .Field("minScaleLimit", &ScrollViewPro::minScaleLimit)
      .Field("_dragStopValue", &ScrollViewPro::_dragStopValue)
      .Field("_dragMult", &ScrollViewPro::_dragMult)
      .Field("_slideMult", &ScrollViewPro::_slideMult)
      .Field("_nearStopProgress", &ScrollViewPro::_nearStopProgress)
      .Field("mdistanceFollowScale", &ScrollViewPro::mdistanceFollowScale)
      .Field("_offsetAngle", &ScrollViewPro::_offsetAngle)
      .Field("isDynamicList", &ScrollViewPro::isDynamicList);
}

// ---- Properties ----

void ScrollViewPro::SetAndLayOut(float& field, float value) {
  if (field == value) return;
  field = value;
  LayoutAt(_angle);
}

void ScrollViewPro::SetDistanceFollowScale(bool value) {
  if (mdistanceFollowScale == value) return;
  mdistanceFollowScale = value;
  LayoutAt(_angle);
}

// Rebuilds the slots, because their number sets the angle between them. A NormalList without
// useShowNum works the number out again from the window, replacing the value given here.
void ScrollViewPro::SetShowNum(std::int32_t value) {
  if (_showNum == value) return;
  _showNum = value;
  InitListData();
}

void ScrollViewPro::SetDragMult(float value) {
  if (value > -1 && value != _dragMult) _dragMult = value;
}

void ScrollViewPro::SetSlideMult(float value) {
  if (value > -1 && value != _slideMult) _slideMult = value;
}

bool ScrollViewPro::Horizontal() const {
  return listDirection == Direction::horizontalRight || listDirection == Direction::horizontalLeft;
}

bool ScrollViewPro::Reversed() const {
  return listDirection == Direction::horizontalLeft || listDirection == Direction::verticallyDown;
}

bool ScrollViewPro::WideWindow() const {
  return type == DragCycleGroupType::NormalList && showWindowWidth > itemShowWidth * static_cast<float>(_maxNum);
}

// ---- Set-up ----

void ScrollViewPro::BindDrags(platform::SceneObject& object) { BindCarouselDrags(object, *this); }

platform::SceneObject& ScrollViewPro::MakeSlot() {
  platform::SceneObject* holder = parent.Get();
  platform::SceneObject* source = baseItem.Get();
  platform::SceneObject& slot = platform::SceneObject::Clone(*source, &holder->Transform());
  slot.Transform().SetPosition(source->Transform().Position());
  slot.Transform().SetRotation(source->Transform().Rotation());
  BindDrags(slot);
  return slot;
}

void ScrollViewPro::EnsureSlots() {
  if (itemList.empty()) InitListData();
}

// Retires the old slots, clones new ones from baseItem and sets the angle limits; placing the
// slots is left to LayoutAt.
void ScrollViewPro::InitListData() {
  platform::SceneObject* holder = parent.Get();
  platform::SceneObject* source = baseItem.Get();
  // Checked before anything is changed, so the slots of an earlier set-up survive the failure.
  if (!holder || !source) {
    throw platform::MissingObject("carousel " + Owner().Name() + " has no " + (holder ? "baseItem" : "parent"));
  }
  platform::SceneObject* surface = dragItem ? dragItem.Get() : holder;
  BindDrags(*surface);

  for (auto& slot : itemList) {
    if (platform::UiRect* rect = slot.Get()) {
      rect->Owner().SetActive(false);
      rect->SetParent(nullptr);
    }
  }
  for (auto& spare : spareSlots_) {
    if (platform::SceneObject* slot = spare.Get()) slot->Transform().SetParent(nullptr);
  }
  spareSlots_.clear();
  itemList.clear();
  itemStartAngleList.clear();
  itemIndexList.clear();

  // Comes before the cloning loop, as it may change _showNum.
  if (type == DragCycleGroupType::NormalList) calcNormalListParams();

  source->SetActive(false);
  angleSpace = 360.0f / static_cast<float>(_showNum);
  itemESVList.clear();
  for (std::int32_t i = 0; i < _showNum; ++i) {
    platform::SceneObject& slot = MakeSlot();
    if (auto* item = slot.GetComponent<ScrollViewProItem>()) {
      item->init();
      // LayoutAt matches this list to itemList by index. That holds because the slots are clones
      // of one template: either each has the component or none has.
      itemESVList.emplace_back(item);
    }
    slot.SetActive(true);
    itemList.emplace_back(RectOf(&slot));
    itemStartAngleList.push_back(static_cast<float>(i) * angleSpace);
    itemIndexList.push_back(kNewSlotIndex);
  }

  angleMax = 0;
  // With 10 items at 45 degrees this is 9 steps: -405 brings the last item to where the first one
  // starts.
  const float lowest = -angleSpace * (static_cast<float>(_maxNum) - 1);
  if (type == DragCycleGroupType::Cycle) angleMin = lowest;
  if (angleMin == kUnsetAngle) {
    angleMin = lowest;
    angleMin2 = angleMin - angleSpace;
  }
  // The items do not fill the window, so there is nothing to scroll: both limits are 0.
  if (WideWindow()) {
    angleMin = 0;
    angleMin2 = -angleSpace;
  }
}

// Derives the ring from the sizes of item and window, so that the arc layout in LayoutAt puts
// neighbours one item extent apart. Example: window 600, item 100, 10 items. n is 6, _showNum 7,
// angleSpace 51.43, _radius 222.8, _offsetAngle -128.57 and angleMin -4 * 51.43 = -205.7.
void ScrollViewPro::calcNormalListParams() {
  platform::UiRect* item = RectOf(baseItem.Get());
  platform::UiRect* window = RectOf(parent.Get());
  if (!item || !window) return;
  const platform::Vector2 itemSize = item->Size();
  const platform::Vector2 windowSize = window->Size();
  const float itemExtent = Horizontal() ? itemSize.x : itemSize.y;
  const float windowExtent = Horizontal() ? windowSize.x : windowSize.y;
  // Written as a negation so that NaN fails too; a zero extent would divide by zero below.
  if (!(itemExtent > 0) || !std::isfinite(windowExtent)) {
    throw platform::FormatError("carousel " + Owner().Name() + ": its item template has no extent along the list");
  }
  parentWidth = windowSize.x;
  parentHeight = windowSize.y;
  showWindowWidth = windowExtent;
  itemShowWidth = itemExtent;
  const float n = windowExtent / itemExtent;
  // One more than fits: a window of 6 items scrolled by half an item shows parts of 7.
  if (!useShowNum) _showNum = platform::CeilToInt(n) + 1;
  angleSpace = 360.0f / static_cast<float>(_showNum);
  angleWindow = n * angleSpace;
  _radius = 2 * itemExtent / (angleSpace * std::numbers::pi_v<float> / 180);
  // Turns the ring so that the first item starts at the window's edge: in the example its x is
  // -250 at angle 0, half an item inside -300.
  _offsetAngle = -180 * (windowExtent - itemExtent) / (std::numbers::pi_v<float> * _radius);
  angleMin = std::min(0.0f, -(static_cast<float>(_maxNum) - n) * angleSpace);
  angleMin2 = angleMin - angleSpace;
}

// ---- Slots ----

platform::SceneObject* ScrollViewPro::GetSVItemGameObject(int slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= itemList.size()) return nullptr;
  platform::UiRect* rect = itemList[static_cast<std::size_t>(slot)].Get();
  return rect ? &rect->Owner() : nullptr;
}

// Overwriting the remembered indices makes LayoutAt report the slots again although none has
// moved.
void ScrollViewPro::refresh_list() {
  EnsureSlots();
  std::fill(itemIndexList.begin(), itemIndexList.end(), kRefreshIndex);
  LayoutAt(_angle);
}

void ScrollViewPro::OnFirstFrame() {
  sTransitions = ScrollViewProEasing::Transitions();
  EnsureSlots();
  LayoutAt(_angle);
}

// ---- Layout ----

bool ScrollViewPro::RaiseOutEvents(float a) {
  // The result is false once a handler has destroyed the widget. The handle is tested after each
  // event, since no member may be read after that.
  const platform::Handle<ScrollViewPro> self(this);
  float end = LowerLimit();
  if (!isDynamicList && type == DragCycleGroupType::NormalList) end -= kNormalListOutEndMargin;
  if (a <= end && !m_OutEndTriggered) {
    // Set before the call, so a handler that lays the list out again does not raise the same event
    // twice.
    m_OutEndTriggered = true;
    onOutEnd.Invoke(true);
  } else if (a > end && m_OutEndTriggered) {
    m_OutEndTriggered = false;
    onOutEnd.Invoke(false);
  }
  if (!self) return false;
  // Reads _realAngle, not a: an end handler may have moved the list meanwhile.
  if (_realAngle >= kOutStartOn && !m_OutStartTriggered) {
    m_OutStartTriggered = true;
    onOutStart.Invoke(true);
  } else if (_realAngle <= kOutStartOff && m_OutStartTriggered) {
    m_OutStartTriggered = false;
    onOutStart.Invoke(false);
  }
  return static_cast<bool>(self);
}

void ScrollViewPro::PlaceSlot(platform::UiRect& rect, float x, float y) {
  // x runs along the list and y across it: (100, 20) becomes (-100, 20) for horizontalLeft, (20,
  // 100) for verticallyTop and (20, -100) for verticallyDown.
  platform::Vector2 at{x, y};
  switch (listDirection) {
    case Direction::horizontalRight:
      break;
    case Direction::horizontalLeft:
      at = {-x, y};
      break;
    case Direction::verticallyTop:
      at = {y, x};
      break;
    case Direction::verticallyDown:
      at = {y, -x};
      break;
  }
  // The UI layout places a rectangle by its anchors every frame: the anchored position carries the place.
  rect.ApplyAnchors();
  const platform::Vector3 local = rect.LocalPosition();
  // The distance between local and anchored position. With local 150 and anchored 50 it is 100, so
  // a target of 300 needs an anchored position of 200.
  const platform::Vector2 base = platform::Vector2{local.x, local.y} - rect.AnchoredPosition();
  rect.SetAnchoredPosition(at - base);
  rect.SetLocalPosition({at.x, at.y, 0});
}

void ScrollViewPro::HideSlot(platform::UiRect& rect) {
  // The slot stays active; zero scale hides it, and the branches of LayoutAt for visible items set
  // the scale again.
  rect.SetLocalScale({0, 0, 0});
  const platform::Vector2 keep = rect.AnchoredPosition();
  rect.ApplyAnchors();
  const platform::Vector3 local = rect.LocalPosition();
  const platform::Vector2 base = platform::Vector2{local.x, local.y} - keep;
  rect.SetAnchoredPosition(platform::Vector2{kHiddenX, 0} - base);
  rect.SetLocalPosition({kHiddenX, 0, 0});
}

float ScrollViewPro::AlignY(float x, float s) const {
  if (x == 0) return 0;
  const float h = static_cast<float>(itemHeight / 2);
  const float side = x > 0 ? 1.0f : -1.0f;
  switch (alignType) {
    case Align::Top:
      // Keeps the top edges in line: with h 100 and s 0.8 the item is 20 shorter at each end and
      // moves up by 20.
      return h * (1 - s);
    case Align::Bottom:
      return -h * (1 - s);
    case Align::TopBottom:
      return -side * h * (1 - s);
    case Align::BottomTop:
      return side * h * (1 - s);
    case Align::Center:
      return 0;
  }
  return 0;
}

void ScrollViewPro::LayoutAt(float a) {
  _realAngle = a;
  // An out handler may have destroyed the widget.
  if (type != DragCycleGroupType::Cycle && !RaiseOutEvents(a)) return;
  // The t at which the scale equals minScaleLimit: far 0.5, near 1 and limit 0.6 give 0.2. The
  // List colour stops fading there.
  const float floorT = (minScaleLimit - _farScale) / (_nearScale - _farScale);
  const platform::Handle<ScrollViewPro> self(this);
  // Handlers may set the slots up again or move the list: each slot is read afresh and the walk ends with them.
  for (std::size_t i = 0; self && i < itemList.size() && i < itemStartAngleList.size() && i < itemIndexList.size();
       ++i) {
    platform::UiRect* rect = itemList[i].Get();
    if (!rect) continue;
    platform::SceneObject* slot = &rect->Owner();
    const float theta = itemStartAngleList[i] + a;
    ScrollViewProItem* item = i < itemESVList.size() ? itemESVList[i].Get() : nullptr;

    if (type == DragCycleGroupType::Cycle) {
      const float r = Wrap360(theta) * std::numbers::pi_v<float> / 180;
      const float x = _radius * std::sin(r);
      // The front is r = 0 with the near scale, the back is 180 degrees with the far one. Far 0.5
      // and near 1 give s 0.75 and u 0.5 at 90 degrees, so the colour is halfway from the fade
      // colour to white.
      const float s = _farScale + (_nearScale - _farScale) * (std::cos(r) + 1) / 2;
      const float u = (s - _farScale) / (_nearScale - _farScale);
      const platform::Color fade = _fadeColor;
      const platform::Color colour{fade.r + (1 - fade.r) * u, fade.g + (1 - fade.g) * u, fade.b + (1 - fade.b) * u,
                                   fade.a + (1 - fade.a) * u};
      if (item) {
        item->SetColor(colour);
        // Larger slots get the greater depth, 500 for each 0.01 of scale: 0.755 gives 75 * 500 =
        // 37500.
        item->SetDepth(platform::FloorToInt(s / 0.01f) * 500);
      }
      const float y = AlignY(x, s);
      const float scale = std::max(s, minScaleLimit);
      rect->SetLocalScale({scale, scale, scale});
      PlaceSlot(*rect, x, y);
      slot->SetActive(true);
      // A Cycle reports no item index: its handler gets 0, for each slot at each layout.
      onInitializeItem.Invoke(slot, 0);
      continue;
    }

    const float phi = theta + _offsetAngle;
    const float wrapped = Wrap360(phi);
    const float phiSigned = wrapped < 180 ? wrapped : wrapped - 360;
    // Laps times slots can pass the 32-bit range for an angle far out; the index saturates instead.
    const std::int64_t laps = platform::FloorToInt((phi + 180) / 360);
    // Each full turn moves a slot on by _showNum items. With 7 slots, slot 0 at phi -200 has laps
    // -1 and shows item 0 + 1 + 7 = 8.
    std::int32_t k = platform::SaturatingCast<std::int32_t>(
        static_cast<double>(static_cast<std::int64_t>(i) + 1 - std::int64_t{_showNum} * laps));
    const bool list = type == DragCycleGroupType::List;
    float s = 1;
    if (list) {
      const float c = Wrap360(theta);
      const float b = 180 - _offsetAngle;
      // 1 at theta 0, falling to 0 at b and rising to 1 again at 360. With no offset b is 180, so
      // 90 and 270 both give 0.5.
      const float t = c < b ? (b - c) / b : (c - b) / (360 - b);
      s = _farScale + (_nearScale - _farScale) * t;
      float x = _radius * phiSigned / 180;
      if (mdistanceFollowScale) {
        // With radius 300 and t 0.5 this gives 300 * (1 - 0.354) = 194, where the linear form
        // gives 150.
        x = _radius * (1 - std::pow(t, 1.5f));
        if (!(phiSigned > 0)) x = -x;
      }
      // Taken from t, not from the clamped scale, so slots at the minimum scale still sort by
      // distance.
      const std::int32_t depth = platform::FloorToInt(t / 0.01f) * 500;
      s = std::max(s, minScaleLimit);
      const float tc = std::max(t, floorT);
      const platform::Color colour{_fadeColor.r + tc, _fadeColor.g + tc, _fadeColor.b + tc, _fadeColor.a + tc};
      if (item) {
        item->SetColor(colour);
        item->SetDepth(depth);
      }
      rect->SetLocalScale({s, s, s});
      PlaceSlot(*rect, x, AlignY(x, s));
    } else {
      const float x = std::numbers::pi_v<float> * _radius * phiSigned / 360;
      PlaceSlot(*rect, x, 0);
    }

    // An unconnected dynamic list has one place after its last item; it is reported below and not
    // hidden.
    const bool dynamicExtra = isDynamicList && k == _maxNum + 1;
    if (connectBeginEnd) {
      // An endless list without items has nothing to wrap into: its slots stay hidden and nothing is reported.
      if (_maxNum < 1) {
        HideSlot(*rect);
        continue;
      }
      k = WrapIndex(k, _maxNum);
      if (!list) rect->SetLocalScale({1, 1, 1});
    } else if (k < 1 || k > _maxNum) {
      if (!dynamicExtra) HideSlot(*rect);
    } else if (list) {
      rect->SetLocalScale({s, s, s});
      if (s == 1) onCenterItemChange.Invoke(slot, k);
    } else {
      rect->SetLocalScale({1, 1, 1});
    }
    // A handler may have destroyed the widget or rebuilt the slots; then i no longer stands for
    // this rect and nothing may be stored. self comes first, as the other tests read members.
    if (!self || i >= itemIndexList.size() || itemList[i].Get() != rect) break;

    if (k != itemIndexList[i]) {
      // Stored before the call, as the handler may rebuild the lists. Hidden indices are stored
      // too, so an item that comes back counts as a change and is reported.
      itemIndexList[i] = k;
      const std::int32_t last = isDynamicList ? _maxNum + 1 : _maxNum;
      if (k >= 1 && k <= last) onInitializeItem.Invoke(slot, k);
    }
  }
}

}  // namespace HRX::UI
