// The registry through which any part of the program subscribes callbacks to run every frame, in the late phase of
// every frame, about once a second, or every frame with the weight and label of a 6-second alternating cycle.
// The listener object is the key: registering a listener that is already live is ignored (its first handler stays),
// unregistering an unknown one does nothing, and handlers may register and unregister while a list runs (the newest
// registration runs first; one made during a pass first runs in the next). A handler's error is dropped.
// The framework root runs Update once a frame; the game logic runs LateUpdate itself. Main thread only.
#pragma once

#include "platform/core/event.h"

namespace HRX {

class FrameUpdateRegistry {
 public:
  using UpdateHandler = platform::Delegate<void(float deltaTime)>;
  using PerSecondHandler = platform::Delegate<void(float elapsed)>;
  using LabelHandler = platform::Delegate<void(float weight, int label)>;

  static constexpr float IntervalLabelUpdate = 6.0f;  // seconds of one label cycle
  static constexpr int NumLabel = 2;

  static void RegisterUpdate(const void* listener, UpdateHandler handler);
  static void UnregisterUpdate(const void* listener);
  static void RegisterLateUpdate(const void* listener, UpdateHandler handler);
  static void UnregisterLateUpdate(const void* listener);
  // Each handler is called once a second, spread over the frames of the second, with the game time since its
  // previous call.
  static void RegisterPerSecondUpdate(const void* listener, PerSecondHandler handler);
  static void UnregisterPerSecondUpdate(const void* listener);
  // Every frame, with the cycle's weight (rising from 0 to 1 over 2 s, holding 1 for 2 s, falling over the last 2)
  // and its label, which alternates between 0 and 1 from one cycle to the next.
  static void RegisterLabelUpdate(const void* listener, LabelHandler handler);
  static void UnregisterLabelUpdate(const void* listener);

  // The per-frame list, the per-second list, then the label cycle.
  static void Update(float deltaTime);
  static void LateUpdate(float deltaTime);

 private:
  static void UpdateLabel(float deltaTime);
};

}  // namespace HRX
