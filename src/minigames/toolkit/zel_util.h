// Small generic pieces of the mini-game toolkit: the value wrapper that scripts and stored values travel in, an
// insertion-ordered set, the serializable dictionary, the shared map and set pools (each guarded by its own lock),
// the round-robin object pool, and the run-time state machine. Apart from the two pools, main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"
#include "platform/reflect/value.h"
#include "platform/scene/object.h"

namespace zel {

// An object's instance id as the toolkit keys it: unique among every object made in the run (slot and generation).
using InstanceId = std::int64_t;
inline InstanceId InstanceIdOf(const platform::Object& object) {
  const platform::ObjectId id = object.Id();
  return (static_cast<InstanceId>(id.slot) << 32) | static_cast<InstanceId>(id.generation);
}
// The name without its namespace ("RaruzaDevi::Zevo::ZelG::FpsMgr" gives "FpsMgr").
constexpr std::string_view ShortTypeName(std::string_view fullName) {
  const auto colons = fullName.rfind("::");
  return colons == std::string_view::npos ? fullName : fullName.substr(colons + 2);
}

// A value held for a script or a stored value: `obj` starts as T's default.
class IObjWrap {
 public:
  virtual ~IObjWrap() = default;
  virtual platform::Value GetObj() const = 0;
  virtual void SetObj(const platform::Value& value) = 0;
};
template <typename T>
class ObjWrap : public IObjWrap {
 public:
  T obj{};
  platform::Value GetObj() const override {
    if constexpr (std::is_constructible_v<platform::Value, T>) return platform::Value(obj);
    else return {};
  }
  void SetObj(const platform::Value& value) override {
    if constexpr (std::is_same_v<T, float>) obj = static_cast<float>(value.As<double>());
    else if constexpr (std::is_same_v<T, int>) obj = static_cast<int>(value.As<std::int64_t>());
    else if constexpr (std::is_constructible_v<platform::Value, T>) obj = value.As<T>();
  }
};

// An insertion-ordered set: a list for the order and a map from element to its node.
template <typename T>
class LinkedSet {
 public:
  bool Add(const T& t) {
    if (index_.contains(t)) return false;
    list_.push_back(t);
    index_.emplace(t, std::prev(list_.end()));
    return true;
  }
  bool Remove(const T& t) {
    auto it = index_.find(t);
    if (it == index_.end()) return false;
    list_.erase(it->second);
    index_.erase(it);
    return true;
  }
  bool Contains(const T& t) const { return index_.contains(t); }
  std::size_t Count() const { return list_.size(); }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

 private:
  std::list<T> list_;
  std::unordered_map<T, typename std::list<T>::iterator> index_;
};

// A map the engine can store: the entries in insertion order, and for storing them two lists of keys and values.
template <typename K, typename V>
class UDictionary : public platform::OrderedMap<K, V> {
 public:
  std::vector<K> keyData;
  std::vector<V> valueData;

  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const auto& [k, v] : *this) {
      keyData.push_back(k);
      valueData.push_back(v);
    }
  }
  // Pairs up to the shorter list; a later equal key replaces an earlier one.
  void OnAfterDeserialize() {
    this->Clear();
    const std::size_t n = std::min(keyData.size(), valueData.size());
    for (std::size_t i = 0; i < n; ++i) this->Set(keyData[i], valueData[i]);
  }
  bool ContainsKey(const K& k) const { return this->Contains(k); }
};

// Shared pools of maps and sets for the run, each behind its own lock: New takes an idle one (or makes one), Free
// clears it and gives it back.
template <typename Map>
class ContainerPool {
 public:
  static std::shared_ptr<Map> New(const Map* source = nullptr) {
    State& state = *state_;
    std::shared_ptr<Map> map;
    {
      std::lock_guard lock(state.mutex);
      if (!state.free.empty()) {
        map = std::move(state.free.back());
        state.free.pop_back();
      } else {
        map = std::make_shared<Map>();
      }
      state.busy.insert(map.get());
    }
    if (source) {
      for (const auto& entry : *source) map->insert(entry);
    }
    return map;
  }
  static void Free(std::shared_ptr<Map> map) {
    if (!map) return;
    map->clear();
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    if (state.busy.erase(map.get()) == 0) return;  // not one of ours, or given back twice
    state.free.push_back(std::move(map));
  }
  static std::size_t FreeCount() {
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    return state.free.size();
  }
  static std::size_t BusyCount() {
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    return state.busy.size();
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Map>> free;
    std::unordered_set<const Map*> busy;
  };
  static inline platform::RunLocal<State> state_;
};
template <typename Map>
using DictionaryPool = ContainerPool<Map>;
template <typename Set>
using HashSetPool = ContainerPool<Set>;

