// Definitions of the toolkit core's templates; included by the variants' sources that instantiate them.
#pragma once

#include "minigames/toolkit/zel_core.h"
#include "minigames/toolkit/zel_refer.h"
#include "platform/assets/template.h"
#include "platform/core/text_format.h"
#include "platform/core/text_utils.h"
#include "platform/render/camera.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace zel {

namespace detail {
// GetMgr passes an empty vector and registers the first element of out, so when several components
// match, the order in which they are collected decides which one becomes the manager.
void CollectLive(platform::SceneObject& from, const platform::TypeInfo& type, bool includeInactive,
                 std::vector<platform::Component*>& out);
// Every live component of the type in the loaded scene, depth first over the roots.
std::vector<platform::Component*> FindAllInScene(const platform::TypeInfo& type, bool includeInactive);
}  // namespace detail

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void ZelBehaviourT<V>::OnDestroy() {
  // Without the object bus, a flag set by DelegateMgrT::MarkSuber records that this behaviour has
  // subscribed, and one that never did skips the bus lookup. With the object bus no flag is kept,
  // so the bus is asked each time; its UnSubAll returns at once for an id it does not know.
  if constexpr (!V::kObjectBus) {
    if (!this->isEventSuber()) return;
  }
  auto* game = ZelGameT<V>::Instance();
  if (!platform::IsAlive(game)) return;
  if (auto* bus = ZelGameT<V>::template GetMgr<DelegateMgrT<V>>()) bus->UnSubAll(*this);
}

// Gives the stored instance while it is alive, otherwise adopts the first active component of the
// type in the scene, and failing that creates a persistent object to carry one. Null while
// applicationIsQuitting is set. Search and creation both run under the class's lock, a plain
// std::mutex, so code that runs within the creation cannot call Instance of the same class on this
// thread.
template <class V, class T>
T* ZelBehaviourSingletonT<V, T>::Instance() {
  State& state = *state_;
  if (state.applicationIsQuitting) return nullptr;
  // Held for the call: the quit hook may replace the class's lock meanwhile.
  const std::shared_ptr<std::mutex> lock = Lock();
  std::lock_guard guard(*lock);
  // Tested again under the lock because OnDestroy raises the flag while holding it: a caller that
  // was waiting here would otherwise create a new instance just after the old one went.
  if (state.applicationIsQuitting) return nullptr;
  if (T* live = state.instance.Get(); platform::IsAlive(live)) return live;
  const auto active = detail::FindAllInScene(platform::TypeOf<T>(), false);
  if (!active.empty()) {
    state.instance = static_cast<T*>(active.front());
    return state.instance.Get();
  }
  auto& object = platform::SceneObject::Create("(singleton) " + std::string(T::kTypeName));
  T& made = object.template AddComponent<T>();
  state.instance = &made;
  platform::SceneObject::MarkPersistent(object);
  return &made;
}

// The root's copy of the flag is written before the queued callbacks run, so a callback that asks
// IsAllAysncInited already sees this manager as ready. A value of false lowers the flags and
// leaves the queue untouched.
template <class V, class T>
void ZelBehaviourSingletonT<V, T>::SetAysncInitBool(bool value) {
  isAsyncInited_ = value;
  if (needAysncInit() && platform::IsAlive(ZelGameT<V>::Instance())) ZelGameT<V>::SetInitBool(*this, value);
  if (value) RunQueue(onAsyncInited, *this);
}

// The action joins the queue first and the queue is then run if there is nothing to wait for, so
// early and late registrations share one path. A manager whose needAysncInit is false runs it
// within this call, even if SetAysncInitBool was never called.
template <class V, class T>
void ZelBehaviourSingletonT<V, T>::RegisterOnAsyncInited(Action action) {
  onAsyncInited.push_back(std::move(action));
  if (!needAysncInit() || isAsyncInited_) RunQueue(onAsyncInited, *this);
}

template <class V, class T>
void ZelBehaviourSingletonT<V, T>::OnCreate() {
  // A derived class that has its own OnCreate must call this one, as ZelPoolMgrT does, or the quit
  // is not heard. OnDestroy removes the same binding.
  platform::Application::Quitting().Add(platform::Bind(this, &ZelBehaviourSingletonT::HearQuit));
}

// Stops listening for the quit, drops the event subscriptions, and only then takes the lock to
// clear the class's state. Once the flag is raised at the end, Instance gives null until
// OnApplicationQuit lowers it.
template <class V, class T>
void ZelBehaviourSingletonT<V, T>::OnDestroy() {
  platform::Application::Quitting().Remove(platform::Bind(this, &ZelBehaviourSingletonT::HearQuit));
  if constexpr (std::is_same_v<T, DelegateMgrT<V>>) {
    static_cast<T*>(this)->UnSubAll(*this);  // the bus going forgets its own subscriptions
  } else if (platform::IsAlive(ZelGameT<V>::Instance())) {
    if (auto* bus = ZelGameT<V>::template GetMgr<DelegateMgrT<V>>()) bus->UnSubAll(*this);
  }
  State& state = *state_;
  const std::shared_ptr<std::mutex> lock = Lock();
  std::lock_guard guard(*lock);
  // Only the stored instance empties the slot; when another object of the class goes, the stored
  // one stays.
  if (state.instance.Get() == static_cast<T*>(this)) state.instance.Reset();
  state.applicationIsQuitting = true;
}

template <class V, class T>
void ZelBehaviourSingletonT<V, T>::OnApplicationQuit() {
  quitHeard_ = true;
  State& state = *state_;
  {
    // The inner block lets go of the current mutex before the swap lock is taken, so this method
    // never holds both.
    const std::shared_ptr<std::mutex> lock = Lock();
    std::lock_guard guard(*lock);
    state.instance.Reset();
    state.applicationIsQuitting = false;
  }
  // The swap lock guards the pointer to the mutex, not the state behind it. A thread that already
  // holds a copy of the old pointer finishes on the old mutex, which its shared_ptr keeps alive,
  // while later callers get the new one.
  std::lock_guard swap(detail::SingletonLockSwap());
  state._lock = std::make_shared<std::mutex>();
}

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void ZelGameT<V>::Describe(platform::Type<ZelGameT>& type) {
  // The hideEditorExtras member is registered under a name supplied by the variant, so the same
  // member can answer to different field names in different variants.
  type.Field("ZelGamePath", &ZelGameT::ZelGamePath)
      .Field(std::string(V::kHideEditorExtrasField), &ZelGameT::hideEditorExtras)
      .Field("debugMgr", &ZelGameT::debugMgr)
      .Field("Language", &ZelGameT::Language)
      .Field("levelIndex", &ZelGameT::levelIndex)
      .Field("mgrNameList", &ZelGameT::mgrNameList);
}

