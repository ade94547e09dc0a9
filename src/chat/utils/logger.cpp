/*
 * Sends chat log lines to the engine console when a run-local atomic switch is on.
 */
#include "chat/utils/logger.h"

#include <atomic>
#include <string>

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace VSP::Chat::Utils {

namespace {

struct LoggerState {
  std::atomic<bool> enableInternalLog{false};
};

platform::RunLocal<LoggerState> g_logger_state;

}  // namespace

bool Logger::Enabled() { return g_logger_state->enableInternalLog.load(); }

// Does not look at the switch itself; callers test Enabled first.
void Logger::Write(std::string_view line) { platform::Console::Info(line); }

void Logger::Log(std::string_view message) {
  if (Enabled()) Write("VspLog...chat...: " + std::string(message));
}

void Logger::Log(std::string_view message, std::string_view tag) {
  // With the socket tag, the message "SEND" comes out as "[sdkchat][socket]: SEND".
  if (Enabled()) Write(std::string(Tag) + std::string(tag) + ": " + std::string(message));
}

// Warnings and errors obey the same switch and go out without a tag, so nothing in the text marks
// them as chat lines.
void Logger::LogWarning(std::string_view message) {
  if (Enabled()) platform::Console::Warning(message);
}

void Logger::LogError(std::string_view message) {
  if (Enabled()) platform::Console::Error(message);
}

void Logger::SetInternalLogEnable(bool enable) {
  g_logger_state->enableInternalLog = enable;
  // Goes straight to Write, because Log would drop the line that reports switching off.
  Write(enable ? "enable chat internal log" : "disable chat internal log");
}

}  // namespace VSP::Chat::Utils