template <typename T>
struct ZelObjectPoolContainer {
  T Item{};
  bool Used = false;
  void Consume() { Used = true; }
  void Release() { Used = false; }
};

// Items made by a factory, kept in slots; GetItem searches round-robin from the slot after the one handed out last.
// `Describe` gives an item's text form for the warning about a release of an item the pool never handed out (empty
// when that release is to pass in silence).
template <typename T, typename Hash = std::hash<T>>
class ZelObjectPool {
 public:
  ZelObjectPool(std::function<T()> factory, int initialSize, std::function<std::string(const T&)> describe = {})
      : factory_(std::move(factory)), describe_(std::move(describe)) {
    for (int i = 0; i < initialSize; ++i) CreateContainer();
  }
  T GetItem() {
    const std::size_t n = list_.size();
    for (std::size_t k = 0; k < n; ++k) {
      lastIndex_ = (lastIndex_ + 1) % n;
      auto& container = list_[lastIndex_];
      if (!container->Used) return HandOut(lastIndex_);
    }
    CreateContainer();
    lastIndex_ = list_.size() - 1;
    return HandOut(lastIndex_);
  }
  void ReleaseItem(const T& item) {
    auto it = lookup_.find(item);
    if (it == lookup_.end()) {
      if (describe_) platform::Console::Warning("This object pool does not contain the item provided: " + describe_(item));
      return;
    }
    list_[it->second]->Release();
    lookup_.erase(it);
  }
  std::size_t Count() const { return list_.size(); }
  std::size_t CountUsedItems() const {
    std::size_t n = 0;
    for (const auto& c : list_) n += c->Used ? 1 : 0;
    return n;
  }
  // Releases every slot's item; the items themselves stay.
  void Dispose() {
    for (auto& c : list_) c->Release();
    lookup_.clear();
  }
  // Every slot's item in slot order (for a caller that treats freshly made items, such as deactivating them).
  std::vector<T> Items() const {
    std::vector<T> out;
    for (const auto& c : list_) out.push_back(c->Item);
    return out;
  }

 private:
  ZelObjectPoolContainer<T>& CreateContainer() {
    auto container = std::make_unique<ZelObjectPoolContainer<T>>();
    container->Item = factory_();
    list_.push_back(std::move(container));
    return *list_.back();
  }
  T HandOut(std::size_t index) {
    auto& container = *list_[index];
    container.Consume();
    lookup_[container.Item] = index;
    return container.Item;
  }

  std::function<T()> factory_;
  std::function<std::string(const T&)> describe_;
  std::vector<std::unique_ptr<ZelObjectPoolContainer<T>>> list_;
  std::unordered_map<T, std::size_t, Hash> lookup_;
  std::size_t lastIndex_ = static_cast<std::size_t>(-1);
};

// A small state machine: states with their permitted triggers and targets, entry and exit actions.
template <typename TState, typename TTrigger>
class StateMachine {
 public:
  class StateConfiguration {
   public:
    StateConfiguration& Permit(TTrigger trigger, TState target) {
      permits_[trigger] = target;
      return *this;
    }
    StateConfiguration& OnEntry(std::function<void()> action) {
      entry_.push_back(std::move(action));
      return *this;
    }
    StateConfiguration& OnExit(std::function<void()> action) {
      exit_.push_back(std::move(action));
      return *this;
    }

   private:
    friend class StateMachine;
    std::map<TTrigger, TState> permits_;
    std::vector<std::function<void()>> entry_, exit_;
  };

  explicit StateMachine(TState initial) : state_(initial) {}
  TState State() const { return state_; }
  StateConfiguration& Configure(TState state) { return states_[state]; }
  bool CanFire(TTrigger trigger) const {
    auto it = states_.find(state_);
    return it != states_.end() && it->second.permits_.contains(trigger);
  }
  // Raises platform::Error for a trigger the current state does not permit.
  void Fire(TTrigger trigger) {
    if (!CanFire(trigger)) throw platform::Error("trigger not permitted in the current state");
    const TState target = states_.at(state_).permits_.at(trigger);
    const auto exits = states_[state_].exit_;
    for (const auto& a : exits) a();
    state_ = target;
    const auto entries = states_[state_].entry_;
    for (const auto& a : entries) a();
  }

 private:
  TState state_;
  std::map<TState, StateConfiguration> states_;
};

// The toolkit's run-time state machine.
template <typename TState, typename TTrigger>
class NFsm : public StateMachine<TState, TTrigger> {
 public:
  using StateMachine<TState, TTrigger>::StateMachine;
  // Fires only when the current state permits the trigger; whether it fired.
  bool TryFire(TTrigger trigger) {
    if (!this->CanFire(trigger)) return false;
    this->Fire(trigger);
    return true;
  }
};

}  // namespace zel
