// What the framework needs of the asset-bundle layer, which is built above it: the layer installs its operations
// here when its library loads. Until then they do nothing.
#pragma once

#include <functional>
#include <string>

namespace HRX {

class AssetLayer {
 public:
  // Releases one reference on the asset of `path` (after the text-asset extension fix-up when `fixExt`).
  using UnloadFunction = std::function<void(const std::string& path, bool fixExt)>;

  // Process-wide; an empty function uninstalls. Returns the function installed before.
  static UnloadFunction Install(UnloadFunction unload);
  static void Unload(const std::string& path, bool fixExt = false);
};

}  // namespace HRX
