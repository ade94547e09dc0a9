/*
 * Runs delayed calls and keeps the registry of named routines, both in one run-local state. A
 * delayed call is written into a pooled record that waits in mToAddDelayCallInfos; AfterFrame
 * moves it to the list of its type, and OnFrame runs it when it is due. A named routine gets a
 * CoroutineProxy in mCoroutionMap and runs inside the wrapper RunProxy, whose normal end removes
 * the entry through Finish. StartCoroutine needs OnFirstFrame to have run, whereas delayed calls
 * may be queued earlier.
 */
#include "framework/routines/coroutine_mgr.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "framework/core/common.h"
#include "framework/timing/performance_mgr.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

constexpr std::size_t kManyRoutines = 1000;
// Must match the number of DelayCallType values, since those values index mDelayCallInfos.
constexpr std::size_t kDelayCallTypeCount = 3;

using Record = std::unique_ptr<DelayCallInfo>;

struct CoroutineState {
  platform::Handle<platform::SceneObject> mCoroutionObject;
  platform::Handle<CoroutineMgr> mInstance;
  std::map<std::string, std::shared_ptr<CoroutineProxy>, std::less<>> mCoroutionMap;
  std::array<std::deque<Record>, kDelayCallTypeCount> mDelayCallInfos;
  std::vector<Record> mToAddDelayCallInfos;
  std::vector<Record> mDelayCallInfoPool;
  std::vector<Record> mDueScratch;  // the calls of a counted list that are due this frame
};

platform::RunLocal<CoroutineState> g_routines;

Record TakeRecord() {
  auto& pool = g_routines->mDelayCallInfoPool;
  if (pool.empty()) return std::make_unique<DelayCallInfo>();
  Record record = std::move(pool.back());
  pool.pop_back();
  return record;
}

// Resetting before pooling frees the action and its argument now, so an idle record does not keep
// captured objects alive.
void ReleaseRecord(Record record) {
  record->Reset();
  g_routines->mDelayCallInfoPool.push_back(std::move(record));
}

void RunCall(DelayCallInfo& info) {
  try {
    if (info.callback) info.callback();
    if (info.callbackWithArgs) info.callbackWithArgs(info.args[0]);
  } catch (...) {
    platform::FrameLoop::ReportCallbackError("CoroutineMgr delayed call");
  }
}

// Walks a counted list in order: every record whose count runs out leaves it, the others keep their order; then the
// calls that left run, in that order. The list is whole while they run, so a call that runs a frame of its own walks
// it again safely, and each count is spent once for each frame.
template <typename CountDown>
void RunCounted(std::deque<Record>& list, CountDown countDown) {
  // The buffer is reused from frame to frame; a nested walk finds it taken and makes its own.
  std::vector<Record> due = std::move(g_routines->mDueScratch);
  due.clear();
  // Closes the gaps in place. Frame counts 2, 1, 3 become 1, 0, 2: the second record leaves, the
  // third moves from index 2 to 1, and resize(2) cuts off the emptied tail.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (countDown(*list[i])) {
      due.push_back(std::move(list[i]));
    } else {
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    }
  }
  list.resize(kept);
  for (Record& record : due) {
    RunCall(*record);
    ReleaseRecord(std::move(record));
  }
  due.clear();
  g_routines->mDueScratch = std::move(due);
}

// With the defaults 5 and 30, indexes 0 to 5 run without a look at the budget and 6 to 30 each
// need some left, so a long list gives 6 to 31 calls a frame. The maximum is tested first and wins
// if it is the smaller.
void RunAutomatic(std::deque<Record>& list, std::int32_t minCount, std::int32_t maxCount) {
  for (std::int32_t i = 0; !list.empty(); ++i) {
    if (i > maxCount) break;
    if (i > minCount && PerformanceMgr::realtimeFrameTimeBudget() <= 0) break;
    // Taken off the list before it runs, so a call that runs a frame of its own does not meet this
    // record again.
    Record record = std::move(list.front());
    list.pop_front();
    RunCall(*record);
    ReleaseRecord(std::move(record));
  }
}

// Ends with the wrapper routine: a routine that ended, was stopped or lost its owner is finished and leaves the
// registry. One that failed is ended by the routine runner, which logs the error, and keeps its name registered
// until that name is stopped or reused.
struct ProxyEnd {
  std::shared_ptr<CoroutineProxy> proxy;
  bool failed = false;
  ~ProxyEnd() {
    if (!failed && g_routines.Exists()) proxy->Finish();
  }
};

