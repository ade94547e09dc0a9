/*
 * Keeps typed preferences in a run-local map and stores them as one JSON document. Reads and
 * changes go through Loaded, which reads the file on first use and hooks Save to the end of the
 * frame. A change only marks the state dirty; Save then writes the whole document, or does nothing
 * when the state is unchanged. Changes still unsaved when the state is destroyed get one last
 * write.
 */
#include "platform/io/preferences.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/core/console.h"
#include "platform/core/encoding.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Entry = std::variant<std::int32_t, float, std::string>;

// Parse refuses a file with another number, or with none, and Load then treats it as damaged.
constexpr int kFormatVersion = 1;

struct PrefState {
  fs::path file;
  bool loaded = false;
  bool hooked = false;
  // Set by a real change and cleared only by a successful write, so after a failure the next end
  // of frame tries again.
  bool dirty = false;
  std::map<std::string, Entry, std::less<>> entries;

  // The end of a run must not fail on a store that cannot be written, but the changes it loses are reported.
  ~PrefState() {
    if (!dirty) return;
    std::string reason = "the file cannot be written";
    // No exception may leave a destructor, as that would end the process; it becomes the reason in
    // the report instead.
    try {
      if (Write()) return;
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
    Console::Error("Preferences file " + file.string() + " was not written at the end of the run (" + reason +
                   "); the changes since the last save are lost");
  }

  // By default dump throws on text that is not UTF-8, so a trial dump serves as the check.
  static bool IsUtf8(const std::string& text) {
    try {
      (void)Json(text).dump();
      return true;
    } catch (const Json::type_error&) {
      return false;
    }
  }

  void Load() {
    if (loaded) return;
    // Set before reading, so a missing or damaged file is not read again on each access.
    loaded = true;
    if (file.empty()) file = Paths::PersistentData() / "preferences.json";
    auto text = ReadFileText(file);
    if (!text) return;
    try {
      Parse(*text);
    } catch (const std::exception& e) {
      // Parse fills the map as it goes, so a failure half way leaves earlier entries behind; they
      // are dropped too.
      entries.clear();
      Console::Error("Preferences file " + file.string() + " is damaged (" + e.what() +
                     "); it is kept as .bad and the preferences start empty");
      std::error_code ec;
      // Moved aside now because the next save would write over it.
      fs::rename(file, file.string() + ".bad", ec);
    }
  }

  void Parse(const std::string& text) {
    const Json doc = Json::parse(text);
    // The kind is tested first, since value() throws on anything but an object. A missing version
    // reads as 0 and is refused.
    if (!doc.is_object() || doc.value("version", 0) != kFormatVersion || !doc.contains("entries") ||
        !doc["entries"].is_object()) {
      throw std::runtime_error("not a preference store");
    }
    for (const auto& [key, item] : doc["entries"].items()) {
      // at() throws when a member is missing, so one incomplete entry rejects the whole file.
      const std::string type = item.at("t").get<std::string>();
      const Json& value = item.at("v");
      // These tags must match the ones Write puts out; "b" marks a string kept as hexadecimal
      // bytes.
      if (type == "i") entries[key] = ReadInt(value);
      else if (type == "f") entries[key] = ReadFloat(value);
      else if (type == "s") entries[key] = value.get<std::string>();
      else if (type == "b") entries[key] = FromHex(value.get<std::string>());
      else throw std::runtime_error("unknown entry type " + type);
    }
  }

  static std::int32_t ReadInt(const Json& value) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The parser keeps whole numbers without a minus sign as unsigned, and they are compared as
    // such: 18446744073709551615 read as signed would wrap to -1 and pass the range check.
    // 3000000000 is refused here, while -5 goes on to the signed check.
    if (value.is_number_unsigned()) {
      const auto whole = value.get<std::uint64_t>();
      if (whole > static_cast<std::uint64_t>(kMax)) throw std::runtime_error("an int entry out of range");
      return static_cast<std::int32_t>(whole);
    }
    if (!value.is_number_integer()) throw std::runtime_error("an int entry holds no whole number");
    const auto whole = value.get<std::int64_t>();
    if (whole < kMin || whole > kMax) throw std::runtime_error("an int entry out of range");
    return static_cast<std::int32_t>(whole);
  }

  // JSON has no NaN or infinities, so those are written as their names.
  static float ReadFloat(const Json& value) {
    if (value.is_number()) return value.get<float>();
    if (value.is_string()) {
      // Only the names of non-finite values are accepted as text; a quoted "1.5" is refused.
      if (auto parsed = ParseFloat(value.get<std::string>()); parsed && !std::isfinite(*parsed)) return *parsed;
    }
    throw std::runtime_error("a float entry holds no number");
  }

