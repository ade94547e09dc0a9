#include "platform/assets/download_cache.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/run_local.h"
#include "platform/io/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

// What the cache folder holds, read once a run and kept up to date by Store and Remove, so that asking about
// thousands of bundles costs no file-system call each.
struct CacheIndex {
  bool loaded = false;
  std::unordered_map<std::string, std::string> hashByName;
};
RunLocal<CacheIndex> g_index;

// Under CacheMutex.
CacheIndex& Index() {
  CacheIndex& index = *g_index;
  if (index.loaded) return index;
  index.loaded = true;
  std::error_code ec;
  for (const auto& folder : fs::directory_iterator(DownloadCache::Folder(), ec)) {
    for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
      if (file.is_regular_file(ec) && !file.path().filename().string().ends_with(".tmp")) {
        index.hashByName[folder.path().filename().string()] = file.path().filename().string();
      }
    }
  }
  return index;
}
}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path DownloadCache::Folder() { return Paths::PersistentData() / "ArchiveCache"; }

std::optional<fs::path> DownloadCache::PathOf(std::string_view name, const Hash128& hash) {
  if (!IsPlainFileName(name) || !hash.IsValid()) return std::nullopt;
  std::lock_guard lock(CacheMutex());
  fs::path file = Folder() / std::string(name) / hash.ToString();
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

bool DownloadCache::IsCached(std::string_view name, const Hash128& hash) {
  if (!hash.IsValid()) return false;
  return IsCached(name, std::string_view(hash.ToString()));
}

bool DownloadCache::IsCached(std::string_view name, std::string_view hashText) {
  if (!IsPlainFileName(name) || hashText.size() != 32) return false;
  std::lock_guard lock(CacheMutex());
  const auto& index = Index().hashByName;
  const auto it = index.find(std::string(name));
  if (it == index.end()) return false;
  for (std::size_t i = 0; i < 32; ++i) {
    char c = hashText[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (it->second[i] != c) return false;
  }
  return true;
}

bool DownloadCache::Store(std::string_view name, const Hash128& hash, std::span<const std::uint8_t> bytes) {
  if (!IsPlainFileName(name) || !hash.IsValid()) return false;
  std::lock_guard lock(CacheMutex());
  const fs::path folder = Folder() / std::string(name);
  CacheIndex& index = Index();
  if (!WriteFileAtomic(folder / hash.ToString(), bytes)) return false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename() != hash.ToString()) fs::remove(entry.path(), ec);
  }
  index.hashByName[std::string(name)] = hash.ToString();
  return true;
}

void DownloadCache::Remove(std::string_view name) {
  if (!IsPlainFileName(name)) return;
  std::lock_guard lock(CacheMutex());
  Index().hashByName.erase(std::string(name));
  std::error_code ec;
  fs::remove_all(Folder() / std::string(name), ec);
}

bool DownloadCache::ClearAll() {
  std::lock_guard lock(CacheMutex());
  Index().hashByName.clear();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return !ec;
}

}  // namespace platform
