// The asset-bundle layer's catalogue and loaders. Bundles holds the merged manifest (msData), builds it from the
// built-in manifest and those of the content server, answers what changed against the download cache, and keeps one
// loader per open bundle. Main thread only; the routines run on the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boot/ab/bundle.h"
#include "boot/ab/bundle_data.h"
#include "platform/assets/archive_web_request.h"
#include "platform/async/task.h"
#include "platform/core/ordered_map.h"

namespace AB {

class Bundles {
 public:
  // ---- manifest ----
  static std::shared_ptr<BundleDatas> msData();
  static bool IsDynamicBundleInitialized();
  static void SetIsDynamicBundleInitialized(bool value);

  static platform::Task<> InitializeBundles(bool isCheckCDN, bool isCheckDynamic, bool isCheckDynamicConfigCode,
                                            bool isCheckDynamicRandomMapUnit);
  static platform::Task<> InitializeLocalBundleManifest();
  // Raises WebRequestError for a failed pull and FormatError for a body that cannot be read; msData stays as it was.
  static platform::Task<> PullAndMergeBundleManifest(std::string manifestPath, BundleLocationEnum defaultBundleLocation);
  static platform::Task<> MergeDynamicBundleManifest();
  static platform::Task<> MergeDynamicRandomMapBundleManifest();
  // Merges msData (the manifest just read) into `data`, which becomes msData.
  static void MergeBundleManifest(std::shared_ptr<BundleDatas> data, BundleLocationEnum defaultBundleLocation);
  // Decodes a manifest file (length and LZ4 block) and makes it msData, unmerged. False, leaving msData, when the
  // bytes cannot be read.
  static bool ParseBundleManifest(std::span<const std::uint8_t> bytes);
  static bool InitBundleManifest(std::span<const std::uint8_t> bytes) { return ParseBundleManifest(bytes); }
  static bool InitializeBundleManifest(std::span<const std::uint8_t> bytes) { return ParseBundleManifest(bytes); }
  static bool ReadLocalConfigCodeDynamicAndMergeBundleManifest(BundleLocationEnum defaultBundleLocation);
  static void SaveConfigCodeDynamicBundleManifest(std::span<const std::uint8_t> bytes);

  static platform::Hash128 GetHash128(const std::string& bundleName);
  // Null when the bundle is not in the manifest.
  static const std::vector<std::string>* GetBundleDependencies(const std::string& bundleName);
  static BundleLocationEnum GetBundleLocation(const std::string& bundleName);
  static bool IsInternal(const std::string& bundleName);
  static std::shared_ptr<BundleName> GetBundleName(const std::string& assetPath, bool fix = true);
  static std::optional<std::string> GetAtlasPath(const std::string& atlasName);
  static platform::OrderedMap<std::string, std::shared_ptr<BundleData>> GetChangedList();
  static std::int64_t GetChangedBundleSize();

  // ---- update ----
  using BundleList = platform::OrderedMap<std::string, std::shared_ptr<BundleData>>;
  // Bytes done and bytes total of one pass, after every finished bundle.
  using DealCallback = std::function<void(float done, float total)>;
  using OverCallback = std::function<void()>;
  // Bundle name, progress (1 once ended) and whether it ended; called once per download.
  using UpgradeHandler = std::function<void(const std::string& bundleName, float progress, bool finished)>;

  static constexpr std::int32_t kFullDownloadSlots = 6;
  static constexpr std::int32_t kSmallPackageDownloadSlots = 4;

  // Downloads every changed bundle into the download cache: one pass over the change list, a frame, then a second
  // pass over what is still missing. `overcb` runs once at the end whether or not everything arrived.
  static platform::Task<> UpgradeChangedBundles(DealCallback dealcb, OverCallback overcb);
  // Downloads the bundles with at most `Mx` downloads at once; ends when all of them have ended.
  static platform::Task<> UpgradeBundles(BundleList bundlesToUpgrade, DealCallback dealcb, std::int32_t Mx);
  // One download, retried once at once after a failure; `handle` hears of the end in every case.
  static platform::Task<> UpgradeBundle(std::string bundleName, platform::Hash128 bundleHash, UpgradeHandler handle);
  // The loading screen's bundle is also copied to the persistent folder, where the screen reloads itself from.
  static void PreprocessSpecialBundle(const std::string& bundleName, const platform::ArchiveWebRequest& request);
  // Where a bundle is downloaded from, by its location in the merged manifest.
  static std::string GetDownloadPath(const std::string& bundleName);

  // ---- loaders ----
  static std::shared_ptr<Bundle> Load(const std::string& bundleName, bool isRoot = true);
  static std::shared_ptr<Bundle> LoadAsync(const std::string& bundleName, bool isRoot = true);
  static std::shared_ptr<Bundle> LoadDynamicBundle(const std::string& bundleName, bool async, bool isRoot = true);
  static std::shared_ptr<Bundle> CreateBundleLoader(const std::string& bundleName, bool async);
  static bool IsCyclicDependsLoaded(const std::string& bundleName);
  // The bundle names visited in the current root load, letter case ignored: a dependency among them is neither
  // loaded again nor held by the loader that names it. A root load starts it afresh.
  static const IgnoreCaseSet& s_CyclicDependsLoadedBundleName();
  static void Unload(Bundle& bundle) { bundle.Unload(); }
  // Disposes every loader that is done and unused.
  static void Update();
  // The loader of a bundle name, or null.
  static std::shared_ptr<Bundle> Find(const std::string& bundleName);
  static std::size_t LoaderCount();

 private:
  static std::shared_ptr<Bundle> LoadInternal(const std::string& bundleName, bool async, bool isRoot);
};

// The persistent file of the cached configuration-and-code manifest, or nullopt when "flag_debug" is empty or not a
// plain file name.
std::optional<std::string> ConfigCodeManifestFile();

}  // namespace AB
