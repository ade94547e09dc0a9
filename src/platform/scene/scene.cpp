/*
 * Keeps the scene's objects from creation to freeing and raises the life-cycle callbacks of their
 * behaviours. Changes of activity go through Refresh, which brings a behaviour's running state in
 * line with its object and fills or vacates the per-frame lists. Destruction has two stages:
 * Destroy raises the last callbacks, marks and queues, then EndOfFrame or DestroyImmediate frees
 * the memory once no code inside it is on the stack. Scenes are built by registered builders, at
 * once or from the queue of pending loads. The state of the run sits in one SceneState, while
 * builders and first-load hooks sit in a registry for the process.
 */
#include "platform/scene/scene.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <typeinfo>

#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/component_count.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_state.h"

namespace platform {
namespace {

RunLocal<SceneState> g_scene;

// Load copies what it needs under the mutex and calls it after unlocking, so a builder or hook may
// itself register or load without blocking on the lock.
struct SceneRegistry {
  std::mutex mutex;
  std::map<std::string, Scene::Builder, std::less<>> builders;
  std::vector<std::function<void()>> afterFirstLoad;
  std::vector<std::function<void()>> beforeFirstLoad;
};

SceneRegistry& Registry() {
  static SceneRegistry registry;
  return registry;
}

// Calls a behaviour callback; an error is logged and counted, and the caller goes on.
template <typename F>
void Guarded(const char* where, F&& f) {
  try {
    f();
  } catch (...) {
    FrameLoop::ReportCallbackError(where);
  }
}

// Blanks the behaviour's places instead of erasing them, so that a walk in progress keeps its
// positions; EndOfFrame closes the holes. An index counts through running and on into joined: with
// 10 running, index 12 means joined[2].
void RemoveRunning(SceneState& s, Behaviour& b) {
  for (std::size_t list = 0; list < kPerFrameLists; ++list) {
    auto& running = s.running[list];
    auto& joined = s.joined[list];
    const std::size_t index = SceneAccess::Index(b, list);
    Behaviour** place = nullptr;
    if (index < running.size()) {
      place = &running[index];
    } else if (index - running.size() < joined.size()) {
      place = &joined[index - running.size()];
    }
    // The index may be out of date or belong to a list this behaviour never joined, so the entry
    // must really be this behaviour before it is blanked.
    if (place && *place == &b) {
      *place = nullptr;
      s.runningHasHoles = true;
    }
  }
}

// Puts a behaviour at the end of a per-frame list, or among those waiting to join it while a walk is in progress.
void AddRunning(SceneState& s, Behaviour& b, std::size_t list) {
  auto& running = s.running[list];
  auto& joined = s.joined[list];
  if (s.walks == 0) {
    SceneAccess::Index(b, list) = static_cast<std::uint32_t>(running.size());
    running.push_back(&b);
  } else {
    // Counted as if the joined entries already followed the running ones, which is where AddJoined
    // puts them: with 10 running and 2 joined, the next place is 12.
    SceneAccess::Index(b, list) = static_cast<std::uint32_t>(running.size() + joined.size());
    joined.push_back(&b);
  }
}

// Which per-frame lists a behaviour joins: those of its described type when that is its own type, else all of them.
std::uint8_t PerFrameCallbacks(const Behaviour& b) {
  const TypeInfo& type = b.GetType();
  // A class without a description of its own reports that of a base, whose mask may lack callbacks
  // the class overrides. Such a behaviour gets every bit set.
  return type.cppType && *type.cppType == typeid(b) ? type.perFrameCallbacks : 0xFF;
}

}  // namespace

bool Behaviour::RendersImage() const {
  const TypeInfo& type = GetType();
  // A mask with every bit set is also what stands for unknown callbacks, so it does not count as a
  // sign that the type renders an image.
  return type.cppType && *type.cppType == typeid(*this) && type.perFrameCallbacks != 0xFF &&
         (type.perFrameCallbacks & kOnRenderImage) != 0;
}

namespace {

// Lists parents before their children, destroyed ones included. FreeObject depends on this order
// and walks it backwards.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.Transform().Children()) CollectSubtree(child->Owner(), out);
}

}  // namespace

