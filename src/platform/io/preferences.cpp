#include "platform/io/preferences.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Entry = std::variant<std::int32_t, float, std::string>;

constexpr int kFormatVersion = 1;

struct PrefState {
  fs::path file;
  bool loaded = false;
  bool hooked = false;
  bool dirty = false;
  std::map<std::string, Entry, std::less<>> entries;

  ~PrefState() {
    if (dirty) Write();
  }

  void Load() {
    if (loaded) return;
    loaded = true;
    if (file.empty()) file = Paths::PersistentData() / "preferences.json";
    auto text = ReadFileText(file);
    if (!text) return;
    try {
      Parse(*text);
    } catch (const std::exception& e) {
      entries.clear();
      Console::Error("Preferences file " + file.string() + " is damaged (" + e.what() +
                     "); it is kept as .bad and the preferences start empty");
      std::error_code ec;
      fs::rename(file, file.string() + ".bad", ec);
    }
  }

  void Parse(const std::string& text) {
    const Json doc = Json::parse(text);
    if (!doc.is_object() || doc.value("version", 0) != kFormatVersion || !doc.contains("entries") ||
        !doc["entries"].is_object()) {
      throw std::runtime_error("not a preference store");
    }
    for (const auto& [key, item] : doc["entries"].items()) {
      const std::string type = item.at("t").get<std::string>();
      const Json& value = item.at("v");
      if (type == "i") entries[key] = value.get<std::int32_t>();
      else if (type == "f") entries[key] = value.get<float>();
      else if (type == "s") entries[key] = value.get<std::string>();
      else throw std::runtime_error("unknown entry type " + type);
    }
  }

  bool Write() {
    Json doc;
    doc["version"] = kFormatVersion;
    Json list = Json::object();
    for (const auto& [key, entry] : entries) {
      Json item;
      if (auto* i = std::get_if<std::int32_t>(&entry)) item = {{"t", "i"}, {"v", *i}};
      else if (auto* f = std::get_if<float>(&entry)) item = {{"t", "f"}, {"v", *f}};
      else item = {{"t", "s"}, {"v", std::get<std::string>(entry)}};
      list[key] = std::move(item);
    }
    doc["entries"] = std::move(list);
    if (file.empty()) file = Paths::PersistentData() / "preferences.json";
    if (!WriteFileAtomic(file, doc.dump(1))) return false;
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
  if (!s.hooked) {
    s.hooked = true;
    FrameLoop::Hook(FramePhase::kEndOfFrame).Add([] { Preferences::Save(); });
  }
  return s;
}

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
  return Get(key, std::string(defaultValue));
}
bool Preferences::HasKey(std::string_view key) { return Loaded().entries.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  PrefState& s = Loaded();
  auto it = s.entries.find(key);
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
  PrefState& s = *g_prefs;
  if (s.file.empty()) s.file = Paths::PersistentData() / "preferences.json";
  return s.file;
}

void Preferences::SetFile(fs::path file) {
  PrefState& s = *g_prefs;
  s.file = std::move(file);
  s.loaded = false;
  s.entries.clear();
  s.dirty = false;
}

}  // namespace platform
