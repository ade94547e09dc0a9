// Scene singletons of the mini-game base library: a component type of which one live instance is found or made on
// first use and then reached through SceneSingleton<T>::Instance(). Creation tries, in order, a live instance in the
// loaded scene (adopted as it is), the hierarchy path T names with kSingletonPath (made persistent from its root),
// and a new persistent scene object named after T. The state is per T and per run; main thread only.
//
//   class Timer : public SceneSingleton<Timer> {
//     HRX_OBJECT(Timer, SceneSingleton<Timer>, "mq::MiniGameBase::Timer")
//    public:
//     static constexpr SceneSingletonPathAttribute kSingletonPath{"MiniGame/Services"};  // optional
//   };
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/reflect/type.h"
#include "platform/scene/application.h"
#include "platform/scene/scene_object.h"

namespace mq::MiniGameBase {

// The hierarchy path ("A/B/C") under which a singleton's component is to live.
struct SceneSingletonPathAttribute {
  std::string_view mPathInHierarchy;
  constexpr std::string_view PathInHierarchy() const { return mPathInHierarchy; }
};

class SceneSingletonCreator {
 public:
  // The scene object at a "/"-separated path, made where missing when `build` is set (the first segment persistent
  // when `dontDestroy`); null for an empty path or a missing segment without `build`.
  static platform::SceneObject* FindGameObject(std::string_view path, bool build, bool dontDestroy);
  static platform::SceneObject* FindGameObject(platform::SceneObject* root, std::span<const std::string> subPath,
                                               std::size_t index, bool build, bool dontDestroy);
  // The holder at `path`, or a new "Singleton of <shortName>" object when the path is empty.
  static platform::SceneObject& HolderFor(std::string_view path, bool dontDestroy, std::string_view shortName);
  // A live, active and enabled component of the type in the loaded scene, depth first over the roots.
  static platform::Component* FindInScene(const platform::TypeInfo& type);
  // The type name without its namespace.
  static std::string ShortName(std::string_view typeName);

  template <typename T>
  static T& CreateComponentOnGameObject(std::string_view path, bool dontDestroy) {
    platform::SceneObject& holder = HolderFor(path, dontDestroy, ShortName(T::kTypeName));
    return holder.template AddComponent<T>();
  }

  template <typename T>
  static T& CreateSceneSingleton() {
    if (auto* found = dynamic_cast<T*>(FindInScene(platform::TypeOf<T>()))) return *found;
    if constexpr (requires { T::kSingletonPath; }) {
      return CreateComponentOnGameObject<T>(T::kSingletonPath.PathInHierarchy(), true);
    } else {
      auto& object = platform::SceneObject::Create(ShortName(T::kTypeName));
      platform::SceneObject::MarkPersistent(object);
      return object.template AddComponent<T>();
    }
  }
};

template <typename T>
class SceneSingleton : public platform::Behaviour {
 public:
  // Described once per T under a name of its own; T itself declares HRX_OBJECT(T, SceneSingleton<T>, "...").
  using TypeBase = platform::Behaviour;
  static inline const std::string kTypeName = "mq::MiniGameBase::SceneSingleton<" + std::string(T::kTypeName) + ">";

  // The singleton, found or made; null once the application has quit.
  static T* Instance() {
    State& state = *state_;
    if (!state.m_instance && !state.mOnApplicationQuit) {
      state.m_instance = &SceneSingletonCreator::CreateSceneSingleton<T>();
      static_cast<SceneSingleton*>(state.m_instance.Get())->OnSingletonInit();
    }
    return state.m_instance.Get();
  }
  // Whether an instance lives now, without making one.
  static bool HasInstance() { return state_.Exists() && state_->m_instance; }
  void StartUp() {}
  // Tells the current instance at once and destroys its scene object at the end of the frame: until then Instance
  // still gives the same, live instance. Nothing when there is none.
  static void Dispose() {
    T* instance = state_->m_instance.Get();
    if (!instance) return;
    const platform::Handle<T> alive(instance);
    static_cast<SceneSingleton*>(instance)->OnDispose();
    if (!alive) return;
    platform::Routines::Start(instance, DestroyAtEndOfFrame(platform::Handle<platform::SceneObject>(instance->Owner())),
                              "Dispose");
  }
  static bool IsApplicationQuit() { return state_.Exists() && state_->mOnApplicationQuit; }

 protected:
  SceneSingleton() = default;
  virtual void OnSingletonInit() {}
  virtual void OnDispose() {}
  // Runs when the application quits while this component lives; overriders call the base.
  void OnApplicationQuit() override {
    quitHeard_ = true;
    State& state = *state_;
    state.mOnApplicationQuit = true;
    if (T* instance = state.m_instance.Get()) {
      state.m_instance.Reset();
      static_cast<SceneSingleton*>(instance)->OnDispose();
      platform::SceneObject::Destroy(&instance->Owner());
    }
  }
  void OnCreate() override { platform::Application::Quitting().Add(platform::Bind(this, &SceneSingleton::HearQuit)); }
  // Clears the singleton whichever component of T goes; overriders call the base.
  void OnDestroy() override {
    platform::Application::Quitting().Remove(platform::Bind(this, &SceneSingleton::HearQuit));
    state_->m_instance.Reset();
  }

 private:
  struct State {
    platform::Handle<T> m_instance;
    bool mOnApplicationQuit = false;  // set by the quit hook of a live instance, never cleared
  };
  static platform::Task<void> DestroyAtEndOfFrame(platform::Handle<platform::SceneObject> holder) {
    co_await platform::EndOfFrame();
    platform::SceneObject::Destroy(holder.Get());
  }
  // The quit moment reaches live behaviours by itself; the event covers one that was switched off then. One that
  // heard the moment and was switched off by a later quit hook does not hear it twice.
  void HearQuit() {
    if (!quitHeard_) OnApplicationQuit();
  }
  bool quitHeard_ = false;
  static inline platform::RunLocal<State> state_;
};

}  // namespace mq::MiniGameBase
