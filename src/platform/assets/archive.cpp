/*
 * Opening runs through OpenMemory, which checks the zip and its index, ties each index entry to
 * its zip entry, and enters the archive by name in a registry shared by the run. LoadAsset then
 * decodes an entry on demand and remembers it; references inside it go through Resolve, which can
 * lead back into LoadAsset here or in a dependency. The asynchronous requests only count frames
 * and do their work when the result is asked for. ArchiveWriter goes the other way, from assets to
 * zip bytes that OpenMemory accepts.
 */
#include "platform/assets/archive.h"

#include <zip.h>

#include <algorithm>
#include <map>

#include "platform/assets/asset_codec.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"

namespace platform {

namespace {

// Deserialize reads exactly four characters before comparing, so this text has to stay four
// characters long.
constexpr char kIndexMagic[] = "HRXA";
constexpr std::uint32_t kIndexVersion = 1;
// Deflate cannot expand data by more than about this factor; a larger claimed size is damage.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// A fixed time stamp keeps archives of the same content byte for byte the same.
constexpr time_t kEntryTime = 315532800;  // 1980-01-01

// The registry holds weak pointers, so being listed keeps no archive alive: whoever holds the
// shared pointer does. A listed name may therefore have expired, and lookups have to test for
// that. Archive names are compared exactly, unlike asset paths.
struct Registry {
  std::map<std::string, std::weak_ptr<AssetArchive>, std::less<>> open;
  std::size_t asyncReadRate = 0;  // bytes a frame; 0 for no limit
};
RunLocal<Registry> g_registry;

}  // namespace

// Changes only A to Z, whatever the locale; other bytes, including those of UTF-8 letters, pass
// through. Two paths that differ only in the case of an accented letter therefore stay different
// keys.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ---- index ----

Bytes ArchiveIndex::Serialize() const {
  // The order and widths written here are what Deserialize reads back, so a change to either needs
  // the same change there and a new kIndexVersion.
  BinaryWriter w;
  w.WriteChars(kIndexMagic);
  w.WriteU32(kIndexVersion);
  w.WriteString7(name);
  w.WriteI32(static_cast<std::int32_t>(dependencies.size()));
  for (const auto& d : dependencies) w.WriteString7(d);
  w.WriteI32(static_cast<std::int32_t>(assets.size()));
  for (const auto& a : assets) {
    w.WriteString7(a.path);
    w.WriteString7(a.type);
  }
  return w.Take();
}

// Type names only have to be non-empty here. Whether the program knows them is found out in
// OpenMemory and matters only when such an asset is loaded.
ArchiveIndex ArchiveIndex::Deserialize(std::span<const std::uint8_t> bytes) {
  BinaryReader r(bytes);
  if (r.ReadChars(4) != kIndexMagic) throw FormatError("not an archive index");
  if (const auto version = r.ReadU32(); version != kIndexVersion) {
    throw FormatError("archive index version " + FormatUInt(version) + " is not supported");
  }
  ArchiveIndex index;
  index.name = r.ReadString7();
  auto count = [&r] {
    const std::int32_t n = r.ReadI32();
    // The sign is tested before the cast below, which would turn -1 into 18446744073709551615.
    if (n < 0) throw FormatError("negative count in an archive index");
    r.Require(static_cast<std::uint64_t>(n), 1);
    return n;
  };
  for (std::int32_t i = count(); i > 0; --i) index.dependencies.push_back(r.ReadString7());
  std::map<std::string, bool> seen;
  for (std::int32_t i = count(); i > 0; --i) {
    Entry e;
    e.path = r.ReadString7();
    e.type = r.ReadString7();
    if (e.path.empty()) throw FormatError("an asset without a path");
    if (e.type.empty()) throw FormatError("asset " + e.path + " without a type");
    // Keys are lower-cased because lookups ignore letter case: "UI/Icon" and "ui/icon" would
    // otherwise compete for one slot in byLowerPath_.
    if (!seen.emplace(LowerAscii(e.path), true).second) throw FormatError("asset " + e.path + " listed twice");
    index.assets.push_back(std::move(e));
  }
  if (!r.AtEnd()) throw FormatError("trailing bytes after an archive index");
  return index;
}

// ---- zip access ----

struct AssetArchive::Zip {
  // The zip source is created over this buffer without copying it, so the bytes must stay
  // unchanged and in place for as long as `archive` is open.
  Bytes bytes;
  zip_t* archive = nullptr;
  // Zip entry numbers by exact name, letter case included; callers that ignore case first look up
  // the spelling the index uses.
  std::map<std::string, zip_uint64_t, std::less<>> entries;

