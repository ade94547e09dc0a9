/*
 * Decides, one frame at a time, whether the touch list amounts to a tap, a long tap, a double
 * click or a drag. Each Update stores the press position when a finger lands and judges later
 * frames against it, so a gesture depends on having seen the press. The tap and the drag also
 * consult the mask layer that the touch code left as the global click blocker, and clear it once
 * read. The long tap and the double click ask GestureManager whether a world object with a pointer
 * listener lies under the press.
 */
#include "map/view/input/gestures.h"

#include "map/core/runtime/map.h"
#include "map/view/input/gesture_manager.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"

namespace HRX::Map {
namespace {

constexpr float kNoScrollSquared = 1e-10f;

// Squared, so the limits it is compared with are squared pixels too; this saves a square root.
float DistanceSquared(const platform::Vector2& a, const platform::Vector2& b) {
  const platform::Vector2 d = a - b;
  return glm::dot(d, d);
}

bool HasScroll(const ITouch& touch) {
  const platform::Vector2 delta = touch.scrollDelta();
  return glm::dot(delta, delta) >= kNoScrollSquared;
}

platform::Vector2 Current(ITouch& touch) { return touch.history()->current(); }

// The world origin stands in when there is no current map.
platform::Vector3 GroundPoint(const platform::Vector2& screen) {
  const Map* map = Map::currentMap();
  return map ? map->FromScreenToWorldPosition(screen, 0) : platform::Vector3(0, 0, 0);
}

// The mask layer the touch pipeline found under the finger, taken off: whether it blocks clicks.
bool TakeGlobalBlockClick() {
  // Read before it is cleared: the answer counts for one frame, and a layer left behind would
  // block a later touch.
  UI::HRXUIMaskLayer* layer = UI::HRXUIMaskLayer::m_GlobalBlockClick();
  UI::HRXUIMaskLayer::SetGlobalBlockClick(nullptr);
  return layer && layer->BlockClick();
}

}  // namespace

bool OneFingerTapGesture::Update(const std::vector<ITouch*>& touches) {
  if (touches.size() > 1) {
    // Stays set until the next press, so lifting one of two fingers does not turn the other into a
    // tap.
    mOutOfRange = true;
    return false;
  }
  if (touches.size() != 1) return false;
  ITouch& touch = *touches.front();
  switch (touch.state()) {
    case MapTouchState::Touch:
      mPressedPosition = Current(touch);
      mOutOfRange = false;
      return false;
    case MapTouchState::Touching:
      // Leaving the range once is enough; coming back does not undo it. An offset of (6, 8) gives
      // 100 and still counts as in place, (7, 8) gives 113 and does not.
      if (DistanceSquared(mPressedPosition, touch.position()) > static_cast<float>(mValidRange)) mOutOfRange = true;
      return false;
    case MapTouchState::Release: {
      // A wheel turn arrives as a touch record in the Release state with a scroll delta. It is no
      // tap, and the mask layer is left alone for it.
      if (HasScroll(touch)) return false;
      UI::HRXUIMaskLayer* layer = UI::HRXUIMaskLayer::m_GlobalBlockClick();
      const bool ok = !touch.isMoved() && (!layer || !layer->BlockClick());
      mReleasedPosition = Current(touch);
      mFingerID = touch.fingerId();
      UI::HRXUIMaskLayer::SetGlobalBlockClick(nullptr);
      return !mOutOfRange && ok;
    }
  }
  return false;
}

bool LongTapGesture::Update(const std::vector<ITouch*>& touches) {
  IsInterrupted_ = false;
  if (touches.size() != 1) return false;
  ITouch& touch = *touches.front();
  const std::int64_t frame = platform::Time::FrameCount();
  if (touch.state() == MapTouchState::Touch) {
    m_PressedPosition = Current(touch);
    m_PressedFrame = frame;
    // The ground point is fixed at the press, so a camera that moves during the hold does not
    // change which spot is tested and reported.
    worldPosition_ = GroundPoint(m_PressedPosition);
    m_Triggered = false;
    m_Counter = 0;
    m_CounterFrame = 0;
    return false;
  }
  if (touch.state() != MapTouchState::Touching || m_Triggered) return false;
  m_Counter += platform::Time::Delta();
  // Counts the updates since the press. Press in frame 100, updates in 101 and 102: the counter is
  // 2 and so is 102 - 100, so the hold goes on. If frame 102 was skipped, frame 103 compares 2
  // with 3, and the gap cannot close before a new press.
  m_CounterFrame += 1;
  // A frame since the press in which this gesture was not updated: the hold was not watched throughout.
  if (m_CounterFrame < frame - m_PressedFrame) return false;
  const float d2 = DistanceSquared(m_PressedPosition, Current(touch));
  if (d2 > PosThreshold) {
    m_PressedPosition = {0, 0};
    // The manager sends the Ending report without another Update, so the flag set here is still
    // readable by its listeners.
    IsInterrupted_ = true;
    return false;
  }
  if (m_Counter >= LONG_TAP_START_TIME && d2 < PosThreshold && m_Counter < LONG_TAP_END_TIME) {
    // True on each frame from 0.5 s on, which keeps the gesture Running; a pointer listener under
    // the press turns it down.
    return !GestureManager::HasPointerListenerAt(worldPosition_);
  }
  if (d2 < PosThreshold && m_Counter >= LONG_TAP_END_TIME) {
    if (GestureManager::HasPointerListenerAt(worldPosition_)) return false;
    m_Triggered = true;
    return true;
  }
  // Reached while the hold is still shorter than 0.5 s, among other cases, so a short hold also
  // counts as interrupted.
  IsInterrupted_ = true;
  return false;
}

// Works on presses, not releases: the second press completes the gesture while the finger is still
// down.
bool DoubleClickGesture::Update(const std::vector<ITouch*>& touches) {
  if (touches.size() != 1 || touches.front()->state() != MapTouchState::Touch) return false;
  const platform::Vector2 p = Current(*touches.front());
  const double now = platform::Time::RealSinceStartup();
  if (m_TouchCount == 0) {
    ClickPosition_ = p;
    ClickWorldPosition_ = GroundPoint(p);
    m_LastClickTime = now;
    m_TouchCount = 1;
    return false;
  }
  // Presses at 10.0 s and 10.2 s that lie 30 pixels apart pass both limits. The world test uses
  // the first press's ground point. Clearing the count makes a third press start a new pair.
  if (now - m_LastClickTime < kMaxInterval && glm::length(ClickPosition_ - p) < kMaxDistance &&
      !GestureManager::HasPointerListenerAt(ClickWorldPosition_)) {
    m_TouchCount = 0;
    return true;
  }
  m_TouchCount = 0;
  ClickPosition_ = p;
  m_LastClickTime = now;
  return false;
}

bool DragGesture::Update(const std::vector<ITouch*>& touches) {
  const double now = platform::Time::SinceStart();
  if (touches.size() == 1) {
    ITouch& touch = *touches.front();
    switch (touch.state()) {
      case MapTouchState::Touch:
        mPressedPosition = Current(touch);
        break;
      case MapTouchState::Touching:
        // DragBegin lasts one touching frame, then becomes Dragging. The order of the branches
        // keeps a drag that begins in this frame from advancing at once.
        if (mCurrentState == DragState::DragBegin) {
          mCurrentState = DragState::Dragging;
          mDraggingTime = now - mDragBeginTime;
        } else if (mCurrentState == DragState::None &&
                   DistanceSquared(mPressedPosition, touch.position()) > static_cast<float>(mValidMinRange)) {
          mCurrentState = DragState::DragBegin;
          mDragBeginTime = now;
          mDraggingTime = 0;
        }
        mCurrentPosition = touch.position();
        break;
      case MapTouchState::Release:
        // A finger lifted before the drag began leaves the state None, so nothing is reported.
        if (mCurrentState != DragState::None) {
          mCurrentPosition = touch.position();
          mDraggingTime = now - mDragBeginTime;
          mCurrentState =
              HasScroll(touch) && mCurrentState == DragState::Dragging ? DragState::DragCancel : DragState::DragEnd;
        }
        break;
    }
  } else if (touches.size() > 1 && mCurrentState == DragState::Dragging) {
    mCurrentState = DragState::DragCancel;
    mDraggingTime = now - mDragBeginTime;
  } else {
    mCurrentState = DragState::None;
  }
  if (mCurrentState == DragState::None) return false;
  // Runs only with a drag under way, so the layer stays in place for the other gestures while
  // there is none.
  if (TakeGlobalBlockClick()) {
    mCurrentState = DragState::None;
    return false;
  }
  return true;
}

}  // namespace HRX::Map
