// The application's folders and whole-file reading and writing. Files that must survive a crash are written beside
// their target and renamed over it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/binary_io.h"

namespace platform {

class Paths {
 public:
  // The read-only data that ships with the app. Set by the app from its options; defaults to "data" beside the
  // working folder.
  static std::filesystem::path ReadOnlyData();
  static void SetReadOnlyData(std::filesystem::path path);
  // The archives that ship with the app beside its other read-only data: "StreamingAssets" in the read-only data
  // folder unless set.
  static std::filesystem::path StreamingAssets();
  static void SetStreamingAssets(std::filesystem::path path);
  // The folder the app may write and that survives restarts. Made when first asked for.
  static std::filesystem::path PersistentData();
  static void SetPersistentData(std::filesystem::path path);
  // Scratch space that may be cleared between runs.
  static std::filesystem::path TemporaryCache();
  static void SetTemporaryCache(std::filesystem::path path);
};

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path);
std::optional<std::string> ReadFileText(const std::filesystem::path& path);
// Whether a write waits for its bytes to reach the disk. kCached leaves them to the system's write-back: a crash may
// then lose or cut short the file, so it suits files that are checked before every use (the download cache) and
// would only be fetched again.
enum class FileSync { kToDisk, kCached };

// Writes to a temporary file of its own beside `path` ("<path>.<process>-<n>.tmp"), flushes it to the disk (unless
// `sync` says otherwise) and renames it over `path`; makes missing folders. False when the file cannot be written (the
// old file is then left as it was and the temporary file removed). Concurrent writes of one path never share a
// temporary file: the last rename wins.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view contents, FileSync sync = FileSync::kToDisk);
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> contents,
                     FileSync sync = FileSync::kToDisk);

}  // namespace platform