template <class V>
ZelGameT<V>* ZelGameT<V>::Instance() {
  // The client always runs in play mode: only the stored root is given (the destroyed one counts as absent).
  return state_->_Instance.Get();
}

// The existence test comes first so that the shared state is not dereferenced when there is none.
// Unlike Instance, this also filters out a root that is no longer alive. The static methods that
// start from it turn a null into false, null or a call that does nothing.
template <class V>
ZelGameT<V>* ZelGameT<V>::Live() {
  ZelGameT* game = state_.Exists() ? state_->_Instance.Get() : nullptr;
  return platform::IsAlive(game) ? game : nullptr;
}

// False is also the answer when there is no live root, so it does not prove that a root exists.
template <class V>
bool ZelGameT<V>::ApplicationIsQuitting() {
  auto* game = Live();
  return game && game->_applicationIsQuitting;
}
template <class V>
bool ZelGameT<V>::IsHideEditorExtras() {
  // With static switches the value sits in the shared state and can be read without a root.
  // Otherwise it is the root's own field, and reads false when no root is alive.
  if constexpr (V::kStaticSwitches) {
    return state_->IsHideEditorExtras;
  } else {
    auto* game = Live();
    return game && game->hideEditorExtras;
  }
}
template <class V>
bool ZelGameT<V>::DebugMgr() {
  if constexpr (V::kStaticSwitches) {
    return state_->DebugMgr;
  } else {
    auto* game = Live();
    return game && game->debugMgr;
  }
}
template <class V>
bool ZelGameT<V>::Logging(const ZelGameT& game) {
  if constexpr (V::kStaticSwitches) return state_->DebugMgr;
  else return game.debugMgr;
}
// Copies the root's fields into the shared switches that IsHideEditorExtras, DebugMgr and Logging
// read. With static switches, a changed field has no effect on those three until this has run;
// without them the fields are read directly and there is nothing to copy.
template <class V>
void ZelGameT<V>::OnValidate() {
  if constexpr (V::kStaticSwitches) {
    state_->IsHideEditorExtras = hideEditorExtras;
    state_->DebugMgr = debugMgr;
  }
}
template <class V>
bool ZelGameT<V>::Running() {
  auto* game = Live();
  return game && game->running;
}

// The main camera is looked up on first use and kept. When the handle tests empty, for example
// after SetMainCam was given null, the next call looks it up again. The result can still be null
// if there is no main camera.
template <class V>
platform::Camera* ZelGameT<V>::mainCam() {
  if (!_mainCam) _mainCam = platform::Camera::Main();
  return _mainCam.Get();
}
template <class V>
void ZelGameT<V>::SetMainCam(platform::Camera* camera) {
  _mainCam = camera;
}
template <class V>
platform::Camera* ZelGameT<V>::uiCam() const {
  return _uiCam.Get();
}
template <class V>
void ZelGameT<V>::SetUiCam(platform::Camera* camera) {
  _uiCam = camera;
}

// Before SetInited the action waits in the shared queue; afterwards it runs inside this very call,
// so a caller must not count on it being deferred. An empty action is accepted and skipped in both
// cases.
template <class V>
void ZelGameT<V>::RegisterOnAsyncInited(Action a) {
  if (!IsInited()) {
    state_->onInited.push_back(std::move(a));
    return;
  }
  if (a) a();
}

// Opens the gate once: further calls return at the first test until ResetLuaLibState lowers
// IsInited. The queue is moved into a local before the loop so that an action which changes the
// shared queue cannot disturb the vector being walked.
template <class V>
void ZelGameT<V>::SetInited() {
  State& state = *state_;
  if (state.IsInited) return;
  state.IsInited = true;
  // An action that queues another sees the gate open: the new one runs at once instead of joining the queue.
  std::vector<Action> queued = std::move(state.onInited);
  state.onInited.clear();
  for (auto& action : queued) {
    if (action) action();
  }
  if constexpr (V::kLogInited) platform::Console::Info("mgr inited");
}

// True when no entry is false, and therefore also when there is no live root or no entry at all.
// With entries true and false the answer is false; once SetInitBool turns the second to true, it
// is true. A manager that needs no asynchronous initialisation gets no entry when it is
// registered.
template <class V>
bool ZelGameT<V>::IsAllAysncInited() {
  auto* game = Live();
  if (!game) return true;
  bool all = true;
  for (const auto& [key, ready] : game->initDict) all = all && ready;
  return all;
}

// A singleton that is also a platform object is known by its instance id, any other by its
// address. Registration and SetInitBool must both go through this, or a readiness change would
// miss its entry.
template <class V>
InstanceId ZelGameT<V>::KeyOf(const IZelSingleton& singleton) {
  if (auto* object = dynamic_cast<const platform::Object*>(&singleton)) return InstanceIdOf(*object);
  return static_cast<InstanceId>(reinterpret_cast<std::uintptr_t>(&singleton));
}

// Changes an existing entry and never adds one. A manager that becomes ready before it is
// registered leaves nothing here, but registration reads isAsyncInited itself, so either order
// ends with the same value.
template <class V>
void ZelGameT<V>::SetInitBool(const IZelSingleton& singleton, bool bo) {
  auto* game = Live();
  if (!game) return;
  if (bool* flag = game->initDict.Find(KeyOf(singleton))) *flag = bo;
}

// An entry refers either to a plain pointer or to a platform object held by handle. The plain
// pointer is neither owned nor tracked, so that manager must outlive its entry.
template <class V>
IZelSingleton* ZelGameT<V>::MgrEntry::Get() const {
  if (plain) return plain;
  return dynamic_cast<IZelSingleton*>(object.Get());
}

// Keeps the exact type and the typed pointer beside the handle, so that Typed can answer a request
// for the same type without a dynamic_cast. The raw pointer means something only while the
// handle's object is alive, which Typed checks first.
template <class V>
template <class T>
typename ZelGameT<V>::MgrEntry ZelGameT<V>::EntryOf(T& manager) {
  MgrEntry entry;
  entry.object = platform::Handle<platform::Object>(&manager);
  entry.exactType = &platform::TypeOf<T>();
  entry.exact = &manager;
  return entry;
}

// When the requested type is the one recorded by EntryOf, the stored pointer is returned directly.
// Otherwise, as for entries made by the TypeInfo overload of AddMgr, the type is found by
// dynamic_cast. A manager that is no longer alive gives null; one of another type throws.
template <class V>
template <class T>
T* ZelGameT<V>::Typed(const MgrEntry& entry, const std::string& name) {
  if (entry.exactType == &platform::TypeOf<T>()) {
    platform::Object* object = entry.object.Get();
    return platform::IsAlive(object) ? static_cast<T*>(entry.exact) : nullptr;
  }
  IZelSingleton* held = entry.Get();
  if (!held) return nullptr;  // its manager has gone
  auto* typed = dynamic_cast<T*>(held);
  // Entries are keyed by name alone, so two types with the same short name, or a freely chosen
  // name from AddMgrByName, can lead to a manager of the wrong type. That is raised as an error,
  // to keep it apart from the null of a missing manager.
  if (!typed) throw platform::Error(platform::Format("mgr {0} is no {1}", name, T::kTypeName));
  return platform::IsAlive(typed) ? typed : nullptr;
}

