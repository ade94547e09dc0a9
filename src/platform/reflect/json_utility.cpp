/*
 * Turns records and described objects into JSON text and reads such text back. An object is first
 * gathered into a ValueMap through its field getters, so both forms share one recursive writer,
 * which builds a JSON tree before printing it. Reading parses the whole text first and then
 * converts the top-level members by the kind asked for; values nested inside a list or map take
 * the kind their JSON form has. Malformed text or a member that does not fit raises FormatError.
 */
#include "platform/reflect/json_utility.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/error.h"

namespace platform::JsonUtility {

namespace {

using Json = nlohmann::ordered_json;
constexpr int kMaxDepth = 64;  // deeper text is refused rather than read by recursion without end

Json Write(const Value& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        // A script value has no JSON form, so it becomes null just as an empty value does.
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, ValueObjectRef>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, double>) {
          if (!std::isfinite(v)) return nullptr;  // JSON has no form for them
          return v;
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                             std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, Vector2>) {
          // Each inner pair starts with a text, which makes nlohmann build an object here rather
          // than an array of arrays.
          return Json{{"x", v.x}, {"y", v.y}};
        } else if constexpr (std::is_same_v<T, Vector3>) {
          return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
        } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
          return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
        } else if constexpr (std::is_same_v<T, Color>) {
          return Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}};
        } else if constexpr (std::is_same_v<T, ObjectId>) {
          // Slot 1 with generation 2 gives 4294967298. The slot is widened before the shift, since
          // shifting a 32-bit number by 32 is undefined.
          return Json{{"instanceID", (static_cast<std::int64_t>(v.slot) << 32) | v.generation}};
        } else if constexpr (std::is_same_v<T, ValueList>) {
          // Starting from an explicit array keeps an empty list as []; a default Json would print
          // as null. The map branch below does the same for {}.
          Json out = Json::array();
          for (const auto& e : v) out.push_back(Write(e));
          return out;
        } else {
          // A type newly added to Value stops the build here until it gets a branch of its own.
          static_assert(std::is_same_v<T, ValueMap>);
          Json out = Json::object();
          // Assigning by key keeps the last value of a repeated key, at the place where the key
          // first came up.
          for (const auto& [key, e] : v.entries) out[key] = Write(e);
          return out;
        }
      },
      value.Raw());
}

// The depth counts from the member handed in, which is at 0. A number inside 64 nested lists is at
// depth 64 and is read; inside 65 it raises.
Value ReadAny(const Json& json, int depth) {
  if (depth > kMaxDepth) throw FormatError("JSON nested too deeply");
  switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return {};
    case Json::value_t::boolean:
      return json.get<bool>();
    case Json::value_t::number_integer:
      return json.get<std::int64_t>();
    // The parser gives -3 as number_integer but 3 as number_unsigned, so both cases have to lead
    // to the same signed type.
    case Json::value_t::number_unsigned: {
      const auto u = json.get<std::uint64_t>();
      // 9223372036854775808 is one past the signed range; a cast would turn it negative, so it
      // becomes a double, at the cost of exact digits.
      if (u > static_cast<std::uint64_t>(INT64_MAX)) return static_cast<double>(u);
      return static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float:
      return json.get<double>();
    case Json::value_t::string:
      return json.get<std::string>();
    case Json::value_t::array: {
      ValueList out;
      for (const auto& e : json) out.push_back(ReadAny(e, depth + 1));
      return out;
    }
    case Json::value_t::object: {
      ValueMap out;
      for (const auto& [key, e] : json.items()) out.entries.emplace_back(key, ReadAny(e, depth + 1));
      return out;
    }
    case Json::value_t::binary:
      break;
  }
  throw FormatError("JSON value of an unknown kind");
}

// A component left out counts as 0: {"x": 1} read as a Vector3 gives (1, 0, 0), and a colour
// without "a" gets alpha 0. One that is present but null raises.
float Component(const Json& json, const char* name) {
  if (!json.is_object()) throw FormatError("expected a record of components in JSON");
  auto it = json.find(name);
  if (it == json.end()) return 0;
  if (!it->is_number()) throw FormatError(std::string("component ") + name + " is not a number in JSON");
  return it->get<float>();
}

