#include "minigames/toolkit/lua/lua_data.h"

#include <nlohmann/json.hpp>

#include "minigames/toolkit/lua/lua_binder.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/core/text_utils.h"

namespace RaruzaDevi::lib_Tavrin {

namespace {

using Json = nlohmann::ordered_json;
using platform::Value;

constexpr std::string_view kListInt = "List<Int32>", kListString = "List<String>", kListV3 = "List<Vector3>",
                           kListColor = "List<Color>", kRect = "Rect", kBounds = "Bounds", kGradient = "Gradient";

// The parts between the first `skip` characters and the last one, split at commas and trimmed.
std::optional<std::vector<std::string_view>> Parts(std::string_view text, std::size_t skip, std::size_t count) {
  if (text.size() < skip + 1) return std::nullopt;
  const auto inner = text.substr(skip, text.size() - skip - 1);
  auto parts = platform::Split(inner, ',');
  if (parts.size() != count) return std::nullopt;
  for (auto& p : parts) p = platform::TrimWhiteSpace(p);
  return parts;
}
template <std::size_t N>
std::optional<std::array<float, N>> Floats(std::string_view text, std::size_t skip) {
  const auto parts = Parts(text, skip, N);
  if (!parts) return std::nullopt;
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto f = platform::ParseFloat((*parts)[i]);
    if (!f) return std::nullopt;
    out[i] = *f;
  }
  return out;
}
std::optional<std::vector<std::int32_t>> Ints(std::string_view text, std::size_t skip, std::size_t count, int lo,
                                              int hi) {
  const auto parts = Parts(text, skip, count);
  if (!parts) return std::nullopt;
  std::vector<std::int32_t> out;
  for (auto p : *parts) {
    const auto i = platform::ParseInt32(p);
    if (!i || *i < lo || *i > hi) return std::nullopt;
    out.push_back(*i);
  }
  return out;
}
constexpr int kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr int kIntMax = std::numeric_limits<std::int32_t>::max();

std::optional<bool> ParseBoolText(std::string_view text) {
  std::string lower(platform::TrimWhiteSpace(text));
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

Value VectorOfInts(const std::vector<std::int32_t>& v) {
  if (v.size() == 2) return platform::Vector2(static_cast<float>(v[0]), static_cast<float>(v[1]));
  return platform::Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}
Value Color32Value(const std::vector<std::int32_t>& c) {
  platform::ValueMap map;
  const char* names[] = {"r", "g", "b", "a"};
  for (std::size_t i = 0; i < 4; ++i) map.entries.emplace_back(names[i], Value(static_cast<std::int64_t>(c[i])));
  return map;
}

// The plain form, when the type has one and the text reads in it.
std::optional<Value> PlainValue(const std::string& text, std::string_view type) {
  if (type == LuaData::BoolType) {
    if (auto b = ParseBoolText(text)) return Value(*b);
  } else if (type == LuaData::SingleType) {
    if (auto f = platform::ParseFloat(text)) return Value(*f);
  } else if (type == LuaData::V3Type) {
    if (auto v = LuaData::V3ConvertFromString(text)) return Value(*v);
  } else if (type == LuaData::V2Type) {
    if (auto v = LuaData::V2ConvertFromString(text)) return Value(*v);
  } else if (type == LuaData::Int32Type) {
    if (auto i = platform::ParseInt32(text)) return Value(static_cast<std::int64_t>(*i));
  } else if (type == LuaData::V3IntType) {
    if (auto v = LuaData::V3IntConvertFromString(text)) return VectorOfInts(*v);
  } else if (type == LuaData::V2IntType) {
    if (auto v = LuaData::V2IntConvertFromString(text)) return VectorOfInts(*v);
  } else if (type == LuaData::ColorType) {
    if (auto c = LuaData::ColorConvertFromString(text)) return Value(*c);
  } else if (type == LuaData::Color32Type) {
    if (auto c = LuaData::Color32ConvertFromString(text)) return Color32Value(*c);
  } else if (type == LuaData::V4Type) {
    if (auto v = LuaData::V4ConvertFromString(text)) return Value(*v);
  } else if (type == LuaData::DoubleType) {
    if (auto d = platform::ParseDouble(text)) return Value(*d);
  } else if (type == LuaData::Int64Type) {
    if (auto i = platform::ParseInt64(text)) return Value(*i);
  }
  return std::nullopt;
}

float NumberAt(const Json& object, const char* member) {
  const auto it = object.find(member);
  if (it == object.end() || !it->is_number()) throw platform::FormatError(std::string("missing number ") + member);
  return it->get<float>();
}
platform::Vector3 V3Of(const Json& j) { return {NumberAt(j, "x"), NumberAt(j, "y"), NumberAt(j, "z")}; }
platform::Color ColorOf(const Json& j) { return {NumberAt(j, "r"), NumberAt(j, "g"), NumberAt(j, "b"), NumberAt(j, "a")}; }
std::int64_t IntOf(const Json& j) {
  if (!j.is_number_integer()) throw platform::FormatError("expected an integer");
  return j.get<std::int64_t>();
}
void RequireObject(const Json& j) {
  if (!j.is_object()) throw platform::FormatError("expected an object");
}

// Any JSON as a value: objects as maps, arrays as lists.
Value Generic(const Json& j) {
  if (j.is_null()) return {};
  if (j.is_boolean()) return Value(j.get<bool>());
  if (j.is_number_integer()) return Value(j.get<std::int64_t>());
  if (j.is_number()) return Value(j.get<double>());
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_array()) {
    platform::ValueList list;
    for (const auto& e : j) list.push_back(Generic(e));
    return list;
  }
  platform::ValueMap map;
  for (const auto& [k, v] : j.items()) map.entries.emplace_back(k, Generic(v));
  return map;
}

Value FromWrapped(const Json& obj, std::string_view type) {
  using D = LuaData;
  if (type == D::StringType) return Value(obj.get<std::string>());
  if (type == D::BoolType) return Value(obj.get<bool>());
  if (type == D::Int32Type) {
    const auto i = IntOf(obj);
    if (i < kIntMin || i > kIntMax) throw platform::FormatError("out of the Int32 range");
    return Value(i);
  }
  if (type == D::Int64Type) return Value(IntOf(obj));
  if (type == D::SingleType) return Value(static_cast<double>(obj.get<float>()));
  if (type == D::DoubleType) return Value(obj.get<double>());
  if (type == D::V2Type) return Value(platform::Vector2(NumberAt(obj, "x"), NumberAt(obj, "y")));
  if (type == D::V3Type) return Value(V3Of(obj));
  if (type == D::V4Type) {
    return Value(platform::Vector4(NumberAt(obj, "x"), NumberAt(obj, "y"), NumberAt(obj, "z"), NumberAt(obj, "w")));
  }
  if (type == D::V2IntType) return VectorOfInts({static_cast<std::int32_t>(IntOf(obj.at("x"))), static_cast<std::int32_t>(IntOf(obj.at("y")))});
  if (type == D::V3IntType) {
    return VectorOfInts({static_cast<std::int32_t>(IntOf(obj.at("x"))), static_cast<std::int32_t>(IntOf(obj.at("y"))),
                         static_cast<std::int32_t>(IntOf(obj.at("z")))});
  }
  if (type == D::ColorType) return Value(ColorOf(obj));
  if (type == D::Color32Type) {
    std::vector<std::int32_t> c;
    for (const char* m : {"r", "g", "b", "a"}) {
      const auto v = IntOf(obj.at(m));
      if (v < 0 || v > 255) throw platform::FormatError("a byte colour component is 0 to 255");
      c.push_back(static_cast<std::int32_t>(v));
    }
    return Color32Value(c);
  }
  if (type == kListInt || type == kListString || type == kListV3 || type == kListColor) {
    if (!obj.is_array()) throw platform::FormatError("expected a list");
    platform::ValueList list;
    for (const auto& e : obj) {
      if (type == kListInt) list.push_back(Value(IntOf(e)));
      else if (type == kListString) list.push_back(Value(e.get<std::string>()));
      else if (type == kListV3) list.push_back(Value(V3Of(e)));
      else list.push_back(Value(ColorOf(e)));
    }
    return list;
  }
  RequireObject(obj);  // rectangles, bounds, gradients and described types are records
  return Generic(obj);
}

Json ToJson(const Value& v) {
  return std::visit(
      [](const auto& x) -> Json {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<X, bool> || std::is_same_v<X, std::int64_t> || std::is_same_v<X, double> ||
                           std::is_same_v<X, std::string>) return x;
        else if constexpr (std::is_same_v<X, platform::Vector2>) return Json{{"x", x.x}, {"y", x.y}};
        else if constexpr (std::is_same_v<X, platform::Vector3>) return Json{{"x", x.x}, {"y", x.y}, {"z", x.z}};
        else if constexpr (std::is_same_v<X, platform::Vector4>) return Json{{"x", x.x}, {"y", x.y}, {"z", x.z}, {"w", x.w}};
        else if constexpr (std::is_same_v<X, platform::Quaternion>) return Json{{"x", x.x}, {"y", x.y}, {"z", x.z}, {"w", x.w}};
        else if constexpr (std::is_same_v<X, platform::Color>) return Json{{"r", x.r}, {"g", x.g}, {"b", x.b}, {"a", x.a}};
        else if constexpr (std::is_same_v<X, platform::ValueList>) {
          Json a = Json::array();
          for (const auto& e : x) a.push_back(ToJson(e));
          return a;
        } else if constexpr (std::is_same_v<X, platform::ValueMap>) {
          Json o = Json::object();
          for (const auto& [k, e] : x.entries) o[k] = ToJson(e);
          return o;
        } else {
          throw platform::FormatError("a value of this kind has no text form");
        }
      },
      v.Raw());
}