  static Json WriteFloat(float value) {
    if (std::isfinite(value)) return value;
    return FormatFloat(value);
  }

  // Text that is not UTF-8 cannot be a JSON string; it is kept as hexadecimal bytes (written in lower case, read in
  // either).
  static std::string ToHex(const std::string& bytes) {
    return EncodeHex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }

  static std::string FromHex(const std::string& hex) {
    const auto bytes = DecodeHex(hex);
    if (!bytes) throw std::runtime_error("bad hexadecimal text");
    return std::string(bytes->begin(), bytes->end());
  }

  bool Write() {
    // The ordered JSON type keeps insertion order, so the version comes first and the entries
    // follow in the map's sorted order.
    Json doc;
    doc["version"] = kFormatVersion;
    Json list = Json::object();
    for (const auto& [key, entry] : entries) {
      Json item;
      if (auto* i = std::get_if<std::int32_t>(&entry)) {
        item = {{"t", "i"}, {"v", *i}};
      } else if (auto* f = std::get_if<float>(&entry)) {
        item = {{"t", "f"}, {"v", WriteFloat(*f)}};
      } else {
        const std::string& text = std::get<std::string>(entry);
        // A string holding the single byte 0xFF is no UTF-8 and is stored as type "b" with the
        // value "ff"; Parse turns it back into that byte.
        if (IsUtf8(text)) item = {{"t", "s"}, {"v", text}};
        else item = {{"t", "b"}, {"v", ToHex(text)}};
      }
      list[key] = std::move(item);
    }
    doc["entries"] = std::move(list);
    if (file.empty()) file = Paths::PersistentData() / "preferences.json";
    // Keys are UTF-8 text; a key that is not is written with replacement characters rather than failing the write.
    if (!WriteFileAtomic(file, doc.dump(1, ' ', false, Json::error_handler_t::replace))) return false;
    dirty = false;
    return true;
  }
};

RunLocal<PrefState> g_prefs([] {
  PrefState state;
  return state;
});

PrefState& Loaded() {
  PrefState& s = *g_prefs;
  if (!s.loaded) s.Load();
  // Hooked once for each state; SetFile leaves the flag alone, so changing the file adds no second
  // save per frame.
  if (!s.hooked) {
    s.hooked = true;
    FrameLoop::Hook(FramePhase::kEndOfFrame).Add([] { Preferences::Save(); });
  }
  return s;
}

// An entry of another type counts as absent and is not converted: GetFloat on a key set by SetInt
// returns the default.
template <typename T>
T Get(std::string_view key, T defaultValue) {
  PrefState& s = Loaded();
  auto it = s.entries.find(key);
  if (it == s.entries.end()) return defaultValue;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

void Set(std::string_view key, Entry value) {
  PrefState& s = Loaded();
  auto it = s.entries.find(key);
  if (it != s.entries.end()) {
    // Setting an equal value causes no write. Entries of different types are unequal, so int 1
    // over float 1 is a change; so is NaN over NaN, as NaN does not equal itself.
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    s.entries.emplace(std::string(key), std::move(value));
  }
  s.dirty = true;
}

}  // namespace

void Preferences::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) { return Get(key, defaultValue); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
float Preferences::GetFloat(std::string_view key, float defaultValue) { return Get(key, defaultValue); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  // The default becomes a std::string because T must be one of the types an Entry can hold.
  return Get(key, std::string(defaultValue));
}
bool Preferences::HasKey(std::string_view key) { return Loaded().entries.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  PrefState& s = Loaded();
  auto it = s.entries.find(key);
  // Deleting an absent key leaves the state clean, so no write follows.
  if (it == s.entries.end()) return;
  s.entries.erase(it);
  s.dirty = true;
}

void Preferences::DeleteAll() {
  PrefState& s = Loaded();
  if (s.entries.empty()) return;
  s.entries.clear();
  s.dirty = true;
}

bool Preferences::Save() {
  PrefState& s = Loaded();
  if (!s.dirty) return true;
  return s.Write();
}

fs::path Preferences::File() {
  // Goes around Loaded, so asking for the path does not read the file.
  PrefState& s = *g_prefs;
  if (s.file.empty()) s.file = Paths::PersistentData() / "preferences.json";
  return s.file;
}

void Preferences::SetFile(fs::path file) {
  PrefState& s = *g_prefs;
  s.file = std::move(file);
  // The next access loads from the new file. Unsaved changes are dropped with the entries, so a
  // caller that wants them in the old file must call Save first.
  s.loaded = false;
  s.entries.clear();
  s.dirty = false;
}

}  // namespace platform
