#include "platform/assets/download_cache.h"

#include <mutex>

#include "platform/io/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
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

bool DownloadCache::IsCached(std::string_view name, const Hash128& hash) { return PathOf(name, hash).has_value(); }

bool DownloadCache::Store(std::string_view name, const Hash128& hash, std::span<const std::uint8_t> bytes) {
  if (!IsPlainFileName(name) || !hash.IsValid()) return false;
  std::lock_guard lock(CacheMutex());
  const fs::path folder = Folder() / std::string(name);
  if (!WriteFileAtomic(folder / hash.ToString(), bytes)) return false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename() != hash.ToString()) fs::remove(entry.path(), ec);
  }
  return true;
}

void DownloadCache::Remove(std::string_view name) {
  if (!IsPlainFileName(name)) return;
  std::lock_guard lock(CacheMutex());
  std::error_code ec;
  fs::remove_all(Folder() / std::string(name), ec);
}

bool DownloadCache::ClearAll() {
  std::lock_guard lock(CacheMutex());
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return !ec;
}

}  // namespace platform
