/*
 * Turns the settings JSON into the macro tree, with one reader function per level, and keeps a
 * single per-run instance of it. NullableInstance tries the load, and Instance builds on it by
 * supplying an empty object when that gives nothing. Each setter stores a value only if it differs
 * and then calls SettingsChanged, which holds off nested notifications while NotifySettingsChange
 * walks the listeners.
 */
#include "framework/sdk/sdk_macro_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/resources.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace HRX {

namespace {

using Json = nlohmann::json;

struct SettingsState {
  std::unique_ptr<SDKSettings> instance;
  bool looked = false;  // the package was asked once; it is not asked again
  std::vector<SDKSettings::OnSettingsChangeCallback> onChangeCallbacks;
  bool notifyPending = false;
};

platform::RunLocal<SettingsState> g_settings;

// A missing or null member leaves the default already in place. A value of the wrong type makes
// get throw, for example the string "yes" for the bool "show", and Parse then rejects the whole
// text.
template <typename T>
void Read(const Json& object, const char* key, T& into) {
  auto found = object.find(key);
  if (found != object.end() && !found->is_null()) into = found->get<T>();
}

// A member that is not an array counts as absent, but a bad element fails the whole parse:
// "macros": 5 gives an empty list, while "macros": [5] makes Parse return nullopt.
template <typename T, typename Fn>
void ReadList(const Json& object, const char* key, std::vector<T>& into, Fn readOne) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_array()) return;
  for (const auto& item : *found) {
    // Has to come before readOne: find on a non-object returns end, so the element would otherwise
    // slip in as an entry made of defaults.
    if (!item.is_object()) throw Json::type_error::create(302, std::string(key) + " holds a non-object", nullptr);
    into.push_back(readOne(item));
  }
}

SubSDKMacro ReadSub(const Json& j) {
  SubSDKMacro m;
  Read(j, "value", m.value);
  Read(j, "label", m.label);
  Read(j, "tips", m.tips);
  Read(j, "macro", m.macro);
  return m;
}

SDKMacro ReadMacro(const Json& j) {
  SDKMacro m;
  Read(j, "value", m.value);
  Read(j, "label", m.label);
  Read(j, "tips", m.tips);
  Read(j, "macro", m.macro);
  Read(j, "subShow", m.subShow);
  Read(j, "subTitle", m.subTitle);
  ReadList(j, "subMacros", m.subMacros, ReadSub);
  return m;
}

SDKMacroRoot ReadRoot(const Json& j) {
  SDKMacroRoot r;
  Read(j, "show", r.show);
  Read(j, "title", r.title);
  ReadList(j, "macros", r.macros, ReadMacro);
  return r;
}

SDKMacroSettingNode ReadNode(const Json& j) {
  SDKMacroSettingNode n;
  Read(j, "show", n.show);
  Read(j, "identifier", n.identifier);
  ReadList(j, "macroRoots", n.macroRoots, ReadRoot);
  return n;
}

}  // namespace

std::optional<SDKSettings> SDKSettings::Parse(std::string_view json) {
  // With exceptions turned off, malformed text gives a discarded value. That is not an object
  // either, so the next line covers both cases.
  const Json root = Json::parse(json, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  try {
    SDKSettings settings;
    Read(root, "mApplyMacroAfterChange", settings.mApplyMacroAfterChange);
    ReadList(root, "mMacroNodeList", settings.mMacroNodeList, ReadNode);
    return settings;
  } catch (const Json::exception& e) {
    platform::Console::Error(std::string("SDKSettings: ") + e.what());
    return std::nullopt;
  }
}

SDKSettings* SDKSettings::NullableInstance() {
  auto& state = *g_settings;
  if (state.instance || state.looked) return state.instance.get();
  // Set before the load, so a missing or unreadable asset also uses up the single attempt and its
  // error is not logged on each access.
  state.looked = true;
  const auto bytes = platform::Resources::LoadText(kAssetName);
  if (!bytes) return nullptr;
  auto settings = Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!settings) {
    platform::Console::Error("SDKSettings: the built-in asset is not a settings object");
    return nullptr;
  }
  state.instance = std::make_unique<SDKSettings>(std::move(*settings));
  return state.instance.get();
}

SDKSettings& SDKSettings::Instance() {
  if (SDKSettings* loaded = NullableInstance()) return *loaded;
  // From here on NullableInstance returns this empty object too, since it tests the instance
  // before anything else.
  g_settings->instance = std::make_unique<SDKSettings>();
  return *g_settings->instance;
}

bool SDKSettings::ApplyMacroAfterChange() { return Instance().mApplyMacroAfterChange; }

void SDKSettings::SetApplyMacroAfterChange(bool value) {
  auto& settings = Instance();
  if (settings.mApplyMacroAfterChange == value) return;
  settings.mApplyMacroAfterChange = value;
  SettingsChanged();
}

const std::vector<SDKMacroSettingNode>& SDKSettings::MacroNodeList() { return Instance().mMacroNodeList; }

void SDKSettings::SetMacroNodeList(std::vector<SDKMacroSettingNode> list) {
  auto& settings = Instance();
  // Compares the whole tree by value, so one changed tip deep inside is enough to notify, and an
  // equal list built anew is not.
  if (settings.mMacroNodeList == list) return;
  settings.mMacroNodeList = std::move(list);
  SettingsChanged();
}

void SDKSettings::RegisterChangeEventCallback(OnSettingsChangeCallback callback) {
  g_settings->onChangeCallbacks.push_back(std::move(callback));
}

void SDKSettings::UnregisterChangeEventCallback(const OnSettingsChangeCallback& callback) {
  auto& list = g_settings->onChangeCallbacks;
  auto found = std::find(list.begin(), list.end(), callback);
  if (found != list.end()) list.erase(found);
}

void SDKSettings::ClearAllEventCallback() { g_settings->onChangeCallbacks.clear(); }
bool SDKSettings::NotifyPending() { return g_settings->notifyPending; }

void SDKSettings::SettingsChanged() {
  auto& state = *g_settings;
  if (state.notifyPending) return;
  state.notifyPending = true;
  try {
    NotifySettingsChange();
  } catch (...) {
    // Without this reset, one throwing listener would leave the flag set and silence the
    // notifications of later changes.
    state.notifyPending = false;
    throw;
  }
  state.notifyPending = false;
}

void SDKSettings::NotifySettingsChange() {
  // A copy, so that a listener may register or unregister others; one unregistered by an earlier listener (its
  // owner perhaps gone) is not called, one registered meanwhile waits for the next change.
  const auto listeners = g_settings->onChangeCallbacks;
  for (const auto& listener : listeners) {
    const auto& current = g_settings->onChangeCallbacks;
    // The live list is searched again before each call. With a callback listed twice, a first call
    // that unregisters one entry still leaves the other, so the second call is made as well.
    if (listener && std::find(current.begin(), current.end(), listener) != current.end()) listener();
  }
}

}  // namespace HRX
