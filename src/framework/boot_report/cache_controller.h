// Clearing what a new build must not inherit. The boot sequence calls DoClearCache once when the installed build
// differs from the recorded one: the download cache of archives, the log folder and the resource-id files go, while
// the preferences chosen for keeping are backed up before and written back after. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/ordered_map.h"
#include "toolkit/battle_base/mixed_value.h"

namespace HRX {

class CacheController {
 public:
  // Preference key to its type name ("string", "int" or "float") and value.
  using PreferenceBackup = platform::OrderedMap<std::string, std::pair<std::string, Act::MixedValue>>;

  static void DoClearCache();

  // The preferences kept across a cache clear that are present, in the order of the keep list.
  static PreferenceBackup BackupPreferences();
  // Writes every entry back and saves the store; with no backup, nothing happens and the store is not saved.
  static void SavePreferences(const PreferenceBackup* excludeVars);
  // False when the store lacks `key` or `typeStr` is not one of the three type names. `val` is emptied first.
  static bool GetPreferences(std::string_view key, std::string_view typeStr, Act::MixedValue& val);
  // Writes the holder's value of that type; other type names write nothing. Does not save the store.
  static void SetPreferences(std::string_view key, std::string_view typeStr, const Act::MixedValue& val);

  // Each swallows file-system errors; a folder may then remain in part.
  static void ClearPersistentLog();
  // Deletes each "ResId_*.txt" at the top of the persistent data folder. A file that cannot be deleted is skipped;
  // a folder that cannot be listed raises.
  static void ClearPersistentTxt();
  static void ClearPersistentData();
  static void ClearPreferences();
};

}  // namespace HRX
