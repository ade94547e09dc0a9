// Scene objects, their transforms and the components and behaviours they carry.
//
// The scene owns every scene object; a scene object owns its components. A scene object always has a Transform (a
// UiRect for UI objects) as its first component. Destroy() marks at once and frees at the end of the frame;
// behaviours hear OnDisable and OnDestroy when they are destroyed. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/contact.h"
#include "platform/scene/object.h"

namespace platform {

class SceneObject;
class Transform;
class Behaviour;
class RenderTexture;
struct AnimationEvent;
struct ControllerColliderHit;

// The per-frame callbacks, as bits of a mask; the frame loop walks each only over behaviours that override it. The
// same mask tells the renderer which behaviours rework their camera's picture (kOnRenderImage).
enum PerFrameCallback : std::uint8_t { kOnFixedStep = 1, kOnFrame = 2, kOnLateFrame = 4, kOnRenderImage = 8 };
inline constexpr std::size_t kPerFrameLists = 3;

namespace detail {
// Counts changes of any object's own active flag or parent; cached hierarchy activity older than the count is stale.
void HierarchyChanged();
// Counts changes of any transform; a transform keeps the count of its last change and of its flag's last clearing.
extern std::uint64_t g_transformChanges;
// Set by the base OnAnimatorMove, so that an animator calling the moment learns whether the behaviour implements it.
extern thread_local bool g_animatorMoveNotImplemented;
// Behaviour is complete only where this is used; B keeps the name dependent until then.
template <typename T, typename B = Behaviour>
constexpr std::uint8_t PerFrameCallbacksOf() {
  return B::template PerFrameCallbacksOf<T>();
}
}  // namespace detail

template <typename T>
struct TypeFacts<T, std::enable_if_t<std::is_base_of_v<Behaviour, T>>> {
  static constexpr std::uint8_t kPerFrameCallbacks = detail::PerFrameCallbacksOf<T>();
};

// Anything a scene object carries.
class Component : public Object {
  HRX_OBJECT(Component, Object, "platform::Component")

 public:
  SceneObject& Owner() const { return *owner_; }
  Handle<SceneObject> OwnerHandle() const;
  inline platform::Transform& Transform() const;
  // Shorthands for the owner's.
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* AddComponent() const;

  // Called on a clone after its fields were copied and before it is attached; components with state that the
  // described fields do not cover copy it here.
  virtual void CopyFrom(const Component& source) {}

 protected:
  Component() = default;
  SceneObject* owner_ = nullptr;

 private:
  friend class SceneObject;
  friend class Scene;
};

// A component with a life cycle driven by the frame loop. Callbacks run while the behaviour is enabled and its scene
// object is active in the hierarchy; OnFirstFrame once, before the first OnFrame or OnFixedStep.
class Behaviour : public Component {
  HRX_OBJECT(Behaviour, Component, "platform::Behaviour")

 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // Whether its type overrides OnRenderImage (as its registered description says; false for a type that is not
  // described itself).
  bool RendersImage() const;

  // Behaviours made one after another lie side by side, so that the frame loop walks them as one stream.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