std::string F2(float v) { return platform::FormatFixed(v, 2); }
std::string F3(float v) { return platform::FormatFixed(v, 3); }
std::string I(double v) { return platform::FormatInt(platform::RoundToInt(v)); }

}  // namespace

std::map<ValueType, std::string, std::less<>>& LuaData::wrapTypeDict() {
  static platform::RunLocal<std::map<ValueType, std::string, std::less<>>> dict;
  auto& map = *dict;
  if (map.empty()) {
    for (std::string_view t : {Int32Type, Int64Type, SingleType, DoubleType, BoolType, StringType, V2Type, V3Type,
                               V2IntType, V3IntType, ColorType, Color32Type, V4Type, kRect, kBounds, kGradient,
                               kListInt, kListString, kListV3, kListColor}) {
      map.emplace(std::string(t), "ObjWrap<" + std::string(t) + ">");
    }
  }
  return map;
}

void LuaData::Describe(platform::Type<LuaData>& type) {
  type.Field("luaBinder", &LuaData::luaBinder)
      .Field("autoUpdate", &LuaData::autoUpdate)
      .Field("callEventOnInspectorChange", &LuaData::callEventOnInspectorChange)
      .Field("LuaScriptPath", &LuaData::LuaScriptPath)
      .Field("SerializedObjValues", &LuaData::SerializedObjValues)
      .Field("SerializedValues", &LuaData::SerializedValues);
  type.Method("InitLua", [](LuaData& self, std::span<const platform::Value> args) {
    if (args.empty()) throw platform::FormatError("InitLua(table)");
    self.InitLua(platform::LuaTable::From(args[0]));
    return platform::Value();
  });
  type.Method("SyncToLua", [](LuaData& self, std::span<const platform::Value> args) {
    if (!args.empty()) self.SyncToLua(args[0].As<std::string>());
    return platform::Value();
  });
}

