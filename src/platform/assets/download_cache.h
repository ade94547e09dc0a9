// The engine's download cache of archives, keyed by archive name and content hash, in the persistent data folder.
// One version of each name is kept: storing a new hash drops the older files of that name. Names must be plain file
// names; anything that could leave the cache folder is refused. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/assets/hash128.h"
#include "platform/core/binary_io.h"

namespace platform {

class DownloadCache {
 public:
  // "ArchiveCache" in the persistent data folder.
  static std::filesystem::path Folder();
  static bool IsCached(std::string_view name, const Hash128& hash);
  // The same for a hash in its text form (either case).
  static bool IsCached(std::string_view name, std::string_view hashText);
  // The cached file, or nullopt when it is not cached or the name is refused.
  static std::optional<std::filesystem::path> PathOf(std::string_view name, const Hash128& hash);
  // Written beside its place and renamed; false when the name is refused or the write failed.
  static bool Store(std::string_view name, const Hash128& hash, std::span<const std::uint8_t> bytes);
  enum class StoreResult { kStored, kRefused, kHashMismatch, kWriteFailed };
  // Store for bytes that must first prove to be `hash`: they are hashed while they are written, and only bytes that
  // match are renamed into place (the others leave no file behind).
  static StoreResult StoreChecked(std::string_view name, const Hash128& hash, std::span<const std::uint8_t> bytes);
  static void Remove(std::string_view name);
  // Empties the cache; false when something could not be deleted.
  static bool ClearAll();
};

// True for a plain file name: not empty, no "/" or "\", not "." or "..", no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace platform