SceneState& GetSceneState() { return *g_scene; }

SceneState::~SceneState() {
  // End of the run without DestroyAll: free silently, children before the list goes.
  ++detail::g_objectsFreed;
  ++SceneAccess::runsEnded;
  for (auto& list : running) list.clear();
  for (auto& list : joined) list.clear();
  pendingFree.clear();
  // Moved out first, so that code reached from a destructor finds the member list already empty.
  auto dying = std::move(objects);
  dying.clear();
}

// ---- behaviours ----

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ++detail::g_activityChanges;
  SceneAccess::Refresh(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && owner_ && !Owner().IsDestroyed() && Owner().ActiveInHierarchy();
}

// Compares what the behaviour should be doing with running_ and raises only what the difference
// calls for, so callers may use it after any change. OnCreate comes once, the first time the
// object is active, even when the behaviour itself is disabled; OnEnable needs both.
void SceneAccess::Refresh(Behaviour& b) {
  if (b.IsDestroyed() || !b.owner_) return;
  const detail::Raising raising(&b);
  SceneObject& owner = b.Owner();
  const bool active = !owner.IsDestroyed() && owner.ActiveInHierarchy();
  if (active && !b.created_) {
    // Set before the call, so that a Refresh reached from inside OnCreate does not raise it again.
    b.created_ = true;
    Guarded("OnCreate", [&] { b.OnCreate(); });
    if (b.IsDestroyed()) return;
  }
  // enabled_ is read after OnCreate, which may have changed it. A behaviour that disables itself
  // there gets no OnEnable; one that enables itself was already set running by the nested Refresh,
  // and the next test ends this one.
  const bool shouldRun = active && b.enabled_;
  if (shouldRun == b.running_) return;
  SceneState& s = GetSceneState();
  // The new state is stored before OnEnable or OnDisable runs, so that a nested Refresh compares
  // against it and does not repeat the change.
  SceneAccess::SetRunning(b, shouldRun);
  if (shouldRun) {
    if (!b.callbacksKnown_) {
      b.callbacks_ = PerFrameCallbacks(b);
      b.callbacksKnown_ = true;
    }
    for (std::size_t list = 0; list < kPerFrameLists; ++list) {
      if ((b.callbacks_ & (1u << list)) != 0) AddRunning(s, b, list);
    }
    // A behaviour turned off and on again before its start is queued twice; Start passes over the
    // second handle because started_ is set by then.
    if (!b.started_) s.pendingStart.emplace_back(&b);
    Guarded("OnEnable", [&] { b.OnEnable(); });
  } else {
    RemoveRunning(s, b);
    Guarded("OnDisable", [&] { b.OnDisable(); });
  }
}

void SceneAccess::Start(Behaviour& b) {
  // One that is disabled when its turn comes stays unstarted, and Refresh queues it again the next
  // time it is set running.
  if (b.started_ || !b.running_) return;
  b.started_ = true;
  --GetSceneState().runningNotStarted;
  const detail::Raising raising(&b);
  Guarded("OnFirstFrame", [&] { b.OnFirstFrame(); });
}

void SceneAccess::AddJoined(SceneState& s) {
  // Their places were counted from the end of the lists, which have not moved since.
  for (std::size_t list = 0; list < kPerFrameLists; ++list) {
    auto& joined = s.joined[list];
    if (joined.empty()) continue;
    s.running[list].insert(s.running[list].end(), joined.begin(), joined.end());
    joined.clear();
  }
}

void SceneAccess::RunPendingStarts() {
  SceneState& s = GetSceneState();
  // Taken away before the walk: a behaviour enabled by some OnFirstFrame goes into the fresh list
  // and starts at the next call, instead of growing the vector being walked.
  auto pending = std::move(s.pendingStart);
  s.pendingStart.clear();
  for (auto& handle : pending) {
    if (Behaviour* b = handle.Get()) Start(*b);
  }
}

// ---- scene objects ----

