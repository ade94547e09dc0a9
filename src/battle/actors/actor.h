// One named participant of the battle presentation: a node object that acts move, turn and scale, parent of the
// actor's model, one instance loaded by asset path (or an adopted scene object). The actor controls the model's
// animators (speed factors per speed-control type, a look-at hook), its colours, render layer, pointer listeners and
// components. Operations that need the node or the model do nothing, and getters answer zero, null or false, while
// that object is missing (before an asynchronous model has arrived, after unloading). Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/event.h"
#include "platform/math/shapes.h"
#include "platform/render/material_property_block.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"
#include "toolkit/battle_base/battle_types.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace platform {
class AudioSource;
}  // namespace platform

namespace HRX::Act {

class ResourceCache;

class Actor {
 public:
  using LoadHandler = std::function<void(platform::SceneObject*)>;

  // Tilt of models whose object names mark them as battle figures, in degrees about X.
  static constexpr float kFigureTilt = 45;
  // The cross-fade of PlayAnimation(name), as a fraction of the state left.
  static constexpr float kDefaultFade = 0.05f;

  explicit Actor(std::string name);
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  // ---- Identity and the map's entity hooks ----

  // The digits before the first "-" (the whole name without one) as the entity id; 0 when they do not parse.
  // Nothing for an empty name.
  void SetEntityId(const std::string& name);
  std::int64_t EntityId() const { return m_EntityId; }
  std::int64_t GetEntityID() const { return m_EntityId; }
  void SetEntityIgnored(bool ignored) { m_IgnoredEntity = ignored; }
  bool IgnoreViewport() const { return m_IgnoredEntity; }
  bool IsDynamicEntity() const { return true; }
  bool IsLocalBounds() const { return true; }
  // Size 3 by 0 by 3 around the origin.
  platform::Bounds GetBounds() const;
  // Always empty: the entity is not the model's asset.
  std::string GetAssetPath() const { return {}; }
  void OnShow();
  void OnHide();
  void OnZoomChange(float zoom);
  // The node becomes a child of `obj` (keeping its world placement), then onInitialized runs.
  void OnInit(platform::SceneObject* obj);
  // False for the current name; else the node and Name take the new one. The registry's RenameActor keeps its key
  // in step.
  bool SetName(const std::string& newName);

  // ---- Loading ----

  // Makes the node (under the actor root, see ActorMgr) and loads the model: through the cache when one is given,
  // else through the resource manager; asynchronously the model arrives in a later frame. With an empty path the
  // node is the model.
  void Load(const std::string& assetPath, bool async, ResourceCache* resCache);
  // Makes the node at the object's world position and adopts the object as the model.
  void LoadWithGameObject(platform::SceneObject* gameObject);
  // The completion of a model load; only `obj` is read. A model that arrives after unloading is destroyed.
  void OnAssetLoaded(const std::string& path, platform::Object* obj, platform::Component* component,
                     const std::any& data);
  // Replaces the model by a new instance of another asset, loaded synchronously.
  void ChangeDisplay(const std::string& assetPath);
  // Gives the model back (to the cache, the resource manager's pool, or the node's destruction) and destroys the
  // node. Nothing while not loaded.
  void Unload(ResourceCache* resCache);
  void SetAssetLoadHandler(LoadHandler handler) { m_OnAssetLoadHandler = std::move(handler); }

  // ---- Placement: the node unless the model is named ----

