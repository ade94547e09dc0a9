// The app's own process as the system sees it: its id, the command that launches it, a launch the system makes
// later on its own (the phone's alarm that starts the launch activity), and ending a process at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Process {
 public:
  static int MyPid();
  // The command that starts the app: the one this process was started with unless set.
  static std::vector<std::string> LaunchCommand();
  static void SetLaunchCommand(std::vector<std::string> argv);
  // The system runs the launch command once the wall clock reaches `atUnixMs`, whether or not this process still
  // exists then. Raises platform::Error when the launch cannot be arranged.
  static void ScheduleLaunch(std::int64_t atUnixMs);
  // Ends the process at once, without unwinding or running exit handlers.
  static void KillProcess(int pid);
};

}  // namespace platform
