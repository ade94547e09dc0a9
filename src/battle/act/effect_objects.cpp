/*
 * Lends pooled effect objects to the act kinds and takes them back, with small helpers for placing
 * and animating them in between. An object from Load is normally put under the root while shown
 * and then given to Return or ReturnLater. Both need the path it was loaded with, since the pool
 * is keyed by it.
 */
#include "battle/act/effect_objects.h"

#include <algorithm>

#include "battle/actors/actor.h"
#include "battle/actors/actor_mgr.h"
#include "framework/resources/resource_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "framework/utils/hierarchy.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/render/trail_renderer.h"

namespace HRX::Act {

platform::SceneObject* EffectObjects::Load(const std::string& path) {
  return ResourceMgr::LoadResource<platform::SceneObject>(path, false, true);
}

void EffectObjects::Return(const std::string& path, platform::SceneObject* object) {
  if (!platform::IsAlive(object)) return;
  ResourceMgr::UnloadToPool(path, object, kPoolLife);
}

void EffectObjects::ReturnLater(const std::string& path, platform::SceneObject* object) {
  if (!platform::IsAlive(object)) return;
  // The object may be destroyed during the delay, so the callback keeps a handle and asks it again
  // instead of holding a raw pointer. The path is captured by value because the caller's string
  // may be gone too.
  platform::Handle<platform::SceneObject> held(object);
  CoroutineMgr::DelayTimeCall(kEndingSeconds, [path, held] {
    platform::SceneObject* still = held.Get();
    if (!still) return;
    still->SetActive(false);
    Return(path, still);
  });
}

platform::Transform* EffectObjects::Root() { return ActorMgr::ActorRoot(); }

void EffectObjects::PutUnderRoot(platform::SceneObject& object) { object.Transform().SetParent(Root(), true); }

platform::Transform* EffectObjects::FindBone(const Actor& actor, std::string_view bone) {
  platform::Transform* model = actor.ActorTransform();
  if (bone.empty() || !model) return nullptr;
  return Hierarchy::FindTransformInChild(model, bone);
}

void EffectObjects::ClearTrails(platform::SceneObject& object) {
  for (platform::TrailRenderer* trail : object.GetComponentsInChildren<platform::TrailRenderer>(true)) trail->Clear();
}

platform::Animator* EffectObjects::FindAnimator(platform::SceneObject& object) {
  return object.GetComponentInChildren<platform::Animator>(true);
}

void EffectObjects::PlayEnd(platform::Animator& animator) {
  const int layers = animator.layerCount();
  // layers - 1 is the target layer: 0 for a single layer, 1 for two.
  if (layers == 1 || layers == 2) animator.CrossFade("End", 0, layers - 1, 0);
}

platform::Vector3 EffectObjects::RandomWithin(platform::Vector3 extent) {
  auto& random = platform::Random::Shared();
  platform::Vector3 out;
  for (int i = 0; i < 3; ++i) {
    // The absolute value keeps the bounds in order for negative extents, and an axis of 0 takes no
    // draw. An extent of (2, 0, -3) gives x within 2 of zero, y exactly 0 and z within 3 of zero.
    const float reach = std::abs(extent[i]);
    out[i] = reach == 0 ? 0.0f : random.Range(-reach, reach);
  }
  return out;
}

}  // namespace HRX::Act