  platform::Vector3 position() const;
  platform::Vector3 localPosition() const;
  void SetLocalPosition(platform::Vector3 pos);
  platform::Vector3 internalPosition() const;
  void SetInternalPosition(platform::Vector3 pos);
  platform::Vector3 internalLocalPosition() const;
  void SetInternalLocalPosition(platform::Vector3 pos);
  platform::Vector3 LocalScale() const;
  void SetLocalScale(platform::Vector3 scale);
  // (1, 1, 1) without a model.
  platform::Vector3 ModelLocalScale() const;
  void SetModelLocalScale(platform::Vector3 scale);
  platform::Vector3 GetPosition() const { return position(); }
  void SetPosition(platform::Vector3 pos);
  // The model's local position inside the node.
  void SetPositionOffset(platform::Vector3 offset);
  platform::Quaternion GetRotation() const;
  void SetRotation(platform::Quaternion rotation);
  // Turns the node to look along the direction (world up); a direction shorter than 1e-5 changes nothing.
  void SetDirection(platform::Vector3 direction);
  void SetRotationLookAt(platform::Vector3 pos);
  void LookAt(platform::Vector3 targetPosition);
  platform::Vector3 GetScale() const { return LocalScale(); }
  // `ignoreModelScale` has no effect.
  void SetScale(platform::Vector3 scale, bool ignoreModelScale = false);
  void SetParent(platform::Transform* parent, bool worldPositionStays);
  platform::SceneObject* ActorNode() const { return m_ActorNode.Get(); }
  platform::SceneObject* Node() const { return ActorNode(); }
  platform::SceneObject* Model() const { return m_GameObject.Get(); }
  // The model's transform; null without a model.
  platform::Transform* ActorTransform() const;
  platform::Transform* FindTransformInChild(std::string_view name) const;
  void SetActive(bool isActive);
  // The model's own active state.
  bool IsActive() const;
  void SetGameObjectActive(bool active);

  // ---- Components ----

  // By type or type name: the adding forms always add, the getting forms give the existing one; null for a name
  // that names no type, and when the object (node or model) is missing.
  platform::Component* AddComponent(const platform::TypeInfo& type);
  platform::Component* AddComponent(std::string_view typeName);
  platform::Component* GetComponent(const platform::TypeInfo& type) const;
  platform::Component* GetComponent(std::string_view typeName) const;
  platform::Component* AddGameObjectComponent(const platform::TypeInfo& type);
  platform::Component* AddGameObjectComponent(std::string_view typeName);
  platform::Component* GetGameObjectComponent(const platform::TypeInfo& type) const;
  platform::Component* GetGameObjectComponent(std::string_view typeName) const;

  // The node's component of type T, added when it has none.
  template <typename T>
  T* AddComponent() {
    platform::SceneObject* node = Node();
    if (!node) return nullptr;
    if (T* existing = node->GetComponent<T>()) return existing;
    return &node->AddComponent<T>();
  }
  template <typename T>
  T* GetComponent() const {
    platform::SceneObject* node = Node();
    return node ? node->GetComponent<T>() : nullptr;
  }
  template <typename T>
  T* CheckComponent() {
    if (T* existing = GetComponent<T>()) return existing;
    return AddComponent<T>();
  }
  template <typename T>
  T* GetComponentInChildren() const {
    platform::SceneObject* node = Node();
    return node ? node->GetComponentInChildren<T>() : nullptr;
  }
  // Always adds to the model.
  template <typename T>
  T* AddGameObjectComponent() {
    platform::SceneObject* model = Model();
    return model ? &model->AddComponent<T>() : nullptr;
  }
  template <typename T>
  T* GetGameObjectComponent() const {
    platform::SceneObject* model = Model();
    return model ? model->GetComponent<T>() : nullptr;
  }
  template <typename T>
  T* CheckGameObjectComponent() {
    if (T* existing = GetGameObjectComponent<T>()) return existing;
    return AddGameObjectComponent<T>();
  }

  // ---- Pointer listeners ----

  // The first call looks up the node's listener and holds it; nothing without one.
  void AddListener(std::string_view eventType, UIEventHandler handler);
  void AddListener(EventTriggerType eventType, UIEventHandler handler);
  // The look-up tries the node's listener, then the model's; with `unique`, the call that finds it first removes
  // every handler of the event type.
  void AddListener(EventTriggerType eventType, UIEventHandler handler, bool unique);
  void RemoveListener(std::string_view eventType, const UIEventHandler& handler);
  void RemoveListener(EventTriggerType eventType, const UIEventHandler& handler);
  void RemoveAllListener(EventTriggerType eventType) { RemoveListener(eventType, {}); }
  void SetEventTriggerListenerEnable(bool enable);

  // ---- Animation ----

