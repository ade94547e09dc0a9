// The chat's main-thread action queue and its registry of threads. Other threads queue actions with RunInMainThread;
// the main thread runs them in FixedUpdate (through ChatClient::Update). The main thread is the one that first
// touches the queue (the chat's Init does).
#pragma once

#include <functional>
#include <string>

namespace VSP::Chat::Utils {

class ThreadMgr {
 public:
  static void Init();
  static void RunInMainThread(std::function<void()> action);
  // Runs every queued action in order, also those the running actions queue. An action that throws ends the pass
  // (the exception reaches the caller); the rest run at the next pass.
  static void FixedUpdate();
  static bool IsMainThread();
  // Opens a background thread running `action` and returns its id (0 when it cannot be made). Every thread it opens
  // is a background thread, whatever `isBackground` says. Finished threads leave the registry at FixedUpdate.
  static int OpenThread(std::function<void()> action, bool isBackground = true);
  // A thread cannot be aborted here: CloseThread waits for the thread's action to end, then forgets it.
  static void CloseThread(int id);
  static void CloseThreadAll();
  // Threads in the registry (for tests).
  static int ThreadCount();
};

}  // namespace VSP::Chat::Utils
