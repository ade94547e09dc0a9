// The app's protected store for credentials it keeps between runs (a kept sign-in pair and the like). Entries live in
// one file of the persistent data folder that only the user may read or write; every Save writes it beside itself
// and renames it over the old one. Values are never logged. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialStore {
 public:
  // The entry's value, or nullopt when there is none.
  static std::optional<std::string> Get(std::string_view key);
  static void Set(std::string_view key, std::string_view value);
  static void Delete(std::string_view key);
  // Writes the entries; false (logged, without values) when the file cannot be written.
  static bool Save();
  // "credentials.json" in the persistent data folder unless a test set another.
  static std::string File();
};

}  // namespace platform
