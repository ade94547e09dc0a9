// Starting a child process from a process that catches signals (the window layer and the client catch SIGINT and
// SIGTERM). A signal that reaches the child between fork and exec would run the parent's handler there and be lost
// with the exec, so a stop sent right after the start would leave the child running. Held over the fork, the guard
// blocks every signal in the forking thread; the child calls ChildReady before exec, which gives every caught signal
// its default action back and then unblocks, so that a signal sent meanwhile ends the child as it should.
#pragma once

#include <signal.h>

namespace platform {

class ForkSignalGuard {
 public:
  ForkSignalGuard() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~ForkSignalGuard() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  ForkSignalGuard(const ForkSignalGuard&) = delete;
  ForkSignalGuard& operator=(const ForkSignalGuard&) = delete;

  // In the child, right after the fork; async-signal-safe. Ignored signals stay ignored, as an exec would keep them.
  void ChildReady() const {
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction now {};
      if (sigaction(signal, nullptr, &now) != 0) continue;
      if (now.sa_handler == SIG_IGN || now.sa_handler == SIG_DFL) continue;
      struct sigaction fallback {};
      fallback.sa_handler = SIG_DFL;
      sigemptyset(&fallback.sa_mask);
      sigaction(signal, &fallback, nullptr);
    }
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
  }

 private:
  sigset_t saved_;
};

}  // namespace platform
