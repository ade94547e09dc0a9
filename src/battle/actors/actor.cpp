/*
 * An actor is a scene node with a model hung below it. The load functions make the node, and
 * TakeModel then fits the model and caches its animators and renderers for the animation and
 * colour calls. Plain placement calls move the node, while the internal and model variants move
 * the model inside it; an actor without an asset uses the node as both. Node and model are looked
 * up again in each call, so most calls made before loading or after unloading do nothing or return
 * a neutral value.
 */
#include "battle/actors/actor.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "battle/actors/actor_mgr.h"
#include "battle/actors/resource_cache.h"
#include "framework/resources/resource_mgr.h"
#include "framework/ui_roots/ui_mgr.h"
#include "framework/utils/hierarchy.h"
#include "framework/utils/numbers.h"
#include "identity/entrance/entrance.h"
#include "platform/scene/layers.h"

namespace HRX::Act {
namespace {

// The framework's UI manager finds an actor's node through this from the moment the library is loaded.
[[maybe_unused]] const bool gNodeLookupInstalled = [] {
  UIMgr::InstallActorNodeLookup([](Actor& actor) { return actor.Node(); });
  return true;
}();

constexpr const char* kFigureWords[] = {"Hero", "Enemy", "Soldier"};
constexpr float kMinDirectionLength = 1e-5f;
constexpr float kMinDirectionSquared = 1e-10f;
constexpr const char* kLookAtYaw = "LookAtYaw";
constexpr const char* kLookAtPitch = "LookAtPitch";
constexpr const char* kMaskColor = "_MaskColor";

// Matches case-sensitively anywhere in the name: "EnemyArcher" and "Red_Soldier-3" are figures,
// "hero" is not.
bool IsFigure(const std::string& name) {
  return std::any_of(std::begin(kFigureWords), std::end(kFigureWords),
                     [&](const char* word) { return name.find(word) != std::string::npos; });
}

// The components of T on the active objects of the hierarchy, the root included.
template <typename T>
std::vector<platform::Handle<T>> ActiveComponents(platform::SceneObject& root) {
  std::vector<platform::Handle<T>> out;
  for (T* component : root.GetComponentsInChildren<T>()) out.emplace_back(component);
  return out;
}

platform::Component* FindComponent(const platform::SceneObject* object, const platform::TypeInfo* type) {
  // The overloads that take a type name pass the result of TypeRegistry::Find straight in, so a
  // null type ends here as "no component".
  if (!object || !type) return nullptr;
  // The first match in the object's own order wins, and a component of a derived type counts as a
  // match. Components already destroyed but still listed are passed over.
  for (const auto& c : object->Components()) {
    if (!c->IsDestroyed() && c->GetType().IsA(*type)) return c.get();
  }
  return nullptr;
}

platform::Component* AddTo(platform::SceneObject* object, const platform::TypeInfo* type) {
  if (!object || !type) return nullptr;
  return &object->AddComponent(*type);
}

// fmod keeps the sign of its dividend, so -30 stays -30 and is lifted to 330, while 750 becomes
// 30.
float Positive360(float degrees) {
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

}  // namespace

// m_Self is the token that load callbacks hold weakly; it expires with the actor. SetEntityId is
// given the member Name because the parameter has been moved from by then.
Actor::Actor(std::string name) : Name(std::move(name)), m_Self(std::make_shared<Actor*>(this)) { SetEntityId(Name); }

// ---- Identity ----

void Actor::SetEntityId(const std::string& name) {
  if (name.empty()) return;
  // Without a dash, find returns npos and the whole name is taken. "1001-3" and "1001" both give
  // 1001.
  const std::string_view digits = std::string_view(name).substr(0, name.find('-'));
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The text must be a number to its last character: "12a-1" stops at the "a" and gives 0, as do
  // "Hero-2", a name starting with a dash and a number too large for 64 bits.
  m_EntityId = error == std::errc() && end == digits.data() + digits.size() ? id : 0;
}

platform::Bounds Actor::GetBounds() const { return platform::Bounds{{0, 0, 0}, {1.5f, 0, 1.5f}}; }

void Actor::OnShow() {
  if (onShown) onShown();
}
void Actor::OnHide() {
  if (onHidden) onHidden();
}
void Actor::OnZoomChange(float zoom) {
  if (onZoomChanged) onZoomChanged(zoom);
}

void Actor::OnInit(platform::SceneObject* obj) {
  // A null obj leaves the node under its present parent; onInitialized is called either way.
  if (platform::Transform* node = NodeTransform(); node && obj) node->SetParent(&obj->Transform(), true);
  if (onInitialized) onInitialized();
}

bool Actor::SetName(const std::string& newName) {
  if (newName == Name) return false;
  // The node is renamed along with the actor, but the entity id is not parsed again and keeps its
  // value.
  if (platform::SceneObject* node = Node()) node->SetName(newName);
  Name = newName;
  return true;
}

// ---- Loading ----

void Actor::MakeNode(platform::Transform* parent) {
  auto& node = platform::SceneObject::Create(Name, parent);
  m_ActorNode = &node;
  // Set together with m_ActorNode: OnAssetLoaded tests Node() and then uses transform without a
  // check of its own.
  transform = &node.Transform();
}

void Actor::Load(const std::string& assetPath, bool async, ResourceCache* resCache) {
  MakeNode(ActorMgr::ActorRoot());
  m_AssetPath = assetPath;
  // Says that the node exists, not that the model has arrived. An asynchronous load sets it before
  // completion, which lets Unload remove the node in the meantime.
  IsLoaded = true;
  if (assetPath.empty()) {
    // Without an asset the node doubles as the model, so Model() and the load handler still have
    // an object to work with. TakeModel is not run, so no animators or renderers are cached.
    m_GameObject = m_ActorNode;
    if (m_OnAssetLoadHandler) m_OnAssetLoadHandler(Node());
    return;
  }
  // The completion may come after the actor itself is gone: it names the actor only through its token.
  auto done = [self = std::weak_ptr<Actor*>(m_Self)](const std::string& path, platform::Object* obj,
                                                     platform::Component* com, const std::any& data) {
    const std::shared_ptr<Actor*> actor = self.lock();
    if (!actor) {
      // No actor is left to own the loaded instance, so it is destroyed instead of staying behind
      // in the scene.
      platform::SceneObject::Destroy(obj);
      return;
    }
    (*actor)->OnAssetLoaded(path, obj, com, data);
  };
  // All four paths end in OnAssetLoaded. The synchronous ones call it directly, since the actor is
  // certain to exist during its own call, and the asynchronous ones go through the token.
  if (resCache) {
    if (async) {
      resCache->LoadAsync<platform::SceneObject>(assetPath, done);
    } else {
      OnAssetLoaded(assetPath, resCache->Load<platform::SceneObject>(assetPath), nullptr, {});
    }
    return;
  }
  if (async) {
    ResourceMgr::LoadResourceAsync<platform::SceneObject>(assetPath, done, false);
  } else {
    OnAssetLoaded(assetPath, ResourceMgr::LoadResource<platform::SceneObject>(assetPath, false, true), nullptr, {});
  }
}

void Actor::LoadWithGameObject(platform::SceneObject* gameObject) {
  if (!platform::IsAlive(gameObject)) return;
  MakeNode(nullptr);
  // The node is put at the object's world position before the object goes under it, because
  // TakeModel later zeroes the object's local position. An object at (4, 0, 2) gets a node at (4,
  // 0, 2) and stays there; without this step it would jump to the node's first position. Its
  // rotation is not carried over: TakeModel sets that anew.
  transform->SetPosition(gameObject->Transform().Position());
  transform->SetParent(ActorMgr::ActorRoot(), true);
  gameObject->Transform().SetParent(transform, true);
  IsLoaded = true;
  // An empty path marks a model that came from no asset: ChangeDisplay then destroys it and Unload
  // does not hand it to the pool or a cache.
  m_AssetPath.clear();
  TakeModel(*gameObject);
}

void Actor::OnAssetLoaded(const std::string& path, platform::Object* obj, platform::Component* component,
                          const std::any& data) {
  // A failed load leaves the actor with its node but no model, and the load handler is not called.
  if (!platform::IsAlive(obj)) return;
  // The node can be gone when Unload ran while the load was pending; the late instance then has
  // nowhere to hang.
  if (!Node()) {
    platform::SceneObject::Destroy(obj);
    return;
  }
  auto* model = dynamic_cast<platform::SceneObject*>(obj);
  if (!model) return;
  model->Transform().SetParent(transform, false);
  TakeModel(*model);
}

void Actor::TakeModel(platform::SceneObject& model) {
  m_GameObject = &model;
  platform::Transform& t = model.Transform();
  // The tilt is chosen by the name of the model object, not by that of the actor.
  t.SetLocalRotation(IsFigure(model.Name()) ? platform::Euler(kFigureTilt, 0, 0) : platform::IdentityQuaternion());
  t.SetLocalPosition({0, 0, 0});
  // Activated before the components are gathered, because ActiveComponents sees active objects
  // only. A model that Unload switched off before giving it to a cache would otherwise come back
  // with empty lists.
  model.SetActive(true);
  m_Animator = model.GetComponent<platform::Animator>();
  m_Animators = ActiveComponents<platform::Animator>(model);
  m_Renderers = ActiveComponents<platform::Renderer>(model);
  // Called last, so the handler finds the model placed and the animators and renderers ready.
  if (m_OnAssetLoadHandler) m_OnAssetLoadHandler(&model);
}

void Actor::ChangeDisplay(const std::string& assetPath) {
  platform::SceneObject* model = Model();
  if (m_AssetPath.empty()) {
    // The node itself stood in for the model: it stays, and only a real model under it goes.
    if (model && model != Node()) platform::SceneObject::Destroy(model);
  } else if (model) {
    // Returned under the path it was loaded from, so this must come before m_AssetPath takes the
    // new one.
    ResourceMgr::UnloadToPool(m_AssetPath, model, 0, {});
  }
  // Dropped before the new load: if that fails, the actor must not go on driving a model that now
  // belongs to the pool.
  m_GameObject.Reset();
  m_Animator.Reset();
  m_Animators.clear();
  m_Renderers.clear();
  m_AssetPath = assetPath;
  OnAssetLoaded(assetPath, ResourceMgr::LoadResource<platform::SceneObject>(assetPath, false, true), nullptr, {});
}

void Actor::Unload(ResourceCache* resCache) {
  // A second call, or one before any load, does nothing.
  if (!IsLoaded) return;
  platform::SceneObject* model = Model();
  if (!resCache || m_AssetPath.empty()) {
    // Without a cache the model goes to the pool only if it came from an asset and Entrance asks
    // for resources to be released. Otherwise it stays below the node and is destroyed with it.
    if (!m_AssetPath.empty() && Entrance::IsReleaseRes() && model) ResourceMgr::UnloadToPool(m_AssetPath, model, 0, {});
  } else if (model) {
    model->SetActive(false);
    resCache->Unload(m_AssetPath, model);
  }
  // Comes after the hand-over, because destroying the node takes everything still below it along.
  platform::SceneObject::Destroy(Node());
  m_ActorNode.Reset();
  transform = nullptr;
  IsLoaded = false;
}

// ---- Placement ----

platform::Transform* Actor::NodeTransform() const {
  platform::SceneObject* node = Node();
  return node ? &node->Transform() : nullptr;
}

platform::Transform* Actor::ActorTransform() const {
  platform::SceneObject* model = Model();
  return model ? &model->Transform() : nullptr;
}

platform::Vector3 Actor::position() const {
  const platform::Transform* node = NodeTransform();
  // An actor without a node reads as standing at the origin, so a zero result does not prove that
  // it is placed there.
  return node ? node->Position() : platform::Vector3{0, 0, 0};
}
void Actor::SetPosition(platform::Vector3 pos) {
  if (platform::Transform* node = NodeTransform()) node->SetPosition(pos);
}
platform::Vector3 Actor::localPosition() const {
  const platform::Transform* node = NodeTransform();
  return node ? node->LocalPosition() : platform::Vector3{0, 0, 0};
}
void Actor::SetLocalPosition(platform::Vector3 pos) {
  if (platform::Transform* node = NodeTransform()) node->SetLocalPosition(pos);
}
platform::Vector3 Actor::internalPosition() const {
  const platform::Transform* model = ActorTransform();
  return model ? model->Position() : platform::Vector3{0, 0, 0};
}
void Actor::SetInternalPosition(platform::Vector3 pos) {
  if (platform::Transform* model = ActorTransform()) model->SetPosition(pos);
}
platform::Vector3 Actor::internalLocalPosition() const {
  const platform::Transform* model = ActorTransform();
  return model ? model->LocalPosition() : platform::Vector3{0, 0, 0};
}
void Actor::SetInternalLocalPosition(platform::Vector3 pos) {
  if (platform::Transform* model = ActorTransform()) model->SetLocalPosition(pos);
}
// Shifts the model inside its node, so position() does not change, unless the node itself serves
// as the model.
void Actor::SetPositionOffset(platform::Vector3 offset) { SetInternalLocalPosition(offset); }

platform::Vector3 Actor::LocalScale() const {
  const platform::Transform* node = NodeTransform();
  return node ? node->LocalScale() : platform::Vector3{0, 0, 0};
}
void Actor::SetLocalScale(platform::Vector3 scale) {
  if (platform::Transform* node = NodeTransform()) node->SetLocalScale(scale);
}
// The second argument has no effect.
void Actor::SetScale(platform::Vector3 scale, bool) { SetLocalScale(scale); }
platform::Vector3 Actor::ModelLocalScale() const {
  const platform::Transform* model = ActorTransform();
  // Without a model the scale reads as one, whereas LocalScale reads as zero without a node.
  return model ? model->LocalScale() : platform::Vector3{1, 1, 1};
}
void Actor::SetModelLocalScale(platform::Vector3 scale) {
  if (platform::Transform* model = ActorTransform()) model->SetLocalScale(scale);
}

platform::Quaternion Actor::GetRotation() const {
  const platform::Transform* node = NodeTransform();
  return node ? node->LocalRotation() : platform::IdentityQuaternion();
}
void Actor::SetRotation(platform::Quaternion rotation) {
  if (platform::Transform* node = NodeTransform()) node->SetLocalRotation(rotation);
}

void Actor::SetDirection(platform::Vector3 direction) {
  platform::Transform* node = NodeTransform();
  if (!node) return;
  const float length = glm::length(direction);
  // A direction no longer than 1e-5 becomes the zero vector, whose dot product 0 fails the next
  // test, so the node keeps its rotation. (0, 0, 3) becomes (0, 0, 1) and passes.
  const platform::Vector3 unit = length > kMinDirectionLength ? direction / length : platform::Vector3{0, 0, 0};
  if (glm::dot(unit, unit) < kMinDirectionSquared) return;
  node->SetLocalRotation(platform::LookRotation(unit));
}

// Both points are taken in the parent's space, matching the local rotation that SetDirection
// writes: from local (1, 0, 1) to (1, 0, 5) the direction is (0, 0, 4).
void Actor::SetRotationLookAt(platform::Vector3 pos) { SetDirection(pos - localPosition()); }

void Actor::LookAt(platform::Vector3 targetPosition) {
  if (platform::Transform* node = NodeTransform()) node->LookAt(targetPosition);
}

void Actor::SetParent(platform::Transform* parent, bool worldPositionStays) {
  if (platform::Transform* node = NodeTransform()) node->SetParent(parent, worldPositionStays);
}

platform::Transform* Actor::FindTransformInChild(std::string_view name) const {
  platform::Transform* model = ActorTransform();
  // The search starts at the model, so objects attached beside it directly under the node are not
  // found.
  return model ? Hierarchy::FindTransformInChild(model, name) : nullptr;
}

void Actor::SetActive(bool isActive) {
  platform::SceneObject* node = Node();
  if (node && node->ActiveSelf() != isActive) node->SetActive(isActive);
}

bool Actor::IsActive() const {
  platform::SceneObject* model = Model();
  // Reads the model's own flag, the one SetGameObjectActive writes. SetActive switches the node,
  // so with a separate model this result does not follow it.
  return model && model->ActiveSelf();
}

void Actor::SetGameObjectActive(bool active) {
  if (platform::SceneObject* model = Model()) model->SetActive(active);
}

// ---- Components ----

platform::Component* Actor::AddComponent(const platform::TypeInfo& type) { return AddTo(Node(), &type); }
platform::Component* Actor::AddComponent(std::string_view typeName) {
  return AddTo(Node(), platform::TypeRegistry::Find(typeName));
}
platform::Component* Actor::GetComponent(const platform::TypeInfo& type) const { return FindComponent(Node(), &type); }
platform::Component* Actor::GetComponent(std::string_view typeName) const {
  return FindComponent(Node(), platform::TypeRegistry::Find(typeName));
}
platform::Component* Actor::AddGameObjectComponent(const platform::TypeInfo& type) { return AddTo(Model(), &type); }
platform::Component* Actor::AddGameObjectComponent(std::string_view typeName) {
  return AddTo(Model(), platform::TypeRegistry::Find(typeName));
}
platform::Component* Actor::GetGameObjectComponent(const platform::TypeInfo& type) const {
  return FindComponent(Model(), &type);
}
platform::Component* Actor::GetGameObjectComponent(std::string_view typeName) const {
  return FindComponent(Model(), platform::TypeRegistry::Find(typeName));
}

// ---- Pointer listeners ----

EventTriggerListener* Actor::Listener(bool tryModel) {
  // A listener once found is kept, even one that an earlier call with tryModel found on the model.
  if (EventTriggerListener* held = m_EventTriggerListener.Get()) return held;
  EventTriggerListener* found = nullptr;
  if (platform::SceneObject* node = Node()) found = node->GetComponent<EventTriggerListener>();
  if (!found && tryModel) {
    if (platform::SceneObject* model = Model()) found = model->GetComponent<EventTriggerListener>();
  }
  // A miss stores null, so the next call searches again and picks up a listener added since.
  m_EventTriggerListener = found;
  return found;
}

void Actor::AddListener(std::string_view eventType, UIEventHandler handler) {
  if (EventTriggerListener* listener = Listener(false)) listener->AddListener(eventType, std::move(handler));
}

void Actor::AddListener(EventTriggerType eventType, UIEventHandler handler) {
  if (EventTriggerListener* listener = Listener(false)) listener->AddListener(eventType, std::move(handler), false);
}

void Actor::AddListener(EventTriggerType eventType, UIEventHandler handler, bool unique) {
  // Must be read before Listener fills the handle; afterwards it would be false whenever a
  // listener was found, and the removal below would not run.
  const bool lookingUp = !m_EventTriggerListener;
  EventTriggerListener* listener = Listener(true);
  if (!listener) return;
  if (lookingUp && unique) listener->RemoveListener(eventType, {});
  listener->AddListener(eventType, std::move(handler), false);
}

void Actor::RemoveListener(std::string_view eventType, const UIEventHandler& handler) {
  // Works on the held listener without searching: if no listener has been looked up yet, there is
  // nothing to remove.
  if (EventTriggerListener* listener = m_EventTriggerListener.Get()) listener->RemoveListener(eventType, handler);
}

void Actor::RemoveListener(EventTriggerType eventType, const UIEventHandler& handler) {
  if (EventTriggerListener* listener = m_EventTriggerListener.Get()) listener->RemoveListener(eventType, handler);
}

void Actor::SetEventTriggerListenerEnable(bool enable) {
  if (EventTriggerListener* listener = m_EventTriggerListener.Get()) listener->SetEnabled(enable);
}

// ---- Animation ----

void Actor::PlayAnimation(platform::Animator* animator, const std::string& animationName, SpeedControlType speedType,
                          float t, float atd) {
  // Entries of the copied animator list may have been destroyed by the time they are reached.
  if (!platform::IsAlive(animator)) return;
  animator->CrossFade(animationName, atd, 0, t);
  // Remembered so that SetSpeedFactor can tell whether a later factor concerns the animation now
  // playing.
  m_SpeedControlType = speedType;
  // The two factors multiply: 1.5 for the type and 2 for the show time play at speed 3.
  animator->speed = m_TimeScaleMap[speedType] * m_TimeScaleMap[SpeedControlType::SCT_SHOW_TIME];
}

void Actor::SetAnimation(const std::string& aniName, SpeedControlType speedType, float t, float atd) {
  PlayAnimation(m_Animator.Get(), aniName, speedType, t, atd);
  // Copied: a state change may call out, and the list must stay whole while it is walked.
  const std::vector<platform::Handle<platform::Animator>> animators = m_Animators;
  for (const auto& animator : animators) PlayAnimation(animator.Get(), aniName, speedType, t, atd);
}

void Actor::SetSpeedFactor(SpeedControlType type, float speedFactor) {
  platform::Animator* animator = m_Animator.Get();
  // Without an animator the factor is not stored either, so it has to be set after the model has
  // arrived.
  if (!animator) return;
  m_TimeScaleMap[type] = speedFactor;
  // A factor of another type is just stored and applies once PlayAnimation runs with that type.
  // For the playing type, a factor of 0.5 with a show-time factor of 2 gives speed 1 at once. Only
  // the model's main animator is changed here.
  if (type == SpeedControlType::SCT_CONSTANT || type == m_SpeedControlType) {
    animator->speed = m_TimeScaleMap[SpeedControlType::SCT_SHOW_TIME] * speedFactor;
  }
}

void Actor::PauseAnimation() {
  if (platform::Animator* animator = m_Animator.Get()) animator->speed = 0;
}

void Actor::ResumeAnimation() {
  if (platform::Animator* animator = m_Animator.Get()) animator->speed = 1;
}

bool Actor::IsPlayingAnimation(std::string_view aniName) const {
  const platform::Animator* animator = m_Animator.Get();
  if (!animator) return false;
  // During a cross-fade the requested state is still the next one, so testing the current state
  // alone would report the animation as not playing until the blend ends.
  return animator->GetCurrentAnimatorStateInfo(0).IsName(aniName) ||
         animator->GetNextAnimatorStateInfo(0).IsName(aniName);
}

float Actor::GetCurrentNormalizedTime() const {
  const platform::Animator* animator = m_Animator.Get();
  return animator ? animator->GetCurrentAnimatorStateInfo(0).normalizedTime : 0;
}

std::vector<std::string> Actor::GetAnimationNames() const {
  const platform::Animator* animator = m_Animator.Get();
  if (!animator) return {};
  std::vector<std::string> names;
  // A missing clip adds an empty name, which keeps the positions in step with the animator's clip
  // list.
  for (const auto& clip : animator->animationClips()) names.push_back(clip ? clip->Name() : std::string());
  return names;
}

std::vector<std::string> Actor::GetAllAnimationStateNames() const {
  std::vector<std::string> names;
  for (std::string& name : GetAnimationNames()) {
    // Keeps the order of first appearance: Idle, Run, Idle gives Idle, Run. The name is moved only
    // after the search has finished with it.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

bool Actor::HasState(std::string_view aimName) const {
  const platform::Animator* animator = m_Animator.Get();
  return animator && animator->HasState(0, platform::Animator::StringToHash(aimName));
}

float Actor::GetAnimatorValue(std::string_view name) const {
  const platform::Animator* animator = m_Animator.Get();
  return animator ? animator->GetFloat(name) : 0;
}

void Actor::SetAnimatorValue(std::string_view name, float value) {
  platform::Animator* animator = m_Animator.Get();
  // A value for an inactive or disabled animator is dropped, not kept for later.
  if (animator && animator->IsActiveAndEnabled()) animator->SetFloat(name, value);
}

// ---- Look-at ----

void Actor::SetLookAtPosition(platform::Vector3 lookAtPosition) {
  // Stored before the model is tested, so the point is remembered even when nothing can turn
  // towards it yet.
  CurrentLookAtPosition = lookAtPosition;
  const platform::Transform* model = ActorTransform();
  if (!model) return;
  const platform::Vector3 toPoint = lookAtPosition - model->Position();
  const platform::Vector3 wanted = platform::EulerAngles(platform::LookRotation(toPoint));
  const platform::Vector3 now = model->EulerAnglesWorld();
  // Angles are relative to where the model faces now. A wanted yaw of -30 is first turned into
  // 330, so with the model at 300 the difference passed on is 30 rather than -330.
  const float yaw = Numbers::SimplifyDegree_360(Positive360(wanted.y) - now.y);
  const float pitch = Numbers::SimplifyDegree_90(Positive360(wanted.x) - now.x);
  SetLookAtPosition(yaw, pitch);
}

void Actor::SetLookAtPosition(float yaw, float pitch) {
  const platform::Animator* animator = m_Animator.Get();
  // An animator with a single layer gets no look-at values.
  if (!animator || animator->layerCount() <= 1) return;
  SetAnimatorValue(kLookAtYaw, yaw);
  SetAnimatorValue(kLookAtPitch, pitch);
}

// ---- Appearance ----

void Actor::SetColor(std::string_view name, platform::Color color) {
  // Walks the list cached by TakeModel, so renderers added to the model later are not coloured by
  // this overload.
  for (const auto& handle : m_Renderers) {
    platform::Renderer* renderer = handle.Get();
    if (!renderer) continue;
    // The renderer's block is read first so that values already set on it are written back
    // together with the new colour.
    renderer->GetPropertyBlock(m_MatBlock);
    m_MatBlock.SetColor(name, color);
    renderer->SetPropertyBlock(m_MatBlock);
  }
}

void Actor::SetColor(platform::Color color) {
  platform::SceneObject* node = Node();
  if (!node) return;
  // Searched afresh from the node, so this overload also reaches renderers attached after loading
  // or beside the model.
  for (platform::Renderer* renderer : node->GetComponentsInChildren<platform::Renderer>()) {
    platform::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    block.SetColor(kMaskColor, color);
    renderer->SetPropertyBlock(block);
  }
}

void Actor::SetLayer(std::string_view layerName) {
  platform::SceneObject* model = Model();
  if (!model) return;
  const int layer = platform::Layers::NameToLayer(layerName);
  // A negative index means the layer name is unknown; the objects then keep their layers.
  if (layer < 0) return;
  std::vector<platform::SceneObject*> pending{model};
  while (!pending.empty()) {
    platform::SceneObject* object = pending.back();
    pending.pop_back();
    // An inactive object is skipped together with everything below it, because its children are
    // not queued. Those objects keep their old layer even if they are activated later.
    if (!object->ActiveInHierarchy()) continue;
    object->SetLayer(layer);
    for (platform::Transform* child : object->Transform().Children()) pending.push_back(&child->Owner());
  }
}

}  // namespace HRX::Act
