// The names of the 32 scene-object layers, which cameras select by mask. Layers 0 to 5 carry their built-in names;
// the app names the rest. For the process; any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Layers {
 public:
  // -1 for a name that no layer carries.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Names layers 6 to 31; raises IndexError for the others.
  static void SetName(int layer, std::string name);
};

}  // namespace platform
