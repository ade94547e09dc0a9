// The kernel's singleton base: the constructor registers the new object as the one instance of its type, replacing
// any earlier one without a check. Derived classes run their own teardown in destroy() and call this one last.
#pragma once

namespace GameEngine {

template <typename T>
class Singleton {
 public:
  // The slot keeps the base: the derived object is not built yet while this constructor runs.
  Singleton() { msSingleton = this; }
  // A copy is not reachable through the singleton.
  Singleton(const Singleton&) {}
  Singleton& operator=(const Singleton&) = delete;
  virtual ~Singleton() {
    if (msSingleton == this) msSingleton = nullptr;
  }

  // Clears the static slot of T; nothing else.
  virtual void destroy() { msSingleton = nullptr; }

  static T* getSingletonPtr() { return static_cast<T*>(msSingleton); }

  // The object manager's iteration flag; no other class reads or writes it.
  bool mIsIterate = false;

 protected:
  static inline Singleton* msSingleton = nullptr;
};

}  // namespace GameEngine
