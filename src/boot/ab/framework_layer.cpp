// Installs the asset-bundle layer and the web asset cache as the framework's asset layer when the boot library
// loads, so the resource manager, the instance pool and the text catalogue load through the bundles.
#include <memory>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/web_assets/web_assets.h"
#include "framework/resources/asset_bundle_layer.h"

namespace AB {
namespace {

// Lets the framework read a bundle-layer Asset through its own record interface. Each call reads
// the live record, so Done and References change as the load goes on. Making or dropping a view
// only shares ownership of the record: it neither changes `references` nor calls Unload.
class RecordView final : public HRX::IAssetRecord {
 public:
  explicit RecordView(std::shared_ptr<Asset> record) : record_(std::move(record)) {}
  const std::string& AssetPath() const override { return record_->assetPath; }
  platform::Object* LoadedAsset() const override { return record_->asset.Get(); }
  bool Done() const override { return record_->IsDone(); }
  std::int32_t References() const override { return record_->references; }

 private:
  std::shared_ptr<Asset> record_;
};

// The same kind of view for web assets. Texture and Text test the concrete type at run time, so a
// plain asset answers with a null texture and an empty text instead of failing.
class WebView final : public HRX::IWebAssetRecord {
 public:
  explicit WebView(std::shared_ptr<HRX::WebAsset> web) : web_(std::move(web)) {}
  const std::string& Url() const override { return web_->url; }
  const platform::Bytes& Data() const override { return web_->data; }
  platform::Texture* Texture() const override {
    auto* texture = dynamic_cast<HRX::WebAssetTexture*>(web_.get());
    return texture ? texture->texture.Get() : nullptr;
  }
  const std::string& Text() const override {
    // Text returns a reference, so the empty answer has to outlive the call; one static string
    // serves every view.
    static const std::string kNone;
    auto* text = dynamic_cast<HRX::WebAssetText*>(web_.get());
    return text ? text->text : kNone;
  }

 private:
  std::shared_ptr<HRX::WebAsset> web_;
};

// A null record stays null, so callers can test the result. Each call makes a new view, so two
// loads of one record give different view pointers.
std::shared_ptr<HRX::IAssetRecord> View(std::shared_ptr<Asset> record) {
  return record ? std::make_shared<RecordView>(std::move(record)) : nullptr;
}

class FrameworkLayer final : public HRX::IAssetBundleLayer {
 public:
  std::shared_ptr<HRX::IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                                HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                bool returnOnCacheHit) override {
    return View(Assets::LoadAssetT(path, type, request, asyncMode, fixExt, returnOnCacheHit));
  }
  std::shared_ptr<HRX::IAssetRecord> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                       HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                       bool returnOnCacheHit) override {
    return View(Assets::LoadDynamicAssetT(path, type, request, asyncMode, fixExt, returnOnCacheHit));
  }
  void Unload(const std::string& path, bool fixExt) override { Assets::Unload(path, fixExt); }
  bool Exists(const std::string& path, bool fixExt) override { return Assets::Exists(path, fixExt); }
  // The fields are passed by position, so their order here must follow the declaration of
  // HRX::BundleName.
  std::optional<HRX::BundleName> GetBundleName(const std::string& assetPath, bool fix) override {
    std::shared_ptr<BundleName> name = Bundles::GetBundleName(assetPath, fix);
    if (!name) return std::nullopt;
    return HRX::BundleName{name->atlasSprite, name->atlasName, name->spriteName, name->bundleName};
  }
  std::optional<std::string> GetAtlasPath(const std::string& atlasName) override {
    return Bundles::GetAtlasPath(atlasName);
  }
  std::string GetText(const platform::Object& textAsset) override { return TextAssetHelper::GetText(textAsset); }
  platform::Bytes GetBytes(const platform::Object& textAsset) override {
    return TextAssetHelper::GetBytes(textAsset);
  }
  std::shared_ptr<HRX::IWebAssetRecord> LoadWebAsset(HRX::WebAssetKind kind, const std::string& url,
                                                     const std::string& version,
                                                     std::function<void(HRX::IWebAssetRecord&)> handler) override {
    HRX::WebAsset::Handler onLoaded = [handler = std::move(handler)](HRX::WebAsset& web) {
      // Calling an empty std::function would throw, so this test lets callers pass no handler.
      if (!handler) return;
      // The view lives on the stack, so the handler may use its reference only until it returns.
      // shared_from_this keeps the asset alive meanwhile and needs an asset that a shared_ptr
      // already owns.
      WebView view(web.shared_from_this());
      handler(view);
    };
    std::shared_ptr<HRX::WebAsset> web;
    // The kind chosen here decides what the casts in WebView find later: after kTexture, Texture
    // can answer while Text stays empty. A value outside the three cases leaves `web` null, and
    // the method returns null.
    switch (kind) {
      case HRX::WebAssetKind::kPlain:
        web = HRX::WebAssets::LoadAsset<HRX::WebAsset>(url, version, std::move(onLoaded));
        break;
      case HRX::WebAssetKind::kTexture:
        web = HRX::WebAssets::LoadAsset<HRX::WebAssetTexture>(url, version, std::move(onLoaded));
        break;
      case HRX::WebAssetKind::kText:
        web = HRX::WebAssets::LoadAsset<HRX::WebAssetText>(url, version, std::move(onLoaded));
        break;
    }
    return web ? std::make_shared<WebView>(std::move(web)) : nullptr;
  }
};

// The variable exists for its initializer, which installs the layer during static initialization.
// The order between source files is not fixed there, so other static initializers cannot count on
// the layer being installed.
[[maybe_unused]] const bool gInstalled = [] {
  HRX::AssetBundleLayer::Install(std::make_shared<FrameworkLayer>());
  return true;
}();

}  // namespace
}  // namespace AB
