// Small kernel building blocks: the identifier generator, the re-entrant lock with its lock calls, the file-name
// splitter and the shared random source.
#pragma once

#include <cstdint>
#include <atomic>
#include <mutex>
#include <thread>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"

namespace GameEngine {

// Counts identifiers up from a start value; they are never reused. Not atomic: main thread.
class Id {
 public:
  explicit Id(std::uint64_t start) : mCurrentId(start) {}

  // The next identifier; `sign` does not change it.
  std::uint64_t generateNewId(std::uint8_t sign = 0) { return mCurrentId++; }

  // The epoch that stamped identifiers once used; nothing reads it now.
  static inline const platform::DateTime saveTime{2014, 1, 1};
  static inline std::mutex mSync;

 private:
  std::uint64_t mCurrentId;
  [[maybe_unused]] std::uint16_t mIndex = 0;  // no operation changes it
};

// A re-entrant lock that guards one object: the thread holding it may take it again and releases it as often as it
// took it. Waits without a time-out; a taker that finds it held by another thread yields until it is free.
class Mutex {
 public:
  explicit Mutex(const void* obj) : mObject(obj) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lockIt() {
    const std::thread::id me = std::this_thread::get_id();
    if (mOwner.load(std::memory_order_relaxed) == me) {
      ++mDepth;
      return;
    }
    std::thread::id none;
    while (!mOwner.compare_exchange_weak(none, me, std::memory_order_acquire, std::memory_order_relaxed)) {
      none = std::thread::id();
      std::this_thread::yield();
    }
    mDepth = 1;
  }
  void unlock() {
    if (--mDepth == 0) mOwner.store(std::thread::id(), std::memory_order_release);
  }
  const void* getObject() const { return mObject; }

 private:
  const void* mObject;  // what the lock guards
  std::atomic<std::thread::id> mOwner{};
  int mDepth = 0;  // touched only by the owner
};

class ThreadDefines {
 public:
  static void FLARE_LOCK_MUTEX(Mutex& m) { m.lockIt(); }
  static void FLARE_UNLOCK_MUTEX(Mutex& m) { m.unlock(); }
};

class StringUtil {
 public:
  // Splits at the last "."; without one the extension is empty and the base name is the whole input.
  static void splitBaseFilename(const std::string& fullName, std::string& outBasename, std::string& outExtention);
};

class Utility {
 public:
  // The next value of the shared generator in [minValue, maxValue); minValue when both are equal. A minValue above
  // maxValue raises IndexError.
  static std::int32_t rand(std::int32_t minValue, std::int32_t maxValue);

  // Seeded from the clock when first used in a run.
  static platform::RunLocal<platform::Random> msRandom;
};

}  // namespace GameEngine