// The first manager registered under a short type name keeps it; a later one is at most logged.
// The object is left as it is, whereas the templated overloads also rename the owner.
template <class V>
void ZelGameT<V>::AddMgr(const platform::TypeInfo& t, IZelSingleton& obj) {
  auto* game = Live();
  if (!game) return;
  const std::string name(ShortTypeName(t.name));
  if (game->mgrDict.Contains(name)) {
    if (Logging(*game)) platform::Console::Info(platform::Format("mgr exist : {0}", t.name));
    return;
  }
  if (Logging(*game)) platform::Console::Info(platform::Format("add mgr : {0}", t.name));
  if (obj.needAysncInit()) {
    if (auto* async = dynamic_cast<IZelAsync*>(&obj)) game->initDict.Set(KeyOf(obj), async->isAsyncInited());
  }
  MgrEntry entry;
  // ByName reads only the object handle, so a manager stored as plain can be reached through Typed
  // but not by GetMgrByName.
  if (auto* object = dynamic_cast<platform::Object*>(&obj)) entry.object = object;
  else entry.plain = &obj;
  game->mgrDict.Set(name, entry);
  game->mgrNameList.push_back(name);
}

// A name that is registered but whose manager is not a component gives null without the warning,
// which is kept for names missing from the table.
template <class V>
platform::Component* ZelGameT<V>::ByName(ZelGameT& game, const std::string& name) {
  if (const MgrEntry* entry = game.mgrDict.Find(name)) return dynamic_cast<platform::Component*>(entry->object.Get());
  if constexpr (V::kWarnMissingMgr) platform::Console::Warning("mgr not exist : " + name);
  return nullptr;
}

template <class V>
platform::Component* ZelGameT<V>::GetMgrByName(const std::string& name) {
  auto* game = Live();
  return game ? ByName(*game, name) : nullptr;
}

// Looks in this root's own table, without going through the stored root and its alive check.
template <class V>
platform::Component* ZelGameT<V>::GetMgrByName2(const std::string& name) {
  return ByName(*this, name);
}

// The table is asked first, and what it says is final: if the registered manager has gone the
// result is null and no search follows. Only an unknown name leads to the search, whose first hit
// is registered so that later calls stop at the table.
template <class V>
template <class T>
T* ZelGameT<V>::GetMgr() {
  auto* game = Live();
  if (!game) return nullptr;
  static const std::string name(ShortTypeName(T::kTypeName));
  if (const MgrEntry* entry = game->mgrDict.Find(name)) return Typed<T>(*entry, name);
  // Not registered: searched for, and registered where it is, name and place unchanged.
  std::vector<platform::Component*> found;
  // The variant chooses between the whole loaded scene and the part under the root's own object.
  // Both searches take inactive components too.
  if constexpr (V::kGetMgrSearchesWholeScene) {
    found = detail::FindAllInScene(platform::TypeOf<T>(), true);
  } else {
    detail::CollectLive(game->Owner(), platform::TypeOf<T>(), true, found);
  }
  if (found.empty()) {
    if constexpr (V::kWarnMissingMgr) platform::Console::Warning(platform::Format("mgr not exist : {0}", T::kTypeName));
    return nullptr;
  }
  T* manager = static_cast<T*>(found.front());
  AddMgr(platform::TypeOf<T>(), *manager);
  // AddMgr has stored an entry without the exact type; replacing it lets later calls take the
  // short path in Typed. The entry is looked up afresh because the table has just changed, and
  // compared so that one belonging to another manager is not overwritten.
  if (MgrEntry* entry = game->mgrDict.Find(name); entry && entry->object.Get() == manager) *entry = EntryOf(*manager);
  return manager;
}

// Creates an object under the root, adds the component and registers it under the short type name.
// If the name is already taken, the registered manager is returned and nothing is created.
template <class V>
template <class T>
T* ZelGameT<V>::AddMgr() {
  auto* game = Live();
  if (!game) return nullptr;
  const std::string name(ShortTypeName(T::kTypeName));
  if (const MgrEntry* entry = game->mgrDict.Find(name)) {
    if (Logging(*game)) platform::Console::Info(platform::Format("mgr exist : {0}", T::kTypeName));
    return Typed<T>(*entry, name);
  }
  if (Logging(*game)) platform::Console::Info(platform::Format("add mgr : {0}", T::kTypeName));
  auto& object = platform::SceneObject::Create(name, &game->Transform());
  T& manager = object.template AddComponent<T>();
  // Its creation may have registered a manager of the name meanwhile; that one stays.
  if (const MgrEntry* entry = game->mgrDict.Find(name)) return Typed<T>(*entry, name);
  if (manager.needAysncInit()) game->initDict.Set(KeyOf(manager), manager.isAsyncInited());
  game->mgrDict.Set(name, EntryOf(manager));
  game->mgrNameList.push_back(name);
  // The number is the count of names after this one was added: with two managers registered, a new
  // Foo becomes "3:Foo". Removing a manager lowers the count, so a number can come up again and
  // must not serve as an identifier.
  object.SetName(platform::Format("{0}:{1}", game->mgrNameList.size(), name));
  return &manager;
}

// The result need not be the argument: if the name is taken, the manager already registered is
// returned and the given one stays unregistered. Callers should go on with the returned pointer.
template <class V>
template <class T>
T* ZelGameT<V>::AddMgr(T& manager) {
  auto* game = Live();
  if (!game) return nullptr;
  const std::string name(ShortTypeName(T::kTypeName));
  if (const MgrEntry* entry = game->mgrDict.Find(name)) {
    platform::Console::Warning(platform::Format("mgr exist : {0}", T::kTypeName));
    return Typed<T>(*entry, name);
  }
  if (Logging(*game)) platform::Console::Info(platform::Format("add mgr : {0}", T::kTypeName));
  if (manager.needAysncInit()) game->initDict.Set(KeyOf(manager), manager.isAsyncInited());
  game->mgrDict.Set(name, EntryOf(manager));
  game->mgrNameList.push_back(name);
  manager.Owner().SetName(platform::Format("{0}:{1}", game->mgrNameList.size(), name));
  return &manager;
}