  // Discarding closes the zip without writing. It runs before the members are destroyed, so
  // `bytes` is still there while libzip lets go of it.
  ~Zip() {
    if (archive) zip_discard(archive);
  }

  std::optional<Bytes> Read(std::string_view name, std::string& error) const {
    auto it = entries.find(name);
    if (it == entries.end()) {
      error = "no entry " + std::string(name);
      return std::nullopt;
    }
    return ReadAt(it->second, name, error);
  }

  // Reads by entry number, which spares LoadAsset the name lookup; `name` serves only the error
  // text.
  std::optional<Bytes> ReadAt(zip_uint64_t at, std::string_view name, std::string& error) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, at, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
      error = "cannot read the entry " + std::string(name);
      return std::nullopt;
    }
    // Checked before the buffer is allocated, so a damaged size cannot ask for huge memory. An
    // entry of 100 compressed bytes may claim up to 100 * 1032 + 1024 = 104224 bytes. The
    // compressed size is itself a claim of the file, hence the second bound from the archive's
    // real length.
    if (st.size > st.comp_size * kMaxInflateRatio + 1024 || st.size > bytes.size() * kMaxInflateRatio + 1024) {
      error = "entry " + std::string(name) + " claims an impossible size";
      return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive, at, 0);
    if (!file) {
      error = "cannot open the entry " + std::string(name);
      return std::nullopt;
    }
    Bytes out(static_cast<std::size_t>(st.size));
    // An empty entry is valid and skips the read, since an empty buffer may have no data pointer.
    const zip_int64_t read = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) {
      error = "entry " + std::string(name) + " is damaged";
      return std::nullopt;
    }
    return out;
  }
};

// ---- requests ----

bool ArchiveAssetRequest::IsDone() const { return loaded_ || Time::FrameCount() > frame_; }

// The flag is set before the attempt, so a failed load is not tried again by this request. The
// result is kept as a handle and looked up on each call, and the weak archive pointer means a
// pending request does not keep its archive open.
Object* ArchiveAssetRequest::GetAsset() {
  if (!loaded_) {
    loaded_ = true;
    if (auto archive = archive_.lock()) {
      if (Object* asset = archive->LoadAsset(name_, *type_)) asset_ = Handle<Object>(asset);
    }
  }
  return asset_.Get();
}

bool ArchiveOpenRequest::IsDone() const { return opened_ || Time::FrameCount() >= frame_ + frames_; }

float ArchiveOpenRequest::Progress() const {
  if (IsDone()) return 1.0f;
  // Past the IsDone check fewer than frames_ frames have gone by, so the share stays below 1: a
  // request made at frame 10 that takes 4 frames reports 0.5 at frame 12. frames_ is at least 1,
  // so the division is defined.
  return static_cast<float>(Time::FrameCount() - frame_) / static_cast<float>(frames_);
}

// The file is read and opened here, in one go, even when the counted frames have not passed. A
// failure is remembered as null and not retried.
std::shared_ptr<AssetArchive> ArchiveOpenRequest::GetArchive() {
  if (!opened_) {
    opened_ = true;
    archive_ = AssetArchive::OpenFile(path_);
  }
  return archive_;
}

// ---- archive ----

namespace {

// Why an archive was not opened: on the console, or to the caller that reports it in its own words.
void Refuse(const std::string& why, std::string* reason) {
  if (reason) {
    *reason = why;
  } else {
    Console::Error(why);
  }
}

}  // namespace

std::shared_ptr<AssetArchive> AssetArchive::OpenFile(const std::filesystem::path& path, std::string* reason) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Refuse("Unable to open archive file " + path.string(), reason);
    return nullptr;
  }
  return OpenMemory(std::move(*bytes), path.string(), reason);
}

