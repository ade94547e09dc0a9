/*
 * Walks the transform tree to find objects, name them and change whole subtrees. The by-name
 * search underlies the object look-up and the fuzzy path look-up, while both ReplaceMaterial
 * overloads share one recursive walk and differ only in the test they hand it. Searches return
 * null when nothing matches, and nothing is cached, so each call sees the tree as it stands.
 */
#include "framework/utils/hierarchy.h"

#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/error.h"
#include "platform/core/text_utils.h"
#include "platform/render/renderers.h"
#include "platform/scene/layers.h"
#include "platform/scene/object.h"

namespace HRX {

namespace {

// Depth first over the descendants of trans: every renderer whose material passes `replace` gets newMat.
template <typename F>
void ReplaceMaterials(platform::Transform& trans, platform::Material* newMat, const F& replace) {
  for (platform::Transform* child : trans.Children()) {
    for (auto* renderer : child->Owner().GetComponents<platform::Renderer>()) {
      // A renderer without a material is skipped before the test runs, so a null `org` matches
      // nothing.
      platform::Material* shared = renderer->material.Get();
      if (shared && replace(shared)) renderer->material = platform::Handle<platform::Material>(newMat);
    }
    ReplaceMaterials(*child, newMat, replace);
  }
}

}  // namespace

platform::Transform* Hierarchy::FindTransformInChild(platform::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  if (platform::Transform* direct = root->Find(name)) return direct;
  // Each child's whole subtree is searched before the next child: with A/X/N and B/N below root, N
  // resolves to the one under A although B/N is shallower.
  for (platform::Transform* child : root->Children()) {
    if (platform::Transform* found = FindTransformInChild(child, name)) return found;
  }
  return nullptr;
}

platform::Transform* Hierarchy::FindChildByPath(platform::Transform* root, std::string_view path, bool fuzzy) {
  if (!root) return nullptr;
  if (platform::Transform* direct = root->Find(path)) return direct;
  platform::Transform* at = root;
  for (std::string_view segment : platform::Split(path, '/')) {
    // Fuzzy lets "Arm/Hand" match Body/Arm/Glove/Hand. Each segment settles on its first match
    // with no going back, so the path fails if that Arm has no Hand below it, even when another
    // Arm does.
    at = fuzzy ? FindTransformInChild(at, segment) : at->Find(segment);
    if (!at) return nullptr;
  }
  return at;
}

platform::SceneObject* Hierarchy::FindObjInChild(platform::SceneObject* root, std::string_view name) {
  if (!root) return nullptr;
  platform::Transform* found = FindTransformInChild(&root->Transform(), name);
  return found ? &found->Owner() : nullptr;
}

std::string Hierarchy::GetHierarchyPath(platform::SceneObject& obj, const platform::Transform* top) {
  std::vector<std::string_view> names;
  // The climb collects names from obj upwards, hence the reversed join below. If `top` is not an
  // ancestor the path starts at the root; if it is obj's own transform the path is empty.
  for (const platform::Transform* t = &obj.Transform(); t && t != top; t = t->Parent()) {
    names.push_back(t->Owner().Name());
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

std::string Hierarchy::GetGameObjectHierarchyPath(platform::SceneObject& go) { return GetHierarchyPath(go, nullptr); }

void Hierarchy::SetLayer(platform::SceneObject* obj, std::string_view layer, bool recursive) {
  if (!obj) return;
  // Resolved before anything is touched, so an unknown name leaves the layers as they were.
  const int number = platform::Layers::NameToLayer(layer);
  if (number < 0) throw platform::MissingKey("no layer named " + std::string(layer));
  obj->SetLayer(number);
  if (!recursive) return;
  for (platform::Transform* child : obj->Transform().Children()) {
    // An inactive child ends the descent there and its subtree keeps its layers, unlike in
    // TraverseSetLayer, which ignores the active state. The obj passed in is set either way.
    if (child->Owner().ActiveInHierarchy()) SetLayer(&child->Owner(), layer, true);
  }
}

void Hierarchy::TraverseSetLayer(platform::SceneObject* obj, int layer) {
  if (!obj) return;
  obj->SetLayer(layer);
  for (platform::Transform* child : obj->Transform().Children()) TraverseSetLayer(&child->Owner(), layer);
}

void Hierarchy::DestroyChildren(platform::SceneObject& obj) {
  // A copy of the list, so that destroying a child cannot disturb the loop.
  const std::vector<platform::Transform*> children = obj.Transform().Children();
  for (platform::Transform* child : children) platform::SceneObject::Destroy(&child->Owner());
}

bool Hierarchy::TryPlayGameObjectAni(platform::SceneObject* ob, const std::string& aniName) {
  if (!platform::IsAlive(ob)) return false;
  auto* animator = ob->GetComponentInChildren<platform::Animator>();
  if (!animator) return false;
  animator->Play(aniName);
  return true;
}

void Hierarchy::ReplaceMaterial(platform::Transform& trans, const platform::Material* org, platform::Material* newMat) {
  // Compares by address: another material with equal settings is left alone.
  ReplaceMaterials(trans, newMat, [org](const platform::Material* shared) { return shared == org; });
}

void Hierarchy::ReplaceMaterial(platform::Transform& trans, platform::Material* newMat) {
  ReplaceMaterials(trans, newMat, [](const platform::Material*) { return true; });
}

}  // namespace HRX
