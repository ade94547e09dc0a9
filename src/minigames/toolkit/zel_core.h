// The mini-game toolkit's core, written once and made per variant: a variant is a traits type V that gives the
// registered names of its classes and its options, and each variant's namespace names these templates for its V
// (see arcade/zel.h and lualib/zel.h). The classes of one V share state with each other and with nothing else.
//
//   ZelBehaviourT          every toolkit component: an event subscriber that the bus forgets when it goes
//   ZelBehaviourAsyncT     a component with its own ready flag and queue
//   ZelBehaviourSingletonT the toolkit managers: scene singletons registered with the game root by short type name
//   ZelGameT               the root: the manager registry, the readiness gate and the bus and pool facades
//   DelegateMgrT           the event bus, by key and target, plain and typed
//   ZelPoolMgrT            named pools of template instances
//
// Main thread only, apart from the shared map and set pools and the managers' instance lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "minigames/toolkit/zel_util.h"
#include "platform/assets/asset.h"
#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Camera;
class LuaTable;
}

namespace zel {

enum class ZelPlayModeStateChange { EnteredEditMode = 0, ExitingEditMode = 1, EnteredPlayMode = 2, ExitingPlayMode = 3 };

// An action without arguments, compared by identity: one made from a lambda equals only its own copies, one made from
// a delegate (Bind(object, &Class::Method)) equals every delegate equal to it and is skipped once its object is gone.
// A lambda that fits is kept inline, so a list of actions is one array to walk.
class Action {
 public:
  Action() = default;
  Action(std::nullptr_t) {}
  template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Action> && !platform::IsDelegate<std::decay_t<F>>::value &&
             std::is_invocable_r_v<void, F&>)
  Action(F&& f) : call_(std::forward<F>(f)), serial_(platform::detail::NextDelegateSerial()) {}
  Action(platform::Delegate<void()> delegate) : bound_(std::move(delegate)) {
    if (bound_) call_ = [d = bound_] { d(); };
  }
  explicit operator bool() const { return static_cast<bool>(call_); }
  void operator()() const { call_(); }
  const std::function<void()>& Function() const { return call_; }
  friend bool operator==(const Action& a, const Action& b) {
    if (a.serial_ != 0 || b.serial_ != 0) return a.serial_ == b.serial_;
    return a.bound_ == b.bound_;
  }

 private:
  std::function<void()> call_;
  platform::Delegate<void()> bound_;
  std::uint64_t serial_ = 0;
};

// An action event's key: text, or none (std::nullopt), which is another key than the empty text.
using EventKey = std::optional<std::string>;

class IEventSuber {
 public:
  virtual ~IEventSuber() = default;
  virtual void SetIsEventSuber(bool value) = 0;
  virtual InstanceId GetSuberId() const = 0;
  virtual bool isEventSuber() const = 0;
};
class IZelSingleton {
 public:
  virtual ~IZelSingleton() = default;
  virtual bool needAysncInit() const = 0;
};
class IZelAsync {
 public:
  virtual ~IZelAsync() = default;
  virtual bool isAsyncInited() const = 0;
};

namespace detail {
// Guards the swap of a manager class's lock at quit against a thread that takes it meanwhile.
std::mutex& SingletonLockSwap();
}  // namespace detail

// Runs the queued actions in order and clears the queue; actions queued meanwhile run in the same pass. An action
// that raises leaves the queue as it was (with those queued meanwhile), and the error rises. `queue` belongs to
// `owner`: once an action has destroyed the owner, the rest of the pass runs and the queue is not read again.
void RunQueue(std::vector<Action>& queue, const platform::Object& owner);
// Ends once every task has ended; the first error among them rises.
platform::Task<void> WhenAll(std::vector<platform::Task<void>> tasks);

// ---------------------------------------------------------------------------------------------------------------
template <class V>
class ZelGameT;
template <class V>
class DelegateMgrT;
template <class V>
class ZelPoolMgrT;
template <class V>
class ZelReferSoT;
template <class V>
class ZelGamePathT;
template <class V>
class ZelLevelT;

// Who subscribes to a variant's bus: the engine object itself where the bus keys by object (V::kObjectBus), else
// an IEventSuber that names itself by id.
template <class V>
using BusSuberT = std::conditional_t<V::kObjectBus, platform::Object, IEventSuber>;

