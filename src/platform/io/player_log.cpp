/*
 * Copies console entries into a log file while the log is open. Open moves the earlier log aside,
 * creates the new file and subscribes Write to the console; Write formats an entry and appends it;
 * Close unsubscribes and closes the file. The mutex guards the file pointer and path, so lines
 * from several threads do not mix.
 */
#include "platform/io/player_log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/core/console.h"

namespace platform {
namespace {

struct PlayerLogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::filesystem::path path;
  // 0 stands for no subscription, which lets Close run when nothing is open, as Open does at its
  // start.
  std::uint64_t subscription = 0;
};

PlayerLogState& State() {
  static PlayerLogState state;  // for the process: lines come until its very end
  return state;
}

// As the console prints it: the kind in brackets but for plain lines, an exception followed by its stack.
std::string Line(const ConsoleEntry& entry) {
  std::string line =
      entry.type == LogType::kInfo ? entry.message : "[" + std::string(LogTypeName(entry.type)) + "] " + entry.message;
  line += '\n';
  if (entry.type == LogType::kException && !entry.stackTrace.empty()) {
    line += entry.stackTrace;
    if (line.back() != '\n') line += '\n';
  }
  return line;
}

void Write(const ConsoleEntry& entry) {
  PlayerLogState& state = State();
  const std::string line = Line(entry);
  std::lock_guard lock(state.mutex);
  if (!state.file) return;
  std::fwrite(line.data(), 1, line.size(), state.file);
  // Without the flush a line would wait in the C library's buffer and be lost in a crash.
  std::fflush(state.file);
}

}  // namespace

void PlayerLog::Open(const std::filesystem::path& folder) {
  Close();
  PlayerLogState& state = State();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = folder / kFileName;
  // Must come before fopen, whose "wb" mode empties an existing file.
  if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, folder / kPreviousFileName, ec);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "[Warning] the player log %s cannot be written\n", path.c_str());
    return;
  }
  {
    std::lock_guard lock(state.mutex);
    state.file = file;
    state.path = path;
  }
  // Subscribed last, when the file is already in place for the first entry.
  state.subscription = Console::Subscribe(&Write);
}

void PlayerLog::Close() {
  PlayerLogState& state = State();
  if (state.subscription) Console::Unsubscribe(state.subscription);
  state.subscription = 0;
  std::lock_guard lock(state.mutex);
  if (state.file) std::fclose(state.file);
  state.file = nullptr;
  state.path.clear();
}

std::filesystem::path PlayerLog::File() {
  PlayerLogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.path;
}

}  // namespace platform
