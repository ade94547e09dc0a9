/*
 * Serves assets by path from the archives that a package's manifest lists. Initialising opens each
 * archive and builds a sorted index of lower-case paths; a load searches the indexes in manifest
 * order, opens the archive again if it was closed, and counts the new handle against it. Releasing
 * a handle lowers that count, and UnloadUnusedAssets closes the archives whose count is zero.
 * Handles may outlive their package, so they check a weak token before touching its parts.
 */
#include "platform/assets/asset_package.h"

#include <algorithm>

#include "platform/assets/archive.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_utils.h"
#include "platform/io/files.h"

namespace platform {

constexpr std::string_view kPackagesFolder = "Packages";
constexpr std::string_view kManifestFile = "package.manifest";

// A null archive means closed, not gone: the file and index remain, so the part can still be
// searched and opened again. The count of holders is the number of successful loads not yet
// released.
struct AssetPackage::Part {
  std::filesystem::path file;
  std::vector<std::string> lowerPaths;  // sorted
  std::shared_ptr<AssetArchive> archive;
  std::size_t holders = 0;
};

// Copies of a handle share this state, so releasing one releases them all. The raw part pointer
// may be followed only while packageAlive has not expired, because the package owns the part.
struct AssetHandle::State {
  std::weak_ptr<int> packageAlive;
  AssetPackage::Part* part = nullptr;
  std::string path;
  Handle<Object> asset;
  bool released = false;
};

namespace {

struct PackagesState {
  bool initialized = false;
  std::vector<std::unique_ptr<AssetPackage>> packages;
};
RunLocal<PackagesState> g_packages;

std::string EmptyText() { return {}; }

}  // namespace

bool AssetHandle::IsValid() const { return AssetObject() != nullptr; }

Object* AssetHandle::AssetObject() const {
  if (!state_ || state_->released || state_->packageAlive.expired()) return nullptr;
  return state_->asset.Get();
}

const std::string& AssetHandle::Path() const {
  static const std::string empty = EmptyText();
  return state_ ? state_->path : empty;
}

void AssetHandle::Release() {
  if (!state_ || state_->released) return;
  // Set before the count is touched, so a second call returns early and one load lowers the count
  // once at most.
  state_->released = true;
  if (!state_->packageAlive.expired() && state_->part && state_->part->holders > 0) --state_->part->holders;
}

AssetPackage::AssetPackage(std::string name) : name_(std::move(name)) {}

AssetPackage::~AssetPackage() {
  // The token goes first, so that any handle consulted while the archives unload already sees the
  // package as gone.
  alive_.reset();
  for (auto& part : parts_) {
    if (part->archive) part->archive->Unload(true);
  }
}

std::shared_ptr<PackageOperation> AssetPackage::InitializeOffline() {
  // A repeated call reports the earlier result without reading anything. After a missing or
  // refused manifest the flag is still false, so the next call tries again from the start.
  if (initialized_) return Outcome();
  leftOut_.clear();
  const auto folder = Paths::ReadOnlyData() / kPackagesFolder / name_;
  const auto manifest = ReadFileBytes(folder / kManifestFile);
  if (!manifest) {
    const std::string error = "The asset package " + name_ + " has no manifest in " + folder.string();
    Console::Error(error);
    return std::make_shared<PackageOperation>(false, error);
  }
  // Built aside and moved into parts_ only at the end, so a manifest refused midway leaves none of
  // its archives in the package.
  std::vector<std::unique_ptr<Part>> parts;
  const std::string text(manifest->begin(), manifest->end());
  for (auto line : Split(text, '\n')) {
    const std::string name(TrimWhiteSpace(line));
    if (name.empty()) continue;
    // The manifest names files of its own folder only.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
      const std::string error = "The asset package " + name_ + " names an archive outside its folder: " + name;
      Console::Error(error);
      return std::make_shared<PackageOperation>(false, error);
    }
    auto part = std::make_unique<Part>();
    part->file = folder / name;
    std::string reason;
    part->archive = AssetArchive::OpenFile(part->file, &reason);
    if (!part->archive) {
      // One damaged archive costs only the assets it holds: the package's other archives serve as before.
      if (!std::filesystem::exists(part->file)) reason = "the file is missing";
      Console::Error("The asset package " + name_ + " leaves out its archive " + name + " (" + reason +
                     "): none of the assets it holds can load");
      leftOut_.push_back(name);
      continue;
    }
    for (const auto& path : part->archive->AllAssetNames()) part->lowerPaths.push_back(LowerAscii(path));
    // Sorted after lower-casing, since that can change the order: "B" sorts before "a", but "b"
    // after it. The binary searches in Contains and LoadAssetSync depend on it.
    std::sort(part->lowerPaths.begin(), part->lowerPaths.end());
    parts.push_back(std::move(part));
  }
  parts_ = std::move(parts);
  // Set even when archives were left out: the operation then reports failure, yet the remaining
  // archives can be loaded from.
  initialized_ = true;
  return Outcome();
}

