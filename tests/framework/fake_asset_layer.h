// An asset-bundle layer for tests: assets registered by path, one counted record per path, asynchronous loads that
// complete as delayed calls after the frame in which they were asked for, and web assets served from memory.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/resources/asset_bundle_layer.h"
#include "platform/assets/asset.h"
#include "platform/render/texture.h"
#include "platform/core/console.h"
#include "support/client_test.h"

namespace HRX::test {

class FakeAssetLayer final : public IAssetBundleLayer, public std::enable_shared_from_this<FakeAssetLayer> {
 public:
  struct Record final : IAssetRecord {
    std::string path;
    platform::Handle<platform::Object> asset;
    std::int32_t references = 0;
    const std::string& AssetPath() const override { return path; }
    platform::Object* LoadedAsset() const override { return asset.Get(); }
    bool Done() const override { return true; }
    std::int32_t References() const override { return references; }
  };
  struct WebRecord final : IWebAssetRecord {
    std::string url;
    platform::Bytes data;
    std::string text;
    platform::Handle<platform::Texture> texture;
    const std::string& Url() const override { return url; }
    const platform::Bytes& Data() const override { return data; }
    platform::Texture* Texture() const override { return texture.Get(); }
    const std::string& Text() const override { return text; }
  };

  // Installs a new layer; uninstalled again by Uninstall (the fixture's TearDown).
  static std::shared_ptr<FakeAssetLayer> InstallNew();
  static void Uninstall();

  // Registers an asset under the path the layer stores it at (after any extension fix-up).
  void Add(const std::string& path, platform::Object& asset) { assets[path] = &asset; }
  platform::TextAsset& AddText(const std::string& path, std::string_view bytes);
  void AddAtlasSprite(const std::string& path, std::string atlasPath, std::string spriteName);

  std::int32_t ReferencesOf(const std::string& path) const;

  std::shared_ptr<IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                           LoadAssetReq* request, bool asyncMode, bool fixExt,
                                           bool returnOnCacheHit) override;
  std::shared_ptr<IAssetRecord> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                  LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                  bool returnOnCacheHit) override;
  void Unload(const std::string& path, bool fixExt) override;
  bool Exists(const std::string& path, bool fixExt) override;
  std::optional<BundleName> GetBundleName(const std::string& assetPath, bool fix) override;
  std::optional<std::string> GetAtlasPath(const std::string& atlasName) override {
    const auto it = atlasPaths.find(atlasName);
    return it == atlasPaths.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::string GetText(const platform::Object& textAsset) override;
  platform::Bytes GetBytes(const platform::Object& textAsset) override;
  std::shared_ptr<IWebAssetRecord> LoadWebAsset(WebAssetKind kind, const std::string& url, const std::string& version,
                                                std::function<void(IWebAssetRecord&)> handler) override;

  std::map<std::string, platform::Handle<platform::Object>> assets;
  std::map<std::string, BundleName> atlasSprites;
  std::map<std::string, std::string> atlasPaths;  // the manifest's atlas table: atlas name to asset path
  std::map<std::string, std::shared_ptr<Record>> records;
  std::map<std::string, std::shared_ptr<WebRecord>> web;
  std::set<std::string> textless;  // text assets whose text is empty although they have bytes
  std::vector<std::string> loadedTypes;  // type names asked for, in order
  int asyncLoads = 0;

 private:
  std::shared_ptr<IAssetRecord> Load(const std::string& storedPath, const platform::TypeInfo& type,
                                     LoadAssetReq* request, bool asyncMode, bool returnOnCacheHit);
};

// A client with the delayed-call service running and a fresh fake layer installed.
class ContentTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<FakeAssetLayer> layer;
  std::vector<platform::ConsoleEntry> errors;  // error lines of the console

 private:
  std::uint64_t subscription_ = 0;
};

}  // namespace HRX::test