  // The per-frame callbacks that T overrides, worked out here where the base's own callbacks are visible: a
  // callback named through T that is still the base's is not overridden; one that T hides is.
  template <typename T>
  static constexpr std::uint8_t PerFrameCallbacksOf() {
    std::uint8_t mask = 0;
    if constexpr (requires { &T::OnFixedStep; }) {
      if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>) mask |= kOnFixedStep;
    } else {
      mask |= kOnFixedStep;
    }
    if constexpr (requires { &T::OnFrame; }) {
      if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) mask |= kOnFrame;
    } else {
      mask |= kOnFrame;
    }
    if constexpr (requires { &T::OnLateFrame; }) {
      if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>) mask |= kOnLateFrame;
    } else {
      mask |= kOnLateFrame;
    }
    if constexpr (requires { &T::OnRenderImage; }) {
      if constexpr (!std::is_same_v<decltype(&T::OnRenderImage), void (Behaviour::*)(RenderTexture&, RenderTexture*)>) {
        mask |= kOnRenderImage;
      }
    } else {
      mask |= kOnRenderImage;
    }
    return mask;
  }

  // Contact moments, raised by the physics libraries on the behaviours of both objects: `other` is the other
  // collider of a trigger contact; a collision comes with its record.
  virtual void OnTriggerEnter(Component& other) {}
  virtual void OnTriggerExit(Component& other) {}
  virtual void OnTriggerEnter2D(Component& other) {}
  virtual void OnTriggerExit2D(Component& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnCollisionEnter2D(const Collision& collision) {}
  virtual void OnCollisionExit2D(const Collision& collision) {}
  // Each physics step while the contact lasts, after the step in which it began.
  virtual void OnTriggerStay(Component& other) {}
  virtual void OnTriggerStay2D(Component& other) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionStay2D(const Collision& collision) {}
  // A joint of the object gave way under more than its break force; the joint goes after the call.
  virtual void OnJointBreak(float breakForce) {}
  virtual void OnJointBreak2D(Component& joint) {}
  // The character body of the object hit a collider while it moved.
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) {}
  // A particle of a particle system with collisions on hit a collider of this object (on the collider's side the
  // system's object is `other`; on the system's side the hit object); a system's trigger volumes saw particles enter,
  // stay or leave.
  virtual void OnParticleCollision(SceneObject& other) {}
  virtual void OnParticleTrigger() {}

  // Animator moments, raised by the animator on its own object: the root-motion moment of each frame, the
  // inverse-kinematics pass of each layer with IK on, and an event of a clip it plays.
  virtual void OnAnimatorMove() { detail::g_animatorMoveNotImplemented = true; }
  virtual void OnAnimatorIK(int layerIndex) {}
  virtual void OnAnimationEvent(const AnimationEvent& event) {}

  // Application moments: focus gained or lost, paused or resumed (sent to the background and back), and quitting
  // (once per behaviour).
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // Pointer moments on the object's colliders, from the mouse or the first touch: pressed on it, dragged after a
  // press on it, released after a press on it (and UpAsButton when released over the same collider), and the pointer
  // entering, staying over (each frame) and leaving it.
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseOver() {}
  virtual void OnMouseExit() {}

  // Render moments. On a camera's object: before and after the camera renders, and its post-processing moment (the
  // behaviour draws `source` into `destination`, null for the camera's own target; see platform::ImageEffect). On a
  // renderer's object: before a camera renders it, and after a camera has rendered the scene; it became visible to
  // some camera, or to none.
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
  virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) {}
  virtual void OnWillRenderObject() {}
  virtual void OnRenderObject() {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

 protected:
  Behaviour() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  friend class FrameLoop;
  friend struct SceneAccess;

  // Few bytes, so that a small behaviour's own fields share a cache line with these and the frame loop reads one line
  // of it a frame; its places in the per-frame lists are kept by the scene, by object slot.
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;  // enabled and in the frame lists
  bool started_ = false;
  bool ending_ = false;  // OnDestroy has been called or is running
  bool callbacksKnown_ = false;
  std::uint8_t callbacks_ = 0xFF;  // the per-frame lists it joins while running
};

class Transform : public Component {
  HRX_OBJECT(Transform, Component, "platform::Transform")

 public:
  Transform() = default;

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    if (p != localPosition_) Touch();
    localPosition_ = p;
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    if (q != localRotation_) Touch();
    localRotation_ = q;
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    if (s != localScale_) Touch();
    localScale_ = s;
  }
  Vector3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Euler(degrees)); }

  // Whether the transform or one of its parents has moved, turned, scaled or changed parent since the flag was last
  // cleared; a new transform starts with it set. Nothing clears it but SetHasChanged(false).
  bool HasChanged() const;
  void SetHasChanged(bool changed);
  // The run-wide change count at the latest change of this transform or of one above it (moved, turned, scaled,
  // parent changed): a reader that kept the count knows whether the world pose may differ from what it saw.
  std::uint64_t ChangeCount() const { return Cached().changedAt; }

  Vector3 Position() const { return Cached().position; }
  void SetPosition(Vector3 p);
  Quaternion Rotation() const { return Cached().rotation; }
  void SetRotation(Quaternion q);
  // The same as SetPosition then SetRotation, with one change mark and one look at the parent.
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);
  Vector3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
  Vector3 LossyScale() const { return Cached().scale; }
  Vector3 Forward() const { return platform::Rotate(Rotation(), vec::kForward); }
  Vector3 Right() const { return platform::Rotate(Rotation(), vec::kRight); }
  Vector3 Up() const { return platform::Rotate(Rotation(), vec::kUp); }

  Matrix4 LocalMatrix() const { return TRS(localPosition_, localRotation_, localScale_); }
  Matrix4 LocalToWorld() const { return CachedMatrix(); }
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(Vector3 p) const { return MultiplyPoint(LocalToWorld(), p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return MultiplyPoint(WorldToLocal(), p); }
  Vector3 TransformDirection(Vector3 d) const { return platform::Rotate(Rotation(), d); }

  // In the transform's own axes unless `world` is set.
  void Translate(Vector3 delta, bool world = false);
  void Rotate(Vector3 eulerDegrees, bool world = false);
  void LookAt(Vector3 target, Vector3 up = vec::kUp);

  Transform* Parent() const { return parent_; }
  // Keeps the world position, rotation and scale unless `worldPositionStays` is false. A parent that is this
  // transform or one of its descendants is refused (returns false).
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& Root();
  std::size_t ChildCount() const { return children_.size(); }
  // Raises IndexError for an index out of range.
  Transform& GetChild(std::size_t index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // A child by name or by a path of names separated by "/"; null when nothing matches.
  Transform* Find(std::string_view path) const;
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  // "root/child/grandchild".
  std::string Path() const;

  virtual bool IsUiRect() const { return false; }
  void CopyFrom(const Component& source) override;

 private:
  friend class SceneObject;
  friend class Scene;

  // The world values, worked out when first read and kept until this transform or one above it changes. A stale
  // transform has only stale ones below it, so marking stops at the first stale child.
  // The matrices are worked out only when asked for: most readers want the position and rotation alone.
  struct WorldCache {
    Matrix4 localToWorld{1};  // while matrixValid
    Matrix4 worldToLocal{1};  // while inverseValid
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::uint64_t changedAt = 0;  // the latest change count of this transform and those above it
    bool valid = false;
    bool matrixValid = false;
    bool inverseValid = false;
  };
  const WorldCache& Cached() const {
    if (!world_.valid) Recompute();
    return world_;
  }
  const Matrix4& CachedMatrix() const {
    const WorldCache& w = Cached();
    if (!w.matrixValid) RecomputeMatrix();
    return w.localToWorld;
  }
  void Recompute() const;
  void RecomputeMatrix() const;
  void Invalidate();
  void Touch() {
    changedAt_ = ++detail::g_transformChanges;
    Invalidate();
  }

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Stamps of the run-wide change count: the last change of this transform and the last clearing of its flag.
  std::uint64_t changedAt_ = ++detail::g_transformChanges;
  std::uint64_t clearedAt_ = 0;
  mutable WorldCache world_;
};

// The transform of a UI element: placed by anchors within its parent's rectangle.
class UiRect : public Transform {
  HRX_OBJECT(UiRect, Transform, "platform::UiRect")

 public:
  UiRect() = default;

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }

  // The rectangle in the element's own space, around its pivot, from its parent's rectangle and its anchors. An
  // element without a UI parent is sized by its size delta alone.
  Rect LocalRect() const;
  Vector2 Size() const { return LocalRect().Size(); }
  // Changes the size delta so that the element gets `size` along one axis (0 x, 1 y) with its anchors as they are.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Moves the local position to where the anchors and the anchored position put the pivot (z stays). UI layout runs
  // this over each canvas every frame; call it after a change when the position is needed at once.
  void ApplyAnchors();

  bool IsUiRect() const override { return true; }
  void CopyFrom(const Component& source) override;

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
};

