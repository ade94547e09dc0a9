// Named pools of scene objects for the car-park game. A pool hands out inactive copies of its template, activating
// them, makes more on demand, and takes everything back on request. Every pool keeps its copies under its own
// object below the container "[PooledObjects]" while they are not handed out, and remembers the ones it handed out
// until they come back. Pools belong to the run; the container goes with the last pool or with Clear. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace UxZuvoDar::Services {

inline constexpr const char* kPoolContainerName = "[PooledObjects]";

class NamedPool {
 public:
  NamedPool(std::string name, platform::Handle<platform::SceneObject> prefab, int initialSize);
  ~NamedPool();
  NamedPool(const NamedPool&) = delete;
  NamedPool& operator=(const NamedPool&) = delete;

  const std::string& Name() const { return name_; }
  // An inactive copy, made active; null when the template is gone.
  platform::SceneObject* Get();
  // Takes one copy back: deactivated and moved under the pool.
  void Return(platform::SceneObject& object);
  // Takes every copy back.
  void ReturnAll();
  // Destroys every copy, handed out or not, and the pool's own object.
  void DestroyAll();
  std::size_t Count() const { return copies_.size(); }

 private:
  platform::SceneObject* Make();
  platform::Transform* Holder();

  std::string name_;
  platform::Handle<platform::SceneObject> prefab_;
  platform::Handle<platform::SceneObject> holder_;
  std::vector<platform::Handle<platform::SceneObject>> copies_;
};

class Pools {
 public:
  // A pool of `initialSize` copies; an existing pool of that name is replaced.
  static NamedPool& Create(const std::string& name, platform::Handle<platform::SceneObject> prefab, int initialSize);
  static NamedPool* Find(const std::string& name);
  // Destroys the pool of that name with all its copies.
  static void Delete(const std::string& name);
  // Destroys every pool and the container.
  static void Clear();
  static platform::Transform& Container();
};

}  // namespace UxZuvoDar::Services