namespace detail {
struct NoEventSuber {};
// The subscriber side of a component on the bus that keys by id: a flag the bus sets on the first subscription, and
// the component's instance id.
template <class Self>
class EventSuberOf : public IEventSuber {
 public:
  void SetIsEventSuber(bool value) override { _eventSuber = value; }
  InstanceId GetSuberId() const override { return InstanceIdOf(static_cast<const Self&>(*this)); }
  bool isEventSuber() const override { return _eventSuber; }

 private:
  bool _eventSuber = false;
};
}  // namespace detail

template <class V>
class ZelBehaviourT
    : public platform::Behaviour,
      public std::conditional_t<V::kObjectBus, detail::NoEventSuber, detail::EventSuberOf<ZelBehaviourT<V>>> {
  HRX_OBJECT(ZelBehaviourT, platform::Behaviour, V::kZelBehaviour)

 public:
  // Names the scene object after the component's short type name.
  virtual void SyncName() { Owner().SetName(std::string(ShortTypeName(GetType().name))); }

 protected:
  // Forgets the component's subscriptions while a live root exists: on the object bus always (asking the root for
  // the bus), elsewhere only once the component has subscribed. Overriders call it.
  void OnDestroy() override;
};

template <class V>
class ZelBehaviourAsyncT : public ZelBehaviourT<V>, public IZelAsync {
  HRX_OBJECT(ZelBehaviourAsyncT, ZelBehaviourT<V>, V::kZelBehaviourAsync)

 public:
  bool isAsyncInited() const override { return isAsyncInited_; }
  virtual void SetIsAsyncInited(bool value) { isAsyncInited_ = value; }
  virtual void SetAysncInitBool(bool bo) {
    isAsyncInited_ = bo;
    if (bo) RunQueue(onAsyncInited, *this);
  }
  virtual void RegisterOnAsyncInited(Action a) {
    onAsyncInited.push_back(std::move(a));
    if (isAsyncInited_) RunQueue(onAsyncInited, *this);
  }
  std::vector<Action> onAsyncInited;

 private:
  bool isAsyncInited_ = false;
};

// The common base of the managers, through which the entry finds them in the scene.
template <class V>
class ZelBehaviourSingletonBaseT : public ZelBehaviourT<V> {
  HRX_OBJECT(ZelBehaviourSingletonBaseT, ZelBehaviourT<V>, V::kZelBehaviourSingleton)
};

// A toolkit manager of type T: made on first use (Instance) as a scene object named after T, found in the scene
// when one is there already. The instance is kept under a lock; the quit hook clears it and replaces the lock.
template <class V, class T>
class ZelBehaviourSingletonT : public ZelBehaviourSingletonBaseT<V>, public IZelSingleton, public IZelAsync {
 public:
  using TypeBase = ZelBehaviourSingletonBaseT<V>;
  static inline const std::string kTypeName =
      std::string(V::kZelBehaviourSingleton) + "<" + std::string(T::kTypeName) + ">";

  // The live instance under the class's lock: the first active T in the scene, or else a new persistent scene
  // object "(singleton) " + T's full name; null once an instance of T was destroyed, until the application quits.
  // Other threads may ask while the main thread leaves the scene alone: the lock keeps them from making two.
  static T* Instance();
  static T* _Instance() { return Instance(); }
  static bool IsQuitting() { return state_->applicationIsQuitting; }

  bool needAysncInit() const override { return false; }
  bool isAsyncInited() const override { return isAsyncInited_; }
  void SetIsAsyncInited(bool value) { isAsyncInited_ = value; }
  // Stores the flag, tells the root when the manager holds its gate, and on true runs the queue.
  void SetAysncInitBool(bool value);
  void RegisterOnAsyncInited(Action action);
  std::vector<Action> onAsyncInited;
  // Name the scene object after the class's short name.
  void SetGameObjectName() { this->SyncName(); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  // When the application quits; overriders call it first.
  void OnApplicationQuit() override;

 private:
  struct State {
    std::shared_ptr<std::mutex> _lock = std::make_shared<std::mutex>();
    platform::Handle<T> instance;
    std::atomic<bool> applicationIsQuitting = false;
  };
  // The class's lock as it is now, held by the caller while it uses it.
  static std::shared_ptr<std::mutex> Lock() {
    State& state = *state_;
    std::lock_guard guard(detail::SingletonLockSwap());
    return state._lock;
  }
  // The quit moment reaches live behaviours by itself; the event covers one that was switched off then. One that
  // heard the moment and was switched off by a later quit hook does not hear it twice.
  void HearQuit() {
    if (!quitHeard_) OnApplicationQuit();
  }
  bool quitHeard_ = false;
  bool isAsyncInited_ = false;
  static inline platform::RunLocal<State> state_;
};

// ---------------------------------------------------------------------------------------------------------------
namespace detail {
// The root's per-frame and per-step hooks: the host's actions on each root, run where the variant lets the root
// run them (V::kRootRunsHostHooks) ...
template <class V, bool kStatic = V::kStaticFrameEvents>
class RootFrameHooks {
 public:
  Action onUpdate, onFixedUpdate;

