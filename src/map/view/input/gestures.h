// The gestures the map recognises in the touches the UI does not block completely: a one-finger tap, a long tap, a
// double click and a drag. Each gesture reads one frame's touch list in Update and says whether it is recognised in
// that frame; the gesture manager keeps its state and tells the listeners. Ground points are on the plane y = 0 of
// the current map's first camera. Times: the long tap counts scaled frame deltas, the double click reads real time,
// the drag the scaled game clock. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "map/view/input/touch_records.h"
#include "platform/math/math.h"

namespace HRX::Map {

// Also the gesture's index in the manager's list.
enum class GestureType : std::int32_t { kOneFingerTap = 0, LongTap = 1, DoubleClick = 2, Drag = 3 };

// The manager never sets Cancelled.
enum class GestureState : std::int32_t { Invalid = 0, Starting = 1, Running = 2, Ending = 3, Cancelled = 4 };

class Gesture {
 public:
  virtual ~Gesture() = default;

  // True when the gesture is recognised in this frame.
  virtual bool Update(const std::vector<ITouch*>& touches) = 0;
  virtual void Reset() = 0;
  virtual GestureType type() const = 0;

  GestureState state() const { return state_; }
  void setState(GestureState state) { state_ = state; }

 private:
  GestureState state_ = GestureState::Invalid;
};

// A finger pressed and lifted in place: never farther than 10 pixels from its press, not moving in its last frame,
// alone on the screen, and not on a mask layer that blocks clicks.
class OneFingerTapGesture : public Gesture {
 public:
  static constexpr std::int32_t kValidRange = 100;  // squared pixels

  bool Update(const std::vector<ITouch*>& touches) override;
  void Reset() override {}
  GestureType type() const override { return GestureType::kOneFingerTap; }

  platform::Vector2 position() const { return mReleasedPosition; }
  std::int32_t fingerID() const { return mFingerID; }

 private:
  platform::Vector2 mPressedPosition{0, 0};
  platform::Vector2 mReleasedPosition{0, 0};
  std::int32_t mValidRange = kValidRange;
  std::int32_t mFingerID = 0;
  bool mOutOfRange = false;
};

// One finger held within 100 pixels of its press: reported every frame from 0.5 s of holding, unless the ground point
// of the press lies under a world object with a pointer listener.
class LongTapGesture : public Gesture {
 public:
  static constexpr float LONG_TAP_START_TIME = 0.5f;  // seconds
  static constexpr float LONG_TAP_END_TIME = 9999.0f;
  static constexpr float PosThreshold = 10000.0f;  // squared pixels

  bool Update(const std::vector<ITouch*>& touches) override;
  void Reset() override {}
  GestureType type() const override { return GestureType::LongTap; }

  const platform::Vector3& worldPosition() const { return worldPosition_; }
  // The last update saw the finger too far from its press (or held too briefly): a listener of the Ending report
  // tells a finger that moved away from one that was lifted.
  bool IsInterrupted() const { return IsInterrupted_; }
  platform::Vector2 position() const { return m_PressedPosition; }

 private:
  platform::Vector3 worldPosition_{0, 0, 0};
  bool IsInterrupted_ = false;
  bool m_Triggered = false;
  float m_Counter = 0;  // seconds held
  std::int32_t m_CounterFrame = 0;
  platform::Vector2 m_PressedPosition{0, 0};
  std::int64_t m_PressedFrame = 0;
};

// Two presses less than 0.3 s of real time and 50 pixels apart, the first not on a world object with a pointer
// listener.
class DoubleClickGesture : public Gesture {
 public:
  static constexpr double kMaxInterval = 0.3;  // seconds
  static constexpr float kMaxDistance = 50;    // pixels

  bool Update(const std::vector<ITouch*>& touches) override;
  void Reset() override {}
  GestureType type() const override { return GestureType::DoubleClick; }

  platform::Vector2 ClickPosition() const { return ClickPosition_; }
  const platform::Vector3& ClickWorldPosition() const { return ClickWorldPosition_; }

 private:
  platform::Vector2 ClickPosition_{0, 0};
  platform::Vector3 ClickWorldPosition_{0, 0, 0};
  // Real seconds since start-up; a double keeps its precision however long the app runs.
  double m_LastClickTime = 0;
  std::int32_t m_TouchCount = 0;  // 1: a first click is pending
};

// One finger moved more than about 26.5 pixels (squared 700) from its press, until it is lifted (or a second finger
// cancels it).
class DragGesture : public Gesture {
 public:
  enum class DragState : std::int32_t { None = 0, DragEnd = 1, DragCancel = 2, DragBegin = 3, Dragging = 4 };
  static constexpr std::int32_t kValidMinRange = 700;  // squared pixels

  bool Update(const std::vector<ITouch*>& touches) override;
  void Reset() override {}
  GestureType type() const override { return GestureType::Drag; }

 private:
  DragState mCurrentState = DragState::None;
  // Scaled game seconds.
  double mDragBeginTime = 0;
  double mDraggingTime = 0;
  platform::Vector2 mPressedPosition{0, 0};
  platform::Vector2 mCurrentPosition{0, 0};
  std::int32_t mValidMinRange = kValidMinRange;
};

}  // namespace HRX::Map
