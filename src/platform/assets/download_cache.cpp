#include "platform/assets/download_cache.h"

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/io/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Files of a store under way end so (the part file and the temporary file of its own write); they never count as
// cached and are swept when the index is first read.
constexpr std::string_view kPartSuffix = ".tmp";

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
    std::vector<fs::path> leftovers;
    for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
      if (file.path().filename().string().ends_with(kPartSuffix)) {
        leftovers.push_back(file.path());  // a store that an earlier run did not finish
      } else if (file.is_regular_file(ec)) {
        index.hashByName[folder.path().filename().string()] = file.path().filename().string();
      }
    }
    for (const auto& file : leftovers) fs::remove(file, ec);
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

namespace {

enum class Verify { kNone, kHash };

DownloadCache::StoreResult StoreFile(std::string_view name, const Hash128& hash, std::span<const std::uint8_t> bytes,
                                     Verify verify) {
  using Result = DownloadCache::StoreResult;
  if (!IsPlainFileName(name) || !hash.IsValid()) return Result::kRefused;
  const fs::path folder = DownloadCache::Folder() / std::string(name);
  const std::string hashText = hash.ToString();
  {
    // The index is read before this store's own part file exists, so reading it never sweeps a store under way.
    std::lock_guard lock(CacheMutex());
    Index();
  }
  // The bytes go to a part file of this store's own and reach the disk outside the lock: several archives are
  // stored at once, two stores of one name never share a file, and asking the cache never waits for a disk. The
  // hash is taken on a second thread meanwhile.
  std::future<bool> matches;
  if (verify == Verify::kHash) {
    matches = std::async(std::launch::async, [bytes, &hash] { return Hash128::Of(bytes) == hash; });
  }
  static std::atomic<std::uint64_t> counter{0};
  const fs::path part = folder / (hashText + "." + std::to_string(counter.fetch_add(1)) + std::string(kPartSuffix));
  const bool written = WriteFileAtomic(part, bytes);
  std::error_code ec;
  if (matches.valid() && !matches.get()) {
    fs::remove(part, ec);
    return Result::kHashMismatch;
  }
  if (!written) return Result::kWriteFailed;
  std::lock_guard lock(CacheMutex());
  fs::rename(part, folder / hashText, ec);
  if (ec) {
    fs::remove(part, ec);
    return Result::kWriteFailed;
  }
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (file != hashText && !file.ends_with(kPartSuffix)) fs::remove(entry.path(), ec);
  }
  Index().hashByName[std::string(name)] = hashText;
  return Result::kStored;
}

}  // namespace

bool DownloadCache::Store(std::string_view name, const Hash128& hash, std::span<const std::uint8_t> bytes) {
  return StoreFile(name, hash, bytes, Verify::kNone) == StoreResult::kStored;
}

DownloadCache::StoreResult DownloadCache::StoreChecked(std::string_view name, const Hash128& hash,
                                                       std::span<const std::uint8_t> bytes) {
  return StoreFile(name, hash, bytes, Verify::kHash);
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
