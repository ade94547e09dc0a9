// The frame budget: how much wall-clock time the current frame has used, and how much is left of the share of the
// target frame time that deferred work may take. Automatic delayed calls stop for the frame once the budget is
// spent. Also a frame-rate figure over a check interval.
//
// The behaviour is placed on a scene object by the host; its measurements are static so that any code can read
// them. A frame start is taken in the first fixed step of each frame, so a frame without a fixed step measures its
// budget from an earlier frame's start. Times are milliseconds of a 32-bit tick counter on the run's clock. Until
// a behaviour has started, the settings read as their defaults. Main thread only.
#pragma once

#include <cstdint>

#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX {

class PerformanceMgr : public platform::Behaviour {
  HRX_OBJECT(PerformanceMgr, platform::Behaviour, "HRX::PerformanceMgr")

 public:
  static void Describe(platform::Type<PerformanceMgr>& type) {
    type.Field("targetFrameRate", &PerformanceMgr::targetFrameRate)
        .Field("frameTimeBudgetRatio", &PerformanceMgr::frameTimeBudgetRatio)
        .Field("checkInterval", &PerformanceMgr::checkInterval);
  }

  std::int32_t targetFrameRate = 60;  // frames a second the game aims at
  float frameTimeBudgetRatio = 0.5f;  // share of the target frame time that deferred work may use
  float checkInterval = 1000;         // length of the frame-rate interval, milliseconds

  // 1000 / targetFrameRate.
  static float targetFrameTime();
  // targetFrameTime * frameTimeBudgetRatio.
  static float frameTimeBudget();
  // Milliseconds since the last frame start (since tick 0 before the first).
  static std::int32_t realtimeFrameTime();
  // What is left of the budget; 0 or less means it is used up.
  static float realtimeFrameTimeBudget();
  // The tick counter now: milliseconds on the run's clock, wrapping in 32 bits.
  static std::int32_t realtimeTickTime();
  // Frame starts a second over the last complete interval; 60 until the first closes.
  static float frameRate();
  static void SetFrameRate(float rate);

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
};

}  // namespace HRX
