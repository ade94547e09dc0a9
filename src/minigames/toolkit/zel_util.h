// Small generic pieces of the mini-game toolkit: the value wrapper that scripts and stored values travel in, an
// insertion-ordered set, the serializable dictionary, the shared map and set pools (each guarded by its own lock),
// the round-robin object pool, and the run-time state machine. Apart from the two pools, main thread only.
#pragma once

#include <cstdint>
#include <deque>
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

#include "minigames/toolkit/destroy_watch.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"
#include "platform/reflect/json_utility.h"
#include "platform/reflect/type.h"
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

// A value held for a script or a stored value: `obj` starts as T's default. The platform's JSON utility converts
// only records with fields, so a single value travels wrapped, as {"obj": ...}.
class IObjWrap {
 public:
  virtual ~IObjWrap() = default;
  virtual platform::Value GetObj() const = 0;
  virtual void SetObj(const platform::Value& value) = 0;
};
template <typename T>
class ObjWrap : public IObjWrap {
  using Traits = platform::ValueTraits<T>;
  static constexpr bool kHasKind = Traits::kKind != platform::FieldKind::kOther;

 public:
  T obj{};
  platform::Value GetObj() const override {
    if constexpr (kHasKind) return Traits::To(obj);
    else return {};
  }
  // A value of another kind raises FormatError and leaves `obj` as it was.
  void SetObj(const platform::Value& value) override {
    if constexpr (kHasKind) obj = Traits::From(value);
    else throw platform::FormatError("this wrapper holds no value kind");
  }
  std::string ToJson() const {
    platform::ValueMap record;
    record.entries.emplace_back("obj", GetObj());
    return platform::JsonUtility::ToJson(record);
  }
  // Reads {"obj": ...}; raises FormatError for text that is no such record, or a member of another kind.
  void FromJson(std::string_view json) {
    const platform::ValueMap record =
        platform::JsonUtility::FromJson(json, {{"obj", Traits::kKind}}).template As<platform::ValueMap>();
    if (const platform::Value* member = record.Find("obj")) SetObj(*member);
  }
  static ObjWrap Parse(std::string_view json) {
    ObjWrap wrap;
    wrap.FromJson(json);
    return wrap;
  }
};

// An insertion-ordered set: `list` keeps the order and `dictionary` maps each item to its node.
template <typename T>
class LinkedSet {
 public:
  bool Add(const T& t) {
    if (dictionary.contains(t)) return false;
    list.push_back(t);
    dictionary.emplace(t, std::prev(list.end()));
    return true;
  }
  bool Remove(const T& t) {
    auto it = dictionary.find(t);
    if (it == dictionary.end()) return false;
    list.erase(it->second);
    dictionary.erase(it);
    return true;
  }
  bool Contains(const T& t) const { return dictionary.contains(t); }
  std::size_t Count() const { return list.size(); }
  auto begin() const { return list.begin(); }
  auto end() const { return list.end(); }

 private:
  std::list<T> list;
  std::unordered_map<T, typename std::list<T>::iterator> dictionary;
};

// A map the engine can store: the entries in insertion order, and for storing them two lists of keys and values.
// A described type's field of this kind is stored as the record {keyData: [...], valueData: [...]} and rebuilt
// from it when loaded; the lists keep what was loaded until the next save.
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

