/*
 * Starts detached worker threads, tracks them by number and runs actions queued by other threads
 * on the main thread. OpenThread registers a shared worker record and starts the thread, RunWorker
 * marks the record as finished when the body ends, and FixedUpdate then drops it from the
 * registry. Stopping is cooperative: closing sets a flag that the worker's own code has to poll
 * through IsStopRequested. The registry has no lock and belongs to the main thread, whereas the
 * action queue is guarded by queueLock and open to any thread.
 */
#include "framework/threads/thread_mgr.h"

#include <atomic>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX {
namespace {

// A worker as the registry sees it. The thread itself holds it too, so it outlives whichever lets go last.
struct WorkerThread {
  std::int32_t number = 0;
  // Set just before the thread starts and cleared when its body has ended; FixedUpdate removes
  // records in which it is false.
  std::atomic<bool> alive{false};
  std::atomic<bool> stopRequested{false};
};

std::atomic<std::uint32_t> g_numberCounter{0};
// 0 means that this thread has no number yet, which is why NextThreadNumber must never hand out 0.
thread_local std::int32_t t_number = 0;
// Null on threads that OpenThread did not start, which makes IsStopRequested false there.
thread_local WorkerThread* t_worker = nullptr;

std::int32_t NextThreadNumber() {
  constexpr std::uint32_t kRange = std::numeric_limits<std::int32_t>::max();
  // The remainder keeps the result between 1 and 2147483647: a counter of 0 gives 1, 2147483646
  // gives 2147483647, and 2147483647 starts again at 1.
  return static_cast<std::int32_t>(g_numberCounter.fetch_add(1, std::memory_order_relaxed) % kRange) + 1;
}

struct ThreadMgrState {
  // Filled while the state is being constructed, so it is the number of whichever thread
  // constructs it.
  std::int32_t mMainThreadId = CurrentThreadNumber();
  std::map<std::int32_t, std::shared_ptr<WorkerThread>> mThreadMap;
  std::recursive_mutex queueLock;  // guards mMainFunList, and is held while a drain runs
  std::deque<Action> mMainFunList;
  std::vector<std::int32_t> _removeList;
};

platform::RunLocal<ThreadMgrState> g_threads;

void RunWorker(const std::shared_ptr<WorkerThread>& worker, const Action& threadFun) {
  // Both thread-locals are set before the body runs, so that inside it CurrentThreadNumber returns
  // the registered number and IsStopRequested finds this worker's flag.
  t_number = worker->number;
  t_worker = worker.get();
  // An error escaping a thread body would end the process; it is logged instead and the thread ends.
  try {
    threadFun();
  } catch (const std::exception& e) {
    platform::Console::Exception(platform::Format("thread {0} failed: {1}", worker->number, e.what()));
  } catch (...) {
    platform::Console::Exception(platform::Format("thread {0} failed", worker->number));
  }
  t_worker = nullptr;
  // This release store pairs with the acquire load in FixedUpdate: once that sees false, the
  // effects of the body are visible to the main thread too.
  worker->alive.store(false, std::memory_order_release);
}

std::string DescribeAction(const Action& fun) { return fun ? "Action" : ""; }

}  // namespace

std::int32_t CurrentThreadNumber() {
  if (t_number == 0) t_number = NextThreadNumber();
  return t_number;
}

bool ThreadMgr::IsMainThread() { return CurrentThreadNumber() == g_threads->mMainThreadId; }

std::int32_t ThreadMgr::OpenThread(Action threadFun, bool /*isBackground*/) {
  ThreadMgrState& s = *g_threads;
  auto worker = std::make_shared<WorkerThread>();
  worker->number = NextThreadNumber();
  try {
    if (!threadFun) throw std::invalid_argument("threadFun");
    if (!s.mThreadMap.try_emplace(worker->number, worker).second) {
      throw platform::DuplicateKey(platform::Format("thread {0} is already registered", worker->number));
    }
    // Must precede the start of the thread. Set afterwards, it could overwrite the false of a body
    // that had already finished, and the record would never be swept.
    worker->alive.store(true, std::memory_order_release);
    // The thread's closure owns its own reference to the record, so CloseThread may erase the
    // registry entry while the body still runs. Detaching is needed because destroying a joinable
    // std::thread ends the process.
    std::thread([worker, fun = std::move(threadFun)] { RunWorker(worker, fun); }).detach();
    return worker->number;
  } catch (const std::exception& e) {
    // If the system refuses the thread, the record is already registered; with this flag false the
    // next FixedUpdate removes it.
    worker->alive.store(false, std::memory_order_release);
    platform::Console::Warning(platform::Format("线程创建失败，error = {0}, fun = {1}", e.what(), DescribeAction(threadFun)));
    return 0;
  }
}

void ThreadMgr::CloseThread(std::int32_t threadId) {
  ThreadMgrState& s = *g_threads;
  auto it = s.mThreadMap.find(threadId);
  if (it == s.mThreadMap.end()) return;
  // The flag is raised before the entry goes, since the registry is the main thread's way to reach
  // the worker.
  it->second->stopRequested.store(true, std::memory_order_release);
  s.mThreadMap.erase(it);
}

void ThreadMgr::CloseThreadAll() {
  ThreadMgrState& s = *g_threads;
  for (auto& [number, worker] : s.mThreadMap) worker->stopRequested.store(true, std::memory_order_release);
  s.mThreadMap.clear();
}

std::size_t ThreadMgr::ThreadCount() { return g_threads->mThreadMap.size(); }

bool ThreadMgr::IsStopRequested() { return t_worker && t_worker->stopRequested.load(std::memory_order_acquire); }

void ThreadMgr::RunInMainThread(Action fun) {
  ThreadMgrState& s = *g_threads;
  std::lock_guard lock(s.queueLock);
  s.mMainFunList.push_back(std::move(fun));
}

void ThreadMgr::FixedUpdate() {
  ThreadMgrState& s = *g_threads;
  s._removeList.clear();
  for (const auto& [number, worker] : s.mThreadMap) {
    if (!worker->alive.load(std::memory_order_acquire)) s._removeList.push_back(number);
  }
  // Erasing is a second pass because removing an entry inside the loop above would invalidate its
  // iterator.
  for (std::int32_t number : s._removeList) s.mThreadMap.erase(number);

  std::lock_guard lock(s.queueLock);
  while (!s.mMainFunList.empty()) {
    // The action leaves the queue before it runs, so one that raises is not run again by the next
    // drain. With A and B queued and A queuing C, the order is A, B, C.
    Action fun = std::move(s.mMainFunList.front());
    s.mMainFunList.pop_front();
    if (fun) fun();
  }
}

}  // namespace HRX
