#include "platform/scene/frame_loop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <string>

#include "platform/async/task.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/scene_state.h"

namespace platform {
namespace {

constexpr float kDefaultFixedDelta = 0.02f;
constexpr float kDefaultMaximumDelta = 1.0f / 3.0f;

struct FrameLoopState {
  std::int64_t startNanos = GetClock().MonotonicNanos();
  std::int64_t frameStartNanos = startNanos;
  std::int64_t frameCount = 0;
  float delta = 0;
  float unscaledDelta = 0;
  double scaledTime = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  float scale = 1;
  float fixedDelta = kDefaultFixedDelta;
  float maximumDelta = kDefaultMaximumDelta;
  bool inFixedStep = false;
  int targetFrameRate = 0;
  int runFrameRateCap = -1;  // negative while there is none
  std::uint64_t errors = 0;
  std::array<Event<>, 6> hooks;
};

RunLocal<FrameLoopState> g_loop;
std::atomic<bool> g_stop{false};

FrameLoopState& L() { return *g_loop; }

// Looks the loop's state up at each call: a hook may end the run, and the frame goes on over the next run's state.
void RunHook(FramePhase phase) {
  try {
    L().hooks[static_cast<std::size_t>(phase)].Invoke();
  } catch (...) {
    FrameLoop::ReportCallbackError("frame hook");
  }
}

// Calls `kCall` on every entry of a per-frame list; entries that leave meanwhile turn null and are skipped. A
// behaviour that has not had its first frame has it first. The list neither moves nor grows while a walk is in
// progress (see SceneState::joined), so its address and length are read once. A call that ends the run takes the list
// with it: the walk stops there and answers false.
template <void (*kCall)(Behaviour&), typename Entries>
bool Walk(const Entries& entries, std::size_t count, const char* where, std::uint64_t run) {
  // The behaviour being called has code on the stack: destroying it at once keeps its memory until the call returns.
  // One entry on the thread's list of raisers serves the whole walk and names each behaviour in turn.
  detail::Raising raising(nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = entries[i];
    if (!b) [[unlikely]]
      continue;
    raising.address = b;
    try {
      if (!SceneAccess::Started(*b)) {
        SceneAccess::Start(*b);
        if (SceneAccess::runsEnded != run) return false;
        if (entries[i] != b) continue;
      }
      kCall(*b);
    } catch (...) {
      FrameLoop::ReportCallbackError(where);
    }
    if (SceneAccess::runsEnded != run) [[unlikely]]
      return false;
  }
  return true;
}

// Walk for a list in which every behaviour has had its first frame, as in every frame but those in which some
// start. A behaviour's own work is often a handful of instructions, so what the walk adds to each call shows: it
// steps a pointer, and its loop is aligned to fit one 64-byte line, which the processor's cache of decoded
// instructions keeps by line (a loop that straddles two lines costs about a tenth more a turn).
template <void (*kCall)(Behaviour&)>
bool WalkStarted(Behaviour* const* at, Behaviour* const* end, const char* where, std::uint64_t run) {
  detail::Raising raising(nullptr);
  [[clang::code_align(64)]] for (; at != end; ++at) {
    Behaviour* b = *at;
    if (!b) [[unlikely]]
      continue;
    raising.address = b;
    try {
      kCall(*b);
    } catch (...) {
      FrameLoop::ReportCallbackError(where);
    }
    if (SceneAccess::runsEnded != run) [[unlikely]]
      return false;
  }
  return true;
}

// Calls `kCall` on every behaviour that was running when the walk began; ones that leave meanwhile are skipped.
// Behaviours lie side by side in the order they were made (see Behaviour's allocation), the order of the walk.
// The call is a template argument so that each walk makes the behaviour's virtual call directly.
template <void (*kCall)(Behaviour&)>
void ForEachRunning(PerFrameCallback callback, const char* where) {
  SceneState& s = GetSceneState();
  const auto list = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(callback)));
  const auto& running = s.running[list];
  struct WalkScope {
    explicit WalkScope(SceneState& s) : s(s) { SceneAccess::BeginWalk(s); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
    ~WalkScope() {
      if (SceneAccess::runsEnded == run) SceneAccess::EndWalk(s);
    }
    SceneState& s;
    const std::uint64_t run = SceneAccess::runsEnded;
  } scope(s);
  // Every behaviour in the list runs. Only one that was already there when the walk began can be visited, and none
  // of those waits for its first frame while none at all does: then the walk need not look.
  const std::size_t joinedBefore = s.joined[list].size();
  Behaviour* const* first = running.data();
  const bool whole = s.runningNotStarted == 0 ? WalkStarted<kCall>(first, first + running.size(), where, scope.run)
                                              : Walk<kCall>(first, running.size(), where, scope.run);
  // A walk within another (a callback running a frame of its own) takes in those that joined before it began, as it
  // would if they had been let into the list. Joining moves their list, so it is read through the vector.
  if (whole && joinedBefore != 0) Walk<kCall>(s.joined[list], joinedBefore, where, scope.run);
}

// Looks the loop's state up again after each step's calls, as one of them may end the run: the next run's state has
// no steps to catch up.
void FixedSteps() {
  const double fixed = L().fixedDelta;
  while (L().fixedTime + fixed <= L().scaledTime + 1e-9 && fixed > 0) {
    FrameLoopState& l = L();
    l.fixedTime += fixed;
    l.inFixedStep = true;
    ForEachRunning<SceneAccess::CallFixedStep>(kOnFixedStep, "OnFixedStep");
    RunHook(FramePhase::kFixedStep);
    Routines::ResumeFixedStep();
    L().inFixedStep = false;
  }
}

}  // namespace

