// The asset-bundle layer's catalogue and loaders. Bundles holds the merged manifest (msData), builds it from the
// built-in manifest and those of the content server, answers what changed against the download cache, and keeps one
// loader per open bundle. Main thread only; the routines run on the frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "boot/ab/bundle.h"
#include "boot/ab/bundle_data.h"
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

  // ---- loaders ----
  static std::shared_ptr<Bundle> Load(const std::string& bundleName, bool isRoot = true);
  static std::shared_ptr<Bundle> LoadAsync(const std::string& bundleName, bool isRoot = true);
  static std::shared_ptr<Bundle> LoadDynamicBundle(const std::string& bundleName, bool async, bool isRoot = true);
  static std::shared_ptr<Bundle> CreateBundleLoader(const std::string& bundleName, bool async);
  static bool IsCyclicDependsLoaded(const std::string& bundleName);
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
