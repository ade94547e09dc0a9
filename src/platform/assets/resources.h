// The app's built-in resources, carried by the package in the "Resources" folder of the read-only data: text assets
// by plain name ("<name>.txt" or "<name>.bytes"), and typed assets (atlases, sprites, textures...) by path from the
// package's built-in archive "builtin.assets" in that folder. The archive is opened on first use and stays open for
// the run. Main thread, except LoadText.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/binary_io.h"
#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace platform {

class Resources {
 public:
  // The file name of the built-in archive inside the "Resources" folder.
  static constexpr std::string_view kBuiltInArchive = "builtin.assets";

  static std::optional<Bytes> LoadText(std::string_view name);
  static bool Exists(std::string_view name) { return LoadText(name).has_value(); }

  // The built-in asset at `path` (letter case ignored) when it is a `type`; null when the package carries no
  // built-in archive, the archive lacks the path, or the asset is of another kind.
  static Object* Load(std::string_view path, const TypeInfo& type = TypeOf<Object>());
  template <typename T>
  static T* Load(std::string_view path) {
    return dynamic_cast<T*>(Load(path, TypeOf<T>()));
  }
};

}  // namespace platform
