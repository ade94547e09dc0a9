// Reuse pools for per-frame and per-message work: HRXObjectPool keeps idle objects of one type on a stack, with
// optional hooks; HRXListPool is one shared pool of lists per element type, and hands out lists that are always
// empty. A pool owns every object it has made, for the run; callers borrow them with Get and give them back with
// Release, once per Get (an object released twice is handed out twice). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/run_local.h"

namespace HRX {

template <typename T>
class HRXObjectPool {
 public:
  using Hook = std::function<void(T&)>;

  explicit HRXObjectPool(Hook actionOnGet = {}, Hook actionOnRelease = {})
      : _actionOnGet(std::move(actionOnGet)), _actionOnRelease(std::move(actionOnRelease)) {}
  HRXObjectPool(const HRXObjectPool&) = delete;
  HRXObjectPool& operator=(const HRXObjectPool&) = delete;

  // The most recently released object, or a new one.
  T* Get() {
    T* element;
    if (_stack.empty()) {
      _made.push_back(std::make_unique<T>());
      element = _made.back().get();
      ++CountAll_;
    } else {
      element = _stack.back();
      _stack.pop_back();
    }
    if (_actionOnGet) _actionOnGet(*element);
    return element;
  }

  // Null is ignored.
  void Release(T* element) {
    if (!element) return;
    if (_actionOnRelease) _actionOnRelease(*element);
    _stack.push_back(element);
  }

  // How many objects this pool has made.
  int CountAll() const { return CountAll_; }
  int CountIdle() const { return static_cast<int>(_stack.size()); }

 private:
  std::vector<T*> _stack;
  Hook _actionOnGet;
  Hook _actionOnRelease;
  int CountAll_ = 0;
  std::vector<std::unique_ptr<T>> _made;
};

template <typename T>
class HRXListPool {
 public:
  using List = std::vector<T>;

  static List* Get() { return Pool().Get(); }
  static void Release(List* list) { Pool().Release(list); }

  // Empties the list, keeping its storage; nothing for null.
  static void Clear(List* list) {
    if (list) list->clear();
  }

 private:
  struct State {
    HRXObjectPool<List> _listPool{{}, [](List& list) { Clear(&list); }};
  };
  static HRXObjectPool<List>& Pool() {
    static platform::RunLocal<State> state;
    return state->_listPool;
  }
};

}  // namespace HRX
