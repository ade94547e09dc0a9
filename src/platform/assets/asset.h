// Assets of the archives that belong to no other library: text assets and (in template.h) templates of scene
// objects. Textures, sprites, materials, meshes, fonts and clips are the drawing, text and audio libraries' own
// objects, which the archives read through codecs those kinds register (asset_codec.h). The asset store owns every
// Asset; archives, caches and callers name them by Handle. Releasing an asset turns its handles false at once and
// frees it at the end of the frame. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binary_io.h"
#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace platform {

class Asset : public Object {
  HRX_OBJECT(Asset, Object, "platform::Asset")

 public:
  // The path the asset was packed under ("UI/Logo.png"); its name is the file name without the extension.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);

 protected:
  Asset() = default;

 private:
  friend class AssetStore;
  std::string path_;
};

class TextAsset : public Asset {
  HRX_OBJECT(TextAsset, Asset, "platform::TextAsset")

 public:
  TextAsset() = default;
  Bytes bytes;
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Owner of every loaded asset of the run.
class AssetStore {
 public:
  template <typename T>
  static T& Make(std::string path) {
    auto asset = std::make_unique<T>();
    T& ref = *asset;
    Adopt(std::move(asset), std::move(path));
    return ref;
  }
  static Asset& Adopt(std::unique_ptr<Asset> asset, std::string path);
  // Turns the asset's handles false now and frees it at the end of the frame. Nothing for null or a released asset.
  static void Release(Asset* asset);
  // Releases and frees at once (what editing tools do); only when nothing is using the asset in this frame.
  static void ReleaseImmediate(Asset* asset);
  static std::size_t Count();
  // Frees what was released; the frame loop calls it at the end of each frame.
  static void FreeReleased();
};

}  // namespace platform