Handle<SceneObject> Component::OwnerHandle() const { return Handle<SceneObject>(owner_); }

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, platform::Transform* parent, TransformKind kind) {
  SceneState& s = GetSceneState();
  auto made = std::make_unique<SceneObject>();
  SceneObject& object = *made;
  object.SetName(std::move(name));
  s.objects.push_back(std::move(made));
  // The object keeps its own place in the list, so FreeObject can erase it without a search.
  object.sceneEntry_ = std::prev(s.objects.end());
  std::unique_ptr<platform::Transform> transform;
  if (kind == TransformKind::kUi)
    transform = std::make_unique<UiRect>();
  else
    transform = std::make_unique<platform::Transform>();
  // Put in by hand, since Attach refuses transforms. It becomes the first component, and
  // transform_ points to it without owning it.
  transform->owner_ = &object;
  object.transform_ = transform.get();
  object.components_.push_back(std::move(transform));
  if (parent) object.transform_->SetParent(parent, false);
  return object;
}

// Takes ownership, so a component refused by either check is freed as the error leaves. On an
// active object, a behaviour hears OnCreate and, when enabled, OnEnable before this returns.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  if (IsDestroyed()) throw MissingObject("component added to a destroyed scene object " + Name());
  if (dynamic_cast<platform::Transform*>(component.get())) throw Error("a scene object has one transform");
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  ++detail::g_componentsAdded;
  if (auto* b = dynamic_cast<Behaviour*>(&ref)) SceneAccess::Refresh(*b);
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.create) throw NotImplemented("type " + type.name + " cannot be made by name");
  std::unique_ptr<Object> made = type.create();
  auto* component = dynamic_cast<Component*>(made.get());
  if (!component) throw FormatError("type " + type.name + " is not a component");
  // Given up only after the cast has succeeded; until then `made` still frees an object that turns
  // out not to be a component.
  made.release();
  Attach(std::unique_ptr<Component>(component));
  return *component;
}

std::uint64_t detail::g_componentsAdded = 0;
std::uint64_t detail::g_objectsFreed = 0;
std::uint64_t detail::g_activityChanges = 0;

namespace {
// Starts at 1, so that a fresh object's cache (0) is stale.
std::atomic<std::uint64_t> g_hierarchyChanges{1};
}  // namespace

// Moving the number makes the cached answer of every object stale at once, without visiting any of
// them.
void detail::HierarchyChanged() {
  g_hierarchyChanges.fetch_add(1, std::memory_order_relaxed);
  ++g_activityChanges;
}

bool SceneObject::ActiveInHierarchy() const {
  // Drawing and running ask this of every object every frame, while flags and parents change rarely: the walk up is
  // cached until the next change anywhere.
  const std::uint64_t changes = g_hierarchyChanges.load(std::memory_order_relaxed);
  // One word holds the change number and, in its lowest bit, the answer: active at change 5 is
  // stored as 11, and 11 >> 1 gives 5 back. Being a single atomic, it cannot pair one change's
  // number with another's answer.
  const std::uint64_t cached = activeInHierarchyCache_.load(std::memory_order_relaxed);
  if (cached >> 1 == changes) return (cached & 1) != 0;
  bool active = true;
  for (const platform::Transform* t = transform_; t; t = t->Parent()) {
    if (!t->Owner().activeSelf_) {
      active = false;
      break;
    }
  }
  activeInHierarchyCache_.store(changes << 1 | (active ? 1 : 0), std::memory_order_relaxed);
  return active;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  activeSelf_ = active;
  // Must come before the refresh, which asks ActiveInHierarchy and would otherwise get the answer
  // cached before the flag changed.
  detail::HierarchyChanged();
  RefreshHierarchy();
}

// Offers every behaviour of the subtree to Refresh. Those whose state is unaffected, such as the
// ones under a child that is itself switched off, hear nothing.
void SceneObject::RefreshHierarchy() {
  std::vector<SceneObject*> subtree;
  CollectSubtree(*this, subtree);
  // Handles, since a callback may destroy what comes later.
  std::vector<Handle<Behaviour>> behaviours;
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
    }
  }
  for (auto& h : behaviours) {
    if (Behaviour* b = h.Get()) SceneAccess::Refresh(*b);
  }
}

