/*
 * Reaches host classes by name: HostType finds the class in the main assembly, StaticObject or
 * BaseSingleton turns a static property into an object, and CallMethod, CallStatic or IntProperty
 * reach the member, giving nullopt or -1 if a link is missing. Enumeration names become numbers
 * through EnumValue before they cross to the host. AudioMgr registers on the event bus while it is
 * constructed, so it hears from the host only if the bus can be reached by then.
 */
#include "minigames/host/ref_hot_util.h"

#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/modules/module_description.h"

namespace mq {

namespace {

constexpr std::string_view kAudioManager = "HRX.AudioManager";
constexpr std::string_view kLuaCallHost = "HRX.LuaCallHost";
constexpr std::string_view kEventMgr = "Common.EventMgr";
constexpr std::string_view kEventType = "Common.TEventType";
constexpr std::string_view kSetting = "Logic.LSetting";
constexpr std::string_view kSettingType = "Logic.LSetting.NotifiSettingType";
constexpr std::string_view kMiniGameMgr = "Logic.LMiniGameMgr";
constexpr std::string_view kGameInstance = "Game.Config.GameInstance";
constexpr std::string_view kTinyGameEnter = "TinyGame.TinyGameEnter";

struct BridgeState {
  std::optional<platform::Assembly> m_GameAssembly;
};
platform::RunLocal<BridgeState> g_bridge;

// A class of the host, by its full name, within the main assembly only.
const platform::TypeInfo* HostType(std::string_view fullName) {
  const platform::Assembly* assembly = RefHotUtil::GameAssembly();
  if (!assembly) return nullptr;
  for (const platform::TypeInfo* type : assembly->types) {
    if (platform::Assemblies::FullNameIs(*type, fullName)) return type;
  }
  return nullptr;
}

// The host's type of that name, or `fallback` when the host does not describe it.
const platform::TypeInfo* HostTypeOr(std::string_view fullName, const platform::TypeInfo& fallback) {
  const platform::TypeInfo* type = HostType(fullName);
  return type ? type : &fallback;
}

platform::Object* StaticObject(const platform::TypeInfo* type, std::string_view property) {
  if (!type) return nullptr;
  const platform::StaticPropertyInfo* info = type->FindStaticProperty(property);
  if (!info) return nullptr;
  const platform::Value value = info->get();
  return value.Is<platform::ObjectId>() ? platform::Object::Resolve(value.As<platform::ObjectId>()) : nullptr;
}

// A singleton reached through the static property "I" that its base type declares.
platform::Object* BaseSingleton(std::string_view fullName) {
  const platform::TypeInfo* type = HostType(fullName);
  return type && type->base ? StaticObject(type->base, "I") : nullptr;
}

// nullopt means that nothing was invoked, because the object or the method is missing; a method
// that ran gives a Value, which may be empty. FloatOr treats both as absent.
std::optional<platform::Value> CallMethod(platform::Object* object, std::string_view method,
                                          std::span<const platform::Value> args = {}) {
  if (!object) return std::nullopt;
  const platform::MethodInfo* info = object->GetType().FindMethod(method);
  if (!info) return std::nullopt;
  return info->invoke(object, args);
}

std::optional<platform::Value> CallStatic(std::string_view typeName, std::string_view method,
                                          std::span<const platform::Value> args = {}) {
  const platform::TypeInfo* type = HostType(typeName);
  const platform::StaticMethodInfo* info = type ? type->FindStaticMethod(method) : nullptr;
  if (!info) return std::nullopt;
  return info->invoke(args);
}

float FloatOr(const std::optional<platform::Value>& value, float fallback) {
  if (!value || value->IsEmpty()) return fallback;
  return static_cast<float>(value->As<double>());
}

// Reads through FindField and its getter, so a member without a getter counts as missing. The
// 64-bit value is narrowed to 32 bits.
std::int32_t IntProperty(platform::Object* object, std::string_view field) {
  if (!object) return -1;
  const platform::FieldInfo* info = object->GetType().FindField(field);
  if (!info || !info->get) return -1;
  return static_cast<std::int32_t>(info->get(object).As<std::int64_t>());
}

std::int32_t EnumValue(std::string_view enumType, const std::string& name) {
  const platform::TypeInfo* type = HostType(enumType);
  if (!type) return -1;
  return static_cast<std::int32_t>(type->FindEnumValue(name).value_or(-1));
}

// A static method of the event bus whose parameters are (an enumeration[, anything]).
const platform::StaticMethodInfo* EventMethod(std::string_view method, std::size_t parameterCount) {
  const platform::TypeInfo* type = HostType(kEventMgr);
  if (!type) return nullptr;
  for (const auto& info : type->staticMethods) {
    // The parameter count narrows overloads first: 2 finds (enumeration, listener) for
    // UnregisterEvent and 1 finds (enumeration) for FireEvent. The first parameter must then name
    // a host type with enumeration values, which passes over an overload of the same length that
    // starts with something else.
    if (info.name != method || info.parameters.size() != parameterCount) continue;
    const platform::TypeInfo* first = HostType(info.parameters[0]);
    if (first && !first->enumValues.empty()) return &info;
  }
  return nullptr;
}

}  // namespace

const platform::Assembly* RefHotUtil::GameAssembly() {
  auto& state = *g_bridge;
  // Only a successful search is stored, so a call made before the main module is loaded does not
  // fix the answer to null. The returned pointer leads into g_bridge, not into the list searched
  // below.
  if (state.m_GameAssembly) return &*state.m_GameAssembly;
  for (auto& assembly : platform::Assemblies::Loaded()) {
    if (assembly.module && assembly.name == platform::kMainModuleName) {
      state.m_GameAssembly = std::move(assembly);
      return &*state.m_GameAssembly;
    }
  }
  return nullptr;
}

float RefHotUtil::GetMusicSetting() {
  return FloatOr(CallMethod(StaticObject(HostType(kAudioManager), "Instance"), "GetMusicSetting"), kMissingVolume);
}

float RefHotUtil::GetSoundSetting() {
  return FloatOr(CallMethod(StaticObject(HostType(kAudioManager), "Instance"), "GetSoundSetting"), kMissingVolume);
}

float RefHotUtil::GetSettingValueMusicVolume() {
  // A name the host lacks gives -1, and GetSettingValue is still called with it; the fallback
  // volume covers only a missing singleton, method or result.
  const platform::Value number(GetNotifiSettingTypeEnumValue("MusicVolume"));
  return FloatOr(CallMethod(BaseSingleton(kSetting), "GetSettingValue", {&number, 1}), kMissingVolume);
}

float RefHotUtil::GetSettingValueSFXVolume() {
  const platform::Value number(GetNotifiSettingTypeEnumValue("SFXVolume"));
  return FloatOr(CallMethod(BaseSingleton(kSetting), "GetSettingValue", {&number, 1}), kMissingVolume);
}

std::int32_t RefHotUtil::GetNotifiSettingTypeEnumValue(const std::string& name) { return EnumValue(kSettingType, name); }

std::int32_t RefHotUtil::GetEventTypeEnumValue(const std::string& name) { return EnumValue(kEventType, name); }

// The host receives its arguments in the order event number, callback, listener. The same listener
// value has to be passed to UnregisterEvent, which has no other way to name the registration.
void RefHotUtil::RegisterEvent(const std::string& eventName, EventCallback callback, const platform::Value& listener) {
  const platform::TypeInfo* type = HostType(kEventMgr);
  const platform::StaticMethodInfo* info = type ? type->FindStaticMethod("RegisterEvent") : nullptr;
  if (!info) return;
  const platform::Value args[] = {
      platform::Value(GetEventTypeEnumValue(eventName)),
      platform::ValueCallback::Make([callback = std::move(callback)](std::span<const platform::Value> values) {
        // The wrapper is registered even for an empty callback, and invoking an empty
        // std::function would throw.
        if (callback) callback(values);
        return platform::Value();
      }),
      listener};
  info->invoke(args);
}

void RefHotUtil::UnregisterEvent(const std::string& eventName, const platform::Value& listener) {
  const platform::StaticMethodInfo* info = EventMethod("UnregisterEvent", 2);
  if (!info) return;
  const platform::Value args[] = {platform::Value(GetEventTypeEnumValue(eventName)), listener};
  info->invoke(args);
}

void RefHotUtil::FireEvent(const std::string& eventName) {
  const platform::StaticMethodInfo* info = EventMethod("FireEvent", 1);
  if (!info) return;
  const platform::Value number(GetEventTypeEnumValue(eventName));
  info->invoke({&number, 1});
}

void RefHotUtil::RegisterEventRefreshMusicSetting(EventCallback callback, const platform::Value& listener) {
  RegisterEvent("RefreshMusicSetting", std::move(callback), listener);
}

void RefHotUtil::UnregisterEventRefreshMusicSetting(const platform::Value& listener) {
  UnregisterEvent("RefreshMusicSetting", listener);
}

std::int32_t RefHotUtil::GetMiniGameMgrTargetFightId() { return IntProperty(BaseSingleton(kMiniGameMgr), "TargetFightId"); }

std::int32_t RefHotUtil::GetCurrGameType() { return IntProperty(BaseSingleton(kMiniGameMgr), "CurGameType"); }

void RefHotUtil::PlayerCloudEffectByMiniGame() { CallStatic(kLuaCallHost, "PlayerCloudEffectByMiniGame"); }

void RefHotUtil::HiddenCloudEffectByMiniGame() { CallStatic(kLuaCallHost, "HiddenCloudEffectByMiniGame"); }

bool RefHotUtil::UISystemSetIsAct() {
  const auto value = CallStatic(kLuaCallHost, "UISystemSetIsAct");
  return value && value->Is<bool>() && value->As<bool>();
}

void RefHotUtil::StartSaveDogGame() {
  platform::Object* entry = StaticObject(HostType(kGameInstance), "TinyGameEnterCom");
  // If the host does not describe the entry class, the object's own type is the fallback and IsA
  // compares it with itself, so the call goes ahead; with the class described, an object of an
  // unrelated type is left alone. The null test comes first because the fallback reads the
  // object's type.
  if (entry && entry->GetType().IsA(*HostTypeOr(kTinyGameEnter, entry->GetType()))) CallMethod(entry, "StartSaveDogGame");
}

// The do-nothing callback serves purely as this manager's identity towards the bus. It is set in
// the initialiser list because the body already passes listener_ to the registration.
AudioMgr::AudioMgr() : listener_(platform::ValueCallback::Make([](std::span<const platform::Value>) { return platform::Value(); })) {
  // Skipped once this manager is gone: the host may keep the registration longer.
  platform::Delegate<void(std::span<const platform::Value>)> relay = platform::Bind(this, &AudioMgr::OnValidate);
  RefHotUtil::RegisterEventRefreshMusicSetting([relay](std::span<const platform::Value> values) { relay(values); },
                                               listener_);
}

void AudioMgr::OnValidate(std::span<const platform::Value> values) {
  if (values.empty() || !OnValidateAction) return;
  const platform::Value& first = values[0];
  // A bool is taken as it is, an integer counts as true unless it is 0, and an empty value is
  // false: 2 gives true, 0 gives false. An empty list has already returned without calling the
  // action.
  const bool flag = first.Is<bool>() ? first.As<bool>() : (!first.IsEmpty() && first.As<std::int64_t>() != 0);
  // Runs a copy, since the handler may assign OnValidateAction while it runs, which would destroy
  // the function being executed.
  auto action = OnValidateAction;
  action(flag);
}

}  // namespace mq
