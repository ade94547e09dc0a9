/*
 * Keeps a registry of callable methods and static field values by class name, and dispatches calls
 * into it. One mutex guards both maps, and lookups copy what they find before releasing it, so
 * callers hold nothing that a later Install or Uninstall could pull away. Objects cross this
 * boundary as flat lists, which JavaObject::ToValue writes and JavaObject::From checks and reads
 * back. Failed lookups and malformed objects end in a JavaException whose text begins with the
 * matching Java error name.
 */
#include "platform/android/java_class.h"

#include <map>
#include <mutex>

#include "platform/core/run_local.h"

namespace platform {

namespace {

struct JavaClasses {
  std::mutex mutex;
  // The transparent std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::map<std::string, JavaClass::Method, std::less<>>, std::less<>> classes;
  std::map<std::string, std::map<std::string, Value, std::less<>>, std::less<>> fields;
};

// The mark that opens the value of a JavaObject, so that it cannot be taken for a plain list.
constexpr std::string_view kObjectMark = "java.lang.Object@";

RunLocal<JavaClasses> g_java;

}  // namespace

void JavaClass::Install(std::string_view className, std::string_view methodName, Method method) {
  auto& state = *g_java;
  std::lock_guard lock(state.mutex);
  state.classes[std::string(className)][std::string(methodName)] = std::move(method);
}

void JavaClass::Uninstall(std::string_view className) {
  auto& state = *g_java;
  std::lock_guard lock(state.mutex);
  if (auto it = state.classes.find(className); it != state.classes.end()) state.classes.erase(it);
  // Fields go too: Exists looks in both maps, so a leftover field would keep the class alive.
  if (auto it = state.fields.find(className); it != state.fields.end()) state.fields.erase(it);
}

bool JavaClass::Exists(std::string_view className) {
  auto& state = *g_java;
  std::lock_guard lock(state.mutex);
  return state.classes.find(className) != state.classes.end() || state.fields.find(className) != state.fields.end();
}

void JavaClass::InstallField(std::string_view className, std::string_view fieldName, Value value) {
  auto& state = *g_java;
  std::lock_guard lock(state.mutex);
  state.fields[std::string(className)][std::string(fieldName)] = std::move(value);
}

Value JavaClass::GetStatic(std::string_view className, std::string_view fieldName) {
  auto& state = *g_java;
  std::lock_guard lock(state.mutex);
  auto type = state.fields.find(className);
  if (type == state.fields.end()) {
    // A class that has methods but no fields does exist, so it falls through to NoSuchFieldError;
    // only a name absent from both maps is ClassNotFoundException.
    if (state.classes.find(className) == state.classes.end()) {
      throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
    }
  } else if (auto found = type->second.find(fieldName); found != type->second.end()) {
    // The return value is copied while the lock is still held.
    return found->second;
  }
  throw JavaException("java.lang.NoSuchFieldError: " + std::string(className) + "." + std::string(fieldName));
}

// The reference points into this object's own fields, so it must not outlive the object or a Set
// that adds a field.
const Value& JavaObject::Field(std::string_view name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  throw JavaException("java.lang.NoSuchFieldError: " + className + "." + std::string(name));
}

JavaObject& JavaObject::Set(std::string_view name, Value value) {
  for (auto& [key, old] : fields) {
    if (key == name) {
      // Replacing in place keeps names unique and their order unchanged, which matters because
      // ToValue writes the fields in that order.
      old = std::move(value);
      return *this;
    }
  }
  fields.emplace_back(std::string(name), std::move(value));
  return *this;
}

Value JavaObject::ToValue() const {
  // The layout is mark, class name, then name and value in turn, so an object with four fields
  // becomes a list of 2 + 4 * 2 = 10 entries.
  ValueList list{Value(std::string(kObjectMark)), Value(className)};
  for (const auto& [key, value] : fields) {
    list.emplace_back(key);
    list.push_back(value);
  }
  return Value(std::move(list));
}

JavaObject JavaObject::From(const Value& value) {
  const auto* list = std::get_if<ValueList>(&value.Raw());
  // The size tests come first, as they make the indexing after them valid. An odd size would mean
  // a name without its value, and the loop below reads entries in pairs.
  if (list == nullptr || list->size() < 2 || list->size() % 2 != 0 || (*list)[0] != Value(std::string(kObjectMark)) ||
      !(*list)[1].Is<std::string>()) {
    throw JavaException("java.lang.ClassCastException: " + value.Describe() + " is not an object");
  }
  JavaObject object{(*list)[1].As<std::string>(), {}};
  for (std::size_t i = 2; i < list->size(); i += 2) {
    if (!(*list)[i].Is<std::string>()) throw JavaException("java.lang.ClassCastException: a field without a name");
    object.fields.emplace_back((*list)[i].As<std::string>(), (*list)[i + 1]);
  }
  return object;
}

Value JavaClass::CallStatic(std::string_view className, std::string_view methodName, const ValueList& args) {
  // Holds a copy of the function, so a method may uninstall or replace itself while it runs.
  Method method;
  {
    auto& state = *g_java;
    std::lock_guard lock(state.mutex);
    auto type = state.classes.find(className);
    if (type == state.classes.end()) {
      throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
    }
    auto found = type->second.find(methodName);
    if (found == type->second.end()) {
      throw JavaException("java.lang.NoSuchMethodError: " + std::string(className) + "." + std::string(methodName));
    }
    method = found->second;
  }
  // Called outside the lock, so a method may call other classes.
  try {
    return method(args);
  } catch (const JavaException&) {
    // Already in Java form, so it passes unchanged; nested calls do not pile up class and method
    // prefixes.
    throw;
  } catch (const std::exception& e) {
    throw JavaException(std::string(className) + "." + std::string(methodName) + ": " + e.what());
  }
}

}  // namespace platform
