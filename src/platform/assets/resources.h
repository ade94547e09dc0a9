// The app's built-in resources: text assets that the package carries, by name, in the "Resources" folder of the
// read-only data ("<name>.txt" or "<name>.bytes"). Names are plain names; anything else is not found.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/binary_io.h"

namespace platform {

class Resources {
 public:
  static std::optional<Bytes> LoadText(std::string_view name);
  static bool Exists(std::string_view name) { return LoadText(name).has_value(); }
};

}  // namespace platform