void LuaData::OnValidate() {
  if (!luaBinder) luaBinder = GetComponent<LuaBinder>();
}

std::optional<platform::Vector3> LuaData::V3ConvertFromString(std::string_view text) {
  auto f = Floats<3>(text, 1);
  if (!f) return std::nullopt;
  return platform::Vector3((*f)[0], (*f)[1], (*f)[2]);
}
std::optional<platform::Vector2> LuaData::V2ConvertFromString(std::string_view text) {
  auto f = Floats<2>(text, 1);
  if (!f) return std::nullopt;
  return platform::Vector2((*f)[0], (*f)[1]);
}
std::optional<platform::Vector4> LuaData::V4ConvertFromString(std::string_view text) {
  auto f = Floats<4>(text, 1);
  if (!f) return std::nullopt;
  return platform::Vector4((*f)[0], (*f)[1], (*f)[2], (*f)[3]);
}
std::optional<std::vector<std::int32_t>> LuaData::V3IntConvertFromString(std::string_view text) {
  return Ints(text, 1, 3, kIntMin, kIntMax);
}
std::optional<std::vector<std::int32_t>> LuaData::V2IntConvertFromString(std::string_view text) {
  return Ints(text, 1, 2, kIntMin, kIntMax);
}
std::optional<platform::Color> LuaData::ColorConvertFromString(std::string_view text) {
  auto f = Floats<4>(text, 5);
  if (!f) return std::nullopt;
  return platform::Color{(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
}
std::optional<std::vector<std::int32_t>> LuaData::Color32ConvertFromString(std::string_view text) {
  return Ints(text, 5, 4, 0, 255);
}

std::optional<platform::Value> LuaData::JsonToValue(const std::string& text, std::string_view type) {
  auto& dict = wrapTypeDict();
  if (!dict.contains(type)) {
    if (!platform::TypeRegistry::Find(type)) {
      platform::Console::Error("msut register " + std::string(type) + " in wrapTypeDict, because it is value type!");
      return std::nullopt;
    }
    dict.emplace(std::string(type), "ObjWrap<" + std::string(type) + ">");
  }
  if (type == StringType) return Value(text);
  if (auto plain = PlainValue(text, type)) return plain;
  try {
    const Json wrapper = Json::parse(text);
    if (!wrapper.is_object() || !wrapper.contains("obj")) throw platform::FormatError("the wrapper has no member \"obj\"");
    return FromWrapped(wrapper.at("obj"), type);
  } catch (const std::exception& e) {
    platform::Console::Error(platform::Format("{0} : {1} : {2}", e.what(), type, text));
    throw platform::FormatError(std::string("the stored value of type ") + std::string(type) + " does not read: " + e.what());
  }
}

std::string LuaData::ValueToJson(const platform::Value& value, std::string_view type) {
  if (type == StringType) return value.As<std::string>();
  if (type == BoolType) return value.As<bool>() ? "True" : "False";
  if (type == SingleType) return platform::FormatFloat(static_cast<float>(value.As<double>()));
  if (type == DoubleType) return platform::FormatDouble(value.As<double>());
  if (type == Int32Type || type == Int64Type) return platform::FormatInt(value.As<std::int64_t>());
  if (type == V3Type) {
    const auto v = value.As<platform::Vector3>();
    return platform::Format("({0}, {1}, {2})", F2(v.x), F2(v.y), F2(v.z));
  }
  if (type == V2Type) {
    const auto v = value.As<platform::Vector2>();
    return platform::Format("({0}, {1})", F2(v.x), F2(v.y));
  }
  if (type == V4Type) {
    const auto v = value.As<platform::Vector4>();
    return platform::Format("({0}, {1}, {2}, {3})", F2(v.x), F2(v.y), F2(v.z), F2(v.w));
  }
  if (type == V3IntType) {
    const auto v = value.As<platform::Vector3>();
    return platform::Format("({0}, {1}, {2})", I(v.x), I(v.y), I(v.z));
  }
  if (type == V2IntType) {
    const auto v = value.As<platform::Vector2>();
    return platform::Format("({0}, {1})", I(v.x), I(v.y));
  }
  if (type == ColorType) {
    const auto c = value.As<platform::Color>();
    return platform::Format("RGBA({0}, {1}, {2}, {3})", F3(c.r), F3(c.g), F3(c.b), F3(c.a));
  }
  if (type == Color32Type) {
    const auto& map = value.As<platform::ValueMap>();
    auto at = [&map](const char* k) {
      const Value* v = map.Find(k);
      return v ? platform::FormatInt(v->As<std::int64_t>()) : std::string("0");
    };
    return platform::Format("RGBA({0}, {1}, {2}, {3})", at("r"), at("g"), at("b"), at("a"));
  }
  Json wrapper = Json::object();
  wrapper["obj"] = ToJson(value);
  return wrapper.dump();
}

void LuaData::Push(const platform::LuaTable& table, const SerializedValue& stored) {
  const auto type = infoDict.find(stored.key);
  if (type == infoDict.end()) return;
  const auto value = JsonToValue(stored.jsonStr, type->second);
  table.Set(stored.key, value ? *value : platform::Value());
}

void LuaData::InitLua(const platform::LuaTable& table) {
  luaInstance = table;
  if (!table) return;
  const platform::Value list = table.Get("_DefineList");
  if (list.IsEmpty()) {
    platform::Console::Info("_DefineList null");
    return;
  }
  infoDict.clear();
  hasInfoDict = true;
  for (const auto& entry : platform::LuaTable::From(list).ToList()) {
    const auto definition = platform::LuaTable::From(entry);
    if (!definition) continue;
    const platform::Value name = definition.Get("name");
    const platform::Value type = definition.Get("type");
    if (!name.Is<std::string>() || !type.Is<std::string>()) continue;
    infoDict[name.As<std::string>()] = type.As<std::string>();
  }
  for (const auto& object : SerializedObjValues) {
    if (infoDict.contains(object.key) && object.value) table.Set(object.key, platform::Value(object.value.Id()));
  }
  for (const auto& stored : SerializedValues) Push(table, stored);
}

void LuaData::SyncToLua(const std::string& name) {
  if (!hasInfoDict || !luaInstance) return;
  for (const auto& object : SerializedObjValues) {
    if (object.key == name) luaInstance.Set(name, object.value ? platform::Value(object.value.Id()) : platform::Value());
  }
  for (const auto& stored : SerializedValues) {
    if (stored.key == name) Push(luaInstance, stored);
  }
}

void LuaData::SerializedValuesRemoveSameKey() {
  auto last = zel::DictionaryPool<std::map<std::string, std::string>>::New();
  std::vector<std::string> order;
  for (const auto& stored : SerializedValues) {
    if (!last->contains(stored.key)) order.push_back(stored.key);
    (*last)[stored.key] = stored.jsonStr;
  }
  SerializedValues.clear();
  for (const auto& key : order) SerializedValues.push_back({key, (*last)[key]});
  zel::DictionaryPool<std::map<std::string, std::string>>::Free(std::move(last));
}

HRX_REGISTER(LuaData);
HRX_REGISTER(LuaShowData);

}  // namespace RaruzaDevi::lib_Tavrin