// The proxy is taken by value so that the coroutine frame shares its ownership: `routine` points
// into the proxy and must stay valid after a stop has removed the registry's reference.
platform::Task<void> RunProxy(std::shared_ptr<CoroutineProxy> proxy, platform::Task<void>* routine) {
  ProxyEnd end{std::move(proxy)};
  try {
    co_await *routine;
  } catch (...) {
    // Set before the rethrow, because ~ProxyEnd reads it while the stack unwinds.
    end.failed = true;
    throw;
  }
}

}  // namespace

void DelayCallInfo::Reset() {
  delayType = DelayCallType::Automatic;
  delayFrame = 0;
  delayTime = 0;
  callback = nullptr;
  callbackWithArgs = nullptr;
  args[0].reset();
}

CoroutineProxy::CoroutineProxy(std::string name, platform::Task<void> routine, platform::Handle<platform::Object> owner,
                               CoroutineErrorCallback errcb)
    : mName(std::move(name)), mRoutine(std::move(routine)), mOwner(owner), mErrorCb(std::move(errcb)) {}

void CoroutineProxy::SetIsFinished(bool finished) {
  mIsFinished = finished;
  if (finished) mHandle.Stop();
}

void CoroutineProxy::SetIsRunning(bool running) {
  mIsRunning = running;
  mHandle.SetPaused(!running);
}

void CoroutineProxy::Finish() {
  mIsFinished = true;
  auto& map = g_routines->mCoroutionMap;
  auto it = map.find(mName);
  if (it != map.end() && it->second.get() == this) map.erase(it);
}

// The reference stays valid when the vector grows, as only the pointer to the record moves.
// Callers test their action first, because the record is already queued when they fill it.
DelayCallInfo& CoroutineMgr::QueueRecord(DelayCallType type) {
  Record record = TakeRecord();
  record->delayType = type;
  DelayCallInfo& info = *record;
  g_routines->mToAddDelayCallInfos.push_back(std::move(record));
  return info;
}

void CoroutineMgr::DelayCall(Action action) {
  if (!action) throw std::invalid_argument("action");
  QueueRecord(DelayCallType::Automatic).callback = std::move(action);
}

void CoroutineMgr::DelayFrameCall(std::int32_t frame, Action action) {
  if (!action) throw std::invalid_argument("action");
  DelayCallInfo& info = QueueRecord(DelayCallType::Frame);
  info.delayFrame = frame;
  info.callback = std::move(action);
}

void CoroutineMgr::DelayTimeCall(float delay, Action action) {
  if (!action) throw std::invalid_argument("action");
  DelayCallInfo& info = QueueRecord(DelayCallType::Time);
  info.delayTime = delay;
  info.callback = std::move(action);
}

platform::RoutineHandle CoroutineMgr::StartCoroutine(platform::Task<void> routine, std::string_view name,
                                                     platform::Object* owner, CoroutineErrorCallback errcb) {
  CoroutineState& s = *g_routines;
  if (!s.mInstance) throw platform::Error("CoroutineMgr: routines start only once the manager has started");
  if (s.mCoroutionMap.size() > kManyRoutines) platform::Console::Warning("Coroutine数量太多!");
  std::string key = name.empty() ? Platform::Common::GetUniqueName("AnonymousCoroutine") : std::string(name);
  if (auto it = s.mCoroutionMap.find(key); it != s.mCoroutionMap.end()) {
    platform::Console::Warning(platform::Format("{0}, 失败!", key));
    StopCoroutine(it->second);
  }
  platform::Object* runOwner = owner ? owner : static_cast<platform::Object*>(s.mCoroutionObject.Get());
  auto proxy = std::make_shared<CoroutineProxy>(key, std::move(routine), platform::Handle<platform::Object>(runOwner),
                                                std::move(errcb));
  // Registered before the start: a routine that ends in its first step calls Finish at once, which
  // must find the entry to remove it.
  s.mCoroutionMap[key] = proxy;
  // The wrapper's first step runs here; a routine that is already over leaves the registry at once.
  platform::Task<void> wrapper = RunProxy(proxy, &proxy->mRoutine);
  proxy->mHandle = platform::Routines::Start(runOwner, std::move(wrapper), key);
  return proxy->mHandle;
}

bool CoroutineMgr::HasCoroutine(std::string_view name) { return g_routines->mCoroutionMap.contains(name); }