// The flag counts only on the root and covers the whole tree, so an object moved under another
// root follows that root's flag.
bool SceneObject::IsPersistent() const {
  const platform::Transform* t = transform_;
  while (t->Parent()) t = t->Parent();
  return t->Owner().persistent_;
}

void SceneObject::MarkPersistent(SceneObject& object) {
  platform::Transform& root = object.Transform().Root();
  root.Owner().persistent_ = true;
}

// A plain name gives the first active object in creation order. "A/B" tries each object named A,
// at any depth, and looks for B from its transform; "/A/B" accepts only roots named A.
SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  SceneState& s = GetSceneState();
  const auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (auto& o : s.objects) {
      if (!o->IsDestroyed() && o->Name() == nameOrPath && o->ActiveInHierarchy()) return o.get();
    }
    return nullptr;
  }
  std::string_view first = nameOrPath.substr(0, slash);
  std::string_view rest = nameOrPath.substr(slash + 1);
  const bool fromRoot = first.empty();
  // With "/A/B" the first slash leaves an empty `first` and "A/B" as the rest, which is split
  // again into "A" and "B". "/A" leaves no rest, so the root itself is the match.
  if (fromRoot) {
    const auto next = rest.find('/');
    first = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
  }
  for (auto& o : s.objects) {
    if (o->IsDestroyed() || o->Name() != first) continue;
    if (fromRoot && o->Transform().Parent()) continue;
    platform::Transform* found = rest.empty() ? &o->Transform() : o->Transform().Find(rest);
    // An inactive match does not end the search, since another object with the same first name may
    // lead to an active one.
    if (found && found->Owner().ActiveInHierarchy()) return &found->Owner();
  }
  return nullptr;
}

// Raises the last callbacks and queues the memory for freeing. A component is marked after its own
// callbacks, so handles to it still work inside them. For a scene object, all objects of the
// subtree are marked before any callback and their components after the last one.
void SceneObject::Destroy(Object* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  SceneState& s = GetSceneState();
  if (delay > 0) {
    // Keeps the id and not the pointer, as the object may be gone before its time comes. With a
    // delay of 2 at scaled time 10, it is destroyed at the end of the first frame whose time has
    // reached 12.
    s.delayed.push_back({object->Id(), Time::SinceStart() + delay});
    return;
  }
  if (auto* component = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<platform::Transform*>(component)) {
      Console::Error("Destroying the transform of " + component->Owner().Name() + " is not possible");
      return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
      // Destroyed again from its own OnDisable or OnDestroy: the first call finishes the job.
      if (b->ending_) return;
      b->ending_ = true;
      const detail::Raising raising(b);
      if (b->running_) {
        SceneAccess::SetRunning(*b, false);
        RemoveRunning(s, *b);
        Guarded("OnDisable", [&] { b->OnDisable(); });
      }
      // OnDestroy is raised only on a behaviour that has heard OnCreate; one whose object was
      // never active goes silently.
      if (b->created_) Guarded("OnDestroy", [&] { b->OnDestroy(); });
    }
    // A callback above may have destroyed the owner, which marks this component as well. The
    // owner's entry in the queue then covers it, and a second one must not be added.
    if (component->IsDestroyed()) return;
    SceneAccess::Mark(*component);
    Routines::StopAll(component);
    s.pendingFree.push_back(component);
    return;
  }
  auto* root = dynamic_cast<SceneObject*>(object);
  if (!root) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(*root, subtree);
  std::vector<Behaviour*> behaviours;
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsDestroyed()) behaviours.push_back(b);
    }
  }
  // Marked first, so that nothing the callbacks do can reach into the dying subtree through a handle.
  for (SceneObject* o : subtree) SceneAccess::Mark(*o);
  // Every OnDisable of the subtree comes before the first OnDestroy. The flag is read again for
  // each behaviour, because an earlier callback may have turned it off already.
  for (Behaviour* b : behaviours) {
    if (!b->running_) continue;
    SceneAccess::SetRunning(*b, false);
    RemoveRunning(s, *b);
    const detail::Raising raising(b);
    Guarded("OnDisable", [&] { b->OnDisable(); });
  }
  for (Behaviour* b : behaviours) {
    // A behaviour that a callback above destroyed on its own has heard OnDestroy already.
    if (!b->created_ || b->ending_) continue;
    b->ending_ = true;
    const detail::Raising raising(b);
    Guarded("OnDestroy", [&] { b->OnDestroy(); });
  }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      SceneAccess::Mark(*c);
      Routines::StopAll(c.get());
    }
    Routines::StopAll(o);
  }
  // Only the root is queued; FreeObject collects the rest of the subtree from it.
  s.pendingFree.push_back(root);
}