// Refused arguments of the toolkit's calls, with the name of the parameter.
class ArgumentError : public platform::Error {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : platform::Error(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

enum class PoolKind { kDictionary, kHashSet };

// Pools of maps and sets for the run, one per collection type and kind, each behind its own lock, so any thread may
// use them (the collections lent are not guarded). New lends the collection returned last (or a new one); Free
// clears a lent one and takes it back, and refuses one it did not lend, leaving everything as it was. The pools
// never shrink.
template <typename Collection, PoolKind kKind>
class ContainerPool {
 public:
  static std::shared_ptr<Collection> New(const Collection* source = nullptr) {
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    if (state.free.empty()) state.free.push_back(std::make_shared<Collection>());
    std::shared_ptr<Collection> collection = std::move(state.free.back());
    state.free.pop_back();
    state.busy.insert(collection.get());
    if (source) {
      for (const auto& entry : *source) collection->insert(entry);
    }
    return collection;
  }
  static void Free(std::shared_ptr<Collection> collection) {
    State& state = *state_;
    std::lock_guard lock(state.mutex);
    if (!collection || !state.busy.contains(collection.get())) {
      if constexpr (kKind == PoolKind::kDictionary) {
        throw ArgumentError("The dictionary to free is not in use by the pool.", "dictionary");
      } else {
        throw ArgumentError("The polyh set to free is not in use by the pool.", "HashSet");
      }
    }
    collection->clear();
    state.busy.erase(collection.get());
    state.free.push_back(std::move(collection));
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
    std::vector<std::shared_ptr<Collection>> free;  // a stack: the last one given back is lent first
    std::unordered_set<const Collection*> busy;
  };
  static inline platform::RunLocal<State> state_;
};
template <typename Map>
using DictionaryPool = ContainerPool<Map, PoolKind::kDictionary>;
template <typename Set>
using HashSetPool = ContainerPool<Set, PoolKind::kHashSet>;

template <typename T>
struct ZelObjectPoolContainer {
  T Item{};
  bool Used = false;
  void Consume() { Used = true; }
  void Release() { Used = false; }
};

// Items made by a factory, kept in slots that never go. GetItem probes the slots cyclically from the one after the
// slot taken or probed last (`lastIndex`, 0 at first, so a fresh pool hands out slot 1, then slot 0) and makes a new
// slot when every one is out, without moving the cursor to it. `lookup` holds the items handed out. `Describe` gives
// an item's text form for the warning about a release of an item the pool never handed out (empty when that release
// is to pass in silence).
template <typename T, typename Hash = std::hash<T>>
class ZelObjectPool {
 public:
  ZelObjectPool(std::function<T()> factory, int initialSize, std::function<std::string(const T&)> describe = {})
      : factoryFunc(std::move(factory)), describe_(std::move(describe)) {
    if (initialSize > 0) {
      list_.reserve(static_cast<std::size_t>(initialSize));
      lookup_.reserve(static_cast<std::size_t>(initialSize));
    }
    Warm(initialSize);
  }
  ZelObjectPool(const ZelObjectPool&) = delete;
  ZelObjectPool& operator=(const ZelObjectPool&) = delete;

  void Warm(int capacity) {
    for (int i = 0; i < capacity; ++i) CreateContainer();
  }
  ZelObjectPoolContainer<T>& CreateContainer() {
    auto container = std::make_unique<ZelObjectPoolContainer<T>>();
    container->Item = factoryFunc();
    list_.push_back(std::move(container));
    return *list_.back();
  }
  T GetItem() {
    ZelObjectPoolContainer<T>* taken = nullptr;
    const std::size_t n = list_.size();
    for (std::size_t k = 0; k < n && !taken; ++k) {
      lastIndex_ = lastIndex_ + 1 >= static_cast<std::int32_t>(n) ? 0 : lastIndex_ + 1;
      auto& container = *list_[static_cast<std::size_t>(lastIndex_)];
      if (!container.Used) taken = &container;
    }
    if (!taken) taken = &CreateContainer();
    taken->Consume();
    lookup_[taken->Item] = taken;
    return taken->Item;
  }
  void ReleaseItem(const T& item) {
    auto it = lookup_.find(item);
    if (it == lookup_.end()) {
      if (describe_) platform::Console::Warning("This object pool does not contain the item provided: " + describe_(item));
      return;
    }
    it->second->Release();
    lookup_.erase(it);
  }
  // Releases every slot's item that is handed out, in slot order; the items themselves stay.
  void Dispose() {
    for (auto& c : list_) {
      if (lookup_.contains(c->Item)) ReleaseItem(c->Item);
    }
  }
  std::size_t Count() const { return list_.size(); }
  std::size_t CountUsedItems() const { return lookup_.size(); }
  std::int32_t lastIndex() const { return lastIndex_; }
  // Every slot's item in slot order (for a caller that treats freshly made items, such as deactivating them).
  std::vector<T> Items() const {
    std::vector<T> out;
    for (const auto& c : list_) out.push_back(c->Item);
    return out;
  }

 private:
  std::function<T()> factoryFunc;
  std::function<std::string(const T&)> describe_;
  std::unordered_map<T, ZelObjectPoolContainer<T>*, Hash> lookup_;
  std::int32_t lastIndex_ = 0;
  std::vector<std::unique_ptr<ZelObjectPoolContainer<T>>> list_;
};

// The toolkit's small trigger-driven state machine. Each state is configured with the triggers it permits and their
// destinations (optionally guarded: the permit counts only while its guard holds), entry and exit actions, and
// activation actions; the machine has a transition callback. Fire runs the current state's exit actions, moves to
// the destination, calls the transition callbacks with (source, destination, trigger), then runs the destination's
// entry actions (a trigger that leads back to the same state exits and enters it again). Firing a trigger without a
// permit that holds raises platform::Error. A trigger fired from inside a transition (its exit or entry actions or
// callbacks) waits until that transition is done, so each transition runs whole and in order; an error of a waiting
// trigger rises from the outermost Fire and drops the triggers still waiting. An action may destroy the machine: the
// transition then ends at once, after that action.
template <typename TState, typename TTrigger>
class StateMachine {
 public:
  struct Transition {
    TState Source;
    TState Destination;
    TTrigger Trigger;
    bool IsReentry() const { return Source == Destination; }
  };
  using Guard = std::function<bool()>;

  class StateConfiguration {
   public:
    // A trigger permitted twice keeps its last destination.
    StateConfiguration& Permit(TTrigger trigger, TState destination) { return PermitIf(trigger, destination, {}); }
    StateConfiguration& PermitIf(TTrigger trigger, TState destination, Guard guard) {
      for (auto& p : permits_) {
        if (p.trigger == trigger) {
          p.destination = destination;
          p.guard = std::move(guard);
          return *this;
        }
      }
      permits_.push_back({trigger, destination, std::move(guard)});
      return *this;
    }
    StateConfiguration& PermitReentry(TTrigger trigger) { return PermitIf(trigger, state_, {}); }
    StateConfiguration& OnEntry(std::function<void()> action) {
      entry_.push_back([a = std::move(action)](const Transition&) { a(); });
      return *this;
    }
    StateConfiguration& OnEntry(std::function<void(const Transition&)> action) {
      entry_.push_back(std::move(action));
      return *this;
    }
    StateConfiguration& OnExit(std::function<void()> action) {
      exit_.push_back([a = std::move(action)](const Transition&) { a(); });
      return *this;
    }
    StateConfiguration& OnActivate(std::function<void()> action) {
      activate_.push_back(std::move(action));
      return *this;
    }

   private:
    friend class StateMachine;
    struct PermitRule {
      TTrigger trigger;
      TState destination;
      Guard guard;
    };
    TState state_{};
    std::vector<PermitRule> permits_;
    std::vector<std::function<void(const Transition&)>> entry_, exit_;
    std::vector<std::function<void()>> activate_;
  };

  explicit StateMachine(TState initial) : state_(initial) {}
  virtual ~StateMachine() = default;
  TState State() const { return state_; }
  bool IsInState(TState state) const { return state_ == state; }
  StateConfiguration& Configure(TState state) {
    auto [it, made] = states_.try_emplace(state);
    if (made) it->second.state_ = state;
    return it->second;
  }
  // Called after each transition's exit actions and before its entry actions; callbacks are kept in order.
  void OnTransitioned(std::function<void(const Transition&)> callback) { transitioned_.push_back(std::move(callback)); }
  // Runs the current state's activation actions, once until the machine is deactivated.
  void Activate() {
    if (active_) return;
    active_ = true;
    if (const StateConfiguration* config = Find(state_)) {
      const auto actions = config->activate_;
      for (const auto& a : actions) a();
    }
  }
  void Deactivate() { active_ = false; }
  bool CanFire(TTrigger trigger) const { return Permitted(trigger).has_value(); }
  // The triggers that the current state permits now, in the order they were configured.
  std::vector<TTrigger> PermittedTriggers() const {
    std::vector<TTrigger> out;
    if (const StateConfiguration* config = Find(state_)) {
      for (const auto& p : config->permits_) {
        if (!p.guard || p.guard()) out.push_back(p.trigger);
      }
    }
    return out;
  }
  void Fire(TTrigger trigger) { Enqueue(std::move(trigger), false); }

 protected:
  // Runs the trigger, and every trigger queued meanwhile, or queues it behind the running transition. A trigger
  // `tryOnly` is refused (false) when the state does not permit it now, and ignored when it no longer does at its
  // turn.
  bool Enqueue(TTrigger trigger, bool tryOnly) {
    if (firing_) {
      if (tryOnly && !Permitted(trigger)) return false;
      waiting_.push_back({std::move(trigger), tryOnly});
      return true;
    }
    DestroyWatch::Scope scope(watch_);
    firing_ = true;
    bool fired = false;
    try {
      fired = Transit(trigger, tryOnly, scope);
      while (!scope.Destroyed() && !waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        Transit(next.trigger, next.tryOnly, scope);
      }
    } catch (...) {
      if (!scope.Destroyed()) EndFiring();
      throw;
    }
    if (!scope.Destroyed()) EndFiring();
    return fired;
  }

 private:
  struct Waiting {
    TTrigger trigger;
    bool tryOnly;
  };

  void EndFiring() {
    firing_ = false;
    waiting_.clear();
  }

  bool Transit(const TTrigger& trigger, bool tryOnly, const DestroyWatch::Scope& scope) {
    const std::optional<TState> destination = Permitted(trigger);
    if (!destination) {
      if (tryOnly) return false;
      throw platform::Error("the current state permits no such trigger");
    }
    const Transition transition{state_, *destination, trigger};
    // Copies: an action may configure the machine while it runs, or destroy it.
    if (const StateConfiguration* from = Find(state_)) {
      const auto exits = from->exit_;
      for (const auto& a : exits) {
        a(transition);
        if (scope.Destroyed()) return true;
      }
    }
    state_ = transition.Destination;
    const auto callbacks = transitioned_;
    for (const auto& c : callbacks) {
      c(transition);
      if (scope.Destroyed()) return true;
    }
    if (const StateConfiguration* to = Find(state_)) {
      const auto entries = to->entry_;
      for (const auto& a : entries) {
        a(transition);
        if (scope.Destroyed()) return true;
      }
    }
    return true;
  }

 private:
  const StateConfiguration* Find(TState state) const {
    auto it = states_.find(state);
    return it == states_.end() ? nullptr : &it->second;
  }
  std::optional<TState> Permitted(TTrigger trigger) const {
    const StateConfiguration* config = Find(state_);
    if (!config) return std::nullopt;
    for (const auto& p : config->permits_) {
      if (p.trigger == trigger && (!p.guard || p.guard())) return p.destination;
    }
    return std::nullopt;
  }

  TState state_;
  std::map<TState, StateConfiguration> states_;
  std::vector<std::function<void(const Transition&)>> transitioned_;
  bool active_ = false;
  bool firing_ = false;
  std::deque<Waiting> waiting_;
  DestroyWatch watch_;  // last: destroyed first, while the rest still stands
};

// The toolkit's run-time state machine: the one above, and TryFire, which fires a trigger only when the current state
// accepts it, so that an unaccepted trigger is ignored instead of raising.
template <typename TState, typename TTrigger>
class NFsm : public StateMachine<TState, TTrigger> {
 public:
  using StateMachine<TState, TTrigger>::StateMachine;
  // Asks CanFire once and fires at most once; the answer of the question. From inside a transition a permitted
  // trigger waits its turn and is ignored then if the state no longer permits it.
  bool TryFire(TTrigger trigger) { return this->Enqueue(std::move(trigger), true); }
};

}  // namespace zel

// The stored form of a UDictionary field: the two lists, prepared from the map when saved.
template <typename K, typename V>
struct platform::ValueTraits<zel::UDictionary<K, V>,
                             std::enable_if_t<platform::ValueTraits<K>::kKind != platform::FieldKind::kOther &&
                                              platform::ValueTraits<V>::kKind != platform::FieldKind::kOther>> {
  using Dictionary = zel::UDictionary<K, V>;
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const Dictionary& dictionary) {
    // Saving prepares the lists of the object being saved, as the engine's before-save callback does; every field
    // read comes from an object that is not itself const.
    auto& saved = const_cast<Dictionary&>(dictionary);
    saved.OnBeforeSerialize();
    ValueMap record;
    record.entries.emplace_back("keyData", ValueTraits<std::vector<K>>::To(saved.keyData));
    record.entries.emplace_back("valueData", ValueTraits<std::vector<V>>::To(saved.valueData));
    return record;
  }
  static Dictionary From(const Value& v) {
    Dictionary dictionary;
    const ValueMap& record = v.As<ValueMap>();
    if (const Value* keys = record.Find("keyData")) dictionary.keyData = ValueTraits<std::vector<K>>::From(*keys);
    if (const Value* values = record.Find("valueData")) {
      dictionary.valueData = ValueTraits<std::vector<V>>::From(*values);
    }
    dictionary.OnAfterDeserialize();
    return dictionary;
  }
  static void Remap(Dictionary& dictionary, const RefRemap& remap) {
    constexpr bool kKeys = requires(K& k) { ValueTraits<K>::Remap(k, remap); };
    constexpr bool kValues = requires(V& e) { ValueTraits<V>::Remap(e, remap); };
    if constexpr (kKeys || kValues) {
      dictionary.OnBeforeSerialize();
      if constexpr (kKeys) ValueTraits<std::vector<K>>::Remap(dictionary.keyData, remap);
      if constexpr (kValues) ValueTraits<std::vector<V>>::Remap(dictionary.valueData, remap);
      dictionary.OnAfterDeserialize();
    }
  }
};