enum class TransformKind { kPlain, kUi };

class SceneObject : public Object {
  HRX_OBJECT(SceneObject, Object, "platform::SceneObject")

 public:
  // Makes an active scene object in the current scene, under `parent` when given.
  static SceneObject& Create(std::string name, Transform* parent = nullptr, TransformKind kind = TransformKind::kPlain);
  static SceneObject& CreateUi(std::string name, Transform* parent = nullptr) {
    return Create(std::move(name), parent, TransformKind::kUi);
  }
  // A deep copy of `source` and its children with their components, under `parent`. Object fields that named
  // anything inside the source name the matching copy. The copy's name is the source's plus "(Clone)" unless
  // `name` is given.
  static SceneObject& Clone(const SceneObject& source, Transform* parent = nullptr, std::string_view name = {});

  // The active scene object with this name, or at this "a/b/c" path from a root; null when there is none.
  static SceneObject* Find(std::string_view nameOrPath);
  // Marks the object and its children destroyed now and frees them at the end of the frame, or after `delay`
  // seconds of scaled time. Nothing for null or an object already destroyed.
  static void Destroy(Object* object, float delay = 0);
  // Destroys and frees at once; from code of the object itself (or of one below it) the memory waits till it returns.
  static void DestroyImmediate(Object* object);
  // The object survives scene changes (applies to its root).
  static void MarkPersistent(SceneObject& object);

  platform::Transform& Transform() const { return *transform_; }
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsPersistent() const;
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Marks scenery that never moves; what projects onto the scene (decals) may keep to such objects.
  bool IsStatic() const { return static_; }
  void SetStatic(bool isStatic) { static_ = isStatic; }

  // Adds a component of type T; raises Error when a second Transform is asked for.
  template <typename T>
  T& AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>();
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  // Adds a component made from its registered type.
  Component& AddComponent(const TypeInfo& type);
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object first; inactive objects only when `includeInactive`.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (auto* child : transform_->Children()) {
      if (auto* found = child->Owner().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (auto* t = transform_; t; t = t->Parent()) {
      if (auto* found = t->Owner().GetComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 public:
  SceneObject() = default;
  ~SceneObject() override;

 private:
  friend class Scene;
  friend class Transform;
  friend class Behaviour;
  friend struct SceneAccess;

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (auto* child : transform_->Children()) child->Owner().CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  // Runs OnCreate/OnEnable or OnDisable on behaviours whose running state no longer matches the hierarchy.
  void RefreshHierarchy();

  platform::Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool persistent_ = false;
  // ActiveInHierarchy as last found, with the hierarchy change count it was found at (count << 1 | active).
  mutable std::atomic<std::uint64_t> activeInHierarchyCache_{0};
  int layer_ = 0;
  bool static_ = false;
  std::string tag_ = "Untagged";
  std::list<std::unique_ptr<SceneObject>>::iterator sceneEntry_;
};

platform::Transform& Component::Transform() const { return owner_->Transform(); }
template <typename T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <typename T>
T* Component::AddComponent() const {
  return &owner_->AddComponent<T>();
}

}  // namespace platform
