#include "platform/core/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/core/error.h"

namespace platform {
namespace {

struct Launch {
  std::mutex lock;
  std::vector<std::string> command;
};

Launch& TheLaunch() {
  static Launch launch;
  return launch;
}

std::vector<std::string> OwnCommand() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> argv;
  std::string arg;
  while (std::getline(in, arg, '\0')) argv.push_back(arg);
  return argv;
}

}  // namespace

int Process::MyPid() { return static_cast<int>(::getpid()); }

std::vector<std::string> Process::LaunchCommand() {
  Launch& launch = TheLaunch();
  std::lock_guard guard(launch.lock);
  return launch.command.empty() ? OwnCommand() : launch.command;
}

void Process::SetLaunchCommand(std::vector<std::string> argv) {
  Launch& launch = TheLaunch();
  std::lock_guard guard(launch.lock);
  launch.command = std::move(argv);
}

void Process::ScheduleLaunch(std::int64_t atUnixMs) {
  std::vector<std::string> command = LaunchCommand();
  if (command.empty()) throw Error("no launch command");
  // Everything the child needs is made before the fork: after it, only async-signal-safe calls are allowed.
  std::vector<char*> argv;
  for (auto& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::int64_t nowMs = (GetClock().UtcTicks() - 621355968000000000LL) / 10000;
  const std::int64_t waitMs = atUnixMs > nowMs ? atUnixMs - nowMs : 0;
  timespec wait{static_cast<time_t>(waitMs / 1000), static_cast<long>((waitMs % 1000) * 1000000)};
  const pid_t child = ::fork();
  if (child < 0) throw Error(std::string("cannot arrange the launch: ") + std::strerror(errno));
  if (child > 0) return;
  // The launcher outlives the app: it leaves the app's process group, so ending that group spares it.
  ::setsid();
  // Nothing of the old app (its sockets, its files) passes to the new one.
  ::close_range(3, ~0U, 0);
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

void Process::KillProcess(int pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); }

}  // namespace platform