  // Cross-fades the animator on its base layer into the state over `atd` of the state left, the state starting at
  // normalised time `t`; the animator's speed becomes factor[speedType] x factor[show time].
  void PlayAnimation(platform::Animator* animator, const std::string& animationName, SpeedControlType speedType,
                     float t, float atd);
  // PlayAnimation on the model's animator, then on every animator of the model (the model's own among them).
  void SetAnimation(const std::string& aniName, SpeedControlType speedType, float t, float atd);
  void PlayAnimation(const std::string& name) { SetAnimation(name, SpeedControlType::SCT_CONSTANT, 0, kDefaultFade); }
  // Without an animator nothing, not even the factor is kept. The model animator's speed changes at once only for
  // the constant factor or the type of the animation playing.
  void SetSpeedFactor(SpeedControlType type, float speedFactor);
  const std::map<SpeedControlType, float>& TimeScaleMap() const { return m_TimeScaleMap; }
  void SetTimeScaleMap(std::map<SpeedControlType, float> map) { m_TimeScaleMap = std::move(map); }
  SpeedControlType CurrentSpeedControlType() const { return m_SpeedControlType; }
  void PauseAnimation();
  void ResumeAnimation();
  // The state is the base layer's current one or the one it fades into.
  bool IsPlayingAnimation(std::string_view aniName) const;
  float GetCurrentNormalizedTime() const;
  // The clip names of the animator in its order, duplicates kept.
  std::vector<std::string> GetAnimationNames() const;
  // The same without duplicates, first occurrence first.
  std::vector<std::string> GetAllAnimationStateNames() const;
  bool HasState(std::string_view aimName) const;
  float GetAnimatorValue(std::string_view name) const;
  // Only while the animator is active and enabled.
  void SetAnimatorValue(std::string_view name, float value);
  platform::Animator* ModelAnimator() const { return m_Animator.Get(); }

  // ---- Look-at ----

  // Keeps the point and hands the animator the yaw and pitch from the model to it.
  void SetLookAtPosition(platform::Vector3 lookAtPosition);
  // Sets "LookAtYaw" and "LookAtPitch" when the animator has more than one layer.
  void SetLookAtPosition(float yaw, float pitch);

  // ---- Appearance ----

  // The colour property `name` in the property block of every renderer of the model.
  void SetColor(std::string_view name, platform::Color color);
  // "_MaskColor" of every active renderer under the node.
  void SetColor(platform::Color color);
  // Every active object of the model, the model included, to the named render layer.
  void SetLayer(std::string_view layerName);

  platform::AudioSource* ActorAudioSource() const { return nullptr; }

  std::string Name;
  bool IsLoaded = false;
  platform::Vector3 CurrentLookAtPosition{0, 0, 0};
  platform::Transform* transform = nullptr;  // the node's, recorded when it is made
  float BodyRadius = 2.5f;
  platform::Color m_OutLineColor{0, 0, 0, 0};  // kept for callers
  std::function<void()> onShown;
  std::function<void()> onHidden;
  std::function<void()> onInitialized;
  std::function<void(float)> onZoomChanged;

 private:
  friend struct ActorAccess;

  void MakeNode(platform::Transform* parent);
  // Steps of a model's arrival shared by loading and adopting: tilt, place, activate, collect, tell.
  void TakeModel(platform::SceneObject& model);
  EventTriggerListener* Listener(bool tryModel);
  platform::Transform* NodeTransform() const;

  platform::Handle<platform::SceneObject> m_ActorNode;
  platform::Handle<platform::SceneObject> m_GameObject;
  platform::Handle<platform::Animator> m_Animator;
  std::vector<platform::Handle<platform::Animator>> m_Animators;
  SpeedControlType m_SpeedControlType = SpeedControlType::SCT_CONSTANT;
  std::vector<platform::Handle<platform::Renderer>> m_Renderers;
  platform::Handle<EventTriggerListener> m_EventTriggerListener;
  std::map<SpeedControlType, float> m_TimeScaleMap{{SpeedControlType::SCT_CONSTANT, 1},
                                                   {SpeedControlType::SCT_SHOW_TIME, 1}};
  std::int64_t m_EntityId = 0;
  bool m_IgnoredEntity = true;
  LoadHandler m_OnAssetLoadHandler;
  std::string m_AssetPath;
  platform::MaterialPropertyBlock m_MatBlock;
  // What a load completion holds instead of the actor, which may be gone by the time it runs.
  std::shared_ptr<Actor*> m_Self;
};

}  // namespace HRX::Act
