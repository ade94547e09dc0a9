/*
 * Defers callbacks through a coroutine bound to a behaviour and makes scene instances from loaded
 * assets by testing their runtime type.
 */
#include "minigames/puzzle/vezozired/engine_extension.h"

#include "platform/assets/template.h"
#include "platform/async/task.h"

namespace mq::VezOzired {
namespace {

// Takes both arguments by value so they live in the coroutine's frame; references would dangle
// once StartDelayCall returns during the wait.
platform::Task<void> DelayCall(float delay, std::function<void()> action) {
  co_await platform::WaitSeconds(delay);
  action();
}

}  // namespace

void EngineExtension::StartDelayCall(platform::Behaviour& behaviour, float delay, std::function<void()> action) {
  if (!action) return;
  platform::Routines::Start(&behaviour, DelayCall(delay, std::move(action)));
}

bool IsObjectTemplate(const platform::Object* asset) {
  return dynamic_cast<const platform::Template*>(asset) || dynamic_cast<const platform::SceneObject*>(asset);
}

platform::SceneObject* InstantiateObject(platform::Object* asset, platform::Transform* parent) {
  if (auto* made = dynamic_cast<platform::Template*>(asset)) return &made->Instantiate(parent);
  if (auto* object = dynamic_cast<platform::SceneObject*>(asset)) {
    // The copy is given the source's own name.
    return &platform::SceneObject::Clone(*object, parent, object->Name());
  }
  return nullptr;
}

}  // namespace mq::VezOzired
