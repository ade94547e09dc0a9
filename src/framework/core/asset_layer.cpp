/*
 * Holds one replaceable unload function behind a mutex and forwards Unload calls to it.
 */
#include "framework/core/asset_layer.h"

#include <mutex>
#include <utility>

namespace HRX {
namespace {

struct Installed {
  std::mutex mutex;
  AssetLayer::UnloadFunction unload;
};

Installed& Layer() {
  static Installed installed;
  return installed;
}

}  // namespace

AssetLayer::UnloadFunction AssetLayer::Install(UnloadFunction unload) {
  std::lock_guard lock(Layer().mutex);
  return std::exchange(Layer().unload, std::move(unload));
}

void AssetLayer::Unload(const std::string& path, bool fixExt) {
  UnloadFunction unload;
  {
    std::lock_guard lock(Layer().mutex);
    // Copied so that the call runs outside the lock: the function may itself call Install or
    // Unload, and a replacement meanwhile cannot destroy it.
    unload = Layer().unload;
  }
  if (unload) unload(path, fixExt);
}

}  // namespace HRX
