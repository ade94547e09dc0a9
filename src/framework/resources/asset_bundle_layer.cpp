/*
 * Holds the installed asset-bundle layer behind a lock and answers in its place when there is
 * none. Install swaps the layer and connects or disconnects AssetLayer; Get returns the installed
 * layer or a static NoLayer, so its result is never null. NoLayer's asset loads give a finished
 * record without an asset and still run the request's callback, so code waiting for it can go on.
 */
#include "framework/resources/asset_bundle_layer.h"

#include <mutex>

#include "framework/core/asset_layer.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/asset.h"

namespace HRX {
namespace {

// A record that found nothing.
class MissingRecord final : public IAssetRecord {
 public:
  explicit MissingRecord(std::string path) : path_(std::move(path)) {}
  const std::string& AssetPath() const override { return path_; }
  platform::Object* LoadedAsset() const override { return nullptr; }
  // Done from the start, so code that polls the record stops at once.
  bool Done() const override { return true; }
  std::int32_t References() const override { return 0; }

 private:
  std::string path_;
};

// Stands in while no layer is installed: every load fails the way a path that no bundle holds fails.
class NoLayer final : public IAssetBundleLayer {
 public:
  std::shared_ptr<IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo&, LoadAssetReq* request,
                                           bool asyncMode, bool fixExt, bool) override {
    Complete(request, asyncMode);
    return std::make_shared<MissingRecord>(fixExt ? AssetBundleLayer::FixTextAssetExt(path) : path);
  }
  std::shared_ptr<IAssetRecord> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                  LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                  bool returnOnCacheHit) override {
    // Passes false for fixExt, so the record keeps the path exactly as given.
    return LoadAssetT(path, type, request, asyncMode, false, returnOnCacheHit);
  }
  void Unload(const std::string&, bool) override {}
  bool Exists(const std::string&, bool) override { return false; }
  std::optional<BundleName> GetBundleName(const std::string&, bool) override { return std::nullopt; }
  std::string GetText(const platform::Object& textAsset) override {
    auto* text = dynamic_cast<const platform::TextAsset*>(&textAsset);
    return text ? text->Text() : std::string();
  }
  platform::Bytes GetBytes(const platform::Object& textAsset) override {
    auto* text = dynamic_cast<const platform::TextAsset*>(&textAsset);
    return text ? text->bytes : platform::Bytes();
  }
  std::shared_ptr<IWebAssetRecord> LoadWebAsset(WebAssetKind, const std::string&, const std::string&,
                                                std::function<void(IWebAssetRecord&)>) override {
    // There is no record here and the callback is not run, so callers must test the result.
    return nullptr;
  }

 private:
  static void Complete(LoadAssetReq* request, bool asyncMode) {
    if (!request || !request->action) return;
    request->asset.Reset();
    if (!asyncMode) {
      request->action(*request);
      return;
    }
    // The request is captured as a bare pointer and must stay alive until the delayed call has
    // run. In synchronous mode the callback has finished before the load returns its record.
    CoroutineMgr::DelayCall(Action([request] { request->action(*request); }));
  }
};

struct Installed {
  std::mutex mutex;
  std::shared_ptr<IAssetBundleLayer> layer;
};

Installed& Slot() {
  static Installed installed;
  return installed;
}

}  // namespace

void AssetBundleLayer::Install(std::shared_ptr<IAssetBundleLayer> layer) {
  // Noted now because the move below leaves the pointer empty.
  const bool installed = layer != nullptr;
  {
    // Released before AssetLayer is called, so the mutex, which is not recursive, is not held
    // during that call.
    std::lock_guard lock(Slot().mutex);
    Slot().layer = std::move(layer);
  }
  // The instance pool releases the references of the instances it discards through the same layer.
  if (installed) {
    // Looks the layer up at each call, so it follows a later replacement.
    AssetLayer::Install([](const std::string& path, bool fixExt) { AssetBundleLayer::Get()->Unload(path, fixExt); });
  } else {
    AssetLayer::Install({});
  }
}

IAssetBundleLayer* AssetBundleLayer::Get() {
  static NoLayer none;
  std::lock_guard lock(Slot().mutex);
  // The pointer is borrowed: the slot holds its share of the layer only until the next Install.
  return Slot().layer ? Slot().layer.get() : &none;
}

std::string AssetBundleLayer::FixTextAssetExt(const std::string& path) {
  // Looking for a dot or slash together keeps a dot in a folder name from passing for an
  // extension: "v1.2/readme" comes back unchanged, while "cfg/items.tsv" becomes
  // "cfg/items.tsv.txt".
  auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return path;
  std::string_view extension = std::string_view(path).substr(dot);
  if (extension == ".proto" || extension == ".tsv" || extension == ".def") return path + ".txt";
  return path;
}

}  // namespace HRX
