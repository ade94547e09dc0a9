// What the resource manager needs of the asset-bundle layer and of the web asset cache, which are built above the
// framework: the boot library installs its implementation here when it starts, and tests install fakes. Until one
// is installed every load finds nothing (an absent asset, no callback later than a plain failure would give).
//
// The layer keeps one reference-counted record per asset path. Each load takes one reference, whether the asset was
// found or not; Unload releases one. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/resources/load_asset_req.h"
#include "platform/core/binary_io.h"
#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace platform {
class Texture;
}

namespace HRX {

// The layer's per-path record, which callers may hold to follow an asynchronous load.
class IAssetRecord {
 public:
  virtual ~IAssetRecord() = default;
  virtual const std::string& AssetPath() const = 0;
  // The loaded object; null while loading or when the load failed.
  virtual platform::Object* LoadedAsset() const = 0;
  virtual bool Done() const = 0;
  virtual std::int32_t References() const = 0;
};

// The layer's bundle-name record of an asset path.
struct BundleName {
  bool atlasSprite = false;  // the path names a sprite inside a sprite atlas
  std::string atlasName;     // asset path of that atlas
  std::string spriteName;    // the sprite's name inside the atlas
  std::string bundleName;
};

enum class WebAssetKind { kPlain, kTexture, kText };

// A web asset addressed by URL and version, from the local cache or downloaded.
class IWebAssetRecord {
 public:
  virtual ~IWebAssetRecord() = default;
  virtual const std::string& Url() const = 0;
  virtual const platform::Bytes& Data() const = 0;
  virtual platform::Texture* Texture() const = 0;  // texture assets only
  virtual const std::string& Text() const = 0;      // text assets only
};

class IAssetBundleLayer {
 public:
  virtual ~IAssetBundleLayer() = default;

  // Finds or registers the record of `path` (after the text-asset extension fix-up when `fixExt`) and takes one
  // reference. Synchronous loads finish before returning. When `request` is given its `asset` is set to the loaded
  // object; in asynchronous mode, unless `returnOnCacheHit` is set and the asset is already loaded, the request
  // joins the pending load and its `action` is scheduled as a delayed call once the load is done; otherwise the
  // action runs at once. Never null.
  virtual std::shared_ptr<IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                                   LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                   bool returnOnCacheHit) = 0;
  // The same for dynamic (downloaded) assets. A null request gets nothing and no completion.
  virtual std::shared_ptr<IAssetRecord> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                          LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                          bool returnOnCacheHit) = 0;
  // Releases one reference; the last one disposes the record.
  virtual void Unload(const std::string& path, bool fixExt) = 0;
  // The bundle-name table knows the path (after the fix-up when `fixExt`).
  virtual bool Exists(const std::string& path, bool fixExt) = 0;
  virtual std::optional<BundleName> GetBundleName(const std::string& assetPath, bool fix) = 0;
  // The asset path of the sprite atlas that the bundle manifest registers under `atlasName`; nothing when it has
  // none. Nothing is loaded.
  virtual std::optional<std::string> GetAtlasPath(const std::string& atlasName) { return std::nullopt; }
  // Text and bytes of a text asset, the layer's own kind included.
  virtual std::string GetText(const platform::Object& textAsset) = 0;
  virtual platform::Bytes GetBytes(const platform::Object& textAsset) = 0;
  // The web asset of `url` at `version`; `handler` is called once its contents are available.
  virtual std::shared_ptr<IWebAssetRecord> LoadWebAsset(WebAssetKind kind, const std::string& url,
                                                        const std::string& version,
                                                        std::function<void(IWebAssetRecord&)> handler) = 0;
};

class AssetBundleLayer {
 public:
  // Process-wide; null uninstalls. The instance pool's releases go to the same layer.
  static void Install(std::shared_ptr<IAssetBundleLayer> layer);
  // The installed layer, or a stand-in that finds nothing.
  static IAssetBundleLayer* Get();

  // The layer's text-asset extension fix-up: ".proto", ".tsv" and ".def" texts are stored with ".txt" appended.
  static std::string FixTextAssetExt(const std::string& path);
};

}  // namespace HRX