// Takes over the bytes. The early returns leave the registry untouched, because the archive is
// entered there only after all checks have passed.
std::shared_ptr<AssetArchive> AssetArchive::OpenMemory(Bytes bytes, std::string_view origin, std::string* reason) {
  auto zip = std::make_unique<Zip>();
  zip->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(zip->bytes.data(), zip->bytes.size(), 0, &error);
  if (source) {
    zip->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // libzip owns the source only once the open succeeds; after a failure it still belongs to the
    // caller.
    if (!zip->archive) zip_source_free(source);
  }
  if (!zip->archive) {
    Refuse("Archive " + std::string(origin) + " is not a valid archive: " + zip_error_strerror(&error), reason);
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(zip->archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(zip->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) {
      // emplace keeps the first entry when a zip holds the same name twice.
      zip->entries.emplace(name, static_cast<zip_uint64_t>(i));
    }
  }
  std::shared_ptr<AssetArchive> archive(new AssetArchive());
  std::string readError;
  auto indexBytes = zip->Read(kArchiveIndexEntry, readError);
  try {
    if (!indexBytes) throw FormatError(readError);
    archive->index_ = ArchiveIndex::Deserialize(*indexBytes);
  } catch (const Error& e) {
    Refuse("Archive " + std::string(origin) + " has a damaged index: " + e.what(), reason);
    return nullptr;
  }
  // Fills zipIndex_, codecs_ and types_ in step with index_.assets, so one position serves all
  // four. A codec or type that is not found is stored as null and does not stop the archive from
  // opening.
  for (std::size_t i = 0; i < archive->index_.assets.size(); ++i) {
    const auto& path = archive->index_.assets[i].path;
    auto entry = zip->entries.find(path);
    if (entry == zip->entries.end()) {
      Refuse("Archive " + std::string(origin) + " lists " + path + " without its entry", reason);
      return nullptr;
    }
    archive->byLowerPath_.emplace(LowerAscii(path), i);
    archive->zipIndex_.push_back(entry->second);
    archive->codecs_.push_back(AssetCodecs::Find(archive->index_.assets[i].type));
    archive->types_.push_back(TypeRegistry::Find(archive->index_.assets[i].type));
  }
  auto& registry = *g_registry;
  const std::string& name = archive->index_.name;
  // An expired entry of the same name does not block the open; it is overwritten below.
  if (auto it = registry.open.find(name); it != registry.open.end() && !it->second.expired()) {
    Refuse("The archive " + name + " can't be loaded because another archive with the same name is already open",
           reason);
    return nullptr;
  }
  archive->zip_ = std::move(zip);
  archive->open_ = true;
  registry.open[name] = archive;
  return archive;
}

std::shared_ptr<ArchiveOpenRequest> AssetArchive::OpenFileAsync(std::filesystem::path path) {
  auto request = std::make_shared<ArchiveOpenRequest>();
  request->path_ = std::move(path);
  request->frame_ = Time::FrameCount();
  if (const std::size_t rate = g_registry->asyncReadRate; rate > 0) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(request->path_, error);
    // Rounds up: 2500 bytes at 1000 a frame take (2500 + 999) / 1000 = 3 frames. An empty file
    // gives 0 and is raised to 1. If the size cannot be read, the default of one frame stays and
    // GetArchive reports the problem when it opens the file.
    if (!error) request->frames_ = std::max<std::int64_t>(1, static_cast<std::int64_t>((size + rate - 1) / rate));
  }
  return request;
}

void AssetArchive::SetAsyncReadRate(std::size_t bytesPerFrame) { g_registry->asyncReadRate = bytesPerFrame; }

std::shared_ptr<AssetArchive> AssetArchive::FindOpen(std::string_view name) {
  if (!g_registry.Exists()) return nullptr;
  auto it = g_registry->open.find(name);
  return it == g_registry->open.end() ? nullptr : it->second.lock();
}

std::vector<std::string> AssetArchive::OpenNames() {
  std::vector<std::string> out;
  if (!g_registry.Exists()) return out;
  for (const auto& [name, archive] : g_registry->open) {
    if (!archive.expired()) out.push_back(name);
  }
  return out;
}

AssetArchive::~AssetArchive() {
  if (open_ && g_registry.Exists()) {
    auto it = g_registry->open.find(index_.name);
    // By now the weak pointer to this archive has expired, so a live entry under the name belongs
    // to another archive and is left alone.
    if (it != g_registry->open.end() && it->second.expired()) g_registry->open.erase(it);
  }
}

std::vector<std::string> AssetArchive::AllAssetNames() const {
  std::vector<std::string> out;
  for (const auto& a : index_.assets) out.push_back(a.path);
  return out;
}

bool AssetArchive::Contains(std::string_view path) const { return open_ && byLowerPath_.contains(LowerAscii(path)); }

