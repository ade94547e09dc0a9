// Pools that keep the map's short-lived things for reuse while the camera moves: scene-object instances by template
// path (GameObjectPool) and plain objects of one type (ObjectPool). Both take from the end of their lists, so a take
// and a put are constant-time. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

// Idle scene-object instances by template path. Instances handed out are not tracked; the scene owns every
// instance, idle or not, and the pool only names the idle ones.
class GameObjectPool {
 public:
  using CreateFunc = std::function<platform::SceneObject*(const std::string& path)>;

  explicit GameObjectPool(CreateFunc createModel) : mCreateFunc(std::move(createModel)) {}
  GameObjectPool(const GameObjectPool&) = delete;
  GameObjectPool& operator=(const GameObjectPool&) = delete;

  // The last idle instance of the path, or a new one from the creator; activated either way.
  platform::SceneObject* Require(const std::string& path);
  // As above, then placed: local position and scale, world rotation.
  platform::SceneObject* Require(const std::string& path, const platform::Vector3& pos, const platform::Vector3& scale,
                                 const platform::Quaternion& rot);
  // Keeps the instance idle: deactivated and made a root object with its local transform values. Null or destroyed
  // instances are ignored.
  void Release(const std::string& path, platform::SceneObject* model);
  bool HasCache(const std::string& path) const;
  // Destroys the idle instances of the path and forgets it.
  void Clear(const std::string& path);
  void Clear();
  void OnDestroy() { Clear(); }

 private:
  CreateFunc mCreateFunc;
  std::unordered_map<std::string, std::vector<platform::Handle<platform::SceneObject>>> mObjects;
};

// Idle objects of one type. The pool owns the idle ones; a taken object belongs to the taker until it is released.
// The initial capacity only reserves room: the pool keeps whatever is released.
template <typename T>
class ObjectPool {
 public:
  using Creator = std::function<std::unique_ptr<T>()>;
  using Deconstructor = std::function<void(T&)>;

  ObjectPool(std::size_t capacity, Creator creator, Deconstructor deconstructor = {})
      : mCreator(std::move(creator)), mDeconstructor(std::move(deconstructor)) {
    mObjects.reserve(capacity);
  }

  std::unique_ptr<T> Require() {
    if (!mObjects.empty()) {
      std::unique_ptr<T> object = std::move(mObjects.back());
      mObjects.pop_back();
      if (object) return object;
    }
    return mCreator();
  }

  void Release(std::unique_ptr<T> obj) {
    if (obj && mDeconstructor) mDeconstructor(*obj);
    mObjects.push_back(std::move(obj));
  }

  // Drops every idle object.
  void Clear() { mObjects.clear(); }
  void OnDestroy() { Clear(); }
  std::size_t IdleCount() const { return mObjects.size(); }

 private:
  std::vector<std::unique_ptr<T>> mObjects;
  Creator mCreator;
  Deconstructor mDeconstructor;
};

}  // namespace HRX::Map
