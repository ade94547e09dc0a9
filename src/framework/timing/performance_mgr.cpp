/*
 * Measures how long the current frame has been running and how much of its time budget remains,
 * and counts frames for a frame-rate figure. OnFixedStep takes a frame start at most once per
 * frame number and stores the tick from which the static queries measure. The settings come from
 * the behaviour that last ran OnFirstFrame, or from defaults when there is none, while the
 * measurements live in run-local state.
 */
#include "framework/timing/performance_mgr.h"

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

constexpr std::int64_t kNanosPerMillisecond = 1000000;

struct PerformanceState {
  platform::Handle<PerformanceMgr> s_Instance;
  float frameRate = 60;
  std::int32_t s_LastFrameNum = 0;
  float s_IntervalTime = 0;
  std::int32_t s_IntervalFrameCount = 0;
  std::int32_t s_TickTime = 0;
};

platform::RunLocal<PerformanceState> g_performance;

struct BudgetSettings {
  std::int32_t targetFrameRate = 60;
  float frameTimeBudgetRatio = 0.5f;
  float checkInterval = 1000;
};

// The settings of the started behaviour, or the defaults.
BudgetSettings Settings() {
  const PerformanceMgr* instance = g_performance->s_Instance.Get();
  if (!instance) return {};
  return {instance->targetFrameRate, instance->frameTimeBudgetRatio, instance->checkInterval};
}

// Differences of tick readings are taken in 32-bit arithmetic, so they survive the wrap.
std::int32_t TickDifference(std::int32_t later, std::int32_t earlier) {
  // Going through unsigned keeps the subtraction defined: from 2147483647 to -2147483648, one tick
  // later, the result is 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

void TakeFrameStart() {
  PerformanceState& s = *g_performance;
  const std::int32_t now = PerformanceMgr::realtimeTickTime();
  // A tick of 0 stands for no earlier start, so the first frame adds a difference of 0 and not the
  // whole counter.
  if (s.s_TickTime == 0) s.s_TickTime = now;
  s.s_IntervalTime += static_cast<float>(TickDifference(now, s.s_TickTime));
  s.s_IntervalFrameCount += 1;
  s.s_TickTime = now;
  const BudgetSettings settings = Settings();
  if (s.s_IntervalTime >= settings.checkInterval) {
    // The interval is converted to seconds first: 30 starts with a checkInterval of 500 give 30 /
    // 0.5 = 60.
    s.frameRate = static_cast<float>(s.s_IntervalFrameCount) / (settings.checkInterval / 1000.0f);
    s.s_IntervalFrameCount = 0;
    s.s_IntervalTime = 0;
  }
}

}  // namespace

// At 60 frames a second this is about 16.67 ms. With a ratio of 0.5 the budget is about 8.33 ms,
// and after 5 ms of the frame some 3.33 ms are left.
float PerformanceMgr::targetFrameTime() { return 1.0f / static_cast<float>(Settings().targetFrameRate) * 1000.0f; }

float PerformanceMgr::frameTimeBudget() { return targetFrameTime() * Settings().frameTimeBudgetRatio; }

std::int32_t PerformanceMgr::realtimeFrameTime() { return TickDifference(realtimeTickTime(), g_performance->s_TickTime); }

float PerformanceMgr::realtimeFrameTimeBudget() { return frameTimeBudget() - static_cast<float>(realtimeFrameTime()); }

std::int32_t PerformanceMgr::realtimeTickTime() {
  const std::int64_t millis = platform::GetClock().MonotonicNanos() / kNanosPerMillisecond;
  // Keeps the low 32 bits, so 2147483648 ms reads as -2147483648. Compare readings through
  // TickDifference, not with less-than.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(millis)));
}

float PerformanceMgr::frameRate() { return g_performance->frameRate; }

// The value set here holds until the next interval closes in TakeFrameStart, which overwrites it.
void PerformanceMgr::SetFrameRate(float rate) { g_performance->frameRate = rate; }

// A behaviour that starts later replaces the earlier one as the source of the settings.
void PerformanceMgr::OnFirstFrame() { g_performance->s_Instance = this; }

void PerformanceMgr::OnFixedStep() {
  PerformanceState& s = *g_performance;
  const auto frame = static_cast<std::int32_t>(platform::Time::FrameCount());
  // A frame may run several fixed steps; without this test each would restart the budget and count
  // as a frame.
  if (frame == s.s_LastFrameNum) return;
  s.s_LastFrameNum = frame;
  TakeFrameStart();
}

HRX_REGISTER(PerformanceMgr);

}  // namespace HRX
