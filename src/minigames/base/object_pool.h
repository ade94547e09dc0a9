// Pools of plain objects for the mini-games: a pool hands out the item released last and keeps what is given back,
// without bound, check or reset (a caller releases an item once and stops using it). ObjectPool<T> is one shared
// pool per item type for the run; ObjectPool::Acquire/Release also run an IPoolable item's Init and Reset. Main
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/run_local.h"

namespace mq::MiniGameBase {

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // Prepares the item when it leaves the pool.
  virtual void Init() = 0;
  // Clears the item when it goes back.
  virtual void Reset() = 0;
};

// Items are shared: the pool keeps the idle ones, the caller the ones it holds.
template <typename T>
class BaseObjectPool {
 public:
  virtual ~BaseObjectPool() = default;
  const std::vector<std::shared_ptr<T>>& Items() const { return items_; }

  virtual std::shared_ptr<T> Acquire() {
    if (items_.empty()) return Allocate();
    std::shared_ptr<T> item = std::move(items_.back());
    items_.pop_back();
    return item;
  }
  virtual std::shared_ptr<T> Allocate() = 0;
  virtual void Release(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }

 private:
  std::vector<std::shared_ptr<T>> items_;
};

template <typename T>
class SimpleObjectPool : public BaseObjectPool<T> {
 public:
  std::shared_ptr<T> Allocate() override { return std::make_shared<T>(); }
};

// The shared pool of T.
template <typename T>
class ObjectPoolOf {
 public:
  static SimpleObjectPool<T>& Pool() { return *pool_; }
  static std::shared_ptr<T> Acquire() { return Pool().Acquire(); }
  static void Release(std::shared_ptr<T> item) { Pool().Release(std::move(item)); }

 private:
  static inline platform::RunLocal<SimpleObjectPool<T>> pool_;
};

class ObjectPool {
 public:
  template <typename T>
    requires std::is_base_of_v<IPoolable, T>
  static std::shared_ptr<T> Acquire() {
    auto item = ObjectPoolOf<T>::Acquire();
    item->Init();
    return item;
  }
  template <typename T>
    requires std::is_base_of_v<IPoolable, T>
  static void Release(std::shared_ptr<T> item) {
    item->Reset();
    ObjectPoolOf<T>::Release(std::move(item));
  }
};

}  // namespace mq::MiniGameBase