std::shared_ptr<PackageOperation> AssetPackage::Outcome() const {
  if (leftOut_.empty()) return std::make_shared<PackageOperation>(true, std::string());
  return std::make_shared<PackageOperation>(false, "The asset package " + name_ + " leaves out " + LeftOutText());
}

std::string AssetPackage::LeftOutText() const {
  std::string text = leftOut_.size() == 1 ? "the archive " : "the archives ";
  for (std::size_t i = 0; i < leftOut_.size(); ++i) text += (i ? ", " : "") + leftOut_[i];
  return text;
}

// Consults only the indexes, so a path in a closed archive still counts as contained.
bool AssetPackage::Contains(std::string_view path) const {
  const std::string lower = LowerAscii(path);
  for (const auto& part : parts_) {
    if (std::binary_search(part->lowerPaths.begin(), part->lowerPaths.end(), lower)) return true;
  }
  return false;
}

// Only the first archive that lists the path is tried. If it cannot be opened or the asset has
// another type, the search stops there, and the returned handle carries the path but no asset.
AssetHandle AssetPackage::LoadAssetSync(std::string_view path, const TypeInfo& type) {
  auto state = std::make_shared<AssetHandle::State>();
  state->packageAlive = alive_;
  state->path = std::string(path);
  const std::string lower = LowerAscii(path);
  for (auto& part : parts_) {
    if (!std::binary_search(part->lowerPaths.begin(), part->lowerPaths.end(), lower)) continue;
    if (!part->archive) part->archive = AssetArchive::OpenFile(part->file);
    if (!part->archive) break;
    Object* asset = part->archive->LoadAsset(path, type);
    if (!asset) {
      Console::Error("The asset " + std::string(path) + " of the package " + name_ + " is not a " + type.name);
      break;
    }
    state->asset = Handle<Object>(asset);
    state->part = part.get();
    // Counted only on success; a failed handle has no part, so its release changes nothing.
    // Loading one asset twice takes two releases before its archive can close.
    ++part->holders;
    return AssetHandle(std::move(state));
  }
  if (!state->asset) {
    std::string error = "The asset package " + name_ + " has no asset " + std::string(path);
    if (!leftOut_.empty()) error += " (it leaves out " + LeftOutText() + ")";
    Console::Error(error);
  }
  return AssetHandle(std::move(state));
}

void AssetPackage::UnloadUnusedAssets() {
  for (auto& part : parts_) {
    if (part->archive && part->holders == 0) {
      // Unloading also releases the archive's assets, which is why a single held asset keeps the
      // whole archive open.
      part->archive->Unload(true);
      part->archive.reset();
    }
  }
}

std::size_t AssetPackage::HandleCount() const {
  std::size_t count = 0;
  for (const auto& part : parts_) count += part->holders;
  return count;
}

std::size_t AssetPackage::OpenArchiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(parts_.begin(), parts_.end(), [](const auto& p) { return p->archive != nullptr; }));
}

bool AssetPackages::IsInitialized() { return g_packages.Exists() && g_packages->initialized; }

void AssetPackages::Initialize() { g_packages->initialized = true; }

AssetPackage* AssetPackages::Find(std::string_view name) {
  if (!g_packages.Exists()) return nullptr;
  for (const auto& package : g_packages->packages) {
    if (package->Name() == name) return package.get();
  }
  return nullptr;
}

// Packages are held by pointer, so the returned reference stays valid as others are added, until
// Destroy removes this one.
AssetPackage& AssetPackages::Create(std::string name) {
  if (Find(name)) throw DuplicateKey("the asset package " + name + " exists");
  g_packages->packages.push_back(std::make_unique<AssetPackage>(std::move(name)));
  return *g_packages->packages.back();
}

void AssetPackages::Destroy(std::string_view name) {
  if (!g_packages.Exists()) return;
  auto& packages = g_packages->packages;
  // Erasing runs the package's destructor, which unloads its archives; handles still kept by
  // callers then give null. An unknown name changes nothing.
  std::erase_if(packages, [&](const auto& p) { return p->Name() == name; });
}

}  // namespace platform
