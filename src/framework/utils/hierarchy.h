// Look-ups and changes over the scene hierarchy: children by name or path, hierarchy paths, layers, animations and
// materials of a subtree. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace platform {
class Material;
}  // namespace platform

namespace HRX {

class Hierarchy {
 public:
  // A child of that name (or at that path) below root, else the first match depth first further down; null without
  // a root.
  static platform::Transform* FindTransformInChild(platform::Transform* root, std::string_view name);
  // The child at that path below root; failing that, segment by segment, where a fuzzy path finds each segment
  // anywhere below the one before.
  static platform::Transform* FindChildByPath(platform::Transform* root, std::string_view path, bool fuzzy);
  static platform::SceneObject* FindObjInChild(platform::SceneObject* root, std::string_view name);
  // The names from below `top` (or from the root) down to obj, joined by "/".
  static std::string GetHierarchyPath(platform::SceneObject& obj, const platform::Transform* top = nullptr);
  static std::string GetGameObjectHierarchyPath(platform::SceneObject& go);
  // obj's layer = the layer named `layer`; when recursive, also every object of its active subtree. An unknown name
  // raises platform::MissingKey and changes nothing.
  static void SetLayer(platform::SceneObject* obj, std::string_view layer, bool recursive);
  static void TraverseSetLayer(platform::SceneObject* obj, int layer);
  static void DestroyChildren(platform::SceneObject& obj);
  // The first animator on ob or its active descendants plays the state aniName; false when there is none.
  static bool TryPlayGameObjectAni(platform::SceneObject* ob, const std::string& aniName);
  // Depth first over the descendants of trans (not trans): a renderer drawing with `org` gets newMat.
  static void ReplaceMaterial(platform::Transform& trans, const platform::Material* org, platform::Material* newMat);
  // The same for every renderer that has a material.
  static void ReplaceMaterial(platform::Transform& trans, platform::Material* newMat);

  // The component on root itself, else on its child of that name (FindObjInChild).
  template <typename T>
  static T* FindComponentInObjChild(platform::SceneObject* root, std::string_view childName, bool doCheck = false) {
    if (!root) return nullptr;
    if (auto* own = root->GetComponent<T>()) return own;
    platform::SceneObject* child = FindObjInChild(root, childName);
    return child ? child->GetComponent<T>() : nullptr;
  }
};

}  // namespace HRX
