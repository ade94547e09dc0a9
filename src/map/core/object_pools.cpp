/*
 * Hands out scene objects from one list of idle instances per template path. Require takes an
 * instance out of the list or has one made, and Release puts it back, inactive and without a
 * parent. Release must get the path the instance was required with, or it is later handed out for
 * another template.
 */
#include "map/core/object_pools.h"

namespace HRX::Map {

platform::SceneObject* GameObjectPool::Require(const std::string& path) {
  auto& idle = mObjects[path];
  platform::SceneObject* model = nullptr;
  if (!idle.empty()) {
    // One idle instance is tried per call; Get gives null if it was destroyed.
    model = idle.back().Get();
    idle.pop_back();
  }
  // An idle instance destroyed by someone else meanwhile is replaced by a new one.
  if (model == nullptr) model = mCreateFunc(path);
  if (model != nullptr) model->SetActive(true);
  return model;
}

platform::SceneObject* GameObjectPool::Require(const std::string& path, const platform::Vector3& pos,
                                               const platform::Vector3& scale, const platform::Quaternion& rot) {
  platform::SceneObject* model = Require(path);
  if (model == nullptr) return nullptr;
  auto& transform = model->Transform();
  transform.SetLocalPosition(pos);
  transform.SetLocalScale(scale);
  transform.SetRotation(rot);
  model->SetActive(true);
  return model;
}

void GameObjectPool::Release(const std::string& path, platform::SceneObject* model) {
  if (!platform::IsAlive(model)) return;
  mObjects[path].emplace_back(model);
  model->SetActive(false);
  model->Transform().SetParent(nullptr, false);
}

bool GameObjectPool::HasCache(const std::string& path) const {
  auto found = mObjects.find(path);
  // Require leaves an empty list behind for a new path, so finding an entry is not enough.
  return found != mObjects.end() && !found->second.empty();
}

void GameObjectPool::Clear(const std::string& path) {
  auto found = mObjects.find(path);
  if (found == mObjects.end()) return;
  for (const auto& model : found->second) platform::SceneObject::Destroy(model.Get());
  mObjects.erase(found);
}

void GameObjectPool::Clear() {
  for (auto& [path, idle] : mObjects) {
    for (const auto& model : idle) platform::SceneObject::Destroy(model.Get());
  }
  mObjects.clear();
}

}  // namespace HRX::Map
