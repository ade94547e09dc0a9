// The player log: every console line of the process, from the moment it is opened, in a file of the engine's own
// in the persistent folder ("Player.log"), whatever the game's own logs do. Opening it moves the previous run's log
// aside ("Player-prev.log", replacing the one before), so a run that went wrong can still be read after the next
// start. Lines are written whole and flushed one by one, so a crash or a kill loses none that were written.
//
// It lives for the process, not for a run: what the end of a run prints still lands in it. Any thread.
#pragma once

#include <filesystem>

namespace platform {

class PlayerLog {
 public:
  static constexpr const char* kFileName = "Player.log";
  static constexpr const char* kPreviousFileName = "Player-prev.log";

  // Starts the log in `folder` (made when missing), after moving an earlier log aside. A log already open is closed
  // first. When the file cannot be made, says so on standard error and logs nothing; the client runs on.
  static void Open(const std::filesystem::path& folder);
  static void Close();
  // The file being written; empty while closed.
  static std::filesystem::path File();
};

}  // namespace platform