 protected:
  void RaiseUpdate() {
    if constexpr (V::kRootRunsHostHooks) {
      if (onUpdate) onUpdate();
    }
  }
  void RaiseFixedUpdate() {
    if constexpr (V::kRootRunsHostHooks) {
      if (onFixedUpdate) onFixedUpdate();
    }
  }
};
// ... or events of the variant, raised by every live root.
template <class V>
class RootFrameHooks<V, true> {
 public:
  static platform::Event<>& onUpdate() { return state_->onUpdate; }
  static platform::Event<>& onFixedUpdate() { return state_->onFixedUpdate; }

 protected:
  static void RaiseUpdate() { state_->onUpdate.Invoke(); }
  static void RaiseFixedUpdate() { state_->onFixedUpdate.Invoke(); }

 private:
  struct State {
    platform::Event<> onUpdate, onFixedUpdate;
  };
  static inline platform::RunLocal<State> state_;
};
}  // namespace detail

template <class V>
class ZelGameT : public ZelBehaviourT<V>, public detail::RootFrameHooks<V> {
  HRX_OBJECT(ZelGameT, ZelBehaviourT<V>, V::kZelGame)

 public:
  using GamePath = ZelGamePathT<V>;
  using Level = ZelLevelT<V>;
  static void Describe(platform::Type<ZelGameT>& type);

  // Instance and state.
  static ZelGameT* Instance();
  static void SetInstance(ZelGameT* game) { state_->_Instance = game; }
  void SetAsInstance() { SetInstance(this); }
  static bool IsInited() { return state_->IsInited; }
  static void SetIsInited(bool value) { state_->IsInited = value; }
  static bool ApplicationIsQuitting();
  // The editor switch and the registry's logging switch: the variant's own static switches where it has them
  // (V::kStaticSwitches, set from the root's fields when it is validated), else the current root's fields.
  static bool IsHideEditorExtras();
  static bool DebugMgr();
  static void SetIsHideEditorExtras(bool value) requires(V::kStaticSwitches) { state_->IsHideEditorExtras = value; }
  static void SetDebugMgr(bool value) requires(V::kStaticSwitches) { state_->DebugMgr = value; }
  // The editor's validation of the root: copies its switches to the static ones.
  void OnValidate();
  static platform::Event<ZelPlayModeStateChange>& onPlayModeStateChange() { return state_->onPlayModeStateChange; }
  virtual bool isAysncInit() const { return false; }
  platform::Camera* mainCam();
  void SetMainCam(platform::Camera* camera);
  platform::Camera* uiCam() const;
  void SetUiCam(platform::Camera* camera);

  // The readiness gate.
  static void RegisterOnAsyncInited(Action a);
  static void SetInited();
  static bool IsAllAysncInited();
  static void SetInitBool(const IZelSingleton& singleton, bool bo);
  static std::size_t QueuedCount() { return state_->onInited.size(); }

  // The manager registry, by the short name of the manager's class. A name registered with a manager of another
  // class raises platform::Error from GetMgr and the typed AddMgr forms.
  static void AddMgr(const platform::TypeInfo& t, IZelSingleton& obj);
  static platform::Component* GetMgrByName(const std::string& name);
  // GetMgrByName on this root, live or not.
  platform::Component* GetMgrByName2(const std::string& name);
  template <class T>
  static T* GetMgr();
  template <class T>
  static T* AddMgr();
  template <class T>
  static T* AddMgr(T& manager);
  template <class T>
  static bool RemoveMgr();
  template <class T>
  static T* AddMgrByName(T& manager, const std::string& name);

