#include "app/map_offline_scene.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_managers.h"
#include "boot/ab/assets.h"
#include "framework/input/input_mgr.h"
#include "framework/resources/asset_bundle_layer.h"
#include "framework/resources/resource_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/game/map_mgr.h"
#include "map/game/map_offline.h"
#include "map/view/camera/map_camera_mgr.h"
#include "platform/assets/archive.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/scene/scene_object.h"

namespace hrx::app {
namespace {

namespace fs = std::filesystem;

// The folder of the packed content where the dynamic archives lie, below the content's "cdn".
constexpr const char* kDynamicArchives = "DynamicLoadAssetBundles";
constexpr const char* kMapConfigPath = "maps/mapconfig.bytes";
// The offline viewer as the content sets it up: the map to open and where the camera starts.
constexpr const char* kViewerPrefab = "map_offline/MapOffline.prefab";

// Archive paths ignore letter case.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The packed archives as the asset-bundle layer: every archive of the dynamic folder open for the scene's life, an
// asset found in the first archive that holds its path, one counted record per path. Loads complete at once; an
// asynchronous one reports as a delayed call, never inside the call that asked.
class PackedArchiveLayer final : public HRX::IAssetBundleLayer {
 public:
  struct Record final : HRX::IAssetRecord {
    std::string path;
    platform::Handle<platform::Object> asset;
    std::int32_t references = 0;
    const std::string& AssetPath() const override { return path; }
    platform::Object* LoadedAsset() const override { return asset.Get(); }
    bool Done() const override { return true; }
    std::int32_t References() const override { return references; }
  };

  // The archives of the folders, folder by folder and in name order within each: an asset is taken from the first
  // that holds it, and an archive finds the ones it depends on among them.
  explicit PackedArchiveLayer(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
      std::vector<fs::path> files;
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".ab") files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) {
        if (auto archive = platform::AssetArchive::OpenFile(file)) archives_.push_back(std::move(archive));
      }
    }
  }
  ~PackedArchiveLayer() override {
    for (auto& archive : archives_) archive->Unload(true);
  }

  bool Empty() const { return archives_.empty(); }

  std::shared_ptr<HRX::IAssetRecord> LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                                HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                bool returnOnCacheHit) override {
    const std::string stored = fixExt ? HRX::AssetBundleLayer::FixTextAssetExt(path) : path;
    auto& record = records_[Lower(stored)];
    const bool cached = record != nullptr;
    if (!record) {
      record = std::make_shared<Record>();
      record->path = stored;
    }
    if (!record->asset) {
      if (platform::AssetArchive* archive = Holder(stored)) record->asset = archive->LoadAsset(stored, type);
    }
    ++record->references;
    if (request) {
      request->asset = record->asset && record->asset->GetType().IsA(type) ? record->asset.Get() : nullptr;
      if (asyncMode && !(returnOnCacheHit && cached && record->asset)) {
        HRX::CoroutineMgr::DelayCall(HRX::Action([request] {
          if (request->action) request->action(*request);
        }));
      } else if (request->action) {
        request->action(*request);
      }
    }
    return record;
  }
  std::shared_ptr<HRX::IAssetRecord> LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                       HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                       bool returnOnCacheHit) override {
    if (!request) return nullptr;
    return LoadAssetT(path, type, request, asyncMode, fixExt, returnOnCacheHit);
  }
  void Unload(const std::string& path, bool fixExt) override {
    const auto it = records_.find(Lower(fixExt ? HRX::AssetBundleLayer::FixTextAssetExt(path) : path));
    if (it != records_.end() && --it->second->references <= 0) records_.erase(it);
  }
  bool Exists(const std::string& path, bool fixExt) override {
    return Holder(fixExt ? HRX::AssetBundleLayer::FixTextAssetExt(path) : path) != nullptr;
  }
  std::optional<HRX::BundleName> GetBundleName(const std::string& assetPath, bool fix) override {
    platform::AssetArchive* archive = Holder(fix ? HRX::AssetBundleLayer::FixTextAssetExt(assetPath) : assetPath);
    if (!archive) return std::nullopt;
    return HRX::BundleName{false, {}, {}, archive->Name()};
  }
  std::string GetText(const platform::Object& textAsset) override { return AB::TextAssetHelper::GetText(textAsset); }
  platform::Bytes GetBytes(const platform::Object& textAsset) override {
    return AB::TextAssetHelper::GetBytes(textAsset);
  }
  // The offline scene fetches nothing from the web.
  std::shared_ptr<HRX::IWebAssetRecord> LoadWebAsset(HRX::WebAssetKind, const std::string&, const std::string&,
                                                     std::function<void(HRX::IWebAssetRecord&)>) override {
    return nullptr;
  }

 private:
  platform::AssetArchive* Holder(const std::string& path) const {
    for (const auto& archive : archives_) {
      if (archive->IsOpen() && archive->Contains(path)) return archive.get();
    }
    return nullptr;
  }

  std::vector<std::shared_ptr<platform::AssetArchive>> archives_;
  std::map<std::string, std::shared_ptr<Record>> records_;  // by lower-case stored path
};

// The map's resource adapter over the resource manager. Templates are node trees in the content, so the map reads
// one through a stand-in: an instance per path made on first need under an inactive holder, kept until the adapter
// goes.
class PackedMapResources final : public HRX::Map::IMapResourceMgr {
 public:
  explicit PackedMapResources(platform::Transform& parent) : parent_(&parent) {}
  PackedMapResources(const PackedMapResources&) = delete;
  PackedMapResources& operator=(const PackedMapResources&) = delete;
  ~PackedMapResources() override {
    for (const auto& [path, standIn] : standIns_) HRX::ResourceMgr::Unload(path);
    if (holder_) platform::SceneObject::Destroy(holder_.Get());
  }