bool AssetArchive::IsSceneArchive() const { return index_.name.ends_with(kSceneFileExtension); }

// The first archive that lists the path decides: if its load fails, the reference stays empty and
// no further dependency is tried. Dependencies are searched in index order, and those that are not
// open are skipped.
Handle<Object> AssetArchive::Resolve(const std::string& path) {
  if (Contains(path)) return Handle<Object>(LoadAsset(path));
  for (const auto& dependency : index_.dependencies) {
    auto other = FindOpen(dependency);
    if (other && other->Contains(path)) return Handle<Object>(other->LoadAsset(path));
  }
  Console::Warning("Archive " + Name() + ": the asset " + path + " is in none of its open archives");
  return {};
}

Object* AssetArchive::LoadAsset(std::string_view path, const TypeInfo& type) {
  if (!open_) return nullptr;
  const std::string key = LowerAscii(path);
  auto entry = byLowerPath_.find(key);
  if (entry == byLowerPath_.end()) return nullptr;
  const auto& info = index_.assets[entry->second];
  // A remembered asset may have been released elsewhere, which leaves its handle empty; the stale
  // entry is dropped and the asset decoded again.
  if (auto it = loaded_.find(key); it != loaded_.end()) {
    if (Object* asset = it->second.Get()) return asset->GetType().IsA(type) ? asset : nullptr;
    loaded_.erase(it);
  }
  const TypeInfo* stored = types_[entry->second];
  // An archive may hold assets of kinds that no library of this program describes (a game this program leaves
  // out): the rest of the archive stays usable, and only such an asset fails to load.
  if (!stored || !codecs_[entry->second]) {
    Console::Error("Archive " + Name() + ": the asset " + info.path + " has the type " + info.type +
                   ", which this program does not know");
    return nullptr;
  }
  // A type mismatch returns null without a console line, before any bytes are read.
  if (!stored->IsA(type)) return nullptr;
  std::string error;
  auto bytes = zip_->ReadAt(zipIndex_[entry->second], info.path, error);
  if (!bytes) {
    Console::Error("Archive " + Name() + ": " + error);
    return nullptr;
  }
  // A reference cycle between assets ends in an empty reference instead of a second load.
  const std::size_t at = entry->second;
  if (!loading_.insert(at).second) return nullptr;
  Object* decoded = nullptr;
  try {
    decoded = &DecodeAsset(*codecs_[at], *bytes, info.path, [this](const std::string& p) { return Resolve(p); });
    // The mark has to go on both paths. Left behind after a failure, it would make every later
    // load of this asset return null as if it were in a cycle, without the error line.
    loading_.erase(at);
  } catch (const Error& e) {
    loading_.erase(at);
    Console::Error("Archive " + Name() + ": the asset " + info.path + " is damaged: " + e.what());
    return nullptr;
  }
  // Only successful decodes are remembered, so a damaged asset is read and reported again on each
  // request.
  loaded_[key] = Handle<Object>(decoded);
  return decoded;
}

std::shared_ptr<ArchiveAssetRequest> AssetArchive::LoadAssetAsync(std::string_view path, const TypeInfo& type) {
  auto request = std::make_shared<ArchiveAssetRequest>();
  request->archive_ = weak_from_this();
  request->name_ = std::string(path);
  request->type_ = &type;
  request->frame_ = Time::FrameCount();
  return request;
}

void AssetArchive::Unload(bool unloadAllLoadedObjects) {
  if (!open_) return;
  if (unloadAllLoadedObjects) {
    // Handles whose asset is already gone come back null and are skipped. Without the flag, the
    // assets are merely forgotten here and not released.
    for (auto& [path, asset] : loaded_) {
      if (Object* object = asset.Get()) ReleaseAsset(*object);
    }
  }
  loaded_.clear();
  zip_.reset();
  // index_ is kept, so the name and asset list can still be read, while Contains, LoadAsset and
  // ReadEntry test open_ first and never reach the reset zip_.
  open_ = false;
  if (g_registry.Exists()) {
    auto it = g_registry->open.find(index_.name);
    if (it != g_registry->open.end() && it->second.lock().get() == this) g_registry->open.erase(it);
  }
}

std::optional<Bytes> AssetArchive::ReadEntry(std::string_view path) const {
  if (!open_) return std::nullopt;
  std::string error;
  // Unlike LoadAsset, the name must match in letter case, and any zip entry can be read, the index
  // included. The error text is dropped.
  return zip_->Read(path, error);
}

