// The UI toolkit's own small pools, apart from the kernel's and the framework's: ObjectPool keeps idle objects on a
// stack with optional get and release callbacks; ListPool<T> is one shared pool of vectors per element type, emptied
// (capacity kept) on release; Pool<T> is one shared pool of objects per type, handed back as they were released.
// A pool owns its idle objects; a user owns what it took until it gives it back. The shared pools live for the run.
// SingletonComponent<T> is the base of a component that exists once and survives scene loads, made on first access.
// Main thread only; nothing here is locked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/scene/scene_object.h"

namespace HRX::UI {

template <typename T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : _actionOnGet(std::move(actionOnGet)), _actionOnRelease(std::move(actionOnRelease)) {}

  int CountAll() const { return countAll_; }
  int CountInactive() const { return static_cast<int>(_stack.size()); }
  int CountActive() const { return countAll_ - CountInactive(); }

  // The object released last, or a new one.
  std::unique_ptr<T> Get() {
    std::unique_ptr<T> element;
    if (_stack.empty()) {
      element = std::make_unique<T>();
      ++countAll_;
    } else {
      element = std::move(_stack.back());
      _stack.pop_back();
    }
    if (_actionOnGet) _actionOnGet(*element);
    return element;
  }
  void Release(std::unique_ptr<T> element) {
    if (!element) return;
    if (_actionOnRelease) _actionOnRelease(*element);
    _stack.push_back(std::move(element));
  }

 private:
  std::vector<std::unique_ptr<T>> _stack;
  Action _actionOnGet;
  Action _actionOnRelease;
  int countAll_ = 0;
};

template <typename T>
class ListPool {
 public:
  using List = std::vector<T>;
  static std::unique_ptr<List> Get() { return Shared().Get(); }
  static void Release(std::unique_ptr<List> list) { Shared().Release(std::move(list)); }
  static ObjectPool<List>& Shared() { return _listPool.Get(); }

 private:
  struct ClearingPool : ObjectPool<List> {
    ClearingPool() : ObjectPool<List>({}, [](List& list) { list.clear(); }) {}
  };
  static inline platform::RunLocal<ClearingPool> _listPool{platform::kDropLast};
};

template <typename T>
class Pool {
 public:
  static std::unique_ptr<T> Get() { return Shared().Get(); }
  static void Release(std::unique_ptr<T> element) { Shared().Release(std::move(element)); }
  static ObjectPool<T>& Shared() { return _objectPool.Get(); }

 private:
  static inline platform::RunLocal<ObjectPool<T>> _objectPool{platform::kDropLast};
};

// The last part of a registered type name ("HRX::UI::Foo" gives "Foo").
std::string_view SimpleTypeName(std::string_view typeName);

template <typename T>
class SingletonComponent : public platform::Behaviour {
 public:
  // The stored instance; made on a new persistent scene object named after T when none is stored. An instance whose
  // object was destroyed stays stored until CleanInstance.
  static T& Instance() {
    auto& state = mInstance.Get();
    if (!state.stored) {
      auto& object = platform::SceneObject::Create(std::string(SimpleTypeName(T::kTypeName)));
      platform::SceneObject::MarkPersistent(object);
      state.instance = &object.AddComponent<T>();
      state.stored = true;
    }
    return *state.instance;  // raises MissingObject once the stored object is gone
  }
  static bool HasInstance() { return mInstance.Get().stored; }
  void CleanInstance() {
    mInstance.Get().stored = false;
    mInstance.Get().instance = {};
  }

 private:
  struct State {
    platform::Handle<T> instance;
    bool stored = false;
  };
  static inline platform::RunLocal<State> mInstance;
};

}  // namespace HRX::UI
