// The engine's JSON utility: records of named values to JSON text and back. It converts records (a described
// object's fields, or a ValueMap), not bare values; a single value travels in a one-field wrapper such as
// {"obj": 3}. Vectors and quaternions are written as records of their components ("x", "y", "z", "w") and colours
// as "r", "g", "b", "a"; an object reference is written as {"instanceID": n} and never read back.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reflect/type.h"
#include "platform/reflect/value.h"

namespace platform::JsonUtility {

// The kind a member is read as, by name; members not named take the kind their JSON form has.
using MemberKinds = std::vector<std::pair<std::string, FieldKind>>;

std::string ToJson(const ValueMap& record, bool prettyPrint = false);
// Reads one JSON object into a ValueMap. Raises FormatError for text that is not a JSON object, or a member that
// does not have the kind asked for.
Value FromJson(std::string_view json, const MemberKinds& kinds = {});

// A described object: every field with a value kind, base fields first.
std::string ToJson(const TypeInfo& type, const void* object, bool prettyPrint = false);
// Sets the fields the text names; others keep their values. Raises as FromJson does.
void FromJsonOverwrite(std::string_view json, const TypeInfo& type, void* object);

}  // namespace platform::JsonUtility
