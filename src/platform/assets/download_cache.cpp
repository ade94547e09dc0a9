#include "platform/assets/download_cache.h"

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/background_hash.h"
#include "platform/core/console.h"
#include "platform/core/encoding.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Files of a store under way end so (the part files and the temporary files of their own writes); they never count
// as cached and are swept when the index is first read.
constexpr std::string_view kPartSuffix = ".tmp";
// The record beside a stored file: the file's name and this.
constexpr std::string_view kRecordSuffix = ".check";
// Files are read and hashed a piece at a time. Hashed on the reading thread, a piece is hashed while it is still in the
// processor's cache; hashed by the helper, larger pieces cost fewer reads and hand-overs.
constexpr std::size_t kReadChunk = std::size_t{256} << 10;
constexpr std::size_t kHelperReadChunk = std::size_t{1} << 20;

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

// What was stored: the size, the file's modification time right after the store, and the XXH3-128 hash of the bytes.
struct Record {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // ticks of the file clock
  std::string content;        // 32 lower-case hexadecimal digits
  friend bool operator==(const Record&, const Record&) = default;
};

struct Entry {
  std::string hash;              // the stored file's name: the hash it is kept under, in text form
  std::optional<Record> record;  // none for a file of a cache older than the records
  bool trusted = false;          // its size and time matched the record, or its content was checked, in this run
};

// What the cache folder holds, read once a run and kept up to date by the stores and removals, so that asking about
// thousands of bundles costs no file-system call each.
struct CacheIndex {
  bool loaded = false;
  std::unordered_map<std::string, Entry> byName;
};
RunLocal<CacheIndex> g_index;

std::string ContentHash(std::span<const std::uint8_t> bytes) { return EncodeHex(DigestOf(bytes)); }

std::optional<std::int64_t> ModifiedTime(const fs::path& file) {
  std::error_code ec;
  const auto time = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(time.time_since_epoch().count());
}

std::string RecordText(const Record& record) {
  return "size=" + FormatUInt(record.size) + "\nmodified=" + FormatInt(record.modified) +
         "\ncontent=" + record.content + "\n";
}

std::optional<Record> ParseRecord(std::string_view text) {
  Record record;
  int fields = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == "size") {
      const auto size = ParseUInt64(value);
      if (!size) return std::nullopt;
      record.size = *size;
    } else if (key == "modified") {
      const auto modified = ParseInt64(value);
      if (!modified) return std::nullopt;
      record.modified = *modified;
    } else if (key == "content") {
      if (value.size() != 32 || !DecodeHex(value)) return std::nullopt;
      record.content = std::string(value);
    } else {
      return std::nullopt;
    }
    ++fields;
  }
  if (fields != 3) return std::nullopt;
  return record;
}

fs::path FileOf(std::string_view name, const std::string& hash) {
  return DownloadCache::Folder() / std::string(name) / hash;
}

fs::path RecordOf(std::string_view name, const std::string& hash) {
  return DownloadCache::Folder() / std::string(name) / (hash + std::string(kRecordSuffix));
}

// Under CacheMutex: drops the entry and its files, saying why.
void DropDamaged(CacheIndex& index, std::string_view name, const std::string& reason) {
  index.byName.erase(std::string(name));
  std::error_code ec;
  fs::remove_all(DownloadCache::Folder() / std::string(name), ec);
  Console::Warning(
      Format("The download cache's copy of {0} is damaged ({1}): removed, it will be downloaded again", name, reason));
}

