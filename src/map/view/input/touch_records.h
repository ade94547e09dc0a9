// The map's touch records: one per finger, with a short position history that only takes a new previous point once
// the finger has moved a minimum distance. Screen pixels from the bottom-left corner; (0, 0) stands for a point that
// is not set. Main thread only.
#pragma once

#include <cstdint>

#include "map/view/map_touch_manager.h"
#include "platform/math/math.h"

namespace HRX::Map {

class TouchHistory : public IMapTouchHistory {
 public:
  explicit TouchHistory(float minDistance) : mMinDistance(minDistance) {}

  // True when the previous point changed: the first point, or a move of more than the minimum distance.
  bool AddPoint(const platform::Vector2& point) override;
  void Clear();

  platform::Vector2 previous() const { return mPrevious; }
  platform::Vector2 current() const override { return mCurrent; }
  platform::Vector2 startPosition() const { return mStartPosition; }
  bool isMoved() const;

 private:
  platform::Vector2 mPrevious{0, 0};
  platform::Vector2 mCurrent{0, 0};
  platform::Vector2 mStartPosition{0, 0};
  float mMinDistance;
};

// A touch as the framework's touch facade hands it out: a map touch that also carries the UI flags' state.
class ITouch : public IMapTouch {
 public:
  // The UI flags below have been computed (they are computed once, at the record's first request).
  virtual bool debugFlagIsSet() const = 0;
  virtual void setDebugFlagIsSet(bool set) = 0;
  // The touch is over a UI element.
  virtual bool debugUIObj() const = 0;
  virtual void setDebugUIObj(bool over) = 0;
};

class EngineTouch : public ITouch {
 public:
  // The history ignores moves of up to this many pixels when it takes the previous point.
  static constexpr float kMinDistance = 2;

  EngineTouch(std::int32_t fingerId, MapTouchState touchState) : state_(touchState), mFingerID(fingerId) {}

  platform::Vector2 position() const override { return mHistory.current(); }
  platform::Vector2 lastPosition() const override { return mHistory.previous(); }
  platform::Vector2 touchPosition() const override { return mHistory.startPosition(); }
  MapTouchState state() const override { return state_; }
  void setState(MapTouchState touchState) { state_ = touchState; }
  IMapTouchHistory* history() override { return &mHistory; }
  bool isMoved() const override { return mHistory.isMoved(); }
  bool alive() const override { return alive_; }
  void setAlive(bool alive) override { alive_ = alive; }
  std::int32_t fingerId() const override { return mFingerID; }
  // (0, 0) for a finger; the wheel's turn for the mouse wheel's record.
  platform::Vector2 scrollDelta() const override { return mScrollDelta; }
  void setScrollDelta(platform::Vector2 delta) { mScrollDelta = delta; }
  bool blockUIClick() const override { return blockUIClick_; }
  void setBlockUIClick(bool block) override { blockUIClick_ = block; }
  bool blockUIDrag() const override { return blockUIDrag_; }
  void setBlockUIDrag(bool block) override { blockUIDrag_ = block; }
  bool debugFlagIsSet() const override { return debugFlagIsSet_; }
  void setDebugFlagIsSet(bool set) override { debugFlagIsSet_ = set; }
  bool debugUIObj() const override { return debugUIObj_; }
  void setDebugUIObj(bool over) override { debugUIObj_ = over; }
  // Finger id -1, the history cleared and the UI flags to be computed again.
  void Reset() override;
  void AddPosition(const platform::Vector2& point) { mHistory.AddPoint(point); }

 private:
  MapTouchState state_;
  bool alive_ = false;
  bool debugFlagIsSet_ = false;
  bool debugUIObj_ = false;
  bool blockUIClick_ = false;
  bool blockUIDrag_ = false;
  TouchHistory mHistory{kMinDistance};
  std::int32_t mFingerID;
  platform::Vector2 mScrollDelta{0, 0};
};

}  // namespace HRX::Map
