// Textures, meshes, materials, sprites, shaders and fonts made while the client runs. The run's resource list owns
// them; everyone else holds a Handle. Destroy() marks a resource at once and frees it at the end of the frame, so a
// drawing that is under way still finds it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace platform {

class Resource : public Object {
  HRX_OBJECT(Resource, Object, "platform::Resource")

 public:
  // Makes a resource of type T owned by the run.
  template <typename T, typename... Args>
  static T& Make(std::string name, Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    ref.SetName(std::move(name));
    Adopt(std::move(made));
    return ref;
  }
  // Nothing for null or a resource already destroyed.
  static void Destroy(Resource* resource);
  // Number of live resources of the run.
  static std::size_t Count();

 protected:
  Resource() = default;

 private:
  static void Adopt(std::unique_ptr<Resource> resource);
};

}  // namespace platform
