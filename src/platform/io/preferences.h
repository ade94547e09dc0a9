// The key-value preference store: ints, floats and strings by key, kept in one file of the persistent data folder.
// Changes are written out by Save(), and by the frame loop at the end of any frame that changed something; each
// write goes beside the file and is renamed over it, so a crash never loses the store. A damaged file is reported
// once, kept beside the store as ".bad", and replaced by an empty store. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class Preferences {
 public:
  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store when it changed since the last write. False when the write failed (it is tried again later).
  static bool Save();
  // The file of the store; "preferences.json" in the persistent data folder unless set before the first use.
  static std::filesystem::path File();
  static void SetFile(std::filesystem::path file);
};

}  // namespace platform
