// One shared instance of T for the run, made with T's default constructor at first use (safe when several threads
// ask at once) and dropped when the run ends. CleanInstance drops it early, so the next use makes a new one; nobody
// may hold the old one across that call.
#pragma once

#include <memory>
#include <mutex>

#include "platform/core/run_local.h"

namespace VSP::Chat::Utils {

template <typename T>
class Singleton {
 public:
  static T& Instance() {
    Slot& slot = *slot_;
    std::lock_guard lock(slot.mutex);
    if (!slot.mInstance) slot.mInstance = std::make_unique<T>();
    return *slot.mInstance;
  }
  static bool Exists() {
    if (!slot_.Exists()) return false;
    Slot& slot = *slot_;
    std::lock_guard lock(slot.mutex);
    return slot.mInstance != nullptr;
  }
  static void CleanInstance() {
    std::unique_ptr<T> old;
    {
      Slot& slot = *slot_;
      std::lock_guard lock(slot.mutex);
      old = std::move(slot.mInstance);
    }
  }

 private:
  struct Slot {
    std::mutex mutex;
    std::unique_ptr<T> mInstance;
  };
  static inline platform::RunLocal<Slot> slot_;
};

}  // namespace VSP::Chat::Utils
