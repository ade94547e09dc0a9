// The phone's Java side as native code reaches it: static methods of Java classes, by class and method name. On a
// phone each class is the system's or a partner SDK's; on this platform a class exists once the host (or a test)
// has installed its methods, and the client code that calls it is the same either way.
//
// Arguments and results are any-values; a Java byte array travels as a std::string of its bytes. A call to a class
// or method that is not there, or a method that raises, surfaces as JavaException, as an exception raised on the
// Java side would. Methods run on the calling thread; installing and calling are safe from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/reflect/value.h"

namespace platform {

// An exception raised on the Java side.
class JavaException : public Error {
 public:
  using Error::Error;
};

class JavaClass {
 public:
  using Method = std::function<Value(const ValueList& args)>;

  // Installs (or replaces) one static method of a class; the class exists from then on.
  static void Install(std::string_view className, std::string_view methodName, Method method);
  // Removes the class with all of its methods.
  static void Uninstall(std::string_view className);
  static bool Exists(std::string_view className);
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