template <class V>
template <class T>
bool ZelGameT<V>::RemoveMgr() {
  auto* game = Live();
  if (!game) return false;
  const std::string name(ShortTypeName(T::kTypeName));
  const MgrEntry* entry = game->mgrDict.Find(name);
  if (!entry) return false;
  // Read before the erase, since entry points into the table and is not valid afterwards.
  auto* component = dynamic_cast<platform::Component*>(entry->object.Get());
  game->mgrDict.Erase(name);
  auto& names = game->mgrNameList;
  if (auto at = std::find(names.begin(), names.end(), name); at != names.end()) names.erase(at);
  // The whole owner object is destroyed, along with any other components on it. The name is
  // already out of the table and the list by now, so code that runs during the destruction finds
  // it free. A manager that is not a component only loses its registration.
  if (component) platform::SceneObject::Destroy(&component->Owner());
  return true;
}

// GetMgr looks for the short type name, so it finds this entry only if the given name equals it;
// under any other name it goes on to its search. GetMgrByName finds it by the name given here.
template <class V>
template <class T>
T* ZelGameT<V>::AddMgrByName(T& manager, const std::string& name) {
  auto* game = Live();
  if (!game) return nullptr;
  if (const MgrEntry* entry = game->mgrDict.Find(name)) {
    platform::Console::Warning("mgr exist : " + name);
    return Typed<T>(*entry, name);
  }
  if (Logging(*game)) platform::Console::Info("add mgr : " + name);
  if (manager.needAysncInit()) game->initDict.Set(KeyOf(manager), manager.isAsyncInited());
  game->mgrDict.Set(name, EntryOf(manager));
  game->mgrNameList.push_back(name);
  manager.Owner().SetName(platform::Format("{0}:{1}", game->mgrNameList.size(), name));
  return &manager;
}

// The lookup is made at most once per root. After a failed attempt further calls only warn, unless
// delegateMgr is set in some other way, so the bus has to be findable before the first event call.
template <class V>
bool ZelGameT<V>::TryGetDelegateMgr() {
  if (delegateMgr) return true;
  if (!triedGetDelegateMgr) {
    triedGetDelegateMgr = true;
    delegateMgr = GetMgr<DelegateMgrT<V>>();
    if (delegateMgr) return true;
  }
  platform::Console::Warning("no delegate Mgr ,Tried");
  return false;
}

// Without a live root the call is dropped silently, and without a bus it leaves only a warning.
// The caller gets no result in either case, so a subscription made too early is simply absent.
template <class V>
void ZelGameT<V>::SubAcion(Suber& suber, Action action, EventKey key, platform::Object* targerId) {
  auto* game = Live();
  if (game && game->TryGetDelegateMgr()) {
    game->delegateMgr->SubAcion(suber, std::move(action), std::move(key), targerId);
  }
}
template <class V>
void ZelGameT<V>::UnSubAction(Suber& suber, const Action& action, EventKey key, platform::Object* targerId) {
  auto* game = Live();
  if (game && game->TryGetDelegateMgr()) game->delegateMgr->UnSubAction(suber, action, std::move(key), targerId);
}
template <class V>
void ZelGameT<V>::FireAction(EventKey key, platform::Object* targerId) {
  auto* game = Live();
  if (game && game->TryGetDelegateMgr()) game->delegateMgr->FireAction(std::move(key), targerId);
}
template <class V>
void ZelGameT<V>::UnSubAll(Suber& suber) {
  auto* game = Live();
  if (game && game->TryGetDelegateMgr()) game->delegateMgr->UnSubAll(suber);
}

template <class V>
void ZelGameT<V>::WarmPool(const std::string& poolName, platform::Object* prefab, int size) {
  if (ApplicationIsQuitting()) return;
  if (auto* pools = GetMgr<ZelPoolMgrT<V>>()) pools->warmPool(poolName, prefab, size);
}
template <class V>
platform::Object* ZelGameT<V>::PoolObject(const std::string& poolName, platform::Transform* parent) {
  auto* pools = GetMgr<ZelPoolMgrT<V>>();
  return pools ? pools->spawnObject(poolName, parent) : nullptr;
}
template <class V>
platform::Object* ZelGameT<V>::PoolObject(const std::string& poolName, platform::Vector3 position,
                                          platform::Quaternion rotation, platform::Transform* parent) {
  auto* pools = GetMgr<ZelPoolMgrT<V>>();
  return pools ? pools->spawnObject(poolName, position, rotation, parent) : nullptr;
}
template <class V>
template <class T>
T* ZelGameT<V>::PoolObject(const std::string& poolName, platform::Vector3 position, platform::Quaternion rotation,
                           platform::Transform* parent) {
  auto* pools = GetMgr<ZelPoolMgrT<V>>();
  return pools ? pools->template spawnObject<T>(poolName, position, rotation, parent) : nullptr;
}
template <class V>
template <class T>
T* ZelGameT<V>::PoolObject(const std::string& poolName, platform::Transform* parent) {
  auto* pools = GetMgr<ZelPoolMgrT<V>>();
  return pools ? pools->template spawnObject<T>(poolName, parent) : nullptr;
}
// During the quit, clones are neither pooled nor destroyed here, which lets teardown code hand
// them back without waking the pool manager.
template <class V>
void ZelGameT<V>::ReturnObject(platform::Object* clone, bool returnToPool) {
  if (ApplicationIsQuitting() || !platform::IsAlive(clone)) return;
  if (auto* pools = GetMgr<ZelPoolMgrT<V>>()) pools->releaseObject(clone, returnToPool);
}
template <class V>
void ZelGameT<V>::DestroyZel(platform::Object* object) {
  platform::SceneObject::Destroy(object);
}

template <class V>
std::string ZelGameT<V>::gameName() const {
  auto* path = ZelGamePath.Get();
  return path ? path->gameName : std::string();
}

template <class V>
void ZelGameT<V>::CreateLuaComponent(platform::SceneObject& go) {
  if (!createLuaComponentDel) return;
  const auto call = createLuaComponentDel;  // the delegate may replace itself
  call(go);
}

template <class V>
void ZelGameT<V>::OnCreate() {
  if constexpr (V::kRootResetsOnDestroy) {
    platform::Application::Quitting().Add(platform::Bind(this, &ZelGameT::HearQuit));
    if (auto* path = ZelGamePath.Get()) GamePath::RegisterFromRoot(*path);
  }
}

template <class V>
void ZelGameT<V>::OnFrame() {
  this->RaiseUpdate();
}
template <class V>
void ZelGameT<V>::OnFixedStep() {
  this->RaiseFixedUpdate();
}

// HearQuit and OnDestroy both come here, so it can run twice for one root; a second run straight
// after the first changes nothing. Waiting onInited actions are dropped without being called.
// Lowering IsInited allows SetInited to open the gate again, while the manager table is left
// alone.
template <class V>
void ZelGameT<V>::ResetLuaLibState() {
  state_->IsInited = false;
  state_->onInited.clear();
  _applicationIsQuitting = true;
  createLuaComponentDel = nullptr;
  curSceneLevel.Reset();
  curLevel.Reset();
  levelIndex = 0;
}

template <class V>
void ZelGameT<V>::HearQuit() {
  ResetLuaLibState();
  platform::Console::Info("Zel Game OnApplicationQuit");
}