namespace {

// Drops from the frees to come whatever freeing the subtree takes with it: parts of it destroyed on their own earlier
// in the frame would otherwise be read again at its end.
void ForgetPendingWithin(SceneState& s, const std::vector<SceneObject*>& subtree) {
  if (s.pendingFree.empty()) return;
  std::vector<const Object*> freed;
  for (SceneObject* o : subtree) {
    freed.push_back(o);
    for (const auto& c : SceneAccess::Components(*o)) freed.push_back(c.get());
  }
  std::sort(freed.begin(), freed.end());
  std::erase_if(s.pendingFree, [&](const Object* o) { return std::binary_search(freed.begin(), freed.end(), o); });
}

void FreeObject(SceneState& s, Object* object) {
  ++detail::g_objectsFreed;
  if (auto* component = dynamic_cast<Component*>(object)) {
    SceneObject& owner = component->Owner();
    if (owner.IsDestroyed()) return;  // freed with its owner
    auto& list = SceneAccess::Components(owner);
    // Erasing the owning pointer deletes the component.
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    return;
  }
  auto* root = static_cast<SceneObject*>(object);
  // Detached from a parent that lives on; a dying parent frees it as part of its own subtree.
  Transform* parent = root->Transform().Parent();
  if (parent && parent->Owner().IsDestroyed()) return;
  if (parent) root->Transform().SetParent(nullptr, false);
  std::vector<SceneObject*> subtree;
  CollectSubtree(*root, subtree);
  ForgetPendingWithin(s, subtree);
  // Backwards through a parents-first list, so children go before their parent: root, a, a1, b is
  // freed as b, a1, a, root. Erasing the list entry deletes the object.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    s.objects.erase(SceneAccess::Entry(**it));
  }
}

// Whether code raised from inside the object's memory is still on the stack: a behaviour's callback, or an event or
// delegate held by the object calling out. Components come from the heap or, for behaviours, from their slots.
bool HasCallOnStack(const Object& object) {
  // Casting to void gives the start of the complete object, the address its allocator handed out;
  // a pointer to a base class might lie further in.
  const void* start = dynamic_cast<const void*>(&object);
  std::size_t bytes = 0;
  if (dynamic_cast<const Behaviour*>(&object)) bytes = BehaviourSlotBytes(start);
  // No size from the behaviour slots means the memory is taken as a heap block, whose usable size
  // the allocator reports.
  if (bytes == 0) bytes = malloc_usable_size(const_cast<void*>(start));
  return detail::RaisingWithin(start, bytes);
}

// Freeing a root takes its whole subtree along, so a call running in any object or component below
// it holds back the free as well.
bool HasCallOnStackBelow(Object& object) {
  auto* root = dynamic_cast<SceneObject*>(&object);
  if (!root) return HasCallOnStack(object);
  std::vector<SceneObject*> subtree;
  CollectSubtree(*root, subtree);
  for (SceneObject* o : subtree) {
    if (HasCallOnStack(*o)) return true;
    for (const auto& c : SceneAccess::Components(*o)) {
      if (HasCallOnStack(*c)) return true;
    }
  }
  return false;
}

}  // namespace