  // The event bus facade.
  using Suber = BusSuberT<V>;
  static void SubAcion(Suber& suber, Action action, EventKey key, platform::Object* targerId = nullptr);
  static void UnSubAction(Suber& suber, const Action& action, EventKey key, platform::Object* targerId = nullptr);
  static void FireAction(EventKey key, platform::Object* targerId = nullptr);
  static void UnSubAll(Suber& suber);
  bool TryGetDelegateMgr();

  // The pool facade.
  static void WarmPool(const std::string& poolName, platform::Object* prefab, int size = 2);
  static platform::Object* PoolObject(const std::string& poolName, platform::Transform* parent = nullptr);
  static platform::Object* PoolObject(const std::string& poolName, platform::Vector3 position,
                                      platform::Quaternion rotation, platform::Transform* parent = nullptr);
  template <class T>
  static T* PoolObject(const std::string& poolName, platform::Vector3 position, platform::Quaternion rotation,
                       platform::Transform* parent = nullptr);
  template <class T>
  static T* PoolObject(const std::string& poolName, platform::Transform* parent = nullptr);
  static void ReturnObject(platform::Object* clone, bool returnToPool = true);
  static void DestroyZel(platform::Object* object);

  // Host hooks and arcade state.
  static bool Running();
  Action onClose, onFail, onPause, onReset, onResume, onWin, onPlay;
  Action onLuaStateNone, onLuaStateLoading, onLuaStatePlaying, onLuaStatePause, onLuaStateFinish;
  bool running = false;

  // Lua-library members.
  std::string gameName() const;
  void CreateLuaComponent(platform::SceneObject& go);
  platform::Component* GetMgr(const std::string& name) { return GetMgrByName(name); }
  void SetInstanceAsNull() { state_->_Instance.Reset(); }
  platform::Handle<Level> curSceneLevel;
  platform::Handle<Level> curLevel;
  std::function<void(platform::SceneObject&)> createLuaComponentDel;

  // Fields.
  platform::Handle<GamePath> ZelGamePath;
  bool _applicationIsQuitting = false;
  bool hideEditorExtras = false;
  bool debugMgr = false;
  bool asyncInited = false;
  platform::Handle<DelegateMgrT<V>> delegateMgr;
  bool triedGetDelegateMgr = false;
  std::string Language;
  struct MgrEntry {
    platform::Handle<platform::Object> object;
    IZelSingleton* plain = nullptr;  // a manager that is no object (not owned)
    // The manager as its own class, so that a look-up by that class needs no cast.
    const platform::TypeInfo* exactType = nullptr;
    void* exact = nullptr;
    IZelSingleton* Get() const;
  };
  UDictionary<std::string, MgrEntry> mgrDict;
  platform::OrderedMap<InstanceId, bool> initDict;  // by the manager's instance id
  std::vector<std::string> mgrNameList;
  int levelIndex = 0;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnDestroy() override;

