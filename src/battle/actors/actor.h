// One named participant of the battle presentation: a node object that acts move, turn and scale, parent of the
// actor's model. Main thread only.
#pragma once

#include <string>

#include "platform/scene/scene_object.h"

namespace HRX::Act {

class Actor {
 public:
  explicit Actor(std::string name);

  // The node; null while the actor has none.
  platform::SceneObject* Node() const { return m_ActorNode.Get(); }

  // The node's component of type T, added when it has none; null while the actor has no node.
  template <typename T>
  T* AddComponent() {
    platform::SceneObject* node = Node();
    if (!node) return nullptr;
    if (T* existing = node->GetComponent<T>()) return existing;
    return &node->AddComponent<T>();
  }

  std::string Name;

 private:
  friend struct ActorAccess;

  platform::Handle<platform::SceneObject> m_ActorNode;  // made by loading
};

}  // namespace HRX::Act
