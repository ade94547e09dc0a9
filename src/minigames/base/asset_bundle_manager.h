// A loader of the archives (asset bundles) in the app's streaming-assets folder, for mini-game code and scripts. At
// start it reads the folder's bundle manifest to learn every bundle's dependencies; it then loads bundles over
// frames on request, dependencies first, with at most MAX_LOADING_COUNT loads in flight, counts references per
// bundle (a load counts for the bundle and for each of its dependencies) and unloads a bundle in the first frame
// after its count has dropped to 0. A callback gets the loaded bundle, or null when the load failed. Errors are
// logged and the manager goes on. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/assets/archive.h"
#include "platform/core/ordered_map.h"
#include "platform/scene/scene_object.h"

namespace mq::MiniGameBase {

using AssetBundle = std::shared_ptr<platform::AssetArchive>;
using AssetBundleLoadCallBack = std::function<void(const AssetBundle& bundle)>;

// One bundle name while the manager knows it.
struct AssetBundleRecord {
  std::string assetBundleName;
  int refCount = 0;  // outstanding loads that need the bundle, directly or as a dependency
  std::vector<AssetBundleLoadCallBack> callFunList;
  std::shared_ptr<platform::ArchiveOpenRequest> request;
  AssetBundle ab;
  int dependLoadingCount = 0;  // dependencies that have not reported back
  std::vector<std::shared_ptr<AssetBundleRecord>> depends;
};
using AssetBundleRecordPtr = std::shared_ptr<AssetBundleRecord>;

class AssetBundleManager : public platform::Behaviour {
  HRX_OBJECT(AssetBundleManager, platform::Behaviour, "mq::MiniGameBase::AssetBundleManager")

 public:
  static void Describe(platform::Type<AssetBundleManager>& type);
  static constexpr int MAX_LOADING_COUNT = 10;

  // The app's streaming-assets folder, read once for the run.
  static const std::string& abFolder();
  // The last manager made, while it lives.
  static AssetBundleManager* Instance();

  static std::string GetABPath(const std::string& name) { return abFolder() + "/" + name; }
  bool IsABExist(const std::string& name) const { return m_dependsDataList.contains(name); }
  // Loads the bundle with its dependencies; the callback (which must be given) runs once, at once when the bundle
  // is loaded already.
  void LoadAsync(const std::string& name, AssetBundleLoadCallBack callFun);
  AssetBundleRecordPtr LoadAssetBundleAsync(const std::string& name, AssetBundleLoadCallBack callFun);
  // Releases one load of the bundle (and of its dependencies).
  void Unload(const std::string& name) { UnloadAssetBundleAsync(name); }
  void UnloadAssetBundleAsync(const std::string& name);
  // Reads the manifest from the archive "BuiltinBundles"; runs before the manager's first frame.
  void LoadMainfest();

  std::unordered_map<std::string, std::vector<std::string>> m_dependsDataList;
  platform::OrderedMap<std::string, AssetBundleRecordPtr> m_readyABList;
  platform::OrderedMap<std::string, AssetBundleRecordPtr> m_loadingABList;
  platform::OrderedMap<std::string, AssetBundleRecordPtr> m_loadedABList;
  platform::OrderedMap<std::string, AssetBundleRecordPtr> m_unloadABList;

  // The record of a name in the loaded, loading or ready list (in that order), or null.
  AssetBundleRecord* Find(const std::string& name) const;
  // An asset of a loaded bundle, for scripts (which get a bundle by its name); null when there is none.
  platform::Object* LoadAssetFrom(const std::string& bundleName, const std::string& path) const;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override { Update(); }

 private:
  void Update();
  void DoLoad(AssetBundleRecord& record);
  void DoLoadedCallFun(const AssetBundleRecordPtr& record);
  void DoUnload(AssetBundleRecord& record);
  static void AddRef(AssetBundleRecord& record);
  // The callback a record gives its dependencies: one per record, shared by all of them.
  AssetBundleLoadCallBack DependencyCallback(const AssetBundleRecordPtr& record);
  void OnDependencyLoaded(const AssetBundleRecordPtr& record);

  std::vector<AssetBundleRecordPtr> m_tempLoadeds;
  // Names whose dependencies are being requested: a name met again among them closes a cycle.
  std::unordered_set<std::string> requesting_;
  // The manifest's archive when its manifest asset is missing: it stays open, as the archive layer keeps it.
  AssetBundle manifestBundle_;
};

}  // namespace mq::MiniGameBase
