// Worker threads and the one queue through which other threads hand work to the main thread.
//
// The main thread is the thread that first touches the manager (any operation but Init). Worker threads started by
// OpenThread are known by their thread number until they end or are closed. RunInMainThread may be called from any
// thread; the queue is drained, completely, when the game logic calls FixedUpdate in its fixed step. The drain runs
// each action while it holds the queue's lock: an action may queue more work (the lock is re-entrant) and that work
// runs in the same drain, while a worker that queues meanwhile waits for the drain to end.
//
// Workers are background threads: nothing waits for them. They must end before the run that started them does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/action.h"

namespace HRX {

class ThreadMgr {
 public:
  // Nothing to do: the state is made by the first other call, on the thread that makes it.
  static void Init() {}

  // Any thread.
  static bool IsMainThread();

  // Starts a background thread running `threadFun` and returns its thread number, or 0 (with a warning on the
  // engine log) when the thread cannot be set up. Every thread is a background thread, whatever `isBackground` says.
  // Main thread only.
  static std::int32_t OpenThread(Action threadFun, bool isBackground = true);
  // Asks the thread to stop and forgets it at once, without waiting; an unknown number does nothing. Main thread.
  static void CloseThread(std::int32_t threadId);
  // CloseThread for every registered thread. Main thread.
  static void CloseThreadAll();
  // On a worker started here: whether CloseThread or CloseThreadAll has asked it to stop. False on other threads.
  static bool IsStopRequested();

  // Queues `fun` for the next drain; a null action is accepted and skipped. Any thread.
  static void RunInMainThread(Action fun);

  // Drops finished workers from the registry, then runs every queued action on the calling thread. An action that
  // raises ends the drain: its error reaches the caller and the actions behind it stay queued for the next drain.
  // Main thread, once each fixed step.
  static void FixedUpdate();

  // How many workers the registry holds now. Main thread.
  static std::size_t ThreadCount();
};

// The number of the calling thread: unique among the threads of the process, never 0. Any thread.
std::int32_t CurrentThreadNumber();

}  // namespace HRX