 private:
  struct State {
    platform::Handle<ZelGameT> _Instance;
    bool IsInited = false;
    std::vector<Action> onInited;
    platform::Event<ZelPlayModeStateChange> onPlayModeStateChange;
    bool IsHideEditorExtras = false;
    bool DebugMgr = false;
  };
  static ZelGameT* Live();
  static bool Logging(const ZelGameT& game);
  template <class T>
  static MgrEntry EntryOf(T& manager);
  template <class T>
  static T* Typed(const MgrEntry& entry, const std::string& name);
  static platform::Component* ByName(ZelGameT& game, const std::string& name);
  static InstanceId KeyOf(const IZelSingleton& singleton);
  void ResetLuaLibState();
  void HearQuit();
  platform::Handle<platform::Camera> _mainCam, _uiCam;
  static inline platform::RunLocal<State> state_;
};

// ---------------------------------------------------------------------------------------------------------------
// An event address: key and target instance id. An action key may be absent, which is another key than the empty
// text.
struct EventAddress {
  std::string key;
  InstanceId target = 0;
  bool noKey = false;
  friend bool operator==(const EventAddress&, const EventAddress&) = default;
};
struct EventAddressHash {
  std::size_t operator()(const EventAddress& a) const {
    return (std::hash<std::string>()(a.key) + a.noKey) ^ (std::hash<InstanceId>()(a.target) * 0x9E3779B97F4A7C15ull);
  }
};


// A typed handler: an action taking the payload, or a function giving a task.
class TypedHandlerBase {
 public:
  virtual ~TypedHandlerBase() = default;
};
template <class T>
class TypedHandler : public TypedHandlerBase {
 public:
  platform::Delegate<void(const T&)> action;
  platform::Delegate<platform::Task<void>(const T&)> task;
};

// The inner map of one address: entries in the order subscribers first subscribed. While the address fires, removed
// entries are only marked and new ones appended; they are compacted once the outermost firing is over. For plain
// actions a flat list of their function objects is kept beside the entries (rebuilt before a firing after a change),
// so that a firing walks one array; a slot whose entry changes during a firing is marked dead at once.
template <class Handler>
struct SubscriberMap {
  struct Entry {
    InstanceId suber = 0;
    Handler handler;
    bool removed = false;
    std::uint32_t flatBegin = 0, flatEnd = 0;
  };
  // A copy of one action's function: the copy outlives a handler that removes its own action while it runs.
  struct Fast {
    std::function<void()> call;
    bool dead = false;
  };
  std::vector<Entry> entries;
  std::unordered_map<InstanceId, std::size_t> index;
  std::vector<Fast> flat;
  bool flatDirty = true;
  int firing = 0;
  bool dirty = false;
  bool orphaned = false;  // left its address while firing: goes back to its pool when the firing ends

  Entry* Find(InstanceId id) {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &entries[it->second];
  }
  void Add(InstanceId id, Handler handler) {
    index[id] = entries.size();
    entries.push_back({id, std::move(handler), false});
    flatDirty = true;
  }
  // The entry's actions changed: its flat slots stop at once.
  void Changed(Entry& entry) {
    if (firing > 0) {
      for (std::uint32_t j = entry.flatBegin; j < entry.flatEnd && j < flat.size(); ++j) flat[j].dead = true;
    }
    flatDirty = true;
  }
  void Erase(InstanceId id);
  std::size_t Live() const { return index.size(); }
  void Compact();
  void RebuildFlat();
  // For the pools: a cleared map goes back.
  void clear() {
    entries.clear();
    index.clear();
    flat.clear();
    flatDirty = true;
    firing = 0;
    dirty = false;
    orphaned = false;
  }
  // Only the pool's copying New uses these.
  using value_type = Entry;
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  void insert(const Entry& e) { Add(e.suber, e.handler); }
};
using ActionMap = SubscriberMap<std::vector<Action>>;
using GenericMap = SubscriberMap<std::shared_ptr<TypedHandlerBase>>;
using AddressSet = std::unordered_set<EventAddress, EventAddressHash>;

// A type's short name as the typed events key it.
template <class T>
constexpr std::string_view EventTypeName() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "Int32";
  else if constexpr (std::is_same_v<T, std::int64_t>) return "Int64";
  else if constexpr (std::is_same_v<T, float>) return "Single";
  else if constexpr (std::is_same_v<T, double>) return "Double";
  else if constexpr (std::is_same_v<T, bool>) return "Boolean";
  else if constexpr (std::is_same_v<T, std::string>) return "String";
  else return ShortTypeName(T::kTypeName);
}

// The event bus of a variant, of one of two designs. The object bus (V::kObjectBus) keys subscribers and targets by
// the engine objects themselves, ignores a repeated subscription (the first handler stays) and makes its tables
// afresh. The other keys them by instance id, combines a repeated action subscription with the one held (both run),
// and takes its tables from the shared pools. Either way, subscribers are kept in the order they first subscribed,
// and a handler may subscribe, unsubscribe, or destroy any subscriber or the bus itself while an address fires.
template <class V>
class DelegateMgrT : public ZelBehaviourSingletonT<V, DelegateMgrT<V>> {
  using SingletonBase = ZelBehaviourSingletonT<V, DelegateMgrT<V>>;
  HRX_OBJECT(DelegateMgrT, SingletonBase, V::kDelegateMgr)

 public:
  using Game = ZelGameT<V>;
  using Suber = BusSuberT<V>;
  template <class Map>
  using Dict = std::unordered_map<EventAddress, std::shared_ptr<Map>, EventAddressHash>;
  using ActionDict = Dict<ActionMap>;
  using GenericDict = Dict<GenericMap>;
  // The key as the bus uses it: trimmed when it is neither empty nor none.
  static std::string TrimKey(std::string key);