// ---- writer ----

void ArchiveWriter::Add(const Object& asset, std::string path) {
  BinaryWriter w;
  EncodeAsset(asset, w);
  AddRaw(std::move(path), asset.GetType().name, w.Take());
}

// The duplicate check comes before anything is stored, so a throw leaves the writer as it was.
// Assets and payloads are appended together, and Finish pairs them by position.
void ArchiveWriter::AddRaw(std::string path, std::string type, Bytes payload) {
  const std::string key = LowerAscii(path);
  for (const auto& a : index_.assets) {
    if (LowerAscii(a.path) == key) throw DuplicateKey("asset " + path + " added twice to archive " + index_.name);
  }
  index_.assets.push_back({std::move(path), std::move(type)});
  payloads_.push_back(std::move(payload));
}

Bytes ArchiveWriter::Finish() const {
  const Bytes index = index_.Serialize();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) throw Error("cannot make an archive buffer");
  // Closing the zip gives up its reference to the source; this extra one keeps the written buffer
  // alive to be read back below.
  zip_source_keep(target);
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!za) {
    zip_source_free(target);
    throw Error(std::string("cannot make an archive: ") + zip_error_strerror(&error));
  }
  auto add = [&](const std::string& name, const Bytes& bytes) {
    // The source refers to the bytes without copying, and libzip reads them only in zip_close, so
    // `index` and payloads_ must last until then.
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    // Without an overwrite flag libzip refuses a name already present, so an asset whose path
    // equals the index entry's name raises an error.
    const zip_int64_t at = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (at < 0) {
      if (src) zip_source_free(src);
      throw Error("cannot add " + name + " to an archive: " + zip_strerror(za));
    }
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(at), kEntryTime, 0);
  };
  add(std::string(kArchiveIndexEntry), index);
  // Entries follow the order of the Add calls, so the same assets added in another order give
  // different bytes.
  for (std::size_t i = 0; i < payloads_.size(); ++i) add(index_.assets[i].path, payloads_[i]);
  if (zip_close(za) != 0) {
    std::string what = zip_strerror(za);
    // A failed close leaves the zip open, so it has to be discarded before the extra source
    // reference is freed.
    zip_discard(za);
    zip_source_free(target);
    throw Error("cannot write an archive: " + what);
  }
  Bytes out;
  if (zip_source_open(target) == 0) {
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    out.resize(static_cast<std::size_t>(std::max<zip_int64_t>(size, 0)));
    // A short read empties the buffer, which the check at the end turns into an error; a written
    // archive is never empty, since it holds at least the index.
    if (!out.empty() && zip_source_read(target, out.data(), out.size()) != size) out.clear();
    zip_source_close(target);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  if (out.empty()) throw Error("cannot read back an archive");
  return out;
}

std::optional<Bytes> ReadArchiveEntry(std::span<const std::uint8_t> archiveBytes, std::string_view path,
                                      std::string& error) {
  auto zip = std::make_unique<AssetArchive::Zip>();
  // The caller's bytes are copied because the Zip needs a buffer of its own that lasts as long as
  // it does.
  zip->bytes.assign(archiveBytes.begin(), archiveBytes.end());
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(zip->bytes.data(), zip->bytes.size(), 0, &zipError);
  if (source) {
    zip->archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
    if (!zip->archive) zip_source_free(source);
  }
  if (!zip->archive) {
    error = std::string("not a valid archive: ") + zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return std::nullopt;
  }
  zip_error_fini(&zipError);
  const zip_int64_t count = zip_get_num_entries(zip->archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(zip->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) {
      zip->entries.emplace(name, static_cast<zip_uint64_t>(i));
    }
  }
  auto indexBytes = zip->Read(kArchiveIndexEntry, error);
  if (!indexBytes) return std::nullopt;
  ArchiveIndex index;
  try {
    index = ArchiveIndex::Deserialize(*indexBytes);
  } catch (const Error& e) {
    error = std::string("damaged index: ") + e.what();
    return std::nullopt;
  }
  const std::string wanted = LowerAscii(path);
  for (const auto& asset : index.assets) {
    // Reads by the spelling in the index, because zip entry names are matched exactly while `path`
    // may differ in letter case.
    if (LowerAscii(asset.path) == wanted) return zip->Read(asset.path, error);
  }
  error = "no asset " + std::string(path);
  return std::nullopt;
}

}  // namespace platform