void CoroutineMgr::StopCoroutine(std::string_view name) {
  auto& map = g_routines->mCoroutionMap;
  auto it = map.find(name);
  if (it == map.end()) return;
  // Taken out of the registry before the stop, so a Finish set off by stopping finds no entry left
  // to erase.
  std::shared_ptr<CoroutineProxy> proxy = std::move(it->second);
  map.erase(it);
  proxy->SetIsFinished(true);
}

void CoroutineMgr::StopCoroutine(const std::shared_ptr<CoroutineProxy>& proxy) {
  if (!proxy) return;
  std::shared_ptr<CoroutineProxy> keep = proxy;  // the registry may hold the last other reference
  auto& map = g_routines->mCoroutionMap;
  if (auto it = map.find(keep->mName); it != map.end()) map.erase(it);
  keep->SetIsFinished(true);
}

void CoroutineMgr::StopAllCoroutines() {
  // Moved out first because stopping can lead to Finish, which erases from mCoroutionMap and would
  // upset a loop over it. A routine started during the loop enters the new map and is not stopped.
  auto stopping = std::move(g_routines->mCoroutionMap);
  g_routines->mCoroutionMap.clear();
  for (auto& [name, proxy] : stopping) proxy->SetIsFinished(true);
}

void CoroutineMgr::SuspendCoroutine(std::string_view name) {
  auto& map = g_routines->mCoroutionMap;
  if (auto it = map.find(name); it != map.end()) it->second->SetIsRunning(false);
}

void CoroutineMgr::ResumeCoroutine(std::string_view name) {
  auto& map = g_routines->mCoroutionMap;
  if (auto it = map.find(name); it != map.end()) it->second->SetIsRunning(true);
}

platform::SceneObject* CoroutineMgr::CoroutionObject() { return g_routines->mCoroutionObject.Get(); }

CoroutineMgr* CoroutineMgr::Instance() { return g_routines->mInstance.Get(); }

void CoroutineMgr::OnFirstFrame() {
  CoroutineState& s = *g_routines;
  s.mCoroutionObject = &Owner();
  s.mInstance = this;
}

void CoroutineMgr::OnEnable() {
  platform::FrameLoop::Hook(platform::FramePhase::kEndOfFrame).Add(platform::Bind(this, &CoroutineMgr::AfterFrame));
}

void CoroutineMgr::OnDisable() {
  platform::FrameLoop::Hook(platform::FramePhase::kEndOfFrame).Remove(platform::Bind(this, &CoroutineMgr::AfterFrame));
}

// Routines run on the manager end with it.
void CoroutineMgr::OnDestroy() {
  // Destroying a manager that is not the current instance leaves the routines running.
  if (g_routines->mInstance.Get() == this) StopAllCoroutines();
}

void CoroutineMgr::OnFrame() {
  auto& lists = g_routines->mDelayCallInfos;
  const float dt = platform::Time::Delta();
  RunCounted(lists[static_cast<std::size_t>(DelayCallType::Frame)], [](DelayCallInfo& info) {
    // The queuing frame is not counted: a delay of 3 queued in frame 10 runs in frame 13. Delays
    // of 1, 0 or less all run in frame 11.
    info.delayFrame -= 1;
    return info.delayFrame <= 0;
  });
  RunCounted(lists[static_cast<std::size_t>(DelayCallType::Time)], [dt](DelayCallInfo& info) {
    // With frames of 0.02 s, a delay of 0.05 goes to 0.03, 0.01 and -0.01, and so runs in the
    // third frame after queuing.
    info.delayTime -= dt;
    return info.delayTime <= 0;
  });
  // Last, so that the automatic calls see the budget left after the counted ones, which ignore it.
  RunAutomatic(lists[static_cast<std::size_t>(DelayCallType::Automatic)], minDelayCallCount, maxDelayCallCount);
}

void CoroutineMgr::AfterFrame() {
  CoroutineState& s = *g_routines;
  for (Record& record : s.mToAddDelayCallInfos) {
    const auto type = static_cast<std::size_t>(record->delayType);
    // Also catches negative values, which become very large when cast to the unsigned size.
    if (type >= kDelayCallTypeCount) {
      platform::Console::Error(platform::Format("CoroutineMgr: Invalid delay call type: {0}. Ignoring.",
                                                static_cast<std::int32_t>(record->delayType)));
      ReleaseRecord(std::move(record));
      continue;
    }
    s.mDelayCallInfos[type].push_back(std::move(record));
  }
  s.mToAddDelayCallInfos.clear();
}

HRX_REGISTER(CoroutineMgr);

}  // namespace HRX
