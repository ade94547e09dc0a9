// Making the drawing library's assets at run time: they belong to the asset store like those read from archives.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/assets/asset.h"

namespace platform {

// A new asset of type T owned by the run's asset store, under `path` (its name is the path's file name).
template <typename T, typename... Args>
T& MakeAsset(std::string path, Args&&... args) {
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *made;
  AssetStore::Adopt(std::move(made), std::move(path));
  return ref;
}

}  // namespace platform
