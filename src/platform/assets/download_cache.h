// The engine's download cache of archives, keyed by archive name and content hash, in the persistent data folder.
// One version of each name is kept: storing a new hash drops the older files of that name. Names must be plain file
// names; anything that could leave the cache folder is refused. Any thread.
//
// A stored file is not trusted by its name: beside it lies a record of its size, its modification time and a fast
// hash of its content, written when it was stored. Asking whether a file is cached compares its size and time with
// the record (once a run, when the cache is first asked) and reads the whole file only when the time differs; Read,
// which hands the bytes out for use, checks the size and the content every time. A file that fails is removed with
// one warning line naming it, so that it counts as not cached and is downloaded again. A file of an older cache
// without a record is checked once against the hash it is stored under, and gets its record when it passes.
//
// Since nothing is used unchecked, stores do not wait for the disk: a file that a crash lost or cut short fails its
// check and is downloaded again, as a damaged one is.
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
  // The cached file, or nullopt when it is not cached or the name is refused. Reading the file itself skips the
  // content check: use Read for bytes that are to be used.
  static std::optional<std::filesystem::path> PathOf(std::string_view name, const Hash128& hash);
  // The cached file's bytes once they have proved to be what was stored; nullopt when the file is not cached or
  // failed the check (it is then removed).
  static std::optional<Bytes> Read(std::string_view name, const Hash128& hash);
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