template <class V>
void ZelGameT<V>::OnDestroy() {
  if constexpr (V::kRootResetsOnDestroy) {
    platform::Application::Quitting().Remove(platform::Bind(this, &ZelGameT::HearQuit));
    ResetLuaLibState();
    platform::Console::Info("Zel Game Destroyed");
    ZelBehaviourT<V>::OnDestroy();
  } else {
    _applicationIsQuitting = true;
    // Only the stored root empties the slot, so the end of a second root does not hide the first.
    if (state_->_Instance.Get() == this) state_->_Instance.Reset();
    platform::Console::Info("Zel Game Destroyed");
  }
}

// ---------------------------------------------------------------------------------------------------------------
template <class Handler>
void SubscriberMap<Handler>::Erase(InstanceId id) {
  // Outside a firing the entry leaves the vector and the later positions move down: erasing
  // position 1 of four turns 2 and 3 into 1 and 2. During a firing, which walks by position, the
  // entry is only marked and emptied, and Compact removes it later. The index forgets the id at
  // once in both cases.
  auto it = index.find(id);
  if (it == index.end()) return;
  const std::size_t at = it->second;
  index.erase(it);
  // Has to run while the entry still has its handler and its place, since each of the two branches
  // below takes at least one of them away.
  Changed(entries[at]);
  if (firing > 0) {
    entries[at].removed = true;
    entries[at].handler = Handler{};
    dirty = true;
    return;
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
  for (auto& [key, position] : index) {
    if (position > at) --position;
  }
}

template <class Handler>
void SubscriberMap<Handler>::Compact() {
  // In nested firings the inner one ends with firing at 1 and returns here; only the outermost, at
  // 0, does the work. Positions are then numbered afresh: with A, B removed and C, the index
  // becomes A at 0 and C at 1. The ranges kept for the flat list no longer fit, hence flatDirty.
  if (!dirty || firing > 0) return;
  std::erase_if(entries, [](const Entry& e) { return e.removed; });
  index.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) index[entries[i].suber] = i;
  dirty = false;
  flatDirty = true;
}

template <class Handler>
void SubscriberMap<Handler>::RebuildFlat() {
  // Puts the actions of all entries in one row and gives each entry its half-open range: two
  // actions followed by three give 0 to 2 and 2 to 5. Empty actions are left out, so a range can
  // be shorter than the entry's list, and a removed entry gets an empty range. Tables with another
  // handler type have no flat list.
  flat.clear();
  if constexpr (std::is_same_v<Handler, std::vector<Action>>) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry& entry = entries[i];
      entry.flatBegin = static_cast<std::uint32_t>(flat.size());
      if (!entry.removed) {
        for (std::size_t k = 0; k < entry.handler.size(); ++k) {
          if (!entry.handler[k]) continue;
          flat.push_back({entry.handler[k].Function(), false});
        }
      }
      entry.flatEnd = static_cast<std::uint32_t>(flat.size());
    }
  }
  flatDirty = false;
}

template <class V>
std::string DelegateMgrT<V>::TrimKey(std::string key) {
  // Blanks around a key do not count: " jump " and "jump" lead to the same address.
  if (key.empty()) return key;
  return std::string(platform::TrimWhiteSpace(key));
}

template <class V>
InstanceId DelegateMgrT<V>::IdOf(const Suber& suber) {
  if constexpr (V::kObjectBus) return InstanceIdOf(suber);
  else return suber.GetSuberId();
}

template <class V>
void DelegateMgrT<V>::MarkSuber(Suber& suber) {
  // ZelBehaviourT::OnDestroy reads this flag before it turns to the bus. Without it, the
  // subscriber's entries would outlive the subscriber.
  if constexpr (!V::kObjectBus) suber.SetIsEventSuber(true);
}

template <class V>
template <class Map>
std::shared_ptr<Map> DelegateMgrT<V>::NewTable() {
  if constexpr (V::kObjectBus) return std::make_shared<Map>();
  else return DictionaryPool<Map>::New();
}

template <class V>
template <class Map>
void DelegateMgrT<V>::FreeTable(std::shared_ptr<Map> table) {
  // A table that still fires is left to its firing, which gives it back when it ends.
  if constexpr (!V::kObjectBus) {
    // A table pooled too early could be handed to another address while a firing still walks it.
    // The orphaned mark makes the guard in FireAction or FireTyped call this again once the count
    // is back at 0.
    if (table->firing == 0) DictionaryPool<Map>::Free(std::move(table));
    else table->orphaned = true;
  }
}

template <class V>
template <class Map>
void DelegateMgrT<V>::DropEntry(Dict<Map>& dict, typename Dict<Map>::iterator it, InstanceId id) {
  it->second->Erase(id);
  if (it->second->Live() != 0) return;
  // The table is moved out first because erasing destroys the slot. When the last subscriber has
  // gone the iterator is no longer valid on return, so callers must not use it again.
  std::shared_ptr<Map> table = std::move(it->second);
  dict.erase(it);
  FreeTable(std::move(table));
}

// Keeps the reverse index from subscriber to addresses, which lets UnSubAll visit just the tables
// concerned. Typed and untyped subscriptions share one set, and inserting an address twice changes
// nothing.
template <class V>
void DelegateMgrT<V>::Remember(InstanceId id, const EventAddress& address) {
  auto& set = keysDict[id];
  if (!set) {
    if constexpr (V::kObjectBus) set = std::make_shared<AddressSet>();
    else set = HashSetPool<AddressSet>::New();
  }
  set->insert(address);
}

// The set goes with its last address, so keysDict keeps no empty sets for subscribers that have
// left.
template <class V>
void DelegateMgrT<V>::Forget(InstanceId id, const EventAddress& address) {
  auto it = keysDict.find(id);
  if (it == keysDict.end()) return;
  it->second->erase(address);
  if (!it->second->empty()) return;
  std::shared_ptr<AddressSet> set = std::move(it->second);
  keysDict.erase(it);
  if constexpr (!V::kObjectBus) HashSetPool<AddressSet>::Free(std::move(set));
}

// Only firing asks this. Subscribing is possible before the bus is ready, so handlers can be in
// place by the time the first event is let through.
template <class V>
bool DelegateMgrT<V>::Refused() const {
  if (this->needAysncInit() && !this->isAsyncInited()) {
    platform::Console::Error("尚未初始化完成");
    return true;
  }
  return false;
}

// A null target stands for the root, so an event without a target is tied to the root's instance
// id and has no address while no root is alive. An absent key is marked in the third field, which
// tells it apart from a key that is given but trims to nothing.
template <class V>
std::optional<EventAddress> DelegateMgrT<V>::Address(EventKey key, platform::Object* target) const {
  if (!target) target = Game::Instance();
  if (!platform::IsAlive(target)) return std::nullopt;
  if (!key) return EventAddress{{}, InstanceIdOf(*target), true};
  return EventAddress{TrimKey(std::move(*key)), InstanceIdOf(*target)};
}

