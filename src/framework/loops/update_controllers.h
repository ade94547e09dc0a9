// The loop controllers the update registries are made of: one passes the frame time, one a label and its weight,
// one a map level-of-detail change, and one spreads its callbacks over the frames of an interval. The owner sets the
// public fields before each Perform. Main thread only.
#pragma once

#include <memory>

#include "framework/loops/loop_action_controller.h"
#include "framework/root/map_lod_change_handler.h"
#include "platform/core/event.h"

namespace HRX {

class DeltaTimeUpdateController final : public LoopActionController<platform::Delegate<void(float)>> {
 public:
  float DeltaTime = 0;

  void Perform() override { PerformAs<DeltaTimeUpdateController>(); }
  void InvokeAction(LoopNode<platform::Delegate<void(float)>>& node) override { node.Action(DeltaTime); }
  void InvokeDirect(const platform::detail::DirectCall<void, float>& call) { call(DeltaTime); }
};

class LabelUpdateController final : public LoopActionController<platform::Delegate<void(float, int)>> {
 public:
  float DeltaTime = 0;  // carries the label weight
  int CurrentLabel = 0;

  void Perform() override { PerformAs<LabelUpdateController>(); }
  void InvokeAction(LoopNode<platform::Delegate<void(float, int)>>& node) override {
    node.Action(DeltaTime, CurrentLabel);
  }
  void InvokeDirect(const platform::detail::DirectCall<void, float, int>& call) { call(DeltaTime, CurrentLabel); }
};

// A level-of-detail handler as the controller keeps it: one that is also an engine object is skipped once it is
// gone, so a handler destroyed without unregistering is never called.
class MapLodHandlerRef {
 public:
  MapLodHandlerRef() = default;
  MapLodHandlerRef(IMapLodChangeHandler* handler);
  explicit operator bool() const { return handler_ != nullptr; }
  void Call(int lod, float height) const;

 private:
  IMapLodChangeHandler* handler_ = nullptr;
  std::weak_ptr<const void> life_;
  bool tracked_ = false;
};

class MapLodChangeUpdateController final : public LoopActionController<MapLodHandlerRef> {
 public:
  int CurrentLod = 0;
  float CurrentCameraHeight = 0;

  void Perform() override { PerformAs<MapLodChangeUpdateController>(); }
  void InvokeAction(LoopNode<MapLodHandlerRef>& node) override { node.Action.Call(CurrentLod, CurrentCameraHeight); }
};

struct LoopNodeInterval {
  platform::Delegate<void(float)> Action;
  bool IsUsing = false;
  const void* Listener = nullptr;
  float LastUpdateTime = 0;  // game-clock seconds of the last call

  void SetValue(const void* newListener, platform::Delegate<void(float)> newAction, bool isUsing);
};

// Calls each live listener once per lap of IntervalTime, spreading the calls evenly over the frames in ascending
// slot order; each call receives the game time since that listener's previous call (since registration for the
// first). At most one full lap runs in a frame, however long. Compaction waits until a lap wraps, so slot indexes
// stay fixed within a lap.
class IntervalUpdateController final : public LoopActionController<platform::Delegate<void(float)>, LoopNodeInterval> {
 public:
  using LoopNodeInterval = HRX::LoopNodeInterval;

  explicit IntervalUpdateController(float intervalTime) : IntervalTime(intervalTime) {}

  float IntervalTime = 0;  // seconds
  float DeltaTime = 0;     // this frame's time, set by the owner

  void Perform() override;
  void InvokeAction(LoopNodeInterval& node) override;

 private:
  void PerformSlot();

  float m_PerformDeltaTime = 0;  // accumulated time not yet spent on calls, never above IntervalTime
  int m_SplitPerformIndex = 0;   // the next slot of the current lap
};

}  // namespace HRX
