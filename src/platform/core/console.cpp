#include "platform/core/console.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/core/stack_trace.h"

namespace platform {
namespace {

struct ConsoleState {
  std::recursive_mutex mutex;
  std::vector<std::pair<std::uint64_t, Console::Listener>> listeners;
  std::uint64_t nextId = 1;
  bool writing = false;
};

ConsoleState& State() {
  // Lives for the process, not the run: the console is written to from threads that may outlive a run.
  static ConsoleState state;
  return state;
}

std::atomic<bool> g_echo{true};
std::atomic<bool> g_enabled{true};
std::atomic<LogType> g_filter{LogType::kInfo};

// Position of a kind in the filter's order, most severe first.
int Severity(LogType type) {
  switch (type) {
    case LogType::kError:
      return 0;
    case LogType::kAssert:
      return 1;
    case LogType::kWarning:
      return 2;
    case LogType::kInfo:
      return 3;
    case LogType::kException:
      return 0;
  }
  return 3;
}

bool Passes(LogType type) {
  if (!g_enabled.load(std::memory_order_relaxed)) return false;
  if (type == LogType::kException) return true;
  return Severity(type) <= Severity(g_filter.load(std::memory_order_relaxed));
}
std::array<std::atomic<std::uint64_t>, 5> g_counts{};

// A broken listener must not take the console with it, and cannot be told through the console it broke: its error
// goes to standard error whatever the echo says.
void ReportBrokenListener(const char* what) {
  std::fprintf(stderr, "[Exception] a console listener failed: %s\n", what);
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::kError:
      return "Error";
    case LogType::kAssert:
      return "Assert";
    case LogType::kWarning:
      return "Warning";
    case LogType::kInfo:
      return "Log";
    case LogType::kException:
      return "Exception";
  }
  return "Log";
}

void Console::Info(std::string_view message) { Write(LogType::kInfo, message); }
void Console::Warning(std::string_view message) { Write(LogType::kWarning, message); }
void Console::Error(std::string_view message) { Write(LogType::kError, message, CaptureStackTrace(1)); }
void Console::Exception(std::string_view message, std::string stackTrace) {
  if (stackTrace.empty()) stackTrace = CaptureStackTrace(1);
  Write(LogType::kException, message, std::move(stackTrace));
}

void Console::Write(LogType type, std::string_view message, std::string stackTrace) {
  if (!Passes(type)) return;
  ConsoleEntry entry{type, std::string(message), std::move(stackTrace)};
  g_counts[static_cast<std::size_t>(type)].fetch_add(1, std::memory_order_relaxed);
  if (g_echo.load(std::memory_order_relaxed)) {
    const bool error = type == LogType::kError || type == LogType::kException || type == LogType::kAssert;
    std::string line = error ? "[" + std::string(LogTypeName(type)) + "] " + entry.message : entry.message;
    line += '\n';
    // One line each; only an exception brings its stack along. The listeners (the log file) get every stack.
    if (!entry.stackTrace.empty() && type == LogType::kException) line += entry.stackTrace;
    std::fwrite(line.data(), 1, line.size(), error ? stderr : stdout);
    if (!error) std::fflush(stdout);
  }
  ConsoleState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.writing) return;  // a listener that writes would recurse for ever
  state.writing = true;
  const auto view = state.listeners;
  for (const auto& [id, listener] : view) {
    try {
      listener(entry);
    } catch (const std::exception& e) {
      ReportBrokenListener(e.what());
    } catch (...) {
      ReportBrokenListener("unknown error");
    }
  }
  state.writing = false;
}

std::uint64_t Console::Subscribe(Listener listener) {
  ConsoleState& state = State();
  std::lock_guard lock(state.mutex);
  const std::uint64_t id = state.nextId++;
  state.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Console::Unsubscribe(std::uint64_t id) {
  ConsoleState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Console::SetFilter(LogType mostVerbose) { g_filter.store(mostVerbose); }
LogType Console::Filter() { return g_filter.load(); }
void Console::SetEnabled(bool enabled) { g_enabled.store(enabled); }
bool Console::Enabled() { return g_enabled.load(); }

void Console::SetEcho(bool echo) { g_echo.store(echo); }
bool Console::Echo() { return g_echo.load(); }
std::uint64_t Console::Count(LogType type) { return g_counts[static_cast<std::size_t>(type)].load(); }

}  // namespace platform