float Time::Delta() { return L().inFixedStep ? L().fixedDelta : L().delta; }
float Time::UnscaledDelta() { return L().inFixedStep ? L().fixedDelta : L().unscaledDelta; }
double Time::SinceStart() { return L().inFixedStep ? L().fixedTime : L().scaledTime; }
double Time::UnscaledSinceStart() { return L().unscaledTime; }
double Time::RealSinceStartup() {
  return static_cast<double>(GetClock().MonotonicNanos() - L().startNanos) * 1e-9;
}
float Time::Scale() { return L().scale; }
void Time::SetScale(float scale) { L().scale = std::isfinite(scale) && scale > 0 ? scale : 0; }
float Time::FixedDelta() { return L().fixedDelta; }
void Time::SetFixedDelta(float seconds) {
  if (std::isfinite(seconds) && seconds > 0) L().fixedDelta = seconds;
}
float Time::MaximumDelta() { return L().maximumDelta; }
void Time::SetMaximumDelta(float seconds) {
  if (std::isfinite(seconds) && seconds > 0) L().maximumDelta = seconds;
}
std::int64_t Time::FrameCount() { return L().frameCount; }
bool Time::InFixedStep() { return L().inFixedStep; }

void FrameLoop::RunFrame() {
  FrameLoopState& l = L();
  const std::int64_t now = GetClock().MonotonicNanos();
  const double elapsed = static_cast<double>(now - l.frameStartNanos) * 1e-9;
  l.frameStartNanos = now;
  ++l.frameCount;
  l.unscaledDelta = static_cast<float>(std::min<double>(std::max(elapsed, 0.0), l.maximumDelta));
  l.delta = l.unscaledDelta * l.scale;
  l.unscaledTime += l.unscaledDelta;
  l.scaledTime += l.delta;

  SceneAccess::RunPendingLoads();
  SceneAccess::RunPendingStarts();
  FixedSteps();

  RunHook(FramePhase::kBeforeFrame);
  ForEachRunning<SceneAccess::CallFrame>(kOnFrame, "OnFrame");
  RunHook(FramePhase::kFrame);
  Routines::ResumeFrame();

  ForEachRunning<SceneAccess::CallLateFrame>(kOnLateFrame, "OnLateFrame");
  RunHook(FramePhase::kLateFrame);
  RunHook(FramePhase::kRender);

  Routines::ResumeEndOfFrame();
  RunHook(FramePhase::kEndOfFrame);
  Scene::EndOfFrame();

  if (const int fps = FrameLoop::TargetFrameRate(); fps > 0) {
    const std::int64_t frameNanos = 1000000000LL / fps;
    GetClock().PaceUntil(L().frameStartNanos + frameNanos);  // the next run's, should the frame have ended this one
  }
}

void FrameLoop::Run(std::int64_t maxFrames) {
  g_stop.store(false);
  for (std::int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
    if (g_stop.load()) break;
    RunFrame();
  }
}

void FrameLoop::Stop() { g_stop.store(true); }
bool FrameLoop::StopRequested() { return g_stop.load(); }

int FrameLoop::TargetFrameRate() { return L().runFrameRateCap >= 0 ? L().runFrameRateCap : L().targetFrameRate; }
void FrameLoop::SetTargetFrameRate(int fps) { L().targetFrameRate = std::max(fps, 0); }
void FrameLoop::SetRunFrameRateCap(int fps) { L().runFrameRateCap = std::max(fps, -1); }

Event<>& FrameLoop::Hook(FramePhase phase) { return L().hooks[static_cast<std::size_t>(phase)]; }

std::uint64_t FrameLoop::ErrorCount() { return g_loop.Exists() ? L().errors : 0; }

void FrameLoop::ReportCallbackError(const char* where) {
  ++L().errors;
  if (!where) return;  // already logged by the caller
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Console::Exception(std::string(where) + ": " + what);
}

}  // namespace platform