// For a type named Hit, the extra key " boss " gives "Hit_boss" and a blank one gives "Hit".
// Subscriber and sender meet only if payload type, extra key and target all agree.
template <class V>
template <class T>
std::optional<EventAddress> DelegateMgrT<V>::TypedAddress(const std::string& extraKey, platform::Object* target) const {
  std::string key(EventTypeName<T>());
  const std::string extra = TrimKey(extraKey);
  if (!extra.empty()) key += "_" + extra;
  return Address(std::move(key), target);
}

// Without the object bus a subscriber can hold several actions at one address, and they are called
// in the order they were added. With it there is one per subscriber and address: the first stays
// and a later one is ignored.
template <class V>
void DelegateMgrT<V>::SubAcion(Suber& suber, Action action, EventKey key, platform::Object* targerId) {
  const auto address = Address(std::move(key), targerId);
  if (!address) return;
  MarkSuber(suber);
  const InstanceId id = IdOf(suber);
  auto& inner = eveDictAction[*address];
  if (!inner) inner = NewTable<ActionMap>();
  if (auto* entry = inner->Find(id)) {
    if constexpr (!V::kObjectBus) {
      entry->handler.push_back(std::move(action));
      inner->flatDirty = true;  // the new action joins at the next firing
    }
  } else {
    inner->Add(id, {std::move(action)});
  }
  Remember(id, *address);
}

template <class V>
void DelegateMgrT<V>::UnSubAction(Suber& suber, const Action& action, EventKey key, platform::Object* targerId) {
  const auto address = Address(std::move(key), targerId);
  if (!address) return;
  const InstanceId id = IdOf(suber);
  auto it = eveDictAction.find(*address);
  if (it == eveDictAction.end()) {
    platform::Console::Info("不存在delegate： " + address->key);
  } else if (auto* entry = it->second->Find(id)) {
    if constexpr (!V::kObjectBus) {
      auto& actions = entry->handler;
      // Searches from the back, so of equal actions the latest one goes. A reverse iterator's base
      // lies one past its element, hence the step: in x, y, x the match is rbegin, whose base is
      // 3, while next(a).base() is 2, the element meant.
      for (auto a = actions.rbegin(); a != actions.rend(); ++a) {
        if (*a == action) {
          it->second->Changed(*entry);
          actions.erase(std::next(a).base());
          break;
        }
      }
      // While the subscriber still holds actions here, the address stays in its set, so that its destruction still
      // reaches them.
      if (!actions.empty()) return;
    }
    // With the object bus this is reached whatever action was passed, since the subscriber has
    // just one entry here and it is not compared. Otherwise it is reached only when the
    // subscriber's list is empty.
    DropEntry(eveDictAction, it, id);
  }
  Forget(id, *address);
}

template <class V>
void DelegateMgrT<V>::FireAction(EventKey key, platform::Object* targerId) {
  if (Refused()) return;
  const auto address = Address(std::move(key), targerId);
  if (!address) return;
  auto it = eveDictAction.find(*address);
  if (it == eveDictAction.end()) return;
  // Held for the firing: a handler may remove the address, or destroy this bus.
  const std::shared_ptr<ActionMap> inner = it->second;
  // The destructor does the clean-up so that it also happens when an action throws. The guard is
  // declared after inner and thus destroyed before it, which keeps the reference valid. Compacting
  // comes before the table may go back to its pool.
  struct Firing {
    const std::shared_ptr<ActionMap>& map;
    explicit Firing(const std::shared_ptr<ActionMap>& m) : map(m) { ++map->firing; }
    ~Firing() {
      --map->firing;
      map->Compact();
      if (map->firing == 0 && map->orphaned) FreeTable(map);
    }
  } firing(inner);
  // Only the outermost firing rebuilds; a nested one would replace the list that the outer loop is
  // still walking, and so uses the list as it stands.
  if (inner->flatDirty && inner->firing == 1) inner->RebuildFlat();
  // The flat list keeps its size while the address fires (a rebuild waits for the end of the outermost firing).
  const std::size_t n = inner->flat.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& fast = inner->flat[i];
    // Tested right before each call, because an action called earlier in the loop may have
    // unsubscribed one still to come.
    if (!fast.dead) fast.call();
  }
}

template <class V>
void DelegateMgrT<V>::UnSubAll(Suber& suber) {
  const InstanceId id = IdOf(suber);
  auto set = keysDict.find(id);
  if (set == keysDict.end()) return;
  // The set is taken out of keysDict before the walk, so nothing that happens while entries are
  // dropped can alter the set being iterated. Each address is looked up in both dictionaries
  // because the set does not record which kind of subscription it came from.
  const std::shared_ptr<AddressSet> addresses = std::move(set->second);
  keysDict.erase(set);
  for (const auto& address : *addresses) {
    if (auto g = eveDictActionGeneric.find(address); g != eveDictActionGeneric.end()) {
      DropEntry(eveDictActionGeneric, g, id);
    }
    if (auto a = eveDictAction.find(address); a != eveDictAction.end()) DropEntry(eveDictAction, a, id);
  }
  if constexpr (V::kObjectBus) addresses->clear();
  else HashSetPool<AddressSet>::Free(addresses);
}

// A subscriber holds one typed handler per address, with or without the object bus: if there
// already is one, the new handler is dropped and the first stays.
template <class V>
template <class T>
void DelegateMgrT<V>::SubTyped(Suber& suber, std::shared_ptr<TypedHandler<T>> handler, const std::string& extraKey,
                               platform::Object* target) {
  const auto address = TypedAddress<T>(extraKey, target);
  if (!address) return;
  MarkSuber(suber);
  const InstanceId id = IdOf(suber);
  auto& inner = eveDictActionGeneric[*address];
  if (!inner) inner = NewTable<GenericMap>();
  if (!inner->Find(id)) inner->Add(id, std::move(handler));
  Remember(id, *address);
}

// The two overloads fill either the action or the task of a TypedHandler and leave the other
// empty; FireTyped decides by that which way to call it.
template <class V>
template <class T>
void DelegateMgrT<V>::Sub(Suber& suber, platform::Delegate<void(const T&)> handler, const std::string& extraKey,
                          platform::Object* target) {
  auto typed = std::make_shared<TypedHandler<T>>();
  typed->action = std::move(handler);
  SubTyped<T>(suber, std::move(typed), extraKey, target);
}

template <class V>
template <class T>
void DelegateMgrT<V>::Sub(Suber& suber, platform::Delegate<platform::Task<void>(const T&)> handler,
                          const std::string& extraKey, platform::Object* target) {
  auto typed = std::make_shared<TypedHandler<T>>();
  typed->task = std::move(handler);
  SubTyped<T>(suber, std::move(typed), extraKey, target);
}