// Under CacheMutex.
CacheIndex& Index() {
  CacheIndex& index = *g_index;
  if (index.loaded) return index;
  index.loaded = true;
  std::error_code ec;
  for (const auto& folder : fs::directory_iterator(DownloadCache::Folder(), ec)) {
    const std::string name = folder.path().filename().string();
    std::vector<fs::path> leftovers;
    std::vector<fs::path> records;
    std::optional<std::string> stored;
    for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
      const std::string fileName = file.path().filename().string();
      if (fileName.ends_with(kPartSuffix)) {
        leftovers.push_back(file.path());  // a store that an earlier run did not finish
      } else if (fileName.ends_with(kRecordSuffix)) {
        records.push_back(file.path());
      } else if (file.is_regular_file(ec)) {
        stored = fileName;
      }
    }
    for (const auto& file : leftovers) fs::remove(file, ec);
    for (const auto& record : records) {
      if (!stored || record.filename() != *stored + std::string(kRecordSuffix)) fs::remove(record, ec);
    }
    if (!stored) continue;
    Entry entry{*stored, std::nullopt, false};
    if (const auto text = ReadFileText(RecordOf(name, *stored))) entry.record = ParseRecord(*text);
    if (entry.record) {
      const std::uintmax_t size = fs::file_size(FileOf(name, *stored), ec);
      if (ec || size != entry.record->size) {
        DropDamaged(index, name, Format("{0} bytes instead of {1}", ec ? 0 : size, entry.record->size));
        continue;
      }
      entry.trusted = ModifiedTime(FileOf(name, *stored)) == entry.record->modified;
    }
    index.byName[name] = std::move(entry);
  }
  return index;
}

bool SameHash(const std::string& stored, std::string_view hashText) {
  if (hashText.size() != 32) return false;
  for (std::size_t i = 0; i < 32; ++i) {
    char c = hashText[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (stored[i] != c) return false;
  }
  return true;
}

// The entry of that name and hash as it is now, or nullopt.
std::optional<Entry> Lookup(std::string_view name, std::string_view hashText) {
  std::lock_guard lock(CacheMutex());
  const auto& index = Index().byName;
  const auto it = index.find(std::string(name));
  if (it == index.end() || !SameHash(it->second.hash, hashText)) return std::nullopt;
  return it->second;
}

struct Checked {
  std::optional<Bytes> bytes;
  std::string problem;  // empty when the bytes are what was stored
};

// Reads the whole stored file, checking its size and content against its record (or, without one, its content
// against the hash it is kept under) on the way. Outside CacheMutex: files may be large.
Checked ReadChecked(std::string_view name, const Entry& entry) {
  Checked result;
  const fs::path file = FileOf(name, entry.hash);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) {
    result.problem = "it cannot be read";
    return result;
  }
  if (entry.record && size != entry.record->size) {
    result.problem = Format("{0} bytes instead of {1}", size, entry.record->size);
    return result;
  }
  Bytes bytes(static_cast<std::size_t>(size));
  std::optional<BackgroundHash> hash;
  if (entry.record) hash.emplace(bytes);
  const std::size_t chunk = hash && hash->OnHelper() ? kHelperReadChunk : kReadChunk;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = std::min(chunk, bytes.size() - at);
    in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(piece));
    if (static_cast<std::size_t>(in.gcount()) != piece) {
      result.problem = "it cannot be read";
      return result;
    }
    at += piece;
    if (hash) hash->Advance(at);
  }
  if (hash) {
    if (EncodeHex(hash->Finish()) != entry.record->content) {
      result.problem = "its content is not what was stored";
      return result;
    }
  } else if (Hash128::Of(bytes).ToString() != entry.hash) {
    result.problem = "its content does not match the hash it is kept under";
    return result;
  }
  result.bytes = std::move(bytes);
  return result;
}

// Applies what ReadChecked found about `seen`, unless the entry has changed meanwhile (a store replaced it). A file
// that passed gets a record of its present state; one that failed is dropped. Returns whether the file passed.
bool Settle(std::string_view name, const Entry& seen, const Checked& checked) {
  std::lock_guard lock(CacheMutex());
  CacheIndex& index = Index();
  const auto it = index.byName.find(std::string(name));
  const bool unchanged = it != index.byName.end() && it->second.hash == seen.hash && it->second.record == seen.record;
  if (!unchanged) return false;
  if (!checked.bytes) {
    DropDamaged(index, name, checked.problem);
    return false;
  }
  if (!seen.trusted) {
    Record record{checked.bytes->size(), ModifiedTime(FileOf(name, seen.hash)).value_or(0),
                  seen.record ? seen.record->content : ContentHash(*checked.bytes)};
    if (WriteFileAtomic(RecordOf(name, seen.hash), RecordText(record), FileSync::kCached)) it->second.record = record;
    it->second.trusted = true;
  }
  return true;
}

