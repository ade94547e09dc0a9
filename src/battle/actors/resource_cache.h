// Model instances that actors gave back, waiting by asset path for the next actor with the same model. A miss is an
// ordinary load through the resource manager. In the memory-saving mode (the entrance's release switch) given-back
// instances go to the resource manager's own instance pool instead. Pooled scene objects wait under the cache's
// root object "ResourceCache", which survives scene loads, so they outlive the node they came from. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "battle/actors/object_pool.h"
#include "framework/resources/load_asset_req.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act {

class ResourceCache {
 public:
  explicit ResourceCache(std::int32_t capacity);

  // A pooled object of the path that is a T and still exists, else the resource manager's load (a new instance).
  template <typename T>
  T* Load(const std::string& path) {
    return dynamic_cast<T*>(Load(platform::TypeOf<T>(), path));
  }
  platform::Object* Load(const platform::TypeInfo& type, const std::string& path);
  // With a pooled object the completion is called later, from the delayed-call queue, with (path, object, null,
  // no data); else the resource manager's asynchronous load calls it.
  template <typename T>
  void LoadAsync(const std::string& path, LoadCallback onOver) {
    LoadAsync(platform::TypeOf<T>(), path, std::move(onOver));
  }
  void LoadAsync(const platform::TypeInfo& type, const std::string& path, LoadCallback onOver);
  // Takes the object back under the path. False when the pool refuses it (key full, no key, no object): the caller
  // keeps it. In the memory-saving mode it goes to the resource manager's pool and the answer is true.
  bool Unload(const std::string& path, platform::Object* obj);
  // Destroys every pooled object and the root; afterwards objects given back stay under their own parent.
  void Clear();

  platform::SceneObject* Root() const { return m_Root.Get(); }

 private:
  // The pooled object of the path when it is of the type and alive; one that is of another type goes back.
  platform::Object* Take(const platform::TypeInfo& type, const std::string& path);

  ObjectPool m_Pool;
  platform::Handle<platform::SceneObject> m_Root;
};

}  // namespace HRX::Act
