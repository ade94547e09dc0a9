// Values that a game's authors set on a scene object for its Lua component, kept as text (numbers, vectors,
// colours) or as object references, and pushed into the component's table by the names its "_DefineList" gives.
// The text forms: plain ones for the simple types ("True", "1.5", "(1.00, 2.50, -3.00)", "RGBA(1.000, 0.500, 0.000,
// 1.000)") and for everything else the JSON of a wrapper, one object with the single member "obj". Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/toolkit/lualib/zel.h"
#include "platform/lua/lua_state.h"

namespace RaruzaDevi::lib_Tavrin {

class LuaBinder;

struct SerializedObjValue {
  std::string key;
  platform::Handle<platform::Object> value;
};
struct SerializedValue {
  std::string key;
  std::string jsonStr;
};

// A value type as the definition list names it.
using ValueType = std::string;

class LuaData : public platform::Behaviour {
  HRX_OBJECT(LuaData, platform::Behaviour, "RaruzaDevi::lib_Tavrin::LuaData")

 public:
  static void Describe(platform::Type<LuaData>& type);

  static constexpr std::string_view StringType = "String", BoolType = "Boolean", Int32Type = "Int32",
                                    Int64Type = "Int64", SingleType = "Single", DoubleType = "Double",
                                    V3Type = "Vector3", V2Type = "Vector2", V4Type = "Vector4",
                                    V3IntType = "Vector3Int", V2IntType = "Vector2Int", ColorType = "Color",
                                    Color32Type = "Color32";
  // The types the wrapper knows (the twenty simple and list types first; reference types join as they are met).
  static std::map<ValueType, std::string, std::less<>>& wrapTypeDict();

  platform::Handle<LuaBinder> luaBinder;
  bool autoUpdate = true;
  bool callEventOnInspectorChange = false;
  std::string LuaScriptPath;
  std::vector<SerializedObjValue> SerializedObjValues;
  std::vector<SerializedValue> SerializedValues;
  platform::LuaTable luaInstance;
  platform::LuaFunction onEnableFunc, onDisableFunc;
  std::map<std::string, ValueType> infoDict;
  bool hasInfoDict = false;

  void OnValidate();
  // Pushes the stored values into the table; a text that reads neither way raises FormatError (logged first).
  void InitLua(const platform::LuaTable& table);
  void SyncToLua(const std::string& name);
  void SerializedValuesRemoveSameKey();

  static std::string ValueToJson(const platform::Value& value, std::string_view type);
  // The value of a stored text for the type; nullopt (logged) for an unregistered value type. Raises FormatError
  // (logged) when the text reads neither in its plain form nor as the wrapper JSON.
  static std::optional<platform::Value> JsonToValue(const std::string& text, std::string_view type);

  static std::optional<platform::Vector3> V3ConvertFromString(std::string_view text);
  static std::optional<platform::Vector2> V2ConvertFromString(std::string_view text);
  static std::optional<platform::Vector4> V4ConvertFromString(std::string_view text);
  static std::optional<std::vector<std::int32_t>> V3IntConvertFromString(std::string_view text);
  static std::optional<std::vector<std::int32_t>> V2IntConvertFromString(std::string_view text);
  static std::optional<platform::Color> ColorConvertFromString(std::string_view text);
  static std::optional<std::vector<std::int32_t>> Color32ConvertFromString(std::string_view text);

 private:
  void Push(const platform::LuaTable& table, const SerializedValue& stored);
};

class LuaShowData : public platform::Behaviour {
  HRX_OBJECT(LuaShowData, platform::Behaviour, "RaruzaDevi::lib_Tavrin::LuaShowData")
};

}  // namespace RaruzaDevi::lib_Tavrin

namespace platform {
template <>
struct ValueTraits<RaruzaDevi::lib_Tavrin::SerializedObjValue> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const RaruzaDevi::lib_Tavrin::SerializedObjValue& d) {
    ValueMap map;
    map.entries.emplace_back("key", Value(d.key));
    map.entries.emplace_back("value", ValueTraits<Handle<Object>>::To(d.value));
    return map;
  }
  static RaruzaDevi::lib_Tavrin::SerializedObjValue From(const Value& v) {
    const auto& pair = v.As<ValueList>();
    if (pair.size() != 2) throw FormatError("a stored object value is a pair {key, object}");
    return {pair[0].As<std::string>(), ValueTraits<Handle<Object>>::From(pair[1])};
  }
  static void Remap(RaruzaDevi::lib_Tavrin::SerializedObjValue& d, const RefRemap& remap) {
    ValueTraits<Handle<Object>>::Remap(d.value, remap);
  }
};
template <>
struct ValueTraits<RaruzaDevi::lib_Tavrin::SerializedValue> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const RaruzaDevi::lib_Tavrin::SerializedValue& d) {
    ValueMap map;
    map.entries.emplace_back("key", Value(d.key));
    map.entries.emplace_back("jsonStr", Value(d.jsonStr));
    return map;
  }
  static RaruzaDevi::lib_Tavrin::SerializedValue From(const Value& v) {
    const auto& pair = v.As<ValueList>();
    if (pair.size() != 2) throw FormatError("a stored value is a pair {key, text}");
    return {pair[0].As<std::string>(), pair[1].As<std::string>()};
  }
};
}  // namespace platform
