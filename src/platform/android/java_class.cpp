#include "platform/android/java_class.h"

#include <map>
#include <mutex>

#include "platform/core/run_local.h"

namespace platform {

namespace {

struct JavaClasses {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, JavaClass::Method, std::less<>>, std::less<>> classes;
};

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
}

bool JavaClass::Exists(std::string_view className) {
  auto& state = *g_java;
  std::lock_guard lock(state.mutex);
  return state.classes.find(className) != state.classes.end();
}

Value JavaClass::CallStatic(std::string_view className, std::string_view methodName, const ValueList& args) {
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
    throw;
  } catch (const std::exception& e) {
    throw JavaException(std::string(className) + "." + std::string(methodName) + ": " + e.what());
  }
}

}  // namespace platform
