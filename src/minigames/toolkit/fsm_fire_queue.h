// Fires a state machine's triggers one after another: a trigger fired from inside a transition (its exit, entry or
// transition callbacks) waits until that transition is done instead of nesting inside it. Main thread only.
#pragma once

#include <deque>
#include <utility>

#include "minigames/toolkit/destroy_watch.h"

namespace zel {

template <typename TTrigger>
class FsmFireQueue {
 public:
  // Tries each trigger in turn on `machine` (its TryFire: one the current state does not accept is ignored). An
  // exception from a transition drops the triggers still waiting and passes on.
  template <typename Machine>
  void TryFire(Machine& machine, TTrigger trigger) {
    queued_.push_back(std::move(trigger));
    if (firing_) return;
    DestroyWatch::Scope scope(watch_);
    firing_ = true;
    try {
      while (!queued_.empty()) {
        TTrigger next = std::move(queued_.front());
        queued_.pop_front();
        machine.TryFire(next);
        if (scope.Destroyed()) return;
      }
    } catch (...) {
      if (!scope.Destroyed()) {
        firing_ = false;
        queued_.clear();
      }
      throw;
    }
    firing_ = false;
  }

 private:
  std::deque<TTrigger> queued_;
  bool firing_ = false;
  DestroyWatch watch_;
};

}  // namespace zel
