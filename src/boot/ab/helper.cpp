/*
 * Turns bundle names into file paths by joining a root, a fixed folder and the name. Most roots
 * come from Assets and are asked for on each call, so a changed root shows in the next path. The
 * path builders do not check the names given to them; IsSafeBundleName is a separate test for the
 * caller to make. The remaining functions apply string rules without state, apart from the
 * load-failure event kept in g_helper.
 */
#include "boot/ab/helper.h"

#include "boot/ab/assets.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"

namespace AB {

namespace {

struct HelperState {
  platform::Event<> loadResFail;
};
platform::RunLocal<HelperState> g_helper;

// Roots "/data" and "/data/" both give "/data/AssetBundles/a.ab" for folder "AssetBundles" and
// path "a.ab". An empty root gives a path that starts with "/".
std::string UnderRoot(const std::string& root, std::string_view folder, std::string_view path) {
  std::string out = root;
  if (!out.ends_with('/')) out += '/';
  out += folder;
  out += '/';
  out += path;
  return out;
}

// The manifest lies inside the folder it is named after: "AssetBundles" gives root +
// "/AssetBundles/AssetBundles_size".
std::string ManifestPath(const std::string& root, std::string_view folder) {
  return UnderRoot(root, folder, std::string(folder) + "_size");
}

}  // namespace

std::string Helper::GetDataPath(std::string_view path, bool remote) {
  if (remote) return UnderRoot(Assets::AssetRootPath(), kAssetBundles, path);
  return std::string(kAssetBundles) + "/" + std::string(path);
}

std::string Helper::GetInternalPath(std::string_view path) {
  return platform::Paths::ReadOnlyData().string() + "/" + std::string(kAssetBundles) + "/" + std::string(path);
}

std::string Helper::GetDynamicABDataPath(std::string_view path) {
  return UnderRoot(Assets::DynamicAssetRootPath(), kDynamicFolder, path);
}
std::string Helper::GetConfigCodeDynamicABDataPath(std::string_view path) {
  return UnderRoot(Assets::ConfigCodeDynamicAssetRootPath(), kConfigCodeDynamicFolder, path);
}
std::string Helper::GetRandomMapABDataPath(std::string_view path) {
  return UnderRoot(Assets::DyanmicRandomMapRootPath(), kRandomMapFolder, path);
}
std::string Helper::GetRemoteBundleManifestPath() { return ManifestPath(Assets::AssetRootPath(), kAssetBundles); }
std::string Helper::GetDynamicBundleManifestPath() { return ManifestPath(Assets::DynamicAssetRootPath(), kDynamicFolder); }
std::string Helper::GetConfigCodeDynamicBundleManifestPath() {
  return ManifestPath(Assets::ConfigCodeDynamicAssetRootPath(), kConfigCodeDynamicFolder);
}
std::string Helper::GetDynamicRandomMapManifestPath() {
  return ManifestPath(Assets::DyanmicRandomMapRootPath(), kRandomMapFolder);
}

std::optional<std::string> Helper::GetPlatformForAssetBundles(Platform platform) {
  switch (platform) {
    case Platform::Android:
      return "android";
    case Platform::IPhone:
      return "ios";
    case Platform::WindowsPlayer:
      return "win32";
    case Platform::Other:
      break;
  }
  return std::nullopt;
}

bool Helper::ConvertToAtlasName(std::string_view atlasPath, std::string& atlasName) {
  constexpr std::string_view kExtension = ".spriteatlas";
  // Cleared before any test, so each failing return leaves "". For that reason atlasPath must not
  // be a view of atlasName.
  atlasName.clear();
  if (!atlasPath.ends_with(kExtension)) return false;
  std::string path;
  for (char c : atlasPath) {
    // Backslashes are dropped, not turned into slashes, so they do not count as folder separators
    // below.
    if (c != '\\') path += c;
  }
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  // For "Ui/Atlas/Items.spriteatlas" the size is 26, the last slash is at 8 and the extension has
  // 12 characters, so 26 - 8 - 1 - 12 = 5 characters remain: "Items".
  atlasName = path.substr(slash + 1, path.size() - slash - 1 - kExtension.size());
  return true;
}

std::string Helper::FixTextAssetExt(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last path part is searched, so a dot in a folder name is not taken for an extension.
  // A second call changes nothing, as "items.tsv.txt" ends in ".txt".
  const auto dot = file.find_last_of('.');
  if (dot == std::string_view::npos) return std::string(path);
  const std::string_view ext = file.substr(dot);
  if (ext == ".proto" || ext == ".tsv" || ext == ".def") return std::string(path) + ".txt";
  return std::string(path);
}

bool Helper::IsSafeBundleName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos || (name.size() > 1 && name[1] == ':')) {
    return false;
  }
  std::size_t start = 0;
  // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2, the
  // size, and finds an empty part.
  while (start <= name.size()) {
    const auto slash = name.find('/', start);
    const auto part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

void Helper::RegisterLoadResFailAction(platform::Delegate<void()> action) { g_helper->loadResFail.Add(std::move(action)); }

void Helper::CallLoadResFailAction() {
  if (!g_helper->loadResFail.Empty()) g_helper->loadResFail.Invoke();
}

}  // namespace AB
