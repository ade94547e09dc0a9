/*
 * Walks platform scene trees by plain recursion from an object or transform down through its
 * children, and holds no state of its own. Objects are matched in two ways: IsChild compares
 * addresses, while FindGameObject, IsDescendant and SameHierarchy go by name. The transform tests
 * compare with small tolerances instead of exact equality.
 */
#include "map/core/scene_hierarchy.h"

#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

// Compares the squared distance, so 1e-10 accepts points less than about 0.00001 apart.
bool SameVector(const Vector3& a, const Vector3& b) { return glm::dot(a - b, a - b) < 1e-10f; }
// For unit quaternions the dot product is the cosine of half the angle between them, so this limit
// accepts about 0.16 degrees.
bool SameRotation(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b) > 0.999999f; }

}  // namespace

void SceneHierarchy::SetLayerRecursively(platform::SceneObject* go, int layerNumber) {
  if (!go) return;
  go->SetLayer(layerNumber);
  for (auto* child : go->Transform().Children()) SetLayerRecursively(&child->Owner(), layerNumber);
}

void SceneHierarchy::DestroyObject(platform::SceneObject* obj) { platform::SceneObject::Destroy(obj); }

platform::Transform& SceneHierarchy::GetRootTransform(platform::Transform& t) { return t.Root(); }

platform::SceneObject* SceneHierarchy::FindGameObject(platform::SceneObject* obj, std::string_view name) {
  if (!obj || name.empty()) return nullptr;
  if (obj->Name() == name) return obj;
  for (auto* child : obj->Transform().Children()) {
    if (auto* found = FindGameObject(&child->Owner(), name)) return found;
  }
  return nullptr;
}

bool SceneHierarchy::IsChild(const platform::Transform& root, const platform::Transform& child) {
  if (&root == &child) return true;
  for (const auto* c : root.Children()) {
    if (IsChild(*c, child)) return true;
  }
  return false;
}

bool SceneHierarchy::IsDescendant(const platform::Transform& t, std::span<platform::SceneObject* const> nodes) {
  for (auto* node : nodes) {
    // A null node or an empty name finds nothing, so neither needs a check here.
    if (FindGameObject(node, t.Owner().Name())) return true;
  }
  return false;
}

std::string SceneHierarchy::GetHierarchyPath(const platform::Transform& t) { return t.Path(); }

bool SceneHierarchy::SameHierarchy(const platform::Transform& a, const platform::Transform& b) {
  if (a.Owner().Name() != b.Owner().Name() || a.ChildCount() != b.ChildCount()) return false;
  for (std::size_t i = 0; i < a.ChildCount(); ++i) {
    // Children are paired by index, so the same children in another order do not match. The count
    // check above keeps the index valid for b.
    if (!SameHierarchy(a.GetChild(i), b.GetChild(i))) return false;
  }
  return true;
}

bool SceneHierarchy::IsTransformIdentity(const platform::SceneObject& gameObject) {
  const auto& t = gameObject.Transform();
  return SameVector(t.Position(), {0, 0, 0}) && SameVector(t.LossyScale(), {1, 1, 1}) &&
         SameRotation(t.Rotation(), platform::IdentityQuaternion());
}

bool SceneHierarchy::IsNotDefaultRotationOrScale(const Quaternion& rotation, const Vector3& scale) {
  return !SameRotation(rotation, platform::IdentityQuaternion()) || !SameVector(scale, {1, 1, 1});
}

}  // namespace HRX::Map
