// The asset API of the asset-bundle layer: assets load by path, synchronously or over frames, from the bundle that
// the manifest names; one reference-counted record per path serves every caller, and asynchronous requests complete
// through pending-load records in the late phase of a later frame. Assets also holds the four content roots and
// starts the manifest merge. State is static; a persistent scene object "Assets" drives the late update. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boot/ab/bundle.h"
#include "boot/ab/bundle_data.h"
#include "framework/resources/load_asset_req.h"
#include "kernel/allocated_object.h"
#include "platform/async/task.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/scene/scene_object.h"

namespace AB {

enum class AssetLoadState : std::int32_t { NotLoading = 0, Loading = 1, Loaded = 2 };

// One loaded path: its reference count, bundle, type and loaded object.
class Asset : public GameEngine::IPoolObject {
 public:
  Asset() = default;
  Asset(std::string path, std::string bundle, const platform::TypeInfo& type) { Init(std::move(path), std::move(bundle), type); }
  ~Asset() override = default;

  std::int32_t references = 0;
  std::string assetPath;
  std::string bundlePath;  // empty when the path is not in the manifest
  const platform::TypeInfo* assetType = &platform::TypeOf<platform::Object>();
  bool disposed = false;
  platform::Handle<platform::Object> asset;
  bool assetUnloadable = true;
  std::vector<float> delayUnloadTime;

  // Enumerator contract: true while not done.
  virtual bool MoveNext() { return !isDone(); }
  virtual void Reset() {}
  void alloc() override {}
  void free() override { Dispose(); }
  virtual bool isDone() { return true; }
  virtual float progress() { return 1; }
  virtual void Initialize() {}
  virtual void OnDispose();
  virtual void CompleteLoadImmediately() {}

  bool IsDone() const { return const_cast<Asset*>(this)->isDone(); }
  void Init(std::string path, std::string bundle, const platform::TypeInfo& type);
  void Load() { ++references; }
  // Drops one reference; true when that disposed the record.
  bool Unload();
  void DelayUnload(float seconds) { delayUnloadTime.push_back(seconds); }
  // Counts the delayed unloads down by the frame's time.
  void Update();
  void Dispose();

  static bool IsUnloadableType(const platform::TypeInfo& type);
};

class PackageAsset : public Asset {
 public:
  using Asset::Asset;
  void Initialize() override;
  void OnDispose() override;

  std::shared_ptr<Bundle> request;
};

class PackageAssetAsync : public PackageAsset {
 public:
  using PackageAsset::PackageAsset;
  bool isDone() override;
  float progress() override;
  void Initialize() override;
  void CompleteLoadImmediately() override;
  void OnDispose() override;

  std::shared_ptr<platform::ArchiveAssetRequest> abRequest;
  bool loadInited = false;
  AssetLoadState loadState = AssetLoadState::NotLoading;
};

class DynamicAsset : public Asset {
 public:
  using Asset::Asset;
  void Initialize() override;
  void OnDispose() override;

  std::shared_ptr<Bundle> request;
};

class DynamicAssetAsync : public DynamicAsset {
 public:
  using DynamicAsset::DynamicAsset;
  bool isDone() override;
  float progress() override;
  void Initialize() override;
  void CompleteLoadImmediately() override;
  void OnDispose() override;

  std::shared_ptr<platform::ArchiveAssetRequest> m_AssetBundleRequest;
  bool m_Initialized = false;
  AssetLoadState m_LoadState = AssetLoadState::NotLoading;
};

// A pending asynchronous load: the requests that wait for one asset.
struct LoadAssetAsyncOp {
  std::string id;
  std::shared_ptr<Asset> asset;
  std::vector<HRX::LoadAssetReq*> onOverActions;
  std::int32_t scheduleRemoveTime = 0;  // millisecond tick count
};

class Assets : public platform::Behaviour {
  HRX_OBJECT(Assets, platform::Behaviour, "AB::Assets")

 public:
  Assets() = default;

  static constexpr std::int32_t k_AsyncOpReleaseDelayMillis = 5000;

  static Assets& Instance();

  static const std::string& AssetRootPath();
  static void SetAssetRootPath(std::string path);
  static const std::string& DynamicAssetRootPath();
  static void SetDynamicAssetRootPath(std::string path);
  static const std::string& ConfigCodeDynamicAssetRootPath();
  static void SetConfigCodeDynamicAssetRootPath(std::string path);
  static const std::string& DyanmicRandomMapRootPath();
  static void SetDyanmicRandomMapRootPath(std::string path);

