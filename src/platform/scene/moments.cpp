/*
 * Works in two passes: handles to behaviours are gathered from one object, or down the transforms
 * from each root, and only then are the calls made from that list.
 */
#include "platform/scene/moments.h"

#include <vector>

#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

void Collect(const SceneObject& object, std::vector<Handle<Behaviour>>& out) {
  const TypeInfo& behaviourType = TypeOf<Behaviour>();
  for (const auto& component : object.Components()) {
    // Destroyed components stay in the list until they are freed. The type test is what makes the
    // static cast below valid.
    if (component->IsDestroyed() || !component->GetType().IsA(behaviourType)) continue;
    out.emplace_back(static_cast<Behaviour*>(component.get()));
  }
}

void CollectTree(const SceneObject& object, std::vector<Handle<Behaviour>>& out) {
  // Nothing below an inactive object can be active in the hierarchy, so the descent ends here.
  if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
  Collect(object, out);
  for (Transform* child : object.Transform().Children()) CollectTree(child->Owner(), out);
}

void Run(const std::vector<Handle<Behaviour>>& behaviours, const char* where, const MomentCall& call) {
  for (const auto& handle : behaviours) {
    Behaviour* behaviour = handle.Get();
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    // Records that this behaviour's code is on the stack, which makes the scene put off freeing
    // its memory.
    const detail::Raising raising(behaviour);
    try {
      call(*behaviour);
    } catch (...) {
      FrameLoop::ReportCallbackError(where);
    }
  }
}

}  // namespace

void RaiseMoment(SceneObject& object, const char* where, const MomentCall& call) {
  std::vector<Handle<Behaviour>> behaviours;
  Collect(object, behaviours);
  Run(behaviours, where, call);
}

void RaiseMomentOnAll(const char* where, const MomentCall& call) {
  std::vector<Handle<Behaviour>> behaviours;
  for (SceneObject* root : Scene::Roots()) CollectTree(*root, behaviours);
  Run(behaviours, where, call);
}

}  // namespace platform