// The check is on the JSON form, with no conversion from text to number or the like. Null passes
// only as kOther; with another kind it raises.
Value ReadAs(const Json& json, FieldKind kind) {
  switch (kind) {
    case FieldKind::kBool:
      if (!json.is_boolean()) throw FormatError("expected true or false in JSON");
      return json.get<bool>();
    case FieldKind::kInt:
      // The parser takes 3.0 for a float, so it is refused here, while kFloat below accepts 3 and
      // yields 3.0.
      if (!json.is_number_integer()) throw FormatError("expected a whole number in JSON");
      return ReadAny(json, 0);
    case FieldKind::kFloat:
      if (!json.is_number()) throw FormatError("expected a number in JSON");
      return json.get<double>();
    case FieldKind::kString:
      if (!json.is_string()) throw FormatError("expected a text in JSON");
      return json.get<std::string>();
    case FieldKind::kVector2:
      return Vector2{Component(json, "x"), Component(json, "y")};
    case FieldKind::kVector3:
      return Vector3{Component(json, "x"), Component(json, "y"), Component(json, "z")};
    case FieldKind::kVector4:
      return Vector4{Component(json, "x"), Component(json, "y"), Component(json, "z"), Component(json, "w")};
    case FieldKind::kQuaternion:
      return MakeQuaternion(Component(json, "x"), Component(json, "y"), Component(json, "z"), Component(json, "w"));
    case FieldKind::kColor:
      return Color{Component(json, "r"), Component(json, "g"), Component(json, "b"), Component(json, "a")};
    case FieldKind::kObject:
      throw FormatError("object references are not read from JSON");
    case FieldKind::kList:
      if (!json.is_array()) throw FormatError("expected a list in JSON");
      return ReadAny(json, 0);
    case FieldKind::kMap:
      if (!json.is_object()) throw FormatError("expected a record in JSON");
      return ReadAny(json, 0);
    case FieldKind::kOther:
      break;
  }
  return ReadAny(json, 0);
}

Json Parse(std::string_view text) {
  // The final false turns off nlohmann's own exceptions: malformed text comes back as a discarded
  // value, so callers meet FormatError alone.
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) throw FormatError("not JSON text");
  if (!json.is_object()) throw FormatError("JSON text is not a record");
  return json;
}

}  // namespace

std::string ToJson(const ValueMap& record, bool prettyPrint) { return Write(record).dump(prettyPrint ? 4 : -1); }

Value FromJson(std::string_view json, const MemberKinds& kinds) {
  // The tree needs a name of its own, because items() only refers to it while the loop runs.
  const Json parsed = Parse(json);
  ValueMap out;
  for (const auto& [key, member] : parsed.items()) {
    FieldKind kind = FieldKind::kOther;
    for (const auto& [name, k] : kinds) {
      // The search runs on after a match, so the last entry for a name decides. Names in the list
      // that the text lacks add nothing to the result.
      if (name == key) kind = k;
    }
    out.entries.emplace_back(key, ReadAs(member, kind));
  }
  return out;
}

// If a derived type repeats a base field's name, the record holds both, and the writer keeps the
// derived value in the base field's place. FromJsonOverwrite sets the derived one too, through
// FindField.
std::string ToJson(const TypeInfo& type, const void* object, bool prettyPrint) {
  ValueMap record;
  for (const FieldInfo* field : type.AllFields()) {
    if (field->get) record.entries.emplace_back(field->name, field->get(object));
  }
  return ToJson(record, prettyPrint);
}

// Fields are set one by one as they are read, so if a later member raises, the earlier ones keep
// their new values. Unknown names and fields without a setter are passed over before their value
// is checked.
void FromJsonOverwrite(std::string_view json, const TypeInfo& type, void* object) {
  const Json parsed = Parse(json);
  for (const auto& [key, member] : parsed.items()) {
    const FieldInfo* field = type.FindField(key);
    if (!field || !field->set) continue;
    field->set(object, ReadAs(member, field->kind));
  }
}

}  // namespace platform::JsonUtility
