/*
 * Deletes cached and logged files while carrying listed preferences across. DoClearCache empties
 * the download cache, reads the listed preferences into a backup, removes files from the
 * persistent data folder, then writes the backup to the store and saves it. The type name kept
 * beside each value picks the typed store call on the way out and on the way back, so
 * GetPreferences and SetPreferences must handle the same names.
 */
#include "framework/boot_report/cache_controller.h"

#include <filesystem>

#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"

namespace HRX {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kString = "string";
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";

// The preferences that survive a cache clear, by key and type name. None has needed to so far; a key added here
// is backed up and written back with no further change.
platform::OrderedMap<std::string, std::string> KeysToPreserve() { return {}; }

bool IsResIdFile(const std::string& name) {
  constexpr std::string_view kPrefix = "ResId_";
  constexpr std::string_view kSuffix = ".txt";
  // The length test keeps prefix and suffix from sharing characters: "ResId_.txt", with 6 + 4 = 10
  // characters, is the shortest match. Upper and lower case count.
  return name.size() >= kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

void RemoveFolderQuietly(const fs::path& folder) {
  std::error_code ec;
  // An error while looking counts as absent, and the error_code overloads report file-system
  // failures without throwing.
  if (!fs::exists(folder, ec)) return;
  fs::remove_all(folder, ec);
}

}  // namespace

void CacheController::DoClearCache() {
  platform::DownloadCache::ClearAll();
  const PreferenceBackup backup = BackupPreferences();
  try {
    // The log folder goes first, so a failing walk in ClearPersistentTxt cannot keep it.
    ClearPersistentLog();
    ClearPersistentTxt();
  } catch (const std::exception& e) {
    // A folder that cannot be walked ends the clearing; the preferences are still written back.
    platform::Console::Error(std::string("Clearing the cache stopped: ") + e.what());
  }
  // The pointer is not null even when the backup is empty, so the store is saved either way.
  SavePreferences(&backup);
}

CacheController::PreferenceBackup CacheController::BackupPreferences() {
  PreferenceBackup backup;
  for (const auto& [key, type] : KeysToPreserve()) {
    Act::MixedValue value;
    // A key that is absent or has an unknown type name is left out, so writing back does not
    // create it with a default.
    if (GetPreferences(key, type, value)) backup.Set(key, {type, std::move(value)});
  }
  return backup;
}

void CacheController::SavePreferences(const PreferenceBackup* excludeVars) {
  if (!excludeVars) return;
  for (const auto& [key, entry] : *excludeVars) SetPreferences(key, entry.first, entry.second);
  platform::Preferences::Save();
}

bool CacheController::GetPreferences(std::string_view key, std::string_view typeStr, Act::MixedValue& val) {
  val = Act::MixedValue();
  // Without this test an absent key would yield the default below and count as found.
  if (!platform::Preferences::HasKey(key)) return false;
  if (typeStr == kString) {
    val.SetValue(platform::Preferences::GetString(key, ""));
  } else if (typeStr == kInt) {
    val.SetValue(platform::Preferences::GetInt(key, 0));
  } else if (typeStr == kFloat) {
    val.SetValue(platform::Preferences::GetFloat(key, 0.0f));
  } else {
    return false;
  }
  return true;
}

void CacheController::SetPreferences(std::string_view key, std::string_view typeStr, const Act::MixedValue& val) {
  if (typeStr == kString) {
    // Asks for the type that GetPreferences stored under the same name; the two chains must stay
    // paired.
    platform::Preferences::SetString(key, val.GetValue<std::string>());
  } else if (typeStr == kInt) {
    platform::Preferences::SetInt(key, val.GetValue<std::int32_t>());
  } else if (typeStr == kFloat) {
    platform::Preferences::SetFloat(key, val.GetValue<float>());
  }
}

void CacheController::ClearPersistentLog() { RemoveFolderQuietly(platform::Paths::PersistentData() / "log"); }

void CacheController::ClearPersistentTxt() {
  const fs::path folder = platform::Paths::PersistentData();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const fs::path path = entry.path();
    if (!IsResIdFile(path.filename().string())) continue;
    std::error_code ec;
    if (!entry.is_regular_file(ec)) continue;
    // False when the file could not be deleted or is already gone, so the log names just the files
    // this call removed.
    if (!fs::remove(path, ec)) continue;
    platform::Console::Info("delete fileName:" + path.string());
  }
}

// Takes the folder itself, not just its contents.
void CacheController::ClearPersistentData() { RemoveFolderQuietly(platform::Paths::PersistentData()); }

// Spares no key, listed or not; DoClearCache does not call it.
void CacheController::ClearPreferences() { platform::Preferences::DeleteAll(); }

}  // namespace HRX
