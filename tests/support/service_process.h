// Starts one of the local services as a child process on a free loopback port and stops it at the end of the test.
// The child gets SIGTERM when the test process dies, and a child that does not end within its time after the stop
// signal is killed and fails the test, so a stuck service can never hang the suite.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/fork_signals.h"

extern char** environ;

namespace hrx::test {

class ServiceProcess {
 public:
  static constexpr std::chrono::milliseconds kStartLimit{60000};
  static constexpr std::chrono::milliseconds kStopLimit{30000};

  // `program` is a file name in the build's program folder. With `waitForPort` the constructor waits (at most
  // kStartLimit) for the service's "listening on ..." line and reads the port from it; without, it returns at once.
  ServiceProcess(const std::string& program, std::vector<std::string> args, bool waitForPort = true)
      : program_(program) {
    const std::string path = std::string(HRX_SERVICE_DIR) + "/" + program;
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    {
      platform::ForkSignalGuard signals;
      pid_ = fork();
      if (pid_ == 0) {
        // Only async-signal-safe calls until exec: the test process has other threads.
        signals.ChildReady();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        execve(path.c_str(), argv.data(), environ);
        _exit(127);
      }
    }
    close(out[1]);
    out_ = out[0];
    if (pid_ > 0 && waitForPort) port_ = ReadPort();
  }
  ~ServiceProcess() {
    const bool ended = Stop();
    if (!ended) ADD_FAILURE() << program_ << " did not end within " << kStopLimit.count() << " ms of its stop signal";
    if (out_ >= 0) close(out_);
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Sends `signal` and waits up to `limit` for the process to end; kills it when it does not. Returns whether it
  // ended by itself (also true when it had ended before, or never started).
  bool Stop(int signal = SIGTERM, std::chrono::milliseconds limit = kStopLimit) {
    if (pid_ <= 0) return true;
    kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    return true;
  }

 private:
  // The first line names the port last: "listening on 8080" or "game peer listening on 127.0.0.1:8080".
  int ReadPort() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ADD_FAILURE() << program_ << " printed no port within " << kStartLimit.count() << " ms";
        return 0;
      }
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[128];
      const ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) return 0;  // ended before it listened
      line.append(chunk, static_cast<size_t>(got));
    }
    const auto marker = line.find("listening on ");
    if (marker == std::string::npos) return 0;
    const auto colon = line.find_last_of(':', line.find('\n'));
    const auto digits = colon != std::string::npos && colon > marker ? colon + 1 : marker + 13;
    return std::atoi(line.c_str() + digits);
  }

  std::string program_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
};

}  // namespace hrx::test
