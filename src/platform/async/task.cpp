#include "platform/async/task.h"

#include <algorithm>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {
namespace detail {

struct RoutineState {
  Task<void> task;
  std::weak_ptr<const void> ownerLife;
  const Lifetime* owner = nullptr;
  std::string name;
  bool stopped = false;
  bool paused = false;
};

namespace {

struct Scheduler {
  std::vector<Wait> frameWaits;
  std::vector<Wait> endWaits;
  std::vector<Wait> fixedWaits;
  std::vector<std::shared_ptr<RoutineState>> routines;
  std::int64_t fixedSteps = 0;
  RoutineState* resuming = nullptr;

  ~Scheduler() {
    // Waits first: the frames they name are owned by the routines and by whoever holds the tasks.
    frameWaits.clear();
    endWaits.clear();
    fixedWaits.clear();
    auto dying = std::move(routines);
    // The outermost task of a routine names the routine's state, so the two keep each other alive: end the tasks.
    for (auto& routine : dying) routine->task = Task<void>();
    dying.clear();
  }
};

RunLocal<Scheduler> g_scheduler;

std::shared_ptr<RoutineState> RoutineOf(const std::shared_ptr<TaskLife>& life) {
  std::shared_ptr<TaskLife> root = life;
  while (auto parent = root->parent.lock()) root = parent;
  return root->routine;
}

bool OwnerGone(const RoutineState& routine) {
  return routine.owner != nullptr && routine.ownerLife.expired();
}

void Report(const RoutineState& routine) {
  if (!routine.task.Failed()) return;
  std::string what = "unknown error";
  try {
    std::rethrow_exception(routine.task.Error());
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const std::string label = routine.name.empty() ? std::string("routine") : "routine " + routine.name;
  Console::Exception(label + " failed: " + what);
  FrameLoop::ReportCallbackError(nullptr);
}

// Ends routines that finished, were stopped or lost their owner. Never touches the one being resumed.
void Sweep(Scheduler& s) {
  std::vector<std::shared_ptr<RoutineState>> ended;
  std::erase_if(s.routines, [&](const std::shared_ptr<RoutineState>& r) {
    if (r.get() == s.resuming) return false;
    if (r->task.IsDone() || r->stopped || OwnerGone(*r)) {
      ended.push_back(r);
      return true;
    }
    return false;
  });
  for (auto& r : ended) {
    Report(*r);
    r->task = Task<void>();
  }
}

// Whether a wait still belongs to something that runs.
bool Live(const Wait& wait) {
  if (!wait.life->alive || wait.life->done) return false;
  auto routine = RoutineOf(wait.life);
  return !routine || (!routine->stopped && !OwnerGone(*routine));
}

// Marks the routine being resumed for the length of a scope; a nested frame marks its own and puts this one back.
class Resuming {
 public:
  Resuming(Scheduler& s, RoutineState* routine) : s_(s), outer_(std::exchange(s.resuming, routine)) {}
  Resuming(const Resuming&) = delete;
  Resuming& operator=(const Resuming&) = delete;
  ~Resuming() { s_.resuming = outer_; }

 private:
  Scheduler& s_;
  RoutineState* outer_;
};

// Whether nothing waits in the list, so that it need not be walked: then the sweeps before and after the walk come to
// one, and with no routines to none. Most frames wait on few of the lists, and the frame loop asks each of them every
// frame. (Ending a routine may start another that waits here.)
bool NothingWaits(Scheduler& s, const std::vector<Wait>& list) {
  if (!list.empty()) return false;
  if (!s.routines.empty()) Sweep(s);
  return list.empty();
}

template <typename Ready>
void ResumeList(std::vector<Wait>& list, Ready ready) {
  Scheduler& s = *g_scheduler;
  if (NothingWaits(s, list)) return;
  Sweep(s);
  std::vector<Wait> pending = std::move(list);
  list.clear();
  std::vector<Wait> keep;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    Wait& wait = pending[i];
    if (!Live(wait)) continue;
    const std::shared_ptr<RoutineState> routine = RoutineOf(wait.life);
    if (routine && routine->paused) {
      keep.push_back(std::move(wait));
      continue;
    }
    // The routine counts as running while its condition is asked, too: a condition that stops it, or destroys
    // its owner, leaves its frame in place until the condition has returned, and the routine is not resumed.
    Resuming resuming(s, routine.get());
    // Its owner counts as having a call on the stack, as for a behaviour's callback: a step that destroys the owner
    // goes on reading it, so the scene keeps the owner's memory until the step has returned.
    const Raising raising(routine ? routine->owner : nullptr);
    bool isReady = false;
    try {
      isReady = ready(wait);
    } catch (...) {
      FrameLoop::ReportCallbackError("routine condition");
      continue;
    }
    if (!isReady) {
      keep.push_back(std::move(wait));
      continue;
    }
    if (!Live(wait)) continue;
    wait.handle.resume();
  }
  // Waits added while resuming are already in `list`; the ones not ready go before them.
  keep.insert(keep.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  list = std::move(keep);
  Sweep(s);
}

}  // namespace

void AddWait(Wait wait) {
  Scheduler& s = *g_scheduler;
  switch (wait.kind) {
    case WaitKind::kEndOfFrame:
      s.endWaits.push_back(std::move(wait));
      break;
    case WaitKind::kFixedStep:
      wait.frame = s.fixedSteps;
      s.fixedWaits.push_back(std::move(wait));
      break;
    default:
      s.frameWaits.push_back(std::move(wait));
      break;
  }
}

WaitAwaiter MakeWait(WaitKind kind, double seconds, std::function<bool()> condition) {
  WaitAwaiter awaiter;
  awaiter.wait.kind = kind;
  awaiter.wait.frame = Time::FrameCount();
  if (kind == WaitKind::kScaledTime) awaiter.wait.until = Time::SinceStart() + seconds;
  if (kind == WaitKind::kRealTime) awaiter.wait.until = Time::RealSinceStartup() + seconds;
  awaiter.wait.condition = std::move(condition);
  return awaiter;
}

}  // namespace detail

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  const bool ready = condition && condition();
  auto awaiter = detail::MakeWait(detail::WaitKind::kCondition, 0, std::move(condition));
  awaiter.ready = ready || !awaiter.wait.condition;
  return awaiter;
}

