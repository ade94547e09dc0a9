// The singleton bases of the saw-cutting game's managers; each concrete type T keeps its own registration.
//   SingletonSceneBehavior<T>: the first live object of T registers itself and runs Init; any further one destroys
//     itself. instance_count counts the objects made and not yet destroyed; the registration clears when it is 0.
//   SingletonSceneBehaviorNoDestroy<T>: the first live object survives scene loads, registers itself and runs Init;
//     a further one destroys itself. A destroyed instance counts as none, so a root made after the old one went
//     registers normally.
// Main thread only.
#pragma once

#include "platform/core/run_local.h"
#include "platform/scene/scene_object.h"

namespace mq::VezevAziririve {

template <typename T>
class SingletonSceneBehavior : public platform::Behaviour {
 public:
  static T* Instance() { return State().s_instance.Get(); }
  static int InstanceCount() { return State().instance_count; }

 protected:
  virtual void Init() {}

  void OnCreate() override {
    auto& state = State();
    ++state.instance_count;
    if (!state.s_instance) {
      state.s_instance = platform::Handle<T>(static_cast<T*>(this));
      Init();
      return;
    }
    platform::SceneObject::Destroy(this);
  }

  void OnDestroy() override {
    auto& state = State();
    if (--state.instance_count <= 0) {
      state.instance_count = 0;
      state.s_instance.Reset();
    }
  }

 private:
  struct Registration {
    platform::Handle<T> s_instance;
    int instance_count = 0;
  };
  static Registration& State() {
    static platform::RunLocal<Registration> registration;
    return *registration;
  }
};

template <typename T>
class SingletonSceneBehaviorNoDestroy : public platform::Behaviour {
 public:
  static T* Instance() { return State().Get(); }
  // Destroys the registered instance and clears the registration.
  static void ReleaseInstance() {
    if (T* instance = State().Get()) platform::SceneObject::Destroy(&instance->Owner());
    State().Reset();
  }

 protected:
  virtual void Init() {}

  void OnCreate() override {
    if (State()) {
      platform::SceneObject::Destroy(this);
      return;
    }
    platform::SceneObject::MarkPersistent(Owner());
    State() = platform::Handle<T>(static_cast<T*>(this));
    Init();
  }

 private:
  static platform::Handle<T>& State() {
    static platform::RunLocal<platform::Handle<T>> s_instance;
    return *s_instance;
  }
};

}  // namespace mq::VezevAziririve