// No handler has to be named, since SubTyped keeps at most one per subscriber and address.
template <class V>
template <class T>
void DelegateMgrT<V>::UnSub(Suber& suber, const std::string& extraKey, platform::Object* target) {
  const auto address = TypedAddress<T>(extraKey, target);
  if (!address) return;
  const InstanceId id = IdOf(suber);
  auto it = eveDictActionGeneric.find(*address);
  if (it == eveDictActionGeneric.end()) {
    platform::Console::Info("不存在delegate： " + address->key);
  } else {
    DropEntry(eveDictActionGeneric, it, id);
  }
  Forget(id, *address);
}

// Returns false only when the address has no table; true does not mean that a handler was called.
// With started given, the tasks are collected for the caller to await, otherwise unfinished ones
// are handed to the root's routines.
template <class V>
template <class T>
bool DelegateMgrT<V>::FireTyped(const T& payload, const EventAddress& address,
                                std::vector<platform::Task<void>>* started) {
  auto it = eveDictActionGeneric.find(address);
  if (it == eveDictActionGeneric.end()) return false;
  const std::shared_ptr<GenericMap> inner = it->second;
  ++inner->firing;
  struct Done {
    const std::shared_ptr<GenericMap>& map;
    ~Done() {
      --map->firing;
      map->Compact();
      if (map->firing == 0 && map->orphaned) FreeTable(map);
    }
  } done{inner};
  // Fixed before the loop, so a handler added by another handler waits for the next firing.
  // Removed entries keep their place until Compact, which keeps the positions steady meanwhile.
  const std::size_t n = inner->entries.size();
  for (std::size_t i = 0; i < n && i < inner->entries.size(); ++i) {
    if (inner->entries[i].removed) continue;
    // Held for the call: the handler may unsubscribe itself.
    const auto handler = std::dynamic_pointer_cast<TypedHandler<T>>(inner->entries[i].handler);
    // A handler held for another payload type fails the cast and is passed over.
    if (!handler) continue;
    if (handler->action) {
      handler->action(payload);
    } else if (handler->task) {
      platform::Task<void> task = handler->task(payload);
      // A plain fire drops the task without awaiting it: one that already failed ends there and the later
      // handlers still hear the event.
      if (started) started->push_back(std::move(task));
      else if (!task.IsDone()) platform::Routines::Start(Game::Instance(), std::move(task));
    }
  }
  return true;
}

template <class V>
template <class T>
void DelegateMgrT<V>::Fire(const T& payload, const std::string& extraKey, platform::Object* target) {
  if (Refused()) return;
  const auto address = TypedAddress<T>(extraKey, target);
  if (address) FireTyped(payload, *address, nullptr);
}

// Empty when the bus refuses, when there is no address and when the address has no table.
// Otherwise the plain actions have already run on return, and the result stands for the started
// tasks alone.
template <class V>
template <class T>
std::optional<platform::Task<void>> DelegateMgrT<V>::FireAsync(const T& payload, const std::string& extraKey,
                                                               platform::Object* target) {
  if (Refused()) return std::nullopt;
  const auto address = TypedAddress<T>(extraKey, target);
  if (!address) return std::nullopt;
  std::vector<platform::Task<void>> started;
  if (!FireTyped(payload, *address, &started)) return std::nullopt;
  return WhenAll(std::move(started));
}

template <class V>
void DelegateMgrT<V>::OnDestroy() {
  // Pooled tables go back to their pools (one that still fires, once its firing ends).
  for (auto& [address, table] : eveDictActionGeneric) FreeTable(std::move(table));
  for (auto& [address, table] : eveDictAction) FreeTable(std::move(table));
  // FreeTable takes its argument by value, so the slots now hold null pointers. They must be gone
  // before the base's OnDestroy calls UnSubAll on this bus, which would otherwise reach DropEntry
  // and go through a null table.
  eveDictActionGeneric.clear();
  eveDictAction.clear();
  SingletonBase::OnDestroy();
}

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void ZelPoolMgrT<V>::Describe(platform::Type<ZelPoolMgrT>& type) {
  type.Field("poolRefer", &ZelPoolMgrT::poolRefer)
      .Field("logStatus", &ZelPoolMgrT::logStatus)
      .Field("root", &ZelPoolMgrT::root)
      .Field("poolDefaultParent", &ZelPoolMgrT::poolDefaultParent);
}

template <class V>
platform::SceneObject* ZelPoolMgrT<V>::ObjectOf(platform::Object* item) {
  // Pool items may be objects or components, while activation, placing and the lookup by id need
  // the scene object. Null and other kinds of object, such as a template, give null.
  if (auto* go = dynamic_cast<platform::SceneObject*>(item)) return go;
  if (auto* component = dynamic_cast<platform::Component*>(item)) return &component->Owner();
  return nullptr;
}

template <class V>
void ZelPoolMgrT<V>::OnCreate() {
  SingletonBase::OnCreate();
  // Starts when it wakes (a template has set its fields by then), so it is ready before the entry registers it.
  if (started_) return;
  // Raised before the work so that a second call cannot clear the lookups while clones are out.
  started_ = true;
  if constexpr (V::kArcade) _zelLoadingHelper = std::make_unique<ZelLoadingHelper>();
  poolOjectList.clear();
  prefabLookup.Clear();
  instanceLookup.clear();
  if constexpr (requires { typename V::ReferSo; }) {
    // Each reference delivers through its own handler; one whose load answers later is recorded then, not warmed.
    if (auto* refer = poolRefer.Get()) {
      // The callback may run after this manager has gone, so it captures a handle and tests it
      // instead of using this.
      const platform::Handle<ZelPoolMgrT> self(this);
      for (const auto& reference : refer->list) {
        if (!reference) continue;
        reference->InitRefer([self, name = reference->name](platform::Object* delivered) {
          if (!self) return;
          const bool isTemplate = dynamic_cast<platform::SceneObject*>(delivered) ||
                                  dynamic_cast<platform::Template*>(delivered);
          self->poolOjectList.push_back(
              {platform::Handle<platform::Object>(isTemplate ? delivered : nullptr), name});
        });
      }
    }
  } else if (auto* refer = poolRefer.Get()) {
    for (const auto& [name, object] : refer->PoolEntries()) {
      poolOjectList.push_back({object, name});
    }
  }
  // Each pool starts with two items. An entry without a live prefab is skipped, and of two entries
  // with the same name the first one gets the pool.
  for (const auto& pooled : poolOjectList) warmPool(pooled.prefabName, pooled.go.Get(), 2);
  // Comes after the warming because it runs the waiting callbacks, and these may spawn from the
  // pools straight away.
  this->SetAysncInitBool(true);
}

template <class V>
void ZelPoolMgrT<V>::OnFirstFrame() {}

