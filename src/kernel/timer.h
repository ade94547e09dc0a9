// The kernel's clock and its timer events. The engine root owns one Timer and calls update() at the start of every
// frame: the timer measures the time since the previous frame on the run's clock, fires the timer events that are
// due and tells the root whether the frame may run (not while paused). Main thread only.
//
// An event fires by one of four rules: every frame, once after a delay, periodically until a deadline, or
// periodically after a delay. The timer and the event's owner share the event: once it finishes or is removed it
// stays valid but inert in the owner's hands.
//
// Beside its list the timer keeps, for each event, the earliest reading at which the event can act; the walk passes
// over events that cannot act yet without touching them, which is what they would do at such a reading anyway. The
// reading is worked out after each update of the event, and every change to an event makes the next walk update
// all of them.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/allocated_object.h"
#include "platform/core/event.h"

namespace GameEngine {

enum TimerEventType : std::int32_t { TEVE_NONE = 0, TEVE_ALWAYS = 1, TEVE_ONCE = 2, TEVE_UNTIL = 3, TEVE_DELAY = 4 };

class Timer;

class TimerEvent : public AllocatedObject {
 public:
  // timeElapsed: the event's own elapsed seconds; data: what was given when the event was added; isPass: the
  // deadline or delay has passed.
  using onEventFunc = platform::Delegate<void(float timeElapsed, const std::any& data, bool isPass)>;

  // Two periodic firings closer than this to a whole period count as one period apart.
  static constexpr float kPeriodTolerance = 0.05f;

  TimerEvent(TimerEventType type, float src, float dest, float span, onEventFunc func, std::any data = {});

  // One step at the reading t (seconds, already scaled); called by the timer only.
  void update(float timeElapsed);
  // Drops the callback, disables the event and marks it destroyed.
  void destroy() override;

  void setPause(bool val);
  static bool RealEqual(float a, float b, float tolerance) { return (a > b ? a - b : b - a) <= tolerance; }

  TimerEventType getType() const { return mType; }
  void setSource(float source);
  float getSource() const { return mSource; }
  void setDestination(float dest);
  float getDestination() const { return mDest; }
  float getSpan() const { return mSpan; }
  bool isEnabled() const { return mEnabled; }
  void setEnabled(bool enabled);
  bool isPause() const { return mIsPause; }
  void setFunction(onEventFunc func) { mFunc = std::move(func); }
  const onEventFunc& getFunction() const { return mFunc; }
  bool isNeedUnload() const { return mIsNeedUnload; }
  const std::any& getData() const { return mData; }

 private:
  friend class Timer;

  void periodic(float t, float e, bool firstCall);
  // The earliest reading at which update can do anything, erring early; -infinity for at once.
  float nextWake() const;
  float nextPeriod() const;
  void changed();
  void call(float e, bool isPass) {
    if (mFunc) mFunc(e, mData, isPass);
  }

  // The fields read on every update come first, so a walk over many events stays within few cache lines.
  TimerEventType mType;
  bool mIsNeedUnload = false;
  bool mEnabled = true;
  bool mIsPause = false;
  float mSource;            // the timer's reading when added
  float mDest;              // the delay, or the duration of TEVE_UNTIL
  float mSpan;              // the period; 0 calls at every update
  float mLast = 0;          // the reading at the last periodic firing; 0 before the first
  float mInvalidTime = 0;   // paused time left out of the elapsed time
  float mPauseSecond = -1;  // the reading at the previous paused update
  onEventFunc mFunc;
  std::any mData;
  Timer* mTimer = nullptr;  // the timer whose list holds the event
};

class Timer {
 public:
  Timer();
  virtual ~Timer();

  // Restarts the reading from 0; clears the current event, the frame times and the pause, and the scale is 1. The
  // events stay.
  void reset();
  // Stops the stopwatch: readings stay where they are. The events stay.
  virtual void destroy();
  // Whole milliseconds since the last reset.
  std::uint64_t getMilliseconds() const;
  float getSeconds() const { return static_cast<float>(getMilliseconds()) * 0.001f; }
  float getTimeSinceLastFrame() const { return mTimeSinceLastFrame; }

  // TEVE_NONE, and TEVE_ONCE with a delay of exactly 0, call `func` at once with (0, data, false) and make no
  // event. Otherwise the new event starts at the current (unscaled) reading and joins the list.
  std::shared_ptr<TimerEvent> addTimerEvent(TimerEventType type, float second, float span, TimerEvent::onEventFunc func,
                                            std::any data = {});
  // Destroys the event; it leaves the list at once, or, during an update, when the walk reaches it. An event
  // removed or finished is never called again.
  void removeTimerEvent(TimerEvent* event);
  void removeTimerEvent(const std::shared_ptr<TimerEvent>& event) { removeTimerEvent(event.get()); }
  // The event whose callback is running.
  TimerEvent* getCurrentEvent() const { return mCurrentEvent; }
  std::size_t getEventCount() const { return mTimerEvents.size(); }

  // Measures the frame; unless paused, updates every event, newest first, with the reading times the scale. False
  // while paused. A callback's error ends the walk and reaches the caller; the next update carries on.
  bool update();

  bool isPaused() const { return mIsPause; }
  void setPaused(bool paused) { mIsPause = paused; }
  // The events see the reading times the scale, while each keeps the unscaled reading at which it was added; the
  // kernel keeps the scale at 1.
  float getScale() const { return mScale; }
  void setScale(float scale) { mScale = scale; }

 private:
  friend class TimerEvent;

  void eraseAt(std::size_t index, TimerEvent* event);
  void eraseEvent(std::vector<std::shared_ptr<TimerEvent>>::iterator it);
  // An event changed outside the walk's own updates: the next walk updates every event.
  void markChanged() { mChanged = true; }

  std::vector<std::shared_ptr<TimerEvent>> mTimerEvents;  // in the order added
  std::vector<float> mWakes;                              // beside mTimerEvents: when each can act
  std::int64_t mWatchStart = 0;
  std::int64_t mWatchStopped = -1;  // reading when stopped, or -1 while running
  float mTimeLastFrame = 0;
  float mTimeSinceLastFrame = 0;
  TimerEvent* mCurrentEvent = nullptr;
  bool mIsPause = false;
  float mScale = 1;
  bool mIsUpdate = false;  // the list is being walked: removals only mark
  int mActiveWalks = 0;    // update() calls now running, nested ones included
  bool mChanged = false;
};

}  // namespace GameEngine
