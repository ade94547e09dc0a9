/*
 * Holds the credentials as a map of strings in run-local memory, filled from a JSON file on first
 * use. Get, Set and Delete work on that map alone, so a change reaches the disk only through Save.
 * Save writes the whole map to a temporary file and renames it over the store, so a failed save
 * leaves the old file in place.
 */
#include "platform/io/credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"

namespace platform {

namespace {
struct CredentialState {
  bool loaded = false;
  std::map<std::string, std::string, std::less<>> entries;
};
RunLocal<CredentialState> g_credentials;

std::string CredentialsPath() { return (Paths::PersistentData() / "credentials.json").string(); }

CredentialState& LoadedCredentials() {
  auto& state = *g_credentials;
  if (state.loaded) return state;
  // Set before the read, so a missing or damaged file is tried, and reported, just once for this
  // state.
  state.loaded = true;
  const auto text = ReadFileText(CredentialsPath());
  if (!text) return state;
  // With exceptions turned off the parser returns a discarded value for bad text. That is no
  // object, so it takes the same branch as valid JSON of another kind.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    Console::Error("The credential store " + CredentialsPath() + " is damaged; it starts empty");
    return state;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) state.entries[key] = value.get<std::string>();
  }
  return state;
}

// A write may take fewer bytes than it was given, so the loop goes on from where the last one
// stopped.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

std::optional<std::string> CredentialStore::Get(std::string_view key) {
  const auto& entries = LoadedCredentials().entries;
  const auto found = entries.find(key);
  if (found == entries.end()) return std::nullopt;
  return found->second;
}

void CredentialStore::Set(std::string_view key, std::string_view value) {
  LoadedCredentials().entries.insert_or_assign(std::string(key), std::string(value));
}

void CredentialStore::Delete(std::string_view key) {
  auto& entries = LoadedCredentials().entries;
  if (auto found = entries.find(key); found != entries.end()) entries.erase(found);
}

bool CredentialStore::Save() {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : LoadedCredentials().entries) json[key] = value;
  const std::string path = CredentialsPath();
  std::string text;
  try {
    // Turned into text before a file is opened, so an entry that cannot be written fails with the
    // disk untouched.
    text = json.dump();
  } catch (const nlohmann::json::type_error&) {
    // Only text is kept; the entry is not named, as it may be a secret.
    Console::Error("The credential store " + path + " cannot be written: an entry is not UTF-8 text");
    return false;
  }
  const std::string temporary = path + ".tmp";
  // Made for the user alone before anything is written into it.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  // The mode given to open counts only when it creates the file; fchmod also covers a temporary
  // file left by an earlier run.
  if (fd < 0) {
    Console::Error("The credential store " + path + " cannot be written");
    return false;
  }
  ::fchmod(fd, 0600);
  // The flush comes before the rename; otherwise a crash could leave the new name on bytes that
  // never reached the disk.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    Console::Error("The credential store " + path + " cannot be written");
    return false;
  }
  return true;
}

std::string CredentialStore::File() { return CredentialsPath(); }

}  // namespace platform
