// Shared waits for routines: one wait per hundredth of a second, so routines that wait the same time share one
// instead of making their own. At most 64 are kept; the one used least recently goes first. Main thread only.
#pragma once

#include <list>
#include <memory>

#include "platform/async/task.h"

namespace HRX {

class WaitForSecondsCache {
 public:
  static constexpr int cacheSize = 64;
  static constexpr int fractionalPartMultiplicand = 100;

  // The wait for `waitingTime` seconds of scaled time. Times with the same hundredth share the wait made for the
  // first of them (0.501 and 0.509 both wait 0.501 when 0.501 came first).
  static std::shared_ptr<const platform::WaitForSeconds> Wait(float waitingTime);
  // Moves `key` to the front of `queue`, adding it there when it is missing.
  static void MoveToTop(int key, std::list<int>& queue);
  // The keys, most recently used first.
  static const std::list<int>& Keys();
};

}  // namespace HRX
