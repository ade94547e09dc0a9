// The engine's asset archives: zip files holding typed assets under their paths, with an index entry that lists the
// assets, their types and the archives they depend on. An archive is opened from a file or from bytes, its assets are
// loaded synchronously or over frames, and unloading it can release every asset loaded from it. Only one archive of
// a name is open at a time. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/binary_io.h"

namespace platform {

// The file name ending of archives that hold a scene.
inline constexpr std::string_view kSceneFileExtension = ".scene";
// The zip entry that holds an archive's index.
inline constexpr std::string_view kArchiveIndexEntry = "archive.index";

struct ArchiveIndex {
  struct Entry {
    std::string path;
    std::string type;  // registered asset type name
  };
  std::string name;
  std::vector<std::string> dependencies;
  std::vector<Entry> assets;

  Bytes Serialize() const;
  // Raises FormatError for damaged bytes, an unknown asset type or a path given twice.
  static ArchiveIndex Deserialize(std::span<const std::uint8_t> bytes);
};

class AssetArchive;

// An asset load that completes at the first poll in a later frame (or at once when its asset is asked for).
class ArchiveAssetRequest {
 public:
  bool IsDone() const;
  float Progress() const { return IsDone() ? 1.0f : 0.0f; }
  // Completes the load now; null when the archive holds no such asset or was unloaded.
  Object* GetAsset();

 private:
  friend class AssetArchive;
  std::weak_ptr<AssetArchive> archive_;
  std::string name_;
  const TypeInfo* type_ = nullptr;
  std::int64_t frame_ = 0;
  bool loaded_ = false;
  Handle<Object> asset_;
};

// An archive open that completes at the first poll in a later frame, or later while the storage's read rate is set
// (AssetArchive::SetAsyncReadRate), or at once when its archive is asked for.
class ArchiveOpenRequest {
 public:
  bool IsDone() const;
  // The share of the frames the read takes that have passed.
  float Progress() const;
  // Opens now; null when the file is missing or damaged (the reason is logged).
  std::shared_ptr<AssetArchive> GetArchive();

 private:
  friend class AssetArchive;
  std::filesystem::path path_;
  std::int64_t frame_ = 0;
  std::int64_t frames_ = 1;  // frames the read takes
  bool opened_ = false;
  std::shared_ptr<AssetArchive> archive_;
};

class AssetArchive : public std::enable_shared_from_this<AssetArchive> {
 public:
  // Null, with an error line on the console, for a missing or damaged file or an archive of a name already open;
  // with `reason` given, the line goes there instead.
  static std::shared_ptr<AssetArchive> OpenFile(const std::filesystem::path& path, std::string* reason = nullptr);
  static std::shared_ptr<AssetArchive> OpenMemory(Bytes bytes, std::string_view origin = "memory",
                                                  std::string* reason = nullptr);
  static std::shared_ptr<ArchiveOpenRequest> OpenFileAsync(std::filesystem::path path);
  // How many bytes an asynchronous open reads a frame, as the phone's storage would: a file of n bytes is done
  // ceil(n / rate) frames after its request (one at the least). 0, the default, reads any file within a frame.
  static void SetAsyncReadRate(std::size_t bytesPerFrame);
  // The open archive of that name, or null.
  static std::shared_ptr<AssetArchive> FindOpen(std::string_view name);
  static std::vector<std::string> OpenNames();

  ~AssetArchive();

  const std::string& Name() const { return index_.name; }
  const std::vector<std::string>& Dependencies() const { return index_.dependencies; }
  std::vector<std::string> AllAssetNames() const;
  bool Contains(std::string_view path) const;
  bool IsSceneArchive() const;
  bool IsOpen() const { return open_; }

  // The asset at `path` (letter case ignored) when it is a `type`; loaded once and kept until Unload(true). Null
  // when there is none, the archive is unloaded, or the entry is damaged (logged).
  Object* LoadAsset(std::string_view path, const TypeInfo& type = TypeOf<Object>());
  template <typename T>
  T* LoadAsset(std::string_view path) {
    return dynamic_cast<T*>(LoadAsset(path, TypeOf<T>()));
  }
  std::shared_ptr<ArchiveAssetRequest> LoadAssetAsync(std::string_view path, const TypeInfo& type = TypeOf<Object>());
  // Closes the archive; with `unloadAllLoadedObjects` every asset loaded from it is released too.
  void Unload(bool unloadAllLoadedObjects);

  // Raw bytes of an entry, for tools and tests.
  std::optional<Bytes> ReadEntry(std::string_view path) const;

 private:
  struct Zip;
  friend std::optional<Bytes> ReadArchiveEntry(std::span<const std::uint8_t>, std::string_view, std::string&);
  AssetArchive() = default;
  Handle<Object> Resolve(const std::string& path);

  std::unique_ptr<Zip> zip_;
  ArchiveIndex index_;
  std::unordered_map<std::string, std::size_t> byLowerPath_;  // index of the entry in index_.assets
  std::unordered_map<std::string, Handle<Object>> loaded_;    // by lower-case path
  std::unordered_set<std::size_t> loading_;                   // entries being read, against reference cycles
  std::vector<std::uint64_t> zipIndex_;                       // per index entry: its zip entry
  std::vector<const struct AssetCodec*> codecs_;              // per index entry
  std::vector<const TypeInfo*> types_;                        // per index entry
  bool open_ = false;
};

// Builds an archive in memory.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(std::string name) { index_.name = std::move(name); }
  void AddDependency(std::string archiveName) { index_.dependencies.push_back(std::move(archiveName)); }
  // Raises DuplicateKey for a path added twice (letter case ignored) and FormatError for a kind without a codec.
  void Add(const Asset& asset) { Add(asset, asset.Path()); }
  void Add(const Object& asset, std::string path);
  void AddRaw(std::string path, std::string type, Bytes payload);
  // The zip file's bytes; the same input gives the same bytes.
  Bytes Finish() const;

 private:
  ArchiveIndex index_;
  std::vector<Bytes> payloads_;
};

std::string LowerAscii(std::string_view text);

// Reads the bytes of one asset (path letter case ignored) from an archive's file bytes, without opening it as an
// archive of the run, so an archive of the same name may be open meanwhile. Nullopt with the reason in `error` for
// bytes that are not an archive or an asset it does not hold.
std::optional<Bytes> ReadArchiveEntry(std::span<const std::uint8_t> archiveBytes, std::string_view path,
                                      std::string& error);

}  // namespace platform