  bool Exists(const std::string& path) override { return HRX::ResourceMgr::Exists(path); }
  platform::Object* LoadResource(const std::string& path, const platform::TypeInfo& type) override {
    return HRX::ResourceMgr::LoadResource(type, path);
  }
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    return HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  }
  platform::SceneObject* LoadPrefab(const std::string& path) override {
    if (const auto found = standIns_.find(path); found != standIns_.end() && found->second) return found->second.Get();
    auto* source = HRX::ResourceMgr::LoadResource<platform::Template>(path, false, false);
    if (!source) return nullptr;
    if (!holder_) {
      platform::SceneObject& holder = platform::SceneObject::Create("MapTemplates", parent_ ? parent_.Get() : nullptr);
      holder.SetActive(false);
      holder_ = &holder;
    }
    platform::SceneObject& standIn = source->Instantiate(&holder_->Transform());
    if (!standIns_.try_emplace(path, &standIn).second) {
      // The earlier stand-in was destroyed by someone else: this one replaces it under the same reference.
      HRX::ResourceMgr::Unload(path);
      standIns_[path] = &standIn;
    }
    return &standIn;
  }
  platform::Object* LoadMaterial(const std::string& path) override { return HRX::ResourceMgr::LoadMaterial(path); }
  platform::Object* LoadTexture(const std::string& path) override { return HRX::ResourceMgr::LoadTexture(path); }
  std::optional<platform::Bytes> LoadTextBytes(const std::string& path) override {
    return HRX::ResourceMgr::LoadTextBytes(path);
  }
  std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) override {
    auto bytes = HRX::ResourceMgr::LoadTextBytes(path);
    return bytes ? std::make_shared<const platform::Bytes>(std::move(*bytes)) : nullptr;
  }
  void UnloadText(const std::string& path) override { HRX::ResourceMgr::UnloadText(path); }
  void UnloadAll(const std::string&) override {}

 private:
  platform::Handle<platform::Transform> parent_;
  platform::Handle<platform::SceneObject> holder_;
  std::map<std::string, platform::Handle<platform::SceneObject>> standIns_;
};

// The folder of the content's dynamic archives, or empty.
fs::path FindDynamicArchives(const fs::path& content) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(content / "cdn", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec) && it->path().filename() == kDynamicArchives) return it->path();
  }
  return {};
}

}  // namespace

// Opens the packed content for the offline viewer (HRX::Map::MapOffline), which the viewer's template in the content
// places (a plain viewer on the map list's active map when the content has none), and unloads the map when it goes.
class MapOfflineScene : public platform::Behaviour {
  HRX_OBJECT(MapOfflineScene, platform::Behaviour, "hrx::app::MapOfflineScene")

 public:
  fs::path content;

  void OnFirstFrame() override { Start(); }
  void OnDestroy() override {
    platform::SceneObject::Destroy(viewer_.Get());
    if (HRX::Map::MapMgr::bInit()) {
      HRX::Map::MapCameraMgr::UnsetCameraPositionChangingListener();
      HRX::Map::MapMgr::UnloadAllMaps();
      HRX::Map::MapMgr::DeInit();
    }
    if (HRX::Map::MapModuleResourceMgr::resourceManagerImpl() == resources_.get()) {
      HRX::Map::MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
    }
    resources_.reset();
    if (layer_) HRX::AssetBundleLayer::Install(nullptr);
    layer_.reset();
  }

 private:
  void Start() {
    const fs::path folder = FindDynamicArchives(content);
    // The package's own archives hold the shared meshes and materials that the map's archives depend on.
    layer_ = folder.empty() ? nullptr
                            : std::make_shared<PackedArchiveLayer>(std::vector<fs::path>{
                                  platform::Paths::ReadOnlyData() / "AssetBundles", folder});
    if (!layer_ || layer_->Empty()) {
      platform::Console::Error("the packed content " + content.string() + " has no map archives");
      layer_.reset();
      return;
    }
    HRX::AssetBundleLayer::Install(layer_);
    resources_ = std::make_unique<PackedMapResources>(Transform());
    try {
      auto config = HRX::Map::MapConfig::CreateFromFile(kMapConfigPath, resources_.get(), nullptr);
      if (!config) {
        platform::Console::Error(std::string("the packed content has no ") + kMapConfigPath);
        return;
      }
      HRX::Map::MapModule::Init(config);
    } catch (const std::exception& e) {
      platform::Console::Error(std::string("the offline map: ") + e.what());
      return;
    }
    platform::SceneObject* viewer =
        HRX::ResourceMgr::Exists(kViewerPrefab) ? HRX::ResourceMgr::LoadGameObject(kViewerPrefab) : nullptr;
    if (!viewer) {
      viewer = &platform::SceneObject::Create("MapOfflineViewer");
      auto* offline = &viewer->AddComponent<HRX::Map::MapOffline>();
      offline->MapName = HRX::Map::MapManager::mapSettings().activeMapName.value_or("");
    }
    viewer_ = viewer;
  }

  std::shared_ptr<PackedArchiveLayer> layer_;
  std::unique_ptr<PackedMapResources> resources_;
  platform::Handle<platform::SceneObject> viewer_;
};

HRX_REGISTER(MapOfflineScene);

void BuildMapOfflineScene(const fs::path& content) {
  PlaceFrameManagers();
  auto& object = platform::SceneObject::Create("MapOffline");
  object.AddComponent<MapOfflineScene>().content = content;
}

}  // namespace hrx::app
