// The engine's console log: information, warning, error and exception lines with their stack traces. Any thread may
// write to it; listeners are called on the writing thread, under the console's lock, in the order they subscribed.
// The log file and the log port subscribe here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogType { kError, kAssert, kWarning, kInfo, kException };

std::string_view LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

struct ConsoleEntry {
  LogType type = LogType::kInfo;
  std::string message;
  std::string stackTrace;
};

class Console {
 public:
  using Listener = std::function<void(const ConsoleEntry&)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  // An error with the stack of the caller.
  static void Error(std::string_view message);
  // An exception with the stack where it was caught (captured here when empty).
  static void Exception(std::string_view message, std::string stackTrace = {});
  static void Write(LogType type, std::string_view message, std::string stackTrace = {});

  // Returns an id for Unsubscribe. A listener must not write to the console itself. An error a listener raises is
  // printed to standard error, and the other listeners still get the line.
  static std::uint64_t Subscribe(Listener listener);
  static void Unsubscribe(std::uint64_t id);

  // The most verbose kind that is still written, in the order Error, Assert, Warning, Log (kInfo, the default, lets
  // every kind through); exceptions always pass. A line that does not pass is dropped: not printed, not counted and
  // not given to the listeners. A disabled console drops every line. Both are for the process, like the listeners.
  static void SetFilter(LogType mostVerbose);
  static LogType Filter();
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Whether lines are also printed (on by default; tests turn it off unless asked): information lines to standard
  // output, the others to standard error with their kind in brackets, each on one line; an exception is followed by
  // its stack trace.
  static void SetEcho(bool echo);
  static bool Echo();
  // How many lines of each kind were written in this run.
  static std::uint64_t Count(LogType type);
};

}  // namespace platform
