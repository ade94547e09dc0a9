// Recycling of kernel objects. PoolUtil keeps one idle stack per concrete type: `Spwan` takes an object (making one
// when none is idle) and `UnSpwan` frees it and puts it back on the stack of its actual type. ObjectPool, ListPool
// and DictPool recycle plain values, lists and maps inside kernel objects.
//
// Ownership: a pool owns every object it has made until the pool itself goes. Typed pools live for the run, past the
// engine root that made the PoolUtil and every other run-local state, so objects still lent out when those are freed
// stay valid; the generic pools go with their owners. An object made elsewhere is never taken in.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/singleton.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"

namespace GameEngine {

// The namespace-qualified name of a type, such as "GameEngine::Timer".
std::string TypeFullName(const std::type_info& type);

// A short lock for the idle stacks: takes and returns hold it for a push or a pop only.
class SpinLock {
 public:
  void lock() {
    while (mHeld.exchange(true, std::memory_order_acquire)) {
      while (mHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() { mHeld.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> mHeld{false};
};

// The idle objects of one concrete type. Takes and returns may come from any thread; `New` runs on the main thread.
class Pool {
 public:
  using Make = std::unique_ptr<IPoolObject> (*)();

  Pool(const std::type_info& type, Make make);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  template <typename T>
  static std::unique_ptr<Pool> Of() {
    return std::make_unique<Pool>(typeid(T), [] { return std::unique_ptr<IPoolObject>(std::make_unique<T>()); });
  }

  // Makes `count` idle objects.
  void New(std::int32_t count);
  // The last returned idle object, or a new one; `alloc` is not called.
  IPoolObject* SpwanObj() {
    std::lock_guard lock(mLock);
    if (_deactiveObjs.empty()) return make();
    IPoolObject* obj = _deactiveObjs.back();
    _deactiveObjs.pop_back();
    return obj;
  }
  // Frees `obj` and keeps it idle. False, with nothing done, for an object this pool did not make.
  bool UnSpwanObj(IPoolObject* obj) {
    if (!obj || obj->mPool != this) return false;
    // Reset before it is visible to other takers.
    obj->free();
    std::lock_guard lock(mLock);
    _deactiveObjs.push_back(obj);
    return true;
  }
  // The pool that made `obj`, which is the pool of its actual type; none for an object made elsewhere.
  static Pool* MadeBy(const IPoolObject& obj) { return const_cast<Pool*>(obj.mPool); }
  // "Type:<name> unactiveCount:<idle>" at LML_NORMAL on the default log.
  void Log() const;

  const std::string& typeName() const { return mTypeName; }
  std::size_t idleCount() const;

 private:
  IPoolObject* make();

  std::string mTypeName;
  Make mMake;
  std::vector<IPoolObject*> _deactiveObjs;          // top is the last returned
  std::vector<std::unique_ptr<IPoolObject>> mMade;  // everything this pool made
  mutable SpinLock mLock;
};

// The registry of typed pools, one per concrete type. Pools are made on the main thread (boot pre-fill, first take);
// afterwards any thread may take and return.
class PoolUtil : public Singleton<PoolUtil> {
 public:
  PoolUtil();
  ~PoolUtil() override;

  // Adds `count` idle objects to the pool of T, making the pool when needed.
  template <typename T>
  void NewObj(std::int32_t count) {
    Pool& pool = poolOf<T>();
    cachePool(TypeSlot<T>(), &pool);
    pool.New(count);
  }

  // An object of T from its pool; a missing pool is made with one idle object first.
  template <typename T>
  T* Spwan() {
    Pool* pool = cachedPool(TypeSlot<T>());
    if (!pool) {
      pool = findPool(typeid(T));
      if (!pool) {
        pool = &poolOf<T>();
        pool->New(1);
      }
      cachePool(TypeSlot<T>(), pool);
    }
    return static_cast<T*>(pool->SpwanObj());
  }

  // Gives `obj` back to the pool of its actual type (which may be a class derived from T) and clears the caller's
  // reference. Without such a pool, or for an object no pool made, nothing happens and the reference stays.
  template <typename T>
  void UnSpwan(T*& obj) {
    if (!obj) return;
    // The pool that made an object is the one of its actual type, and it lives as long as the object.
    Pool* pool = Pool::MadeBy(*obj);
    if (!pool || !pool->UnSpwanObj(obj)) return;
    obj = nullptr;
  }

  // Logs every pool's idle count.
  void Log() const;
  // Kept for callers; pools hold only idle objects, so there is nothing to take back.
  void UnSpwanAll() {}

  Pool* findPool(const std::type_info& type) const;

  // The typed pools of the run, in the order they were made, and the same pools by type slot.
  struct Store {
    platform::OrderedMap<std::type_index, std::unique_ptr<Pool>> pools;
    std::vector<Pool*> bySlot;
  };
  static Store& TheStore();

 private:
  // A small number per pooled type, so that a take finds its pool without hashing the type.
  static std::size_t NextTypeSlot();
  template <typename T>
  static std::size_t TypeSlot() {
    static const std::size_t slot = NextTypeSlot();
    return slot;
  }
  static Pool* cachedPool(std::size_t slot) {
    const std::vector<Pool*>& bySlot = TheStore().bySlot;
    return slot < bySlot.size() ? bySlot[slot] : nullptr;
  }
  void cachePool(std::size_t slot, Pool* pool);

  template <typename T>
  Pool& poolOf() {
    if (Pool* pool = findPool(typeid(T))) return *pool;
    return addPool(typeid(T), Pool::Of<T>());
  }
  Pool& addPool(const std::type_info& type, std::unique_ptr<Pool> pool);

};

// A pool of default-constructible values, handed out by address. Main thread; no lock.
template <typename T>
class ObjectPool {
 public:
  using OnPoolFunc = std::function<void(T& val)>;

  explicit ObjectPool(OnPoolFunc actionOnGet = nullptr, OnPoolFunc actionOnRelease = nullptr)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
  ObjectPool(ObjectPool&&) noexcept = default;
  ObjectPool& operator=(ObjectPool&&) noexcept = default;

  // The last released element, or a new one.
  T* Get() {
    T* element;
    if (m_Stack.empty()) {
      mMade.push_back(std::make_unique<T>());
      element = mMade.back().get();
      ++mCountAll;
    } else {
      element = m_Stack.back();
      m_Stack.pop_back();
    }
    if (m_ActionOnGet) m_ActionOnGet(*element);
    return element;
  }

  // Keeps `element` for the next Get. Releasing the element that was released last is refused with an
  // internal-error line, so it is never handed out twice; one lower in the stack is not detected.
  void Release(T* element) {
    if (!element) return;
    if (!m_Stack.empty() && m_Stack.back() == element) {
      reportDoubleRelease();
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(*element);
    m_Stack.push_back(element);
  }

  // How many elements this pool has made.
  std::int32_t countAll() const { return mCountAll; }

 private:
  static void reportDoubleRelease();

  std::vector<T*> m_Stack;
  OnPoolFunc m_ActionOnGet;
  OnPoolFunc m_ActionOnRelease;
  std::int32_t mCountAll = 0;
  std::vector<std::unique_ptr<T>> mMade;
};

// Logs the internal-error line of a release of an element already in the pool.
void ReportPoolDoubleRelease();

template <typename T>
void ObjectPool<T>::reportDoubleRelease() {
  ReportPoolDoubleRelease();
}

// Recycled lists of T; a released list is emptied and keeps its capacity.
template <typename T>
class ListPool {
 public:
  using List = std::vector<T>;

  static List* Get() { return _listPool->Get(); }
  static void Release(List* list) { _listPool->Release(list); }

 private:
  static inline platform::RunLocal<ObjectPool<List>> _listPool{
      [] { return ObjectPool<List>(nullptr, [](List& list) { list.clear(); }); }};
};

// Recycled maps from K to V, kept in insertion order; a released map is emptied.
template <typename K, typename V>
class DictPool {
 public:
  using Dict = platform::OrderedMap<K, V>;

  static Dict* Get() { return _dictPool->Get(); }
  static void Release(Dict* dict) { _dictPool->Release(dict); }

 private:
  static inline platform::RunLocal<ObjectPool<Dict>> _dictPool{
      [] { return ObjectPool<Dict>(nullptr, [](Dict& dict) { dict.Clear(); }); }};
};

}  // namespace GameEngine