// Whether the entry holds what was stored; the content is read only for an entry not trusted yet.
bool Confirm(std::string_view name, const Entry& entry) {
  if (entry.trusted) return true;
  return Settle(name, entry, ReadChecked(name, entry));
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path DownloadCache::Folder() { return Paths::PersistentData() / "ArchiveCache"; }

std::optional<fs::path> DownloadCache::PathOf(std::string_view name, const Hash128& hash) {
  if (!IsPlainFileName(name) || !hash.IsValid()) return std::nullopt;
  const std::string hashText = hash.ToString();
  const auto entry = Lookup(name, hashText);
  if (!entry || !Confirm(name, *entry)) return std::nullopt;
  fs::path file = FileOf(name, hashText);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

std::optional<Bytes> DownloadCache::Read(std::string_view name, const Hash128& hash) {
  if (!IsPlainFileName(name) || !hash.IsValid()) return std::nullopt;
  const auto entry = Lookup(name, hash.ToString());
  if (!entry) return std::nullopt;
  Checked checked = ReadChecked(name, *entry);
  if (!Settle(name, *entry, checked)) return std::nullopt;
  return std::move(checked.bytes);
}

bool DownloadCache::IsCached(std::string_view name, const Hash128& hash) {
  if (!hash.IsValid()) return false;
  return IsCached(name, std::string_view(hash.ToString()));
}

bool DownloadCache::IsCached(std::string_view name, std::string_view hashText) {
  if (!IsPlainFileName(name) || hashText.size() != 32) return false;
  const auto entry = Lookup(name, hashText);
  return entry && Confirm(name, *entry);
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
    // The index is read before this store's own part files exist, so reading it never sweeps a store under way.
    std::lock_guard lock(CacheMutex());
    Index();
  }
  // The bytes and their record go to part files of this store's own and reach the disk outside the lock: several
  // archives are stored at once, two stores of one name never share a file, and asking the cache never waits for a
  // disk. The hash is taken on a second thread meanwhile.
  std::future<bool> matches;
  if (verify == Verify::kHash) {
    matches = std::async(std::launch::async, [bytes, &hash] { return Hash128::Of(bytes) == hash; });
  }
  const std::string content = ContentHash(bytes);
  static std::atomic<std::uint64_t> counter{0};
  const std::string partName = hashText + "." + std::to_string(counter.fetch_add(1));
  const fs::path part = folder / (partName + std::string(kPartSuffix));
  const fs::path recordPart = folder / (partName + std::string(kRecordSuffix) + std::string(kPartSuffix));
  bool written = WriteFileAtomic(part, bytes, FileSync::kCached);
  std::error_code ec;
  if (matches.valid() && !matches.get()) {
    fs::remove(part, ec);
    return Result::kHashMismatch;
  }
  const Record record{bytes.size(), ModifiedTime(part).value_or(0), content};
  written = written && WriteFileAtomic(recordPart, RecordText(record), FileSync::kCached);
  if (!written) {
    fs::remove(part, ec);
    fs::remove(recordPart, ec);
    return Result::kWriteFailed;
  }
  std::lock_guard lock(CacheMutex());
  fs::rename(recordPart, folder / (hashText + std::string(kRecordSuffix)), ec);
  if (!ec) fs::rename(part, folder / hashText, ec);
  if (ec) {
    fs::remove(part, ec);
    fs::remove(recordPart, ec);
    return Result::kWriteFailed;
  }
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (file != hashText && file != hashText + std::string(kRecordSuffix) && !file.ends_with(kPartSuffix)) {
      fs::remove(entry.path(), ec);
    }
  }
  Index().byName[std::string(name)] = Entry{hashText, record, true};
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
  Index().byName.erase(std::string(name));
  std::error_code ec;
  fs::remove_all(Folder() / std::string(name), ec);
}

bool DownloadCache::ClearAll() {
  std::lock_guard lock(CacheMutex());
  Index().byName.clear();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return !ec;
}

}  // namespace platform
