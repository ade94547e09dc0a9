// The chat's own log writer: its lines reach the engine's log only while the chat's log switch is on (off at start);
// the switch's own line is always written. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/text_format.h"

namespace VSP::Chat::Utils {

class Logger {
 public:
  static constexpr const char* Tag = "[sdkchat]";
  static constexpr const char* SocketTag = "[socket]";

  static void Log(std::string_view message);
  static void Log(std::string_view message, std::string_view tag);
  template <typename... Args>
  static void LogFormat(std::string_view format, const Args&... args) {
    if (Enabled()) Write(platform::Format(format, args...));
  }
  static void LogLogic(std::string_view message) { Log(message); }
  static void LogSocket(std::string_view message) { Log(message, SocketTag); }
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Assert(bool) {}
  static void Assert(bool, std::string_view) {}
  static void SetInternalLogEnable(bool enable);
  static bool Enabled();

 private:
  static void Write(std::string_view line);
};

}  // namespace VSP::Chat::Utils