  void SubAcion(Suber& suber, Action action, EventKey key, platform::Object* targerId = nullptr);
  // The object bus drops the subscriber's entry whatever `action` is; the other removes that action from it.
  void UnSubAction(Suber& suber, const Action& action, EventKey key, platform::Object* targerId = nullptr);
  void FireAction(EventKey key, platform::Object* targerId = nullptr);
  void UnSubAll(Suber& suber);

  template <class T>
  void Sub(Suber& suber, platform::Delegate<void(const T&)> handler, const std::string& extraKey = {},
           platform::Object* target = nullptr);
  template <class T>
  void Sub(Suber& suber, platform::Delegate<platform::Task<void>(const T&)> handler, const std::string& extraKey = {},
           platform::Object* target = nullptr);
  template <class T>
  void UnSub(Suber& suber, const std::string& extraKey = {}, platform::Object* target = nullptr);
  // The handler is not consulted: the subscriber's one handler at the address goes.
  template <class T>
  void UnSub(Suber& suber, const platform::Delegate<void(const T&)>&, const std::string& extraKey = {},
             platform::Object* target = nullptr) {
    UnSub<T>(suber, extraKey, target);
  }
  template <class T>
  void UnSub(Suber& suber, const platform::Delegate<platform::Task<void>(const T&)>&, const std::string& extraKey = {},
             platform::Object* target = nullptr) {
    UnSub<T>(suber, extraKey, target);
  }
  template <class T>
  void Fire(const T& payload, const std::string& extraKey = {}, platform::Object* target = nullptr);
  // The task that ends when every task handler's task has ended (and fails when one failed); none when the fire
  // was refused or nobody listens at the address.
  template <class T>
  std::optional<platform::Task<void>> FireAsync(const T& payload, const std::string& extraKey = {},
                                                platform::Object* target = nullptr);

  // Typed subscriptions, action subscriptions, and every address each subscriber holds in either.
  GenericDict eveDictActionGeneric;
  ActionDict eveDictAction;
  std::unordered_map<InstanceId, std::shared_ptr<AddressSet>> keysDict;
  // The object bus's names of the two tables.
  GenericDict& eveDict() requires(V::kObjectBus) { return eveDictActionGeneric; }
  ActionDict& eveDict2() requires(V::kObjectBus) { return eveDictAction; }

 protected:
  void OnDestroy() override;

 private:
  static InstanceId IdOf(const Suber& suber);
  static void MarkSuber(Suber& suber);
  template <class Map>
  static std::shared_ptr<Map> NewTable();
  template <class Map>
  static void FreeTable(std::shared_ptr<Map> table);
  // Drops the subscriber's entry at the address; the address goes with its last entry.
  template <class Map>
  static void DropEntry(Dict<Map>& dict, typename Dict<Map>::iterator it, InstanceId id);
  // Takes the address out of the subscriber's set; the set goes with its last address.
  void Forget(InstanceId id, const EventAddress& address);
  bool Refused() const;
  std::optional<EventAddress> Address(EventKey key, platform::Object* target) const;
  template <class T>
  std::optional<EventAddress> TypedAddress(const std::string& extraKey, platform::Object* target) const;
  void Remember(InstanceId id, const EventAddress& address);
  template <class T>
  void SubTyped(Suber& suber, std::shared_ptr<TypedHandler<T>> handler, const std::string& extraKey,
                platform::Object* target);
  // Calls every typed handler at the address; task functions' tasks go to `started` when given, else they run as
  // routines of their own. False when nobody listens there.
  template <class T>
  bool FireTyped(const T& payload, const EventAddress& address, std::vector<platform::Task<void>>* started);
};

