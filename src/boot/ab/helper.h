// Path rules of the asset-bundle layer and its small shared helpers. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace AB {

class Helper {
 public:
  static constexpr std::string_view kAssetBundles = "AssetBundles";
  static constexpr std::string_view kDynamicFolder = "DynamicLoadAssetBundles";
  static constexpr std::string_view kConfigCodeDynamicFolder = "ConfigCodeDynamicLoadAssetBundles";
  static constexpr std::string_view kRandomMapFolder = "DynamicRandomMapLoadAssetBundles";
  static constexpr std::string_view LogoLoadingPrefabName = "LogoLoading.prefab.ab";

  // With `remote`, under AssetRootPath; otherwise the relative "AssetBundles/" + path.
  static std::string GetDataPath(std::string_view path, bool remote);
  // In the app's read-only data folder.
  static std::string GetInternalPath(std::string_view path);
  static std::string GetDynamicABDataPath(std::string_view path);
  static std::string GetConfigCodeDynamicABDataPath(std::string_view path);
  static std::string GetRandomMapABDataPath(std::string_view path);
  static std::string GetRemoteBundleManifestPath();
  static std::string GetDynamicBundleManifestPath();
  static std::string GetConfigCodeDynamicBundleManifestPath();
  static std::string GetDynamicRandomMapManifestPath();
  // Players that the content server keeps bundles for.
  enum class Platform { Android, IPhone, WindowsPlayer, Other };
  // The player this client is built as.
  static constexpr Platform kPlatform = Platform::Android;

  // The platform word of the content-server folders, for this player.
  static std::optional<std::string> GetPlatformName() { return GetPlatformForAssetBundles(kPlatform); }
  // "android", "ios" or "win32"; nullopt for a player the content server has no folder for.
  static std::optional<std::string> GetPlatformForAssetBundles(Platform platform);

  // True and the atlas name ("Items" for "Ui/Atlas/Items.spriteatlas") for an atlas path; false and "" otherwise.
  static bool ConvertToAtlasName(std::string_view atlasPath, std::string& atlasName);
  // ".proto", ".tsv" and ".def" texts are stored with ".txt" appended.
  static std::string FixTextAssetExt(std::string_view path);
  // A name from a manifest that stays inside its folder: relative, no "." or ".." part, no backslash.
  static bool IsSafeBundleName(std::string_view name);

  static void RegisterLoadResFailAction(platform::Delegate<void()> action);
  static void CallLoadResFailAction();
  static void TraceTime(std::string_view name, const std::function<void()>& action) { action(); }
};

}  // namespace AB
