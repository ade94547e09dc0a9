// The phone's Java side as native code reaches it: static methods of Java classes, by class and method name. On a
// phone each class is the system's or a partner SDK's; on this platform a class exists once the host (or a test)
// has installed its methods, and the client code that calls it is the same either way.
//
// Arguments and results are any-values; a Java byte array travels as a std::string of its bytes. An instance method
// is installed on its class like a static one and takes its object first; the empty value stands for the current
// activity. Other objects travel as JavaObject values: copies of their class name and fields, so a method that fills
// an object given to it on a phone (a memory report, say) hands the filled object back as its result. A call to a
// class, method or field that is not there, or a method that raises, surfaces as JavaException, as an exception
// raised on the Java side would. Methods run on the calling thread; installing and calling are safe from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/reflect/value.h"

namespace platform {

// An exception raised on the Java side.
class JavaException : public Error {
 public:
  using Error::Error;
};

// A Java object by value: its class and its fields by name.
struct JavaObject {
  std::string className;
  std::vector<std::pair<std::string, Value>> fields;

  // The field's value; JavaException (NoSuchFieldError) when the object has no such field.
  const Value& Field(std::string_view name) const;
  JavaObject& Set(std::string_view name, Value value);

  Value ToValue() const;
  // The object a value carries; JavaException when it carries none.
  static JavaObject From(const Value& value);
};

class JavaClass {
 public:
  using Method = std::function<Value(const ValueList& args)>;

  // Installs (or replaces) one static method of a class; the class exists from then on.
  static void Install(std::string_view className, std::string_view methodName, Method method);
  // Removes the class with all of its methods.
  static void Uninstall(std::string_view className);
  static bool Exists(std::string_view className);
  // Installs (or replaces) a static field of a class; the class exists from then on.
  static void InstallField(std::string_view className, std::string_view fieldName, Value value);
  // The static field's value; JavaException when the class or the field is missing.
  static Value GetStatic(std::string_view className, std::string_view fieldName);
  // Runs the method; JavaException when the class or the method is missing, or the method raises anything.
  static Value CallStatic(std::string_view className, std::string_view methodName, const ValueList& args = {});
  // CallStatic's result as a T; a result of another kind raises JavaException too.
  template <typename T>
  static T CallStatic(std::string_view className, std::string_view methodName, const ValueList& args = {}) {
    Value result = CallStatic(className, methodName, args);
    try {
      return result.As<T>();
    } catch (const FormatError& e) {
      throw JavaException(std::string(className) + "." + std::string(methodName) + ": " + e.what());
    }
  }
};

}  // namespace platform
