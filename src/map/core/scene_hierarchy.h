// Look-ups and changes over the scene hierarchy of the map's objects. Main thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/math/math.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace HRX::Map {

using platform::Quaternion;
using platform::Vector3;

class SceneHierarchy {
 public:
  // The object and all its descendants.
  static void SetLayerRecursively(platform::SceneObject* go, int layerNumber);
  static void DestroyObject(platform::SceneObject* obj);
  static void HideGameObject(platform::SceneObject* gameObject) {}
  static platform::Transform& GetRootTransform(platform::Transform& t);
  // Depth first, the object before its children; null for an empty name.
  static platform::SceneObject* FindGameObject(platform::SceneObject* obj, std::string_view name);
  // Whether `child` is `root` or below it.
  static bool IsChild(const platform::Transform& root, const platform::Transform& child);
  // Whether an object of t's name is one of the nodes or below one.
  static bool IsDescendant(const platform::Transform& t, std::span<platform::SceneObject* const> nodes);
  static std::string GetHierarchyPath(const platform::Transform& t);
  // The same names and child counts all the way down.
  static bool SameHierarchy(const platform::Transform& a, const platform::Transform& b);
  static bool IsTransformIdentity(const platform::SceneObject& gameObject);
  static bool IsNotDefaultRotationOrScale(const Quaternion& rotation, const Vector3& scale);
};

}  // namespace HRX::Map