// ---------------------------------------------------------------------------------------------------------------
// Counts pending loads so that a start-up routine can wait for them (one wait per helper).
struct ZelLoadingRefer {
  bool loaded = false;
};
class ZelLoadingHelper {
 public:
  ZelLoadingHelper() : loadingList(std::make_unique<std::vector<std::shared_ptr<ZelLoadingRefer>>>()) {}
  std::shared_ptr<ZelLoadingRefer> NewLoadingRefer();
  // Ends once no record is pending (at once when none is, or when an earlier wait dropped the list); drops the list
  // then. Logs "{0} :Loading Progeress :
  // {1:F2}" at its first step, and without a debug name again whenever the frame count modulo 60 is 1.
  platform::Task<void> WaitAllLoaded(std::string debug = {});
  double Fraction() const;
  std::unique_ptr<std::vector<std::shared_ptr<ZelLoadingRefer>>> loadingList;
};

// ---------------------------------------------------------------------------------------------------------------
// One pool's template.
struct ZelPooledObject {
  platform::Handle<platform::Object> go;
  std::string prefabName;
};
struct HandleHash {
  std::size_t operator()(const platform::Handle<platform::Object>& h) const {
    return std::hash<std::uint64_t>()((std::uint64_t(h.Id().slot) << 32) | h.Id().generation);
  }
};
using ItemPool = ZelObjectPool<platform::Handle<platform::Object>, HandleHash>;

namespace detail {
// The reference list a variant's pool manager is fed from: the variant's own (V::ReferSo, a list of reference
// records that load on demand) or the toolkit's.
template <class V>
struct PoolReferOf {
  using type = ZelReferSoT<V>;
};
template <class V>
  requires requires { typename V::ReferSo; }
struct PoolReferOf<V> {
  using type = typename V::ReferSo;
};
}  // namespace detail

template <class V>
class ZelPoolMgrT : public ZelBehaviourSingletonT<V, ZelPoolMgrT<V>> {
  using SingletonBase = ZelBehaviourSingletonT<V, ZelPoolMgrT<V>>;
  HRX_OBJECT(ZelPoolMgrT, SingletonBase, V::kZelPoolMgr)

 public:
  using Game = ZelGameT<V>;
  static void Describe(platform::Type<ZelPoolMgrT>& type);

  bool needAysncInit() const override { return true; }
  void warmPool(const std::string& poolName, platform::Object* prefab, int size = 2);
  platform::Object* spawnObject(const std::string& poolName, platform::Vector3 position, platform::Quaternion rotation,
                                platform::Transform* parent = nullptr);
  platform::Object* spawnObject(const std::string& poolName, platform::Transform* parent = nullptr);
  template <class T>
  T* spawnObject(const std::string& poolName, platform::Vector3 position, platform::Quaternion rotation,
                 platform::Transform* parent = nullptr) {
    return As<T>(spawnObject(poolName, position, rotation, parent));
  }
  template <class T>
  T* spawnObject(const std::string& poolName, platform::Transform* parent = nullptr) {
    return As<T>(spawnObject(poolName, parent));
  }
  void releaseObject(platform::Object* clone, bool returnToPool = true);
  platform::Object* InstantiatePrefab(platform::Object* prefab);
  void PrintStatus();
  platform::Task<void> WaitAllLoaded();
  // The pending loads of the loading helper (arcade variant), or null.
  auto* loadingList() { return _zelLoadingHelper ? _zelLoadingHelper->loadingList.get() : nullptr; }

  platform::Handle<typename detail::PoolReferOf<V>::type> poolRefer;
  std::vector<ZelPooledObject> poolOjectList;
  bool logStatus = false;
  platform::Handle<platform::Transform> root;
  platform::Handle<platform::Transform> poolDefaultParent;
  std::unique_ptr<ZelLoadingHelper> _zelLoadingHelper;
  bool dirty = false;
  platform::OrderedMap<std::string, std::unique_ptr<ItemPool>> prefabLookup;
  struct Spawned {
    ItemPool* pool = nullptr;
    platform::Handle<platform::Object> item;  // what the pool handed out (the object or its component)
  };
  std::unordered_map<InstanceId, Spawned> instanceLookup;  // by the spawned scene object

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  template <class T>
  static T* As(platform::Object* item) {
    if (!item) return nullptr;
    if (auto* t = dynamic_cast<T*>(item)) return t;
    if constexpr (std::is_base_of_v<platform::Component, T>) {
      if (auto* go = ObjectOf(item)) return go->template GetComponent<T>();
    }
    return nullptr;
  }
  // The scene object of a pooled item (itself, or a component's owner); null for anything else.
  static platform::SceneObject* ObjectOf(platform::Object* item);
  bool started_ = false;
};

}  // namespace zel