void SceneObject::DestroyImmediate(Object* object) {
  if (!object) return;
  Destroy(object);
  SceneState& s = GetSceneState();
  // Also finds an object that was destroyed earlier in the frame and still waits. It is absent
  // when, for instance, Destroy refused it as a transform.
  auto it = std::find(s.pendingFree.begin(), s.pendingFree.end(), object);
  if (it == s.pendingFree.end()) return;
  if (detail::tRaising != nullptr && HasCallOnStackBelow(*object)) {
    // Freed at the end of the frame, so that the running call returns into valid memory; it leaves its parent now,
    // as if freed.
    auto* root = dynamic_cast<SceneObject*>(object);
    if (root && root->Transform().Parent() && !root->Transform().Parent()->Owner().IsDestroyed()) {
      root->Transform().SetParent(nullptr, false);
    }
    return;
  }
  s.pendingFree.erase(it);
  FreeObject(s, object);
}

// ---- cloning ----

namespace {

// Copies the tree of objects and transforms without the other components. It records in `ids`
// which copy stands for which original, and in `pairs` each source with its copy, parents first.
void CloneInto(const SceneObject& source, SceneObject& copy, std::map<ObjectId, ObjectId>& ids,
               std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
  ids[source.Id()] = copy.Id();
  // Create has already made the copy's transform, so it is matched here; the component loop in
  // Clone passes over transforms.
  ids[source.Transform().Id()] = copy.Transform().Id();
  pairs.emplace_back(&source, &copy);
  copy.SetLayer(source.Layer());
  copy.SetTag(source.Tag());
  copy.SetStatic(source.IsStatic());
  for (Transform* child : source.Transform().Children()) {
    if (child->Owner().IsDestroyed()) continue;
    const SceneObject& childSource = child->Owner();
    SceneObject& childCopy = SceneObject::Create(childSource.Name(), &copy.Transform(),
                                                 child->IsUiRect() ? TransformKind::kUi : TransformKind::kPlain);
    CloneInto(childSource, childCopy, ids, pairs);
  }
}

}  // namespace

SceneObject& SceneObject::Clone(const SceneObject& source, platform::Transform* parent, std::string_view name) {
  if (source.IsDestroyed()) throw MissingObject("clone of a destroyed scene object " + source.Name());
  const std::string copyName = name.empty() ? source.Name() + "(Clone)" : std::string(name);
  // Made without the parent, which is set only after copying. If the parent lies inside the
  // source, a copy already hanging there would be met by the walk and cloned as part of its own
  // original.
  SceneObject& copy =
      Create(copyName, nullptr, source.Transform().IsUiRect() ? TransformKind::kUi : TransformKind::kPlain);
  // Built inactive, so that no behaviour wakes before every field is in place.
  copy.activeSelf_ = false;
  // activeSelf_ was written directly, without SetActive, so the cached answers have to be made
  // stale by hand.
  detail::HierarchyChanged();
  std::map<ObjectId, ObjectId> ids;
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  CloneInto(source, copy, ids, pairs);
  // Components are made first and filled afterwards, so that fields can name components of any copied object.
  auto copyComponents = [&] {
    std::vector<std::pair<const Component*, Component*>> components;
    for (auto& [from, to] : pairs) {
      components.emplace_back(&from->Transform(), &to->Transform());
      for (auto& c : from->components_) {
        if (c.get() == from->transform_ || c->IsDestroyed()) continue;
        const TypeInfo& type = c->GetType();
        if (!type.create) throw NotImplemented("component " + type.name + " cannot be cloned");
        std::unique_ptr<Object> made = type.create();
        auto* component = static_cast<Component*>(made.release());
        // Added without Attach and so without a Refresh; the activation at the end of Clone does
        // that for all components together.
        component->owner_ = to;
        to->components_.emplace_back(component);
        ++detail::g_componentsAdded;
        ids[c->Id()] = component->Id();
        components.emplace_back(c.get(), component);
      }
    }
    // An id inside the cloned tree becomes that of its copy, and any other stays. A field naming a
    // sibling in the tree names the copied sibling, while one naming an object outside still names
    // that same object.
    const RefRemap remap = [&ids](ObjectId id) {
      auto it = ids.find(id);
      return it == ids.end() ? id : it->second;
    };
    for (auto& [from, to] : components) {
      for (const FieldInfo* field : from->GetType().AllFields()) field->copy(from, to, remap);
      to->CopyFrom(*from);
      // Written directly, since SetEnabled would call Refresh while other fields are still being
      // filled.
      if (auto* b = dynamic_cast<Behaviour*>(to)) b->enabled_ = static_cast<const Behaviour*>(from)->enabled_;
    }
  };
  try {
    copyComponents();
  } catch (...) {
    // A half-made copy must not stay in the scene.
    DestroyImmediate(&copy);
    throw;
  }
  for (auto& [from, to] : pairs) to->activeSelf_ = from->activeSelf_;
  // The loop has just given the root its source's flag too. It is turned off again because
  // SetActive returns at once when the flag already matches, and no behaviour would wake.
  copy.activeSelf_ = false;
  detail::HierarchyChanged();
  if (parent) copy.Transform().SetParent(parent, false);
  // A copy of an inactive source stays inactive, and its behaviours hear nothing until it is
  // activated.
  const bool wantActive = source.activeSelf_;
  if (wantActive)
    copy.SetActive(true);
  else
    copy.RefreshHierarchy();
  return copy;
}