template <class V>
platform::Object* ZelPoolMgrT<V>::InstantiatePrefab(platform::Object* prefab) {
  platform::Transform* under = root.Get();
  if (auto* templ = dynamic_cast<platform::Template*>(prefab)) {
    auto& made = templ->Instantiate();
    if (under) made.Transform().SetParent(under, true);
    return &made;
  }
  if (auto* go = dynamic_cast<platform::SceneObject*>(prefab)) {
    auto& made = platform::SceneObject::Clone(*go, nullptr);
    if (under) made.Transform().SetParent(under, true);
    return &made;
  }
  if (auto* component = dynamic_cast<platform::Component*>(prefab)) {
    auto& made = platform::SceneObject::Clone(component->Owner(), nullptr);
    if (under) made.Transform().SetParent(under, true);
    // The copy's component at the same place among its object's components.
    const auto& source = component->Owner().Components();
    // If the prefab is its owner's third component, at index 2, the copy's component at index 2 is
    // returned. This relies on the copy keeping the order of components.
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source[i].get() == component && i < made.Components().size()) return made.Components()[i].get();
    }
    return nullptr;
  }
  return nullptr;
}

// The first prefab given for a name keeps it; another call with that name changes neither prefab
// nor size. A variant that does not pool components takes only scene objects and templates.
template <class V>
void ZelPoolMgrT<V>::warmPool(const std::string& poolName, platform::Object* prefab, int size) {
  if (!platform::IsAlive(prefab) || prefabLookup.Contains(poolName)) return;
  if constexpr (!V::kPoolsComponents) {
    if (!dynamic_cast<platform::SceneObject*>(prefab) && !dynamic_cast<platform::Template*>(prefab)) return;
  }
  // The factory is kept by the pool and can run long after this call, so it holds handles and
  // returns an empty one when the prefab or this manager has gone.
  const platform::Handle<platform::Object> templ(prefab);
  const platform::Handle<ZelPoolMgrT> self(this);
  std::function<std::string(const platform::Handle<platform::Object>&)> describe;
  if constexpr (V::kWarnForeignRelease) {
    describe = [](const platform::Handle<platform::Object>& h) { return h ? h->Name() : std::string("null"); };
  }
  auto pool = std::make_unique<ItemPool>(
      [templ, self]() -> platform::Handle<platform::Object> {
        if (!self || !templ) return {};
        return platform::Handle<platform::Object>(self->InstantiatePrefab(templ.Get()));
      },
      size, describe);
  // Warmed items wait inactive; spawnObject switches them on.
  for (const auto& item : pool->Items()) {
    if (auto* go = ObjectOf(item.Get())) go->SetActive(false);
  }
  prefabLookup.Set(poolName, std::move(pool));
  dirty = true;
}

template <class V>
platform::Object* ZelPoolMgrT<V>::spawnObject(const std::string& poolName, platform::Vector3 position,
                                              platform::Quaternion rotation, platform::Transform* parent) {
  auto* found = prefabLookup.Find(poolName);
  if (!found) {
    platform::Console::Error("no pool : " + poolName);
    return nullptr;
  }
  ItemPool& pool = **found;
  platform::Object* item = nullptr;
  // A slot whose instance was destroyed elsewhere stays used and is passed over. The bound keeps a pool whose
  // factory can make nothing live from spinning for ever.
  for (std::size_t tries = 0, limit = pool.Count() + 1; tries <= limit && !item; ++tries) {
    // With three items in the pool the limit is 4 and tries runs from 0 to 4, so five attempts are
    // made before giving up. The limit is taken once, and a pool that grows during the loop does
    // not extend it.
    item = pool.GetItem().Get();
  }
  if (!item) return nullptr;
  platform::SceneObject* go = ObjectOf(item);
  if (!go) {
    platform::Console::Error("clone [" + item->Name() + "] is not go or comp");
    return nullptr;
  }
  // The parent is set before position and rotation so that the change of parent cannot alter the
  // values asked for. Activation comes last, so the clone becomes active already in place.
  go->Transform().SetParent(parent ? parent : root.Get(), true);
  go->Transform().SetPosition(position);
  go->Transform().SetRotation(rotation);
  go->SetActive(true);
  // Keyed by the scene object even when the item is a component, so releaseObject accepts either.
  // The pool pointer is borrowed from prefabLookup, so a pool must not be removed while its clones
  // are out.
  instanceLookup[InstanceIdOf(*go)] = Spawned{&pool, platform::Handle<platform::Object>(item)};
  dirty = true;
  return item;
}

template <class V>
platform::Object* ZelPoolMgrT<V>::spawnObject(const std::string& poolName, platform::Transform* parent) {
  platform::Object* item = spawnObject(poolName, platform::Vector3{0, 0, 0}, platform::Quaternion{1, 0, 0, 0}, parent);
  if (auto* go = ObjectOf(item)) go->SetActive(true);
  return item;
}

// An object without an entry in instanceLookup is destroyed instead of pooled. That includes a
// clone that was already released, so each spawn must be matched by at most one release.
template <class V>
void ZelPoolMgrT<V>::releaseObject(platform::Object* clone, bool returnToPool) {
  platform::SceneObject* go = ObjectOf(clone);
  if (!go) return;
  auto it = instanceLookup.find(InstanceIdOf(*go));
  if (it == instanceLookup.end()) {
    if constexpr (V::kWarnForeignRelease) platform::Console::Warning("No pool contains the object: " + go->Name());
    Game::DestroyZel(go);
    return;
  }
  // Uses the handle stored at the spawn, because the caller may have passed the owner object where
  // the pool knows the component.
  it->second.pool->ReleaseItem(it->second.item);
  instanceLookup.erase(it);
  dirty = true;
  if (!returnToPool) {
    Game::DestroyZel(go);
  } else if (auto* parent = poolDefaultParent.Get()) {
    go->Transform().SetParent(parent, true);
  }
}

template <class V>
void ZelPoolMgrT<V>::PrintStatus() {
  for (const auto& [name, pool] : prefabLookup) {
    platform::Console::Info(platform::Format("Object Pool for Prefab: {0} In Use: {1} Total {2}", name,
                                             pool->CountUsedItems(), pool->Count()));
  }
}

template <class V>
void ZelPoolMgrT<V>::OnFrame() {
  // Prints at most once per frame and only after a change. While logStatus is off the mark stays
  // set, so switching it on reports the changes made before.
  if (logStatus && dirty) {
    PrintStatus();
    dirty = false;
  }
}

template <class V>
platform::Task<void> ZelPoolMgrT<V>::WaitAllLoaded() {
  co_await platform::NextFrame();
}

template <class V>
void ZelPoolMgrT<V>::OnDestroy() {
  for (auto& [name, pool] : prefabLookup) pool->Dispose();
  SingletonBase::OnDestroy();
}

}  // namespace zel
