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
