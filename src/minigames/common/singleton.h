// The lazy singleton that the mini-game entries and their per-game managers share: one object of T per run, made
// with T's parameterless constructor (public or not: T befriends Singleton<T>) on the first read of Instance() and
// returned ever after. The object is dropped when the run ends. Main thread only.
//
//   class VezOziredEnter : public GameEntry { friend class mq::MiniGameCommon::Singleton<VezOziredEnter>; ... };
//   VezOziredEnter::Describe(type) { mq::MiniGameCommon::DescribeInstance(type); }   // the host reads "Instance"
#pragma once

#include <memory>

#include "platform/core/run_local.h"
#include "platform/reflect/type.h"

namespace mq::MiniGameCommon {

template <typename T>
class Singleton {
 public:
  static T& Instance() {
    State& state = *state_;
    // Owned at once; make_unique cannot reach a constructor that only Singleton<T> may call.
    if (!state.instance) state.instance.reset(new T());
    return *state.instance;
  }
  // Whether the object exists now, without making it.
  static bool HasInstance() { return state_.Exists() && state_->instance != nullptr; }

 private:
  struct State {
    std::unique_ptr<T> instance;
  };
  static inline platform::RunLocal<State> state_;
};

// Declares the static property "Instance" through which a host finds an entry class by name: the id of the
// entry object, made on the first read.
template <typename T>
void DescribeInstance(platform::Type<T>& type) {
  type.StaticProperty("Instance", [] { return platform::Value(Singleton<T>::Instance().Id()); });
}

}  // namespace mq::MiniGameCommon