// ---- scenes ----

void Scene::Register(std::string name, Builder builder) {
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  // Registering a name again replaces its builder.
  r.builders[std::move(name)] = std::move(builder);
}

bool Scene::IsRegistered(std::string_view name) {
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  return r.builders.find(name) != r.builders.end();
}

void Scene::Load(std::string_view name, LoadSceneMode mode) {
  Builder builder;
  {
    auto& r = Registry();
    std::lock_guard lock(r.mutex);
    auto it = r.builders.find(name);
    if (it == r.builders.end()) throw MissingKey("no scene named " + std::string(name));
    builder = it->second;
  }
  SceneState& s = GetSceneState();
  if (!s.firstLoadHooksRun && !s.beforeFirstLoadHooksRun) {
    // Set before the hooks run, so that a hook which loads a scene itself does not start them
    // over.
    s.beforeFirstLoadHooksRun = true;
    std::vector<std::function<void()>> hooks;
    {
      auto& r = Registry();
      std::lock_guard lock(r.mutex);
      hooks = r.beforeFirstLoad;
    }
    for (auto& hook : hooks) Guarded("before first scene load", hook);
  }
  // An additive load changes the active name only when there is none yet.
  if (mode == LoadSceneMode::kSingle || s.activeName.empty()) {
    if (mode == LoadSceneMode::kSingle) {
      for (SceneObject* root : Roots()) {
        // The old objects are only marked here and may still be in the list while the builder
        // runs; Find and Roots pass over them.
        if (!root->persistent_) SceneObject::Destroy(root);
      }
    }
    s.activeName = std::string(name);
  }
  ++s.loadCount;
  // An error from the builder leaves from here, so Loaded is not raised and the after-first-load
  // hooks wait for the next load that gets through.
  if (builder) builder();
  s.loaded.Invoke(std::string(name));
  if (!s.firstLoadHooksRun) {
    s.firstLoadHooksRun = true;
    std::vector<std::function<void()>> hooks;
    {
      auto& r = Registry();
      std::lock_guard lock(r.mutex);
      hooks = r.afterFirstLoad;
    }
    for (auto& hook : hooks) Guarded("after first scene load", hook);
  }
}

std::shared_ptr<SceneLoad> Scene::LoadAsync(std::string_view name, LoadSceneMode mode) {
  // An unknown name fails here, at the caller, rather than later inside RunPendingLoads, where the
  // error would only be logged.
  if (!IsRegistered(name)) throw MissingKey("no scene named " + std::string(name));
  auto load = std::make_shared<SceneLoad>();
  load->name_ = std::string(name);
  load->mode_ = mode;
  GetSceneState().pendingLoads.push_back(load);
  return load;
}