bool RoutineHandle::IsRunning() const {
  auto state = state_.lock();
  return state && !state->stopped && !state->task.IsDone() && !detail::OwnerGone(*state);
}

void RoutineHandle::Stop() {
  auto state = state_.lock();
  if (!state || state->stopped) return;
  state->stopped = true;
  auto& s = *detail::g_scheduler;
  if (s.resuming == state.get()) return;  // ends at its next wait
  std::erase(s.routines, state);
  state->task = Task<void>();
}

void RoutineHandle::SetPaused(bool paused) {
  if (auto state = state_.lock()) state->paused = paused;
}

bool RoutineHandle::IsPaused() const {
  auto state = state_.lock();
  return state && state->paused;
}

RoutineHandle Routines::Start(const Lifetime* owner, Task<void> task, std::string name) {
  auto state = std::make_shared<detail::RoutineState>();
  state->owner = owner;
  if (owner) state->ownerLife = owner->LifeToken();
  state->name = std::move(name);
  if (!task.Valid()) return {};
  if (task.IsDone()) {
    state->task = std::move(task);
    detail::Report(*state);
    return {};
  }
  task.Life()->routine = state;
  state->task = std::move(task);
  detail::g_scheduler->routines.push_back(state);
  return RoutineHandle(state);
}

void Routines::StopAll(const Lifetime* owner) {
  auto routines = detail::g_scheduler->routines;
  for (auto& r : routines) {
    if (r->owner == owner) RoutineHandle(r).Stop();
  }
}

void Routines::Stop(const Lifetime* owner, std::string_view name) {
  auto routines = detail::g_scheduler->routines;
  for (auto& r : routines) {
    if (r->owner == owner && r->name == name) RoutineHandle(r).Stop();
  }
}

std::size_t Routines::RunningCount() {
  if (!detail::g_scheduler.Exists()) return 0;
  std::size_t count = 0;
  for (auto& r : detail::g_scheduler->routines) {
    if (!r->stopped && !r->task.IsDone() && !detail::OwnerGone(*r)) ++count;
  }
  return count;
}

void Routines::ResumeFixedStep() {
  auto& s = *detail::g_scheduler;
  const std::int64_t step = ++s.fixedSteps;
  detail::ResumeList(s.fixedWaits, [step](const detail::Wait& w) { return w.frame < step; });
}

void Routines::ResumeFrame() {
  auto& s = *detail::g_scheduler;
  if (detail::NothingWaits(s, s.frameWaits)) return;
  const std::int64_t frame = Time::FrameCount();
  const double scaled = Time::SinceStart();
  const double real = Time::RealSinceStartup();
  detail::ResumeList(s.frameWaits, [&](const detail::Wait& w) {
    if (w.frame >= frame) return false;
    switch (w.kind) {
      case detail::WaitKind::kScaledTime:
        return scaled >= w.until;
      case detail::WaitKind::kRealTime:
        return real >= w.until;
      case detail::WaitKind::kCondition:
        return w.condition();
      default:
        return true;
    }
  });
}

void Routines::ResumeEndOfFrame() {
  auto& s = *detail::g_scheduler;
  detail::ResumeList(s.endWaits, [](const detail::Wait&) { return true; });
}

}  // namespace platform