  static platform::Task<> Initialize(bool isCheckCDN, bool isCheckDynamic, bool isCheckDynamicConfigCode,
                                     bool isCheckDynamicRandomMapUnit);

  static std::shared_ptr<Asset> LoadAsset(const std::string& path, HRX::LoadAssetReq* request, bool asyncMode = true,
                                          bool cacheImmediatelyGet = false);
  static std::shared_ptr<Asset> LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                           HRX::LoadAssetReq* request, bool asyncMode = true, bool fixExt = true,
                                           bool returnOnCacheHit = false);
  template <typename T>
  static std::shared_ptr<Asset> LoadAssetT(const std::string& path, HRX::LoadAssetReq* request, bool asyncMode = true,
                                           bool fixExt = true, bool returnOnCacheHit = false) {
    return LoadAssetT(path, platform::TypeOf<T>(), request, asyncMode, fixExt, returnOnCacheHit);
  }
  static std::shared_ptr<Asset> LoadDynamicAsset(const std::string& path, HRX::LoadAssetReq* request,
                                                 bool asyncMode = true, bool returnOnCacheHit = false);
  static std::shared_ptr<Asset> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                  HRX::LoadAssetReq* request, bool asyncMode = true, bool fixExt = true,
                                                  bool returnOnCacheHit = false);
  template <typename T>
  static std::shared_ptr<Asset> LoadDynamicAssetT(const std::string& path, HRX::LoadAssetReq* request,
                                                  bool asyncMode = true, bool fixExt = true,
                                                  bool returnOnCacheHit = false) {
    return LoadDynamicAssetT(path, platform::TypeOf<T>(), request, asyncMode, fixExt, returnOnCacheHit);
  }

  static bool Unload(const std::shared_ptr<Asset>& asset);
  static void Unload(const std::string& path, bool fixExt = false);
  static bool Exists(const std::string& path) { return Exists(path, true); }
  static bool Exists(const std::string& path, bool fixTextAssetExtension);
  static bool ExistsPrefab(const std::string& path) { return Exists(path, false); }
  static std::shared_ptr<Asset> FindAsset(const std::string& path);
  static std::size_t AssetCount();
  static std::vector<std::shared_ptr<Asset>> AllAssets();
  static std::size_t UnusedAssetCount();
  static bool IsCurHasLoadCount();
  static void RemoveBundleAssets(const std::string& bundleName);

  static void NotifyAssetDisposed(const std::string& path);
  static void InvalidateLoadAssetOp(const std::string& path);
  static void AddOnOverAction(const std::shared_ptr<Asset>& asset, HRX::LoadAssetReq* request);
  static void InvokeLoadAssetOpCallbacks(LoadAssetAsyncOp& op);
  static void ClearLoadAssetOps();
  static void UpdateLoadAssetOps();
  static std::size_t LoadAssetOpCount();
  // Counts down the delayed unloads of every record by the frame's time; the "Assets" object runs it each frame.
  static void UpdateAssets();

 private:
  // The record of a path, made, initialised and filed on first use, with one reference more. A synchronous package
  // record is completed here.
  static std::shared_ptr<Asset> LoadAssetInternal(const std::string& path, const platform::TypeInfo& type,
                                                  bool asyncMode);
  static std::shared_ptr<Asset> LoadDynamicAssetInternal(const std::string& path, const platform::TypeInfo& type,
                                                         bool asyncMode);

  void OnCreate() override;
  void OnFrame() override { UpdateAssets(); }
  void OnLateFrame() override { UpdateLoadAssetOps(); }
  void OnDestroy() override;
};

// The layer's own text asset: the raw bytes of a bundle entry and their text, exactly as packed. It is a text asset
// to every load that asks for one; its content lives in ABBytes and ABText, which TextAssetHelper reads.
class ABTextAsset : public platform::TextAsset {
  HRX_OBJECT(ABTextAsset, platform::TextAsset, "AB::ABTextAsset")

 public:
  ABTextAsset() = default;
  platform::Bytes ABBytes;
  std::string ABText;
};

// Bytes and text of a text asset: an ABTextAsset's own, otherwise the engine text asset's.
class TextAssetHelper {
 public:
  static platform::Bytes GetBytes(const platform::Object& textAsset);
  static std::string GetText(const platform::Object& textAsset);
};

}  // namespace AB
