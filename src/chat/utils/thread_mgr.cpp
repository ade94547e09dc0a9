/*
 * Keeps a queue of actions for the main thread and a map of joinable threads, both in one per-run
 * state made at first use. OpenThread files a worker under a new id; the worker raises its
 * finished flag as its last step, and FixedUpdate then joins it, drops it and goes on to drain the
 * queue. Queue and map have a mutex apiece, and neither is held while an action runs or a thread
 * is joined, so an action can queue more work without deadlock.
 */
#include "chat/utils/thread_mgr.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace VSP::Chat::Utils {

namespace {

struct Worker {
  std::thread thread;
  // Shared with the running thread, so the flag stays valid while the Worker is moved between the
  // map and locals.
  std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
};

struct ThreadMgrState {
  std::thread::id mMainThreadId = std::this_thread::get_id();
  std::mutex queueMutex;
  std::deque<std::function<void()>> mMainFunList;
  std::mutex threadMutex;
  std::map<int, Worker> mThreadMap;
  std::vector<int> mRemoveList;
  int nextId = 1;

  // Destroying a std::thread that is still joinable ends the process, so the remaining ones are
  // joined before the map goes.
  ~ThreadMgrState() { JoinAll(); }

  void JoinAll() {
    // Swapped out under the lock and joined outside it, so a running action that needs threadMutex
    // can still finish. A thread opened meanwhile lands in the emptied map and is not waited for.
    std::map<int, Worker> all;
    {
      std::lock_guard lock(threadMutex);
      all.swap(mThreadMap);
    }
    for (auto& [id, worker] : all) {
      if (worker.thread.joinable()) worker.thread.join();
    }
  }
};

platform::RunLocal<ThreadMgrState> g_thread_mgr_state;

}  // namespace

void ThreadMgr::Init() { (void)g_thread_mgr_state.Get(); }

void ThreadMgr::RunInMainThread(std::function<void()> action) {
  ThreadMgrState& state = *g_thread_mgr_state;
  std::lock_guard lock(state.queueMutex);
  state.mMainFunList.push_back(std::move(action));
}

void ThreadMgr::FixedUpdate() {
  ThreadMgrState& state = *g_thread_mgr_state;
  {
    std::vector<Worker> done;
    {
      std::lock_guard lock(state.threadMutex);
      for (auto& [id, worker] : state.mThreadMap) {
        // Ids are gathered first because erasing inside this loop would invalidate its iterator.
        if (worker.finished->load()) state.mRemoveList.push_back(id);
      }
      for (const int id : state.mRemoveList) {
        auto found = state.mThreadMap.find(id);
        if (found == state.mThreadMap.end()) continue;
        done.push_back(std::move(found->second));
        state.mThreadMap.erase(found);
      }
      state.mRemoveList.clear();
    }
    for (auto& worker : done) {
      if (worker.thread.joinable()) worker.thread.join();
    }
  }
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(state.queueMutex);
      if (state.mMainFunList.empty()) return;
      // Taken off the queue before it runs, so an action that throws is not run again at the next
      // pass.
      action = std::move(state.mMainFunList.front());
      state.mMainFunList.pop_front();
    }
    if (action) action();
  }
}

bool ThreadMgr::IsMainThread() { return std::this_thread::get_id() == g_thread_mgr_state->mMainThreadId; }

int ThreadMgr::OpenThread(std::function<void()> action, bool) {
  ThreadMgrState& state = *g_thread_mgr_state;
  try {
    Worker worker;
    auto finished = worker.finished;
    worker.thread = std::thread([action = std::move(action), finished] {
      try {
        if (action) action();
      } catch (const std::exception& e) {
        platform::Console::Exception(std::string("chat thread: ") + e.what());
      }
      // Also reached after a caught std::exception, so a failed action is collected like a
      // completed one.
      finished->store(true);
    });
    std::lock_guard lock(state.threadMutex);
    const int id = state.nextId++;
    state.mThreadMap.emplace(id, std::move(worker));
    return id;
  } catch (const std::exception& e) {
    platform::Console::Warning(platform::Format("线程创建失败，error = {0}, fun = {1}", e.what(), "action"));
    return 0;
  }
}

void ThreadMgr::CloseThread(int id) {
  ThreadMgrState& state = *g_thread_mgr_state;
  Worker worker;
  {
    std::lock_guard lock(state.threadMutex);
    auto found = state.mThreadMap.find(id);
    // Unknown ids are ignored, among them the 0 of a failed OpenThread, since ids start at 1.
    if (found == state.mThreadMap.end()) return;
    worker = std::move(found->second);
    state.mThreadMap.erase(found);
  }
  if (worker.thread.joinable()) worker.thread.join();
}

void ThreadMgr::CloseThreadAll() { g_thread_mgr_state->JoinAll(); }

int ThreadMgr::ThreadCount() {
  ThreadMgrState& state = *g_thread_mgr_state;
  std::lock_guard lock(state.threadMutex);
  // Finished threads still count until FixedUpdate or a close removes them.
  return static_cast<int>(state.mThreadMap.size());
}

}  // namespace VSP::Chat::Utils
