/*
 * Serves assets from maps in memory in place of real bundles, and sets up the fixture that tests
 * use with it. Both load calls end in Load, which finds or makes the record of a path, adds a
 * reference and reports to the request either at once or through CoroutineMgr. Unload takes
 * references off again. Delayed answers, web assets included, need the CoroutineMgr component that
 * ContentTest creates, and frames stepped by the test.
 */
#include "fake_asset_layer.h"

#include "framework/routines/coroutine_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "platform/scene/scene_object.h"

namespace HRX::test {

std::shared_ptr<FakeAssetLayer> FakeAssetLayer::InstallNew() {
  auto layer = std::make_shared<FakeAssetLayer>();
  AssetBundleLayer::Install(layer);
  return layer;
}

void FakeAssetLayer::Uninstall() { AssetBundleLayer::Install(nullptr); }

platform::TextAsset& FakeAssetLayer::AddText(const std::string& path, std::string_view bytes) {
  auto& text = platform::AssetStore::Make<platform::TextAsset>(path);
  text.bytes.assign(bytes.begin(), bytes.end());
  Add(path, text);
  return text;
}

void FakeAssetLayer::AddAtlasSprite(const std::string& path, std::string atlasPath, std::string spriteName) {
  atlasSprites[path] = BundleName{true, std::move(atlasPath), std::move(spriteName), "atlas.bundle"};
}

// A path that was never loaded and one that was fully unloaded both give 0, because Unload erases
// the record with its last reference.
std::int32_t FakeAssetLayer::ReferencesOf(const std::string& path) const {
  auto it = records.find(path);
  return it == records.end() ? 0 : it->second->references;
}

std::shared_ptr<IAssetRecord> FakeAssetLayer::Load(const std::string& storedPath, const platform::TypeInfo& type,
                                                   LoadAssetReq* request, bool asyncMode, bool returnOnCacheHit) {
  loadedTypes.push_back(type.name);
  auto& record = records[storedPath];
  // Looking the path up has just inserted an empty slot if there was none, so a null record means
  // that this is the first load.
  const bool cached = record != nullptr;
  if (!record) {
    record = std::make_shared<Record>();
    record->path = storedPath;
    auto it = assets.find(storedPath);
    // An unregistered asset or one of another type leaves the record without an asset, yet the
    // record is kept and counted. Later loads reuse it, so an asset registered afterwards is not
    // seen until the references are back at zero.
    if (it != assets.end() && it->second && it->second->GetType().IsA(type)) record->asset = it->second;
  }
  ++record->references;
  if (!request) return record;
  request->asset = record->asset;
  // Only an async load that allows cache hits and finds a record with an asset completes at once.
  // The first load, or a cached one without an asset, is delayed.
  if (asyncMode && !(returnOnCacheHit && cached && record->asset)) {
    ++asyncLoads;
    // Only the pointer is captured, so the caller must keep the request alive until the call has
    // run. The action is read at that time, not now.
    CoroutineMgr::DelayCall(Action([request] {
      if (request->action) request->action(*request);
    }));
  } else if (request->action) {
    request->action(*request);
  }
  return record;
}

std::shared_ptr<IAssetRecord> FakeAssetLayer::LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                                         LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                         bool returnOnCacheHit) {
  return Load(fixExt ? AssetBundleLayer::FixTextAssetExt(path) : path, type, request, asyncMode, returnOnCacheHit);
}

std::shared_ptr<IAssetRecord> FakeAssetLayer::LoadDynamicAssetT(const std::string& path,
                                                                const platform::TypeInfo& type, LoadAssetReq* request,
                                                                bool asyncMode, bool, bool returnOnCacheHit) {
  // Dynamic paths are used exactly as given; the extension flag is ignored.
  return Load(path, type, request, asyncMode, returnOnCacheHit);
}

void FakeAssetLayer::Unload(const std::string& path, bool fixExt) {
  // The flag must match the one used for loading, or another key is looked up. Two loads need two
  // unloads; unknown paths are ignored.
  auto it = records.find(fixExt ? AssetBundleLayer::FixTextAssetExt(path) : path);
  if (it == records.end()) return;
  if (--it->second->references <= 0) records.erase(it);
}

bool FakeAssetLayer::Exists(const std::string& path, bool fixExt) {
  return assets.count(fixExt ? AssetBundleLayer::FixTextAssetExt(path) : path) > 0;
}

std::optional<BundleName> FakeAssetLayer::GetBundleName(const std::string& assetPath, bool fix) {
  const std::string stored = fix ? AssetBundleLayer::FixTextAssetExt(assetPath) : assetPath;
  // Atlas sprites are looked up first, so a path registered both ways is reported as a sprite.
  if (auto it = atlasSprites.find(stored); it != atlasSprites.end()) return it->second;
  if (assets.count(stored)) return BundleName{false, {}, {}, "main.bundle"};
  return std::nullopt;
}

std::string FakeAssetLayer::GetText(const platform::Object& textAsset) {
  const auto& text = static_cast<const platform::TextAsset&>(textAsset);
  return textless.count(text.Path()) ? std::string() : text.Text();
}

platform::Bytes FakeAssetLayer::GetBytes(const platform::Object& textAsset) {
  return static_cast<const platform::TextAsset&>(textAsset).bytes;
}

std::shared_ptr<IWebAssetRecord> FakeAssetLayer::LoadWebAsset(WebAssetKind, const std::string& url,
                                                              const std::string&,
                                                              std::function<void(IWebAssetRecord&)> handler) {
  auto it = web.find(url);
  if (it == web.end()) return nullptr;
  std::shared_ptr<WebRecord> record = it->second;
  // The call holds the record and the handler itself, so removing the entry from `web` meanwhile
  // does no harm. For an unknown address the handler is never called.
  CoroutineMgr::DelayCall(Action([record, handler] { handler(*record); }));
  return record;
}

void ContentTest::SetUp() {
  ClientTest::SetUp();
  layer = FakeAssetLayer::InstallNew();
  // Subscribed before the managers exist, so errors from their start are collected too.
  subscription_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
    if (entry.type == platform::LogType::kError) errors.push_back(entry);
  });
  auto& managers = platform::SceneObject::Create("Managers");
  managers.AddComponent<PerformanceMgr>();
  managers.AddComponent<CoroutineMgr>();
  StepFrame();
}

void ContentTest::TearDown() {
  // The subscription captures this fixture, so it ends first.
  platform::Console::Unsubscribe(subscription_);
  FakeAssetLayer::Uninstall();
  layer.reset();
  ClientTest::TearDown();
}

}  // namespace HRX::test