void SceneAccess::RunPendingLoads() {
  SceneState& s = GetSceneState();
  if (s.pendingLoads.empty()) return;
  // Taken away first, so a load asked for by a builder or a completion callback waits for the next
  // call.
  auto loads = std::move(s.pendingLoads);
  s.pendingLoads.clear();
  for (auto& load : loads) {
    Guarded("scene load", [&] { Scene::Load(load->name_, load->mode_); });
    // Set after a failed load too, so that code waiting for it goes on; Guarded has already
    // reported the error.
    load->done_ = true;
    Guarded("scene load completion", [&] { load->completed_.Invoke(*load); });
  }
}

const std::string& Scene::ActiveName() { return GetSceneState().activeName; }
int Scene::LoadCount() { return GetSceneState().loadCount; }
Event<const std::string&>& Scene::Loaded() { return GetSceneState().loaded; }

void Scene::AddBeforeFirstLoadHook(std::function<void()> hook) {
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  r.beforeFirstLoad.push_back(std::move(hook));
}

void Scene::AddAfterFirstLoadHook(std::function<void()> hook) {
  auto& r = Registry();
  std::lock_guard lock(r.mutex);
  r.afterFirstLoad.push_back(std::move(hook));
}

// Returns a snapshot in creation order, so callers may create or destroy objects while they go
// through it.
std::vector<SceneObject*> Scene::Roots() {
  std::vector<SceneObject*> roots;
  for (auto& o : GetSceneState().objects) {
    if (!o->IsDestroyed() && !o->Transform().Parent()) roots.push_back(o.get());
  }
  return roots;
}

// Includes destroyed objects whose memory has not been freed yet.
std::size_t Scene::ObjectCount() { return GetSceneState().objects.size(); }

void Scene::EndOfFrame() {
  SceneState& s = GetSceneState();
  if (!s.delayed.empty()) {
    const double now = Time::SinceStart();
    // The ids are gathered first and destroyed afterwards, because a callback may call Destroy
    // with a delay and add to the list while it is being filtered.
    std::vector<ObjectId> due;
    std::erase_if(s.delayed, [&](const SceneState::DelayedDestroy& d) {
      if (d.at > now) return false;
      due.push_back(d.id);
      return true;
    });
    // An object that is gone by now resolves to null, which Destroy ignores.
    for (ObjectId id : due) SceneObject::Destroy(Object::Resolve(id));
  }
  // An object whose code is still on the stack (a callback that ran a frame of its own or cleared the scene) keeps
  // its memory until the end of a later frame.
  std::vector<Object*> kept;
  // Goes round again because a destructor may destroy further objects. Those held back are
  // collected in `kept` and return to the queue after the loop; put back at once, they would keep
  // it from ending.
  while (!s.pendingFree.empty()) {
    auto pending = std::move(s.pendingFree);
    s.pendingFree.clear();
    // Components before scene objects: a component's owner may be in the same list.
    std::stable_partition(pending.begin(), pending.end(),
                          [](Object* o) { return dynamic_cast<Component*>(o) != nullptr; });
    for (Object* o : pending) {
      if (detail::tRaising != nullptr && HasCallOnStackBelow(*o)) {
        kept.push_back(o);
      } else {
        FreeObject(s, o);
      }
    }
  }
  if (!kept.empty()) s.pendingFree = std::move(kept);
  // A walk still in progress (a callback ending a frame of its own) keeps its list as it is; the holes close at the
  // end of a later frame.
  if (s.runningHasHoles && s.walks == 0) {
    for (std::size_t list = 0; list < kPerFrameLists; ++list) {
      auto& running = s.running[list];
      // Closing holes moves behaviours, so their stored indices must follow: [A, null, B] becomes
      // [A, B] and B goes from 2 to 1. With the old index, RemoveRunning would not find B.
      std::erase(running, nullptr);
      for (std::size_t i = 0; i < running.size(); ++i) {
        SceneAccess::Index(*running[i], list) = static_cast<std::uint32_t>(i);
      }
    }
    s.runningHasHoles = false;
  }
}

void Scene::DestroyAll() {
  // Persistent objects go as well, unlike in a single-mode Load.
  for (SceneObject* root : Roots()) SceneObject::Destroy(root);
  EndOfFrame();
}

}  // namespace platform
