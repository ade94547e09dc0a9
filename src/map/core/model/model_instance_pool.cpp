/*
 * Hands out an idle instance, newest first, before asking the create function, and files returned
 * ones under template, level and height flag. Release must therefore get the values Require was
 * given, or the instance turns up for the wrong request. The pool keeps handles, which can outlast
 * their objects, so Require and OnDestroy check what a handle yields.
 */
#include "map/core/model/model_instance_pool.h"

#include <utility>

namespace HRX::Map {

ModelInstancePool::ModelInstancePool(CreateFunc createFunc, bool setParent, bool hideObjects, bool alwaysUseLOD0Model)
    : mCreateFunc(std::move(createFunc)),
      mSetParent(setParent),
      mHideObjects(hideObjects),
      mAlwaysUseLOD0Model(alwaysUseLOD0Model) {}

ModelInstancePool::~ModelInstancePool() = default;

platform::SceneObject* ModelInstancePool::Require(std::int32_t modelTemplateID, int lod, bool hasHeight) {
  auto found = mIdle.find({modelTemplateID, lod, hasHeight});
  if (found != mIdle.end()) {
    auto& idle = found->second;
    while (!idle.empty()) {
      platform::SceneObject* object = idle.back().Get();
      idle.pop_back();
      if (!object) continue;  // destroyed by someone else meanwhile
      object->SetActive(true);
      return object;
    }
  }
  // Only creation drops to level 0. The idle key keeps the requested level, so levels never share
  // idle instances.
  return mCreateFunc ? mCreateFunc(modelTemplateID, mAlwaysUseLOD0Model ? 0 : lod) : nullptr;
}

void ModelInstancePool::Release(std::int32_t modelTemplateID, int lod, platform::SceneObject* object, bool hasHeight) {
  if (!object) return;
  if (mHideObjects) object->SetActive(false);
  if (mSetParent) object->Transform().SetParent(nullptr, false);
  mIdle[{modelTemplateID, lod, hasHeight}].emplace_back(object);
}

void ModelInstancePool::OnDestroy() {
  for (auto& [key, idle] : mIdle) {
    for (auto& handle : idle) {
      if (platform::SceneObject* object = handle.Get()) platform::SceneObject::Destroy(object);
    }
  }
  mIdle.clear();
}

// Counts handles, including those whose object has been destroyed since its release.
std::size_t ModelInstancePool::IdleCount(std::int32_t modelTemplateID, int lod, bool hasHeight) const {
  const auto found = mIdle.find({modelTemplateID, lod, hasHeight});
  return found == mIdle.end() ? 0 : found->second.size();
}

}  // namespace HRX::Map
